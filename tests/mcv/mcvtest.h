// mcvtest.h - helpers of the message-file tests: scratch directories, compiled fixtures, keys.
#pragma once

#include <set>
#include <string>

// A fresh directory of its own for the running test.
std::string ScratchDir();
// Writes `text` to `path`.
void WriteFile(const std::string &path, const std::string &text);
// Compiles `source` (which must be good) into DIR/NAME and returns the path.
std::string CompileTo(const std::string &dir, const std::string &name, const std::string &source);

// The keys that the stand-in haskey() grants.
extern std::set<std::string> gHeldKeys;
