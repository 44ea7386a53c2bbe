/* hinput.h - the host's input line, word parsing, command concatenation, editor, globals. */
#ifndef HOST_HINPUT_H
#define HOST_HINPUT_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define INPSIZ   256        /* size of the input line buffer */
#define MAXMARGS 64         /* most words parsin() splits */

extern char input[INPSIZ];  /* the zero-terminated input line */
extern int inplen;          /* its length */
extern int margc;           /* words of the parsed input */
extern char *margv[MAXMARGS]; /* word pointers into input */
extern char *nxtcmd;        /* the next concatenated command in input */
extern int numcat;          /* the host's concatenation count */

void parsin(void);          /* split input into words in place */
void rstrin(void);          /* undo the word split: input is one text again */
void rstrxf(void);          /* about to leave the module: the unconsumed rest goes back to the host menu */

void bgncnc(void);          /* start the command scan of input at nxtcmd */
int endcnc(void);           /* non-zero when no concatenated command is left */
char morcnc(void);          /* next command character, upper-cased, not consumed; 0 if none */
char cncchr(void);          /* skip blanks, return the next character upper-cased and consume it; 0 if none */
char *cncall(void);         /* consume and return the rest of the line */
long cncint(void);          /* consume and return the next integer of the line */
char cncyesno(void);        /* next yes/no answer of the line: 'Y' or 'N' (0 when none) */

int sameas(const char *a, const char *b);   /* equal ignoring case */
int sameto(const char *pfx, const char *s); /* pfx is a prefix of s ignoring case */
void stzcpy(char *dst, const char *src, int n); /* copy at most n-1 characters and terminate */

void echonu(int chan);      /* echo back to the account's own setting */

/* Full-screen (here: line) editor over buf; done(code) runs with the channel current, 0 = save. */
int bgnedt(int maxsiz, char *buf, int lmarg, char *topic, int (*done)(int code), int flags);

/* Global command handlers: 0 not taken, -2 taken and send output now, other non-zero taken. */
#define MAXGLOBS 32
extern int (*globs[MAXGLOBS])(void);
extern int nglobs;

/* Profanity: rate input; pfnlvl >= 2 is profane. */
void paccit(void);
extern int pfnlvl;

/* File lookup: size and DOS packed date and time. */
struct fndblk {
    uint32_t size;
    uint16_t date;
    uint16_t time;
    char name[256];
};
int fnd1st(struct fndblk *fb, const char *path, int attr); /* 1 found, 0 not */

#ifdef __cplusplus
}
#endif

#endif
