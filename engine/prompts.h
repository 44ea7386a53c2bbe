// prompts.h - the prompts of the game's single-key mode: pause, yes/no, a key from a set, the line
// editor, numbers, and the main prompt's sector-or-command input.
//
// Key 235 is what a key read returns when text for the player interrupted a prompt marked with
// AtPrompt: the line reads then return an empty line.
#pragma once

#include <cstdint>

constexpr uint8_t KeyInterrupted = 235;

// "[Pause]": Enter, Space or N go on (N also sets NonStop); after 10 seconds a longer prompt
// waits for one of them. Skipped while NonStop is set. The module pauses; the maintenance
// program's pause does nothing.
void PausePrompt();
// Y, N or Enter (Enter is No). 1 for Yes.
int GetYesNo();
// The first key (upper-cased) that is one of set's characters; echo prints it, newline ends the
// line. A 235 in the set is returned without echo or newline.
uint8_t GetKeyFrom(const char *set, int newline, int echo);
// Read a line of at most size-1 printable characters into buffer (upper-cased when upper is
// set). Returns 235 with an empty buffer when an interrupting text ended the read, else 0.
int InputLine(char *buffer, int size, int upper);
// A number typed as digits (commas allowed). 1 and the value when the line starts with a digit,
// else 0 and a result of 0. Values beyond what the result can hold are read as its largest value,
// which the caller's own limit then refuses.
int InputDouble(double *result);
int InputShort(int16_t *result);
int InputLong(int32_t *result);
// The main prompt: a sector number (its digits) or a one-key command, into buffer (at least 8).
void InputSectorOrCommand(char *buffer);

// A key upper-cased (letters only), and the current channel's NonStop switch.
uint8_t UpperKey(uint8_t key);
void SetNonStop(int on);

// Read the leading digits of a text (commas skipped) in 64 bits, stopping at 18 digits. 1 when
// the text starts with a digit.
int ParseLeadingNumber(const char *text, int64_t *value);
