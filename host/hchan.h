/* hchan.h - the host's channel library (btu calls), memory, interrupts and injection. */
#ifndef HOST_HCHAN_H
#define HOST_HCHAN_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Status codes a channel can be injected with. */
#define ST_CYCLE   240   /* cycle: resumes a waiting coroutine */
#define ST_HANDLED 241   /* written by the module during a call */
#define ST_TRIGGER 242   /* char-mode trigger count reached */
#define ST_NOTICE  243   /* text delivered while the user sat at a prompt */

int btuxmn(int chan, const char *s);      /* append s to chan's output queue at once */
int btuinj(int chan, int code);           /* queue a status for chan (delivered later, FIFO) */
int btuoba(int chan);                     /* free bytes in chan's output queue */
int btuibw(int chan);                     /* raw input bytes waiting (char mode); < 0 on error */
int btuict(int chan, char *buf);          /* move up to trigger-count waiting bytes into buf */
int btucli(int chan);                     /* discard waiting input */
int btutrg(int chan, int n);              /* 0 line mode; n > 0 char mode with trigger n */
int btuech(int chan, int on);             /* echo of typed characters */
int btuclo(int chan);                     /* discard queued, undrained output */
int btucmd(int chan, const char *cmd);    /* "[" ANSI passes, "]" ANSI stripped */
int btuxnf(int chan, int xon, int xoff);  /* flow-control characters (recorded) */
int btupbc(int chan, int c);              /* recorded */
int btuoes(int chan, int on);             /* recorded */
int btutsw(int chan, int width);          /* screen width, 0 none (recorded) */
int btumil(int chan, int n);              /* max input line length: n-1 characters */
/* A timed wait: chan's next cycle status (240) is held until hrtval has moved on by `ticks`, or
   until input or another status for chan arrives. 0 done, -1 no caller on chan. */
int btudly(int chan, uint32_t ticks);
/* A wait for output room: chan's next cycle status is held until btuoba(chan) reaches `bytes`
   (at most outbsz), or until input or another status for chan arrives. 0 done, -1 no caller. */
int btuwrm(int chan, int bytes);
/* A wait for an event of the module's own numbering (not 0), such as a lock coming free: chan's
   next cycle status is held until btusig(event), or until another status for chan arrives (input
   does not wake it). 0 done, -1 no caller or event 0. */
int btuwev(int chan, int event);
/* The event happened: every channel waiting for it is woken. Returns how many were. */
int btusig(int event);

int injoth(void);   /* deliver prfbuf as a message to othusn; 1 taken, 0 refused */

void *alcmem(unsigned n);   /* allocate; a failure stops the program */
void *alczer(unsigned n);   /* allocate zero-filled */
void galfree(void *p);
void dsairp(void);          /* no-ops in this host */
void enairp(void);

#ifdef __cplusplus
}
#endif

#endif
