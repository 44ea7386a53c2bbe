// support.h - what the game's tests share: scratch directories, worlds of the world builder and
// copies of them, the option file compiled with edits, the configuration file, text helpers.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/configrec.h"
#include "engine/records.h"

// Edits of the shipped option-file source: each a line as the source has it and its replacement.
using TextEdits = std::vector<std::pair<std::string, std::string>>;

inline bool Has(const std::string &text, const std::string &piece) { return text.find(piece) != std::string::npos; }
int CountOf(const std::string &text, const std::string &piece);
// A whole file, empty when it cannot be read; and a file written whole.
std::string Slurp(const std::string &path);
void WriteBytes(const std::string &path, const std::string &bytes);
// A file of the source tree (such as "data/content/QRNZVUSR.DOC"), whole.
std::string SourceFile(const std::string &relative);

// A fresh empty directory under $TMPDIR (else /tmp), removed when the test program ends.
std::string ScratchDir();
// Runs a shell command with its output dropped; a failure throws.
void Shell(const std::string &command);

// A fresh copy of a world made at build time (zv_test_world); with edits, its option file is
// compiled from the shipped source with them.
std::string CopyOfWorld(const std::string &world, const TextEdits &edits = {});
#ifdef ZV_WORLD
// A fresh copy of the world this test program is built with.
inline std::string GameDir(const TextEdits &edits = {}) { return CopyOfWorld(ZV_WORLD, edits); }
#endif
// A world made now by the world builder in a fresh directory, with its arguments (such as
// "--sectors 100 --seed 7") and the option file of the build, or one compiled with the edits.
std::string NewWorld(const std::string &builderArgs, const TextEdits &edits = {});
// The option-file edit that takes the move delay away.
extern const TextEdits NoMoveDelay;
// QRNZV.MSG and QRNZV.MCV of a game directory: the shipped source with the edits, compiled.
void CompileOptionFile(const std::string &dir, const TextEdits &edits);

// QRNZV.CFG of a game directory, read and rewritten whole.
Config ReadConfigFile(const std::string &dir);
void EditConfigFile(const std::string &dir, const std::function<void(Config &)> &edit);
// QRNZVSEC.D8A of a game directory, its first `count` sectors: sector n at index n - 1.
std::vector<SectorRecord> SectorsOf(const std::string &dir, unsigned count);
// Hops from `from` to every sector along the warps (-1 unreached), sector n at index n.
std::vector<int> HopsFrom(const std::vector<SectorRecord> &sectors, uint16_t from);
