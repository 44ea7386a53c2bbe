// textfmt.h - text trimming and centring, ANSI-aware lengths, number formats, dates and game dates.
//
// Results that are texts are temporary (the scratch ring): they live until the ring wraps over
// them, so callers that keep one copy it.
#pragma once

#include <cstdint>

// Text.
void TrimRight(char *text);                 // drop trailing blanks in place
void TrimLeft(char *text);                  // drop leading blanks, shifting the text left
void Trim(char *text);                      // both
// A field of blanks with the text starting at column width/2 - length/2 (0 when negative); the
// field holds at most 159 characters, so a longer text is cut at its end.
const char *CenterText(const char *text, int width);
constexpr int CenterFieldSize = 160;
int VisibleLength(const char *text);        // characters that show: ESC..letter sequences skipped
// The text itself when it shows wider than width, else a copy padded with blanks to that width.
const char *PadRight(const char *text, int width);
int Sign(int32_t n);                        // -1 for negative n, else 1
int32_t AbsValue(int32_t n);                // |n|; the most negative value gives the largest one

// Numbers, with a comma between groups of three digits.
const char *InsertCommas(const char *digits);  // digits with an optional leading minus
const char *CommaInt(int32_t n);
const char *CommaUns(uint16_t n);
const char *CommaLong(long n);
const char *IntToStr(int32_t n);            // no commas
// x rounded to the nearest whole number (halves away from zero), with commas; 0 gives "0" and a
// negative value a leading "-".
const char *FormatDouble(double x);
// B (1e9 and above), M (1e6) or T (1e3) with the scaled value rounded; smaller values as they are.
const char *FormatBigNumber(double x);

// Dates: packed DOS dates (bits 0-4 day, 5-8 month, 9-15 year-1980) and times (bits 0-4
// seconds/2, 5-10 minutes, 11-15 hours). A game date is a DOS date twelve years on; it is kept in
// 32 bits, so the year field may run past bit 15.
constexpr uint32_t GameDateOffset = 6144;   // twelve years in the year field
uint32_t GameToday();
uint32_t ToGameDate(uint32_t date);
const char *FormatDate(uint32_t date);      // "MM/DD/YY"
const char *FormatTime12(uint16_t time);    // "HH:MM:SS AM"
const char *FormatLongDate(uint32_t date, uint16_t time); // "HH:MM:SS PM Tue Jan 01, 1980"
int IsLeapYear(int year);
int32_t DayCount(uint32_t date);            // days since 1 January 1980 (a Tuesday)
int32_t SecondsOfDay();                     // seconds since midnight, host time
uint16_t AddSecondsToTime(uint16_t time, int seconds); // seconds 0..59

