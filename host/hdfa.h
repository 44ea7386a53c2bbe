/* hdfa.h - the host's record manager: fixed-length record files with keys (the dfa calls). */
#ifndef HOST_HDFA_H
#define HOST_HDFA_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Operations. */
#define DFA_GETEQ   5    /* get equal: record and position */
#define DFA_GETGE   9    /* get greater or equal */
#define DFA_QRYEQ  55    /* key only: equal */
#define DFA_QRYNXT 56    /* key only: next in the key last used */
#define DFA_QRYPRV 57    /* key only: previous */
#define DFA_QRYGE  59    /* key only: greater or equal */
#define DFA_QRYFST 62    /* key only: first */
#define DFA_QRYLST 63    /* key only: last */

/* Key types. */
#define DFAK_U16  1
#define DFAK_S16  2
#define DFAK_S32  3
#define DFAK_ZSTR 4

/* Key flags. */
#define DFAK_DUPS   0x01 /* duplicates allowed, kept in insertion order */
#define DFAK_NOCASE 0x02 /* zstring compared ignoring case */

struct dfakey {
    int keyno;           /* key number as the game uses it (may be sparse) */
    int offset;          /* byte offset in the record */
    int length;          /* bytes (2 or 4 for numbers, field size for zstring) */
    int type;            /* DFAK_* type */
    int flags;           /* DFAK_* flags */
};

/* An open file block; data is the block's own record buffer (reclen bytes). */
struct dfablk {
    char *data;
    unsigned reclen;
    void *impl;
};

struct dfablk *dfaOpen(const char *name, unsigned reclen, const char *owner);
void dfaClose(struct dfablk *blk);
void dfaSetBlk(struct dfablk *blk);

/* All of these act on the current block. rec == 0 means the block's own buffer. Results 1/0. */
int dfaAcqLock(void *rec, const void *key, int keyno, int op, int nolock);
int dfaQuery(const void *key, int keyno, int op);
int dfaQueryNP(int op);
/* Not a host call: dfaQueryNP, then the record at the new position read into rec (the block's
   buffer when null) with the position taking key keyno, as dfaGetAbsLock(rec, dfaAbs(), keyno)
   would, in one read. */
int dfaAcqNP(void *rec, int keyno, int op);
int32_t dfaAbs(void);
int dfaGetAbsLock(void *rec, int32_t pos, int keyno, int nolock);
int dfaAcqAbsLock(void *rec, int32_t pos, int keyno, int nolock);
int dfaInsert(const void *rec);
int dfaInsertV(const void *rec, unsigned len);
int dfaUpdate(const void *rec);
int dfaUpdateV(const void *rec, unsigned len);
int dfaDelete(void);
int32_t dfaCountRec(void);
void dfaMode(int mode);
unsigned dfaLastLen(void);

/* Not a host call: a batch on the current file. Between dfaBatch(1) and dfaBatch(0) its reads
   share one read transaction and its writes are committed together at dfaBatch(0) (or at
   dfaClose). For the world builder and the start-up's reading of whole files; the game never
   batches its writes, each of which must be on file when its call returns. */
void dfaBatch(int on);

/* Not a host call: between dfaReadTogether(1) and dfaReadTogether(0) the reads of the current
   file share one read transaction, opened by the first of them. A write on the file ends it
   first, so the write is on file when its call returns; the reads after it open a new one.
   Never held across a yield: other channels write the file meanwhile. */
void dfaReadTogether(int on);

/* Not a host call: between dfaReadSpan(1) and dfaReadSpan(0) the reads of every open file share
   one read transaction per file, opened by the first of them, as in dfaReadTogether; a write on
   a file ends the transactions on that file first (so the write is on file when its call returns
   and every later read sees it). The host's cycle is one span: its callers take turns on the one
   thread, every write of theirs ends the reads it would make stale, and no other program writes
   the files the host holds. dfaReadSpan(0) ends the transactions the span opened. */
void dfaReadSpan(int on);

/* Not a host call: every record of the current file handed to each(arg, rec), in the order the
   records were stored, in one read (inside the read transaction of dfaReadTogether or dfaBatch when
   one stands); rec is valid during the call only. The position and the buffer stay as they were;
   each must not use the record manager. Returns the number of records. */
int32_t dfaReadEach(void (*each)(void *arg, const void *rec), void *arg);

/* Not a host call: make a new, empty file with its keys (the world builder and tests use it).
   Refuses to overwrite an existing file unless overwrite is set. Returns 1 on success. */
int dfaCreate(const char *name, unsigned reclen, const struct dfakey *keys, int nkeys, int overwrite);

#ifdef __cplusplus
}
#endif

#endif
