// speech.h - what the town's people say: their words inside double quotation marks.
#pragma once

// The words in yellow inside quotation marks, then a new line.
void Say(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
// The words as a question: inside quotation marks and followed by a blank, for the answer.
void Ask(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
// The same in a colour of the caller's choosing (an escape sequence).
void SayIn(const char *colour, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
void AskIn(const char *colour, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
