/* htime.h - the host's dates, times and tick counters (DOS packed dates and times). */
#ifndef HOST_HTIME_H
#define HOST_HTIME_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Packed date: bits 0-4 day, 5-8 month, 9-15 year-1980. Packed time: bits 0-4 seconds/2,
   5-10 minutes, 11-15 hours. */
uint16_t today(void);
uint16_t now(void);

int cofdat(uint16_t date);          /* days since 1 Jan 1980 (day 0, a Tuesday) */
uint16_t datofc(int daycount);      /* the packed date of a day count */
char *ncdate(uint16_t date);        /* "MM/DD/YY" */
char *nctime(uint16_t time);        /* "HH:MM:SS" */

uint32_t hrtval(void);              /* high-resolution ticks, 65536 a second; wraps */
uint32_t btuTicker(void);           /* the channel library's ticks, 1 a second */

/* Not host calls: packing helpers shared by the stand-ins and the tools. */
uint16_t dos_pack_date(int year, int month, int day);
uint16_t dos_pack_time(int hour, int minute, int second);

#ifdef __cplusplus
}
#endif

#endif
