// btrieve.cpp - CBtrieveFile over the host's dfa calls, and the game's data-file objects.
#include "engine/btrieve.h"

#include <cstring>

#include "engine/base.h"

#include "engine/debughooks.h"
#include "host/hdfa.h"

// These objects start closed, with a null block and buffer. Each needs Open or Attach before any
// call that reads or writes records.
CBtrieveFile MessagesFile;
CBtrieveFile PlayerFile;
CBtrieveFile PlanetFile;
CBtrieveFile ShipFile;
CBtrieveFile CorpFile;
CBtrieveFile PortFile;
CBtrieveFile AlienFile;
CBtrieveFile FerrengiFile;
CBtrieveFile RumourFile;

void CBtrieveFile::Open(const char *name, unsigned reclen)
{
    pFile = dfaOpen(name, reclen, nullptr);
    pRec = pFile ? pFile->data : nullptr;
    // Ownership is what lets Close hand the block back to dfaClose.
    Owner = 1;
    DebugLog("Opening btrieve file, this: %p, pFile: %p", static_cast<void *>(this),
             static_cast<void *>(pFile));
}

// Any block held before is replaced without being closed, so an owned file must go through Close
// first.
void CBtrieveFile::Attach(dfablk *blk)
{
    pFile = blk;
    pRec = blk ? blk->data : nullptr;
    Owner = 0;
}

void CBtrieveFile::Close()
{
    DebugLog("Closing a btrieve file!");
    // An attached block is left alone, pointers included, so IsOpen stays true for it after Close.
    // For an owned file the cleared pointers make a second Close harmless.
    if (pFile && Owner) {
        dfaClose(pFile);
        pFile = nullptr;
        pRec = nullptr;
    }
}

void CBtrieveFile::SetBlk() const { dfaSetBlk(pFile); }

void ReadTogether::Mark(int on) const
{
    for (const CBtrieveFile *f : files) {
        // A file that is not open is skipped, so Mark never makes a null block current.
        if (!f->Block()) continue;
        f->SetBlk();
        dfaReadTogether(on);
    }
}

int CBtrieveFile::Update(const void *rec) const
{
    // The dfa calls take no file argument and work on the current block. Without this step the
    // record would go to whichever file was used last.
    SetBlk();
    return dfaUpdate(rec);
}

int CBtrieveFile::UpdateV(const void *rec, unsigned len) const
{
    SetBlk();
    return dfaUpdateV(rec, len);
}

int CBtrieveFile::Insert(const void *rec) const
{
    SetBlk();
    return dfaInsert(rec);
}

int CBtrieveFile::InsertV(const void *rec, unsigned len) const
{
    SetBlk();
    return dfaInsertV(rec, len);
}

int CBtrieveFile::Delete() const
{
    SetBlk();
    return dfaDelete();
}

void CBtrieveFile::Mode(int mode) const { dfaMode(mode); }

unsigned CBtrieveFile::LastLen() const
{
    SetBlk();
    // Only the low 16 bits of the host's length are kept.
    return dfaLastLen() & 0xFFFFu;
}

int CBtrieveFile::AcqEQ(void *rec, const void *key, int keyno) const
{
    SetBlk();
    DebugLog("- dfaAcqEQ start");
    int found = dfaAcqLock(rec, key, keyno, DFA_GETEQ, 0);
    DebugLog("- dfaAcqEQ done");
    return found;
}

int CBtrieveFile::AcqGE(void *rec, const void *key, int keyno) const
{
    SetBlk();
    return dfaAcqLock(rec, key, keyno, DFA_GETGE, 0);
}

int CBtrieveFile::QueryEQ(const void *key, int keyno) const
{
    SetBlk();
    return dfaQuery(key, keyno, DFA_QRYEQ);
}

int CBtrieveFile::QueryGE(const void *key, int keyno) const
{
    SetBlk();
    return dfaQuery(key, keyno, DFA_QRYGE);
}

int CBtrieveFile::QueryFirst(int keyno) const
{
    SetBlk();
    // The ends of a key need no search value, hence the null key.
    return dfaQuery(nullptr, keyno, DFA_QRYFST);
}

int CBtrieveFile::QueryLast(int keyno) const
{
    SetBlk();
    return dfaQuery(nullptr, keyno, DFA_QRYLST);
}

int CBtrieveFile::QueryNext() const
{
    SetBlk();
    // No key number is passed: the step follows the position left by an earlier call on this file,
    // so one of the positioning queries must come first.
    return dfaQueryNP(DFA_QRYNXT);
}

int CBtrieveFile::QueryPrev() const
{
    SetBlk();
    return dfaQueryNP(DFA_QRYPRV);
}

int CBtrieveFile::GetCurrent(void *rec, int keyno) const
{
    SetBlk();
    // The position is taken from dfaAbs and read back by address, which turns a key-only query
    // into a full record. Call it directly after a successful query, before anything else moves
    // the shared position.
    return dfaGetAbsLock(rec, dfaAbs(), keyno, 0);
}

int CBtrieveFile::AcqNext(void *rec, int keyno) const
{
    SetBlk();
    return dfaAcqNP(rec, keyno, DFA_QRYNXT);
}

int CBtrieveFile::AcqPrev(void *rec, int keyno) const
{
    SetBlk();
    return dfaAcqNP(rec, keyno, DFA_QRYPRV);
}

int32_t CBtrieveFile::CountRec() const
{
    SetBlk();
    return dfaCountRec();
}

int32_t CBtrieveFile::ReadEach(void (*each)(void *arg, const void *rec), void *arg) const
{
    SetBlk();
    // The arg pointer comes back to each call unchanged; ForEach uses it to carry the address of
    // its callable through a plain function pointer.
    return dfaReadEach(each, arg);
}

int32_t CBtrieveFile::Abs() const
{
    SetBlk();
    return dfaAbs();
}

int CBtrieveFile::GetAbs(void *rec, int32_t pos, int keyno) const
{
    SetBlk();
    return dfaGetAbsLock(rec, pos, keyno, 0);
}

int CBtrieveFile::AcqAbs(void *rec, int32_t pos, int keyno) const
{
    SetBlk();
    return dfaAcqAbsLock(rec, pos, keyno, 0);
}

const char *KeyText(const char *text, size_t length)
{
    // A zero length would wrap round to a huge number in the subtractions below.
    if (length == 0) length = 1;
    char *key = ScratchAlloc(static_cast<unsigned>(length - 1));   // zero-filled, length bytes
    if (text) {
        // With length 5, "ABCDEF" becomes "ABCD" and a zero byte. The scan stops at length-1, so a
        // longer text is not read past that point. The key lives in the ring and should be used
        // soon, not stored.
        size_t n = strnlen(text, length - 1);
        std::memcpy(key, text, n);
    }
    return key;
}
