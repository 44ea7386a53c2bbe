// mcvread.h - settings and look-ups of the message-file reader beyond the host's calls (hmsg.h).
#pragma once

#include <string>

#include "host/mcv/mcvfile.h"

namespace mcv {

// Offline programs find a bare file name in the directory named by MCVPATH (with or without a
// trailing '/'), else in the working directory. Off (the default) a name is used as given.
void UseMcvPath(bool on);

// The path opnmsg would open for `name` under the current lookup rule.
std::string ResolvePath(const char *name);

// The entry of `number` in the current message file, null when absent or no file is current.
const Entry *CurrentEntry(int number);

}  // namespace mcv
