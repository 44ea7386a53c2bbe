// textindex.h - the display texts: the index that joins the game's screens and texts into one
// file for fast display, and the help sections of the player manual QRNZVUSR.DOC.
//
// QRNZVDAT.IDX (data directory) holds the indexed files one after the other, each followed by a
// line of the single byte 236; QRNZVPOS.IDX holds each file's start and end position in it. Both
// are rebuilt at start-up when any indexed file is missing or newer than QRNZVPOS.IDX.
#pragma once

#include <cstdint>
#include <cstdio>

constexpr int TextFileCount = 84;
// The indexed files in index order; a name that occurs twice is joined twice, a lookup finds
// the first.
extern const char *const TextFileNames[TextFileCount];
extern int32_t *TextIndexStart;      // TextFileCount entries, positions in QRNZVDAT.IDX
extern int32_t *TextIndexEnd;
extern FILE *TextIndexFile;          // QRNZVDAT.IDX open for reading, shared by every channel
constexpr const char *TextIndexName = "QRNZVDAT.IDX";
constexpr const char *TextPositionsName = "QRNZVPOS.IDX";
constexpr long TextPositionsSize = TextFileCount * 8;   // 672 bytes
constexpr unsigned char TextEndMark = 236;              // ends every file in QRNZVDAT.IDX
constexpr int TextReadSize = 100;                       // reads of at most 99 characters
constexpr int TextPageLines = 23;

// Start-up: load the positions, or rebuild both index files when they are out of date; then
// open QRNZVDAT.IDX for reading.
void OpenTextIndex();
// Rebuild QRNZVDAT.IDX and QRNZVPOS.IDX from the indexed files. A QRNZVDAT.IDX that cannot be
// created stops the host.
void BuildTextIndex();
// Positions of a file in the index (the first entry of that name, ignoring case); (0, 0) when
// the name is not indexed.
void FindTextFile(const char *name, int32_t *start, int32_t *end);
// Show one indexed file to the current channel. page 1 pauses every 23 lines; raw 1 only sends
// the output every fifth read (no abort key, no wait for output room). Result 0.
int16_t ShowTextSection(const char *name, int16_t page, int16_t raw);

// The player manual's sections, in the order they appear in it.
constexpr int DocSectionCount = 12;
extern const char *const DocSectionTitles[DocSectionCount];
extern int32_t DocSectionOffset[DocSectionCount];     // position of each title's line, 0 none
constexpr const char *ManualName = "QRNZVUSR.DOC";
constexpr int HelpReadSize = 199;
constexpr int HelpPageLines = 22;

// Start-up: the position of each title's line in the manual. A manual that cannot be opened
// stops the host.
void IndexDocSections();
// The position of a section (title compared ignoring case); 0 when the title is not a section.
int32_t FindDocSection(const char *title);
// Show a section: from its title line up to, not including, the first line that contains the
// end pattern, pausing every 22 lines; Enter stops it.
void ShowHelpTopic(const char *title, const char *endPattern);
