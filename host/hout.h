/* hout.h - the host's single output buffer and text utilities. */
#ifndef HOST_HOUT_H
#define HOST_HOUT_H

#ifdef __cplusplus
extern "C" {
#endif

#define PRFBUF_SIZE 16384   /* size of prfbuf; prfptr must never pass prfbuf + PRFBUF_SIZE - 1 */

extern char *prfbuf;        /* the shared output buffer, kept zero-terminated */
extern char *prfptr;        /* its write position */
extern int outbsz;          /* size of a channel's output queue */

void prf(const char *fmt, ...) __attribute__((format(printf, 1, 2)));  /* append at prfptr */
void clrprf(void);          /* prfptr := prfbuf, zero */
void outprf(int chan);      /* queue prfbuf..prfptr to chan's output, then empty the buffer */
void pmlt(const char *fmt, const char *s); /* hand a text to multi-user output (queued for usrnum) */
void clrmlt(void);          /* no effect in this host */
char *spr(const char *fmt, ...) __attribute__((format(printf, 1, 2))); /* sprintf into rotating buffers */
void stansi(void);          /* ANSI handling of usrnum back to the account's ANSI bit */
void stpans(char *s);       /* strip ANSI escape sequences in place */
void xltctls(char *s);      /* drop control characters of a typed line in place */

#ifdef __cplusplus
}
#endif

#endif
