// frametest.h - the frame's test fixture: a game directory, the harness, and a small test menu.
//
// The test menu stands in for the front menu as the class-6 entry. It reads lines and runs one
// command each, in line mode unless the command enters character mode:
//   echo TEXT      prints "got:TEXT"
//   keys N         reads N keys and prints each as [k] ([235] when interrupted)
//   nowait         reads one key with the read that does not wait
//   play P         plays as player P in sector 1: "prompt>", a key read at the prompt, [k];
//                  h starts a haggle (a key read not at a prompt); q leaves ("left")
//   cycle          one host cycle, then "cycled:LINE" with the line that came with it
//   printf N       Printf of N bytes; prf N: N Prf calls of text 59; both note the bytes waiting
//   waitout F      character mode, 3800 bytes, WaitForOutput(F); notes the room then free
//   width F        SetScreenWidth(F)
//   abort          character mode, 100 listing lines, yields until keys wait, then CheckAbort
//   kill P         prints "killer text" and ends player P's game, as a destroyer's code does
//   secret N       reads N keys as a password prompt does
//   destroyed P    plays as P, whose ship is destroyed at his next key: prints "own text",
//                  ends his own game, prints "still running" and leaves the coroutine
//   mue            game entry (MultiUserEntry), then "back"
//   exit           ends the coroutine
#pragma once

#include <vector>

#include "host/server/harness.h"
#include "tests/support/game.h"      // EnterModule: a user who enters the test menu
#include "tests/support/support.h"   // GameDir: a copy of a small world of the world builder

// Starts the module in the harness, with the test menu as the class-6 entry; waits out the
// module's first second.
void StartFrame(zvh::Harness &h);

// What the test menu noted.
extern int LastWaiting;          // bytes waiting after printf/prf; the free room after waitout
extern int LastAbort;            // CheckAbort's result
extern int LastInputAfterAbort;  // input bytes waiting after it
extern std::vector<int> Resumes; // coroutine resumptions per channel
