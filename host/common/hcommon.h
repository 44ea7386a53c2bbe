/* hcommon.h - helpers shared by the host stand-ins: date arithmetic and the ANSI stripper. */
#ifndef HOST_COMMON_HCOMMON_H
#define HOST_COMMON_HCOMMON_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Days since 1 Jan 1970 of a civil date (proleptic Gregorian), and back. */
int64_t zv_days_from_civil(int year, int month, int day);
void zv_civil_from_days(int64_t days, int *year, int *month, int *day);

/* Fields of DOS packed dates and times. */
void zv_dos_unpack_date(uint16_t date, int *year, int *month, int *day);
void zv_dos_unpack_time(uint16_t time, int *hour, int *minute, int *second);

/* A stripper of ANSI escape sequences that keeps its state between pieces of a stream:
   ESC '[' parameter bytes and a final byte are dropped; a lone ESC is dropped. */
struct zv_ansi_stripper {
    int state; /* 0 text, 1 after ESC, 2 inside ESC [ ... */
};
/* Strip n bytes of in into out (out may be in); returns the bytes written. */
size_t zv_strip_ansi(struct zv_ansi_stripper *st, const char *in, size_t n, char *out);

#ifdef __cplusplus
}
#endif

#endif
