// frontmenu.h - the front menu of the module (line mode), its intro screens, the sysop's blurb
// and its editor, and the profanity check of typed names and lines.
#pragma once

#include <cstdint>

// The coroutine entry of a user who enters the module (host class 6); never returns.
void FrontMenu();
void ShowFrontMenu();
// The intro screens (when the channel wants them) followed by the pause prompt.
void ShowHello();
// The sysop's blurb in its frame, then the pause prompt. An empty blurb shows nothing.
void ShowBlurb();
// The sysop's B key: the host's editor on the blurb, written back when saved.
void EditBlurb();
// Completion routine of the host's editor: code 0 saves. Result 1.
int BlurbEditDone(int code);
// Write a new blurb (at most 400 characters kept): a carriage return goes in front of a text
// that does not begin with one, since the display skips the first byte. An empty text leaves no
// blurb to show. pBlurb is reopened on the new file.
void SaveBlurb(const char *text);

// 1 after message 63 when the host judges the text profane (level 2 or more), else 0.
int16_t CheckProfanity(const char *text);

