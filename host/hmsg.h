/* hmsg.h - the host's compiled message-and-option files (QRNZV.MCV): texts and typed options. */
#ifndef HOST_HMSG_H
#define HOST_HMSG_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

uint32_t opnmsg(const char *name);  /* open; handle, 0 = none. A missing or bad file stops the program. */
void clsmsg(uint32_t handle);
void setmbk(uint32_t handle);       /* make it the current message file */

/* Texts of the current file. A missing number stops the program naming it. */
char *getMsgBlk(int msgno);         /* text used as a printf format */
char *rawmsg(int msgno);            /* raw text */

/* Options of the current file. A missing number or a value out of range stops the program. */
int32_t numopt(int optno, int32_t lo, int32_t hi);
int32_t lngopt(int optno, int32_t lo, int32_t hi);
uint32_t hexopt(int optno, uint32_t lo, uint32_t hi);
int ynopt(int optno);               /* 1 yes, 0 no */
char chropt(int optno);
char *stgopt(int optno);            /* a new copy the caller keeps */
int tokopt(int optno, ...);         /* tokens as const char*, ended by a null; 1-based index, 0 none */

/* Does the current user hold the key named by option optno (offline: always). */
int hasmkey(int optno);

#ifdef __cplusplus
}
#endif

#endif
