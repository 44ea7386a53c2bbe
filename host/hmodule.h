/* hmodule.h - the host's module boundary: the module record, registration, timers, fatal stop. */
#ifndef HOST_HMODULE_H
#define HOST_HMODULE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The record a module hands to register_module(). Routine order is the host's. */
struct GameModule {
    char name[25];                 /* at most 24 characters and a zero */
    int (*logon)(void);            /* system logon of usrnum (class 4); result ignored */
    int (*input)(void);            /* a line typed in the module (status == 3); 0 = user leaves */
    int (*status)(void);           /* a queued status for usrnum (code in `status`) */
    int (*injmsg)(void);           /* injected message for othusn, text in prfbuf; 1 taken, 0 refused */
    void (*logoff)(void);          /* never called by this host (a logoff is a hang-up) */
    void (*hangup)(void);          /* carrier loss or logoff of usrnum, host state unchanged */
    void (*midnight)(void);        /* called at 00:00 */
    void (*delacct)(const char *userid); /* an account was deleted */
    void (*shutdown)(void);        /* host shutting down; nothing is called after it */
};

/* Register the module record; returns a unique non-zero state number. */
int32_t register_module(struct GameModule *mod);

/* The module name from a module description file (our format: "Name=..." line). */
char *gmdnam(const char *mdfname);

/* One-shot timer: fn runs at least `seconds` later on the host thread, with no current channel. */
void rtkick(int seconds, void (*fn)(void));

/* The host's default status handler. */
int dfsthn(void);

/* Fatal stop: format, record in the audit log and on stderr, end the host. Never returns. */
void catastro(const char *fmt, ...) __attribute__((noreturn, format(printf, 1, 2)));

/* Operator alert to the audit trail; never stops. The detail is a printf format. */
void shocst(const char *title, const char *detailfmt, ...) __attribute__((format(printf, 2, 3)));

/* The system's title text. */
extern char *bbsttl;

/* The exported module entry point that the host calls once after loading the module. */
typedef void (*module_init_fn)(void);
#define MODULE_INIT_SYMBOL "_init__qrnzv"

#ifdef __cplusplus
}
#endif

#endif
