// game.h - the module's code started in the in-process host, and callers driven into it: into the
// module (a test's own menu or the front menu), to the front menu's prompt, into the game.
#pragma once

#include <cstdint>
#include <string>

#include "host/server/harness.h"

extern "C" void _init__qrnzv(void);

// Starts the module in the harness and waits out its first second. With `entry` the test's own
// menu stands in for the front menu (and `onResume`, when given, runs at every resumption).
void StartModule(zvh::Harness &h, void (*entry)() = nullptr, void (*onResume)() = nullptr);

// A user logged on who enters the module from the host's menu; his screen is cleared.
int EnterModule(zvh::Harness &h, const std::string &userid, const zvh::LogonOptions &o = {});
// With the module's own front menu: a caller past the intro screens and the blurb, at the front
// menu's prompt, his screen cleared.
int FrontMenuCaller(zvh::Harness &h, const std::string &userid, const zvh::LogonOptions &o = {});
// T at the front menu, then Enter at every question and pause of game entry (No to each) until the
// main prompt shows; what the screen showed is kept.
void EnterTheGame(zvh::Harness &h, int ch);
// A caller with a stored trader, through T to the main prompt, his screen cleared.
int InGameCaller(zvh::Harness &h, const std::string &userid, const zvh::LogonOptions &o = {});

// Inside a test menu: the current channel plays in the game at a marked prompt "prompt>" in
// character mode; an interrupted read prints "<235>" and the prompt again, q leaves ("left"),
// every other key goes to `onKey`.
void PlayAtTestPrompt(void (*onKey)(uint8_t key));

// The position tables, empty, where the start-up has not made them.
void EnsurePositionTables();
