/* huser.h - the host's channels, user records, accounts, keys and per-channel areas. */
#ifndef HOST_HUSER_H
#define HOST_HUSER_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Host user classes (class word of the user record). */
#define UCLS_LOGON   4   /* during system logon */
#define UCLS_UNUSED  5   /* exists, never used by this host */
#define UCLS_ONLINE  6   /* logged on */

/* Bits of the user record's flags word. */
#define UFL_NOPAGE   0x0001u  /* set by the module during intro/rankings: injected paging skips the user */
#define UFL_XMITTED  0x0002u  /* set by the module after a direct transmission; host clears it after the next line */
#define UFL_FRONT    0x2000u  /* set by the module while in its front-menu loop; record only */
#define UFL_ABORT    0x8000u  /* the host's abort: pending output dropped and input emptied at a line */

/* The host's record of a user on a channel (usroff). */
struct usrrec {
    int32_t cls;        /* class word: UCLS_* */
    int32_t state;      /* module state number while the user is in a module, 0 at the host menu */
    int32_t substt;     /* the word after the state; the module sets it */
    uint32_t flags;     /* UFL_* */
    int16_t chgrate;    /* charge per minute in the current module (credits) */
    int16_t reserved;
    int32_t baud;       /* informational */
};

/* The host's account of a user (uacoff). */
struct acctrec {
    char userid[30];    /* at most 29 characters and a zero; compared ignoring case */
    uint8_t ansi;       /* bit 0: ANSI on */
    uint8_t scnwid;     /* screen width */
    int32_t creds;      /* credits left (time online) */
    uint8_t echo;       /* 1: the user's own echo setting is on */
    uint8_t scnlen;     /* screen length */
    uint16_t reserved;
    uint16_t credat;    /* account creation date (packed) */
    uint16_t lastdt;    /* last logon date (packed) */
};

extern int nterms;      /* number of channels, fixed before the module starts */
extern int usrnum;      /* current channel, -1 when none */
extern struct usrrec *usrptr;   /* user record of usrnum (null when none) */
extern struct acctrec *usaptr;  /* account of usrnum (null when none) */
extern int othusn;      /* target channel of injoth / the injected-message routine */
extern struct usrrec *othusp;
extern struct acctrec *othuap;
extern int *channel;    /* channel[i]: host channel number of index i (here i) */
extern int status;      /* status of the current call: 3 for an input line, else the code */
extern int actdet;      /* the host's activity word; the module clears it while a key wait idles */

struct usrrec *usroff(int chan);
struct acctrec *uacoff(int chan);
void curusr(int chan);  /* make chan current (usrnum, usrptr, usaptr, vdaptr); -1 = none */

/* Keys. */
int haskey(const char *keyname);   /* does the current user hold the named key; "" is held by nobody */
int acctexists(const char *userid); /* 1 when an account of that user-id exists (case ignored) */

/* Per-channel areas. */
void dclvda(int size);             /* declare the module's per-channel area size, at start-up */
char *vdaoff(int chan);            /* the declared area of chan, zero-filled */
extern char *vdaptr;               /* the current channel's declared area; reset at every module call */
extern char *vdatmp;               /* one temporary work area */
extern int vdasiz;                 /* its size (>= 8 KB and >= 672 + the size of prfbuf) */

#ifdef __cplusplus
}
#endif

#endif
