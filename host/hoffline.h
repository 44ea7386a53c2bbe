/* hoffline.h - the offline utility library that console programs (the maintenance program) run on.
 *
 * The offline library supplies, without the host server: the message-file reader (hmsg.h, finding
 * QRNZV.MCV in $MCVPATH or the working directory; hasmkey always true), the record manager
 * (hdfa.h), dates and times (htime.h, real clock), sameas/sameto/stzcpy (hinput.h), alcmem/alczer/
 * galfree (hchan.h, zero-filled, fatal on failure), catastro (prints and exits non-zero, no crash
 * dump) and shocst (an alert sink on the console). Program start-up is the library's main(), which
 * prepares the console and a message buffer and calls the program's MaintenanceMain().
 */
#ifndef HOST_HOFFLINE_H
#define HOST_HOFFLINE_H

#include <stdarg.h>

#ifdef __cplusplus
extern "C" {
#endif

#define OFFLINE_MSGBUF 8192

/* Supplied by the program: its work. The library's main() calls it and exits 0 on return. */
void MaintenanceMain(void);

/* Console output: every CR is printed as LF. */
void con_printf(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
void con_vprintf(const char *fmt, va_list ap) __attribute__((format(printf, 1, 0)));
void con_putchar(int c);
void con_write(const char *s);
void con_clear(void);
int con_getkey(int wait);      /* a key when one waits; else 0, or wait for one when wait is set */

#ifdef __cplusplus
}
#endif

#endif
