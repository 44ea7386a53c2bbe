// mainmenu.h - the main command prompt and the keys every menu of the game accepts: the two
// radios and the host's global commands.
#pragma once

#include <cstdint>

// One turn of the main command prompt: 0 ends the session, non-zero asks for another turn.
int16_t MainMenu();
// The radios (' and `) and the global commands (-); 1 when the key was handled.
int16_t GlobalKeys(uint8_t key);
// Radio channel: -1 off, 0 the Federation Comm-Link, n > 0 a sub-space channel.
void SendRadioMessage(int radio);
// The "G:" prompt: lines go to the host's global commands until an empty line.
void GlobalCommandLoop();
// The command in the host's input, offered to the host's global-command handlers in order.
void ProcessGlobalCommand();

constexpr int RadioLineSize = 78;      // 77 characters typed
constexpr int GlobalLineSize = 128;    // 127 characters typed
constexpr const char *GlobalTraceName = "ZVDEBUG.TXT";
