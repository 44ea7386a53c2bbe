// textindex.cpp - the display-text index QRNZVDAT.IDX / QRNZVPOS.IDX and the paged display of
// one indexed file.
#include "engine/textindex.h"

#include <cstring>
#include <string>

#include "engine/access.h"
#include "engine/channel.h"
#include "engine/config.h"
#include "engine/debughooks.h"
#include "engine/msgfile.h"
#include "engine/output.h"
#include "engine/prompts.h"
#include "host/hchan.h"
#include "host/hinput.h"
#include "host/hmodule.h"
#include "host/hout.h"
#include "host/huser.h"

// The two tables run parallel to TextFileNames: entry i gives the offsets in the index file where
// text i starts and where it ends, the end being the first byte after it. Both are null until
// EnsureTables has run.
int32_t *TextIndexStart = nullptr;
int32_t *TextIndexEnd = nullptr;
// One handle serves all channels, so its read position is shared. Code that gives up control in
// the middle of a text must save and restore that position.
FILE *TextIndexFile = nullptr;

namespace {

std::string DataPath(const char *name) { return MakePath(name); }

// Is the file at path newer than the positions file: a later date, or the same date and a
// later time (as the host reports them)?
bool NewerThan(const fndblk &file, const fndblk &positions) {
    return file.date > positions.date || (file.date == positions.date && file.time > positions.time);
}

// The first reason for a rebuild, in table order; null when the index is current.
const char *RebuildReason() {
    fndblk positions{};
    if (!fnd1st(&positions, DataPath(TextPositionsName).c_str(), 0)) return "no positions file";
    if (positions.size != static_cast<uint32_t>(TextPositionsSize)) return "positions file of the wrong size";
    for (int i = 0; i < TextFileCount; ++i) {
        fndblk file{};
        if (!fnd1st(&file, DataPath(TextFileNames[i]).c_str(), 0)) return TextFileNames[i];
        if (NewerThan(file, positions)) return TextFileNames[i];
    }
    return nullptr;
}

// The low byte goes first whatever the machine: 258 is stored as 2, 1, 0, 0. Shifting an unsigned
// copy avoids the pitfalls of shifting a signed value.
void PutLE32(unsigned char *p, int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(u >> (8 * i));
}

int32_t GetLE32(const unsigned char *p) {
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(p[i]) << (8 * i);
    return static_cast<int32_t>(u);
}

// 1 when QRNZVPOS.IDX was read whole.
int ReadPositions() {
    FILE *f = std::fopen(DataPath(TextPositionsName).c_str(), "rb");
    if (!f) return 0;
    unsigned char raw[TextPositionsSize];
    size_t got = std::fread(raw, 1, sizeof raw, f);
    std::fclose(f);
    if (got != sizeof raw) return 0;
    // The starts of all files come first, then the ends, four bytes apiece. With three files the
    // starts would lie at 0, 4 and 8 and the ends at 12, 16 and 20. The tables are filled only
    // after a complete read, so a short file leaves them untouched.
    for (int i = 0; i < TextFileCount; ++i) {
        TextIndexStart[i] = GetLE32(raw + 4 * i);
        TextIndexEnd[i] = GetLE32(raw + 4 * (TextFileCount + i));
    }
    return 1;
}

void WritePositions() {
    unsigned char raw[TextPositionsSize];
    for (int i = 0; i < TextFileCount; ++i) {
        PutLE32(raw + 4 * i, TextIndexStart[i]);
        PutLE32(raw + 4 * (TextFileCount + i), TextIndexEnd[i]);
    }
    std::string path = DataPath(TextPositionsName);
    FILE *f = std::fopen(path.c_str(), "wb");
    bool ok = f && std::fwrite(raw, 1, sizeof raw, f) == sizeof raw;
    // Buffered bytes may reach the disk only at the close, so a full disk can show up here even
    // though the write seemed to succeed.
    if (f && std::fclose(f) != 0) ok = false;
    // A positions file that could not be written whole is removed, so the next start rebuilds.
    if (!ok) {
        std::remove(path.c_str());
        DebugLog("*** Could not write %s", path.c_str());
    }
}

void EnsureTables() {
    if (!TextIndexStart) TextIndexStart = static_cast<int32_t *>(AllocZeroed(sizeof(int32_t) * TextFileCount));
    if (!TextIndexEnd) TextIndexEnd = static_cast<int32_t *>(AllocZeroed(sizeof(int32_t) * TextFileCount));
}

void OpenForReading() {
    std::string path = DataPath(TextIndexName);
    // Text mode matches the mode in which BuildTextIndex wrote the file. The offsets came from
    // ftell on a text stream and are only good for a stream opened the same way.
    TextIndexFile = std::fopen(path.c_str(), "r");
    DebugLog("Opened index: %p", static_cast<void *>(TextIndexFile));
}

// Yield for the channel with the shared index file's position kept: other channels read the
// same file meanwhile.
template <typename Fn>
void KeepingPosition(Fn &&fn) {
    long pos = std::ftell(TextIndexFile);
    fn();
    std::fseek(TextIndexFile, pos, SEEK_SET);
}

}  // namespace

// A rebuild leaves the tables filled, so the positions are read from disk only when the index is
// current. The handle is opened last because BuildTextIndex reopens it only if it was open before.
void OpenTextIndex() {
    DebugSetOutput(1);
    EnsureTables();
    const char *reason = RebuildReason();
    if (reason) {
        DebugLog("- Rebuilding the display index: %s", reason);
        BuildTextIndex();
    } else if (!ReadPositions()) {
        BuildTextIndex();
    }
    if (!TextIndexFile) OpenForReading();
}

void BuildTextIndex() {
    EnsureTables();
    bool reopen = TextIndexFile != nullptr;
    // The old handle is closed before the file is emptied and rewritten, and a fresh one is opened
    // at the end, so no reader goes on with a handle to the former contents.
    if (TextIndexFile) {
        std::fclose(TextIndexFile);
        TextIndexFile = nullptr;
    }
    std::string datPath = DataPath(TextIndexName);
    FILE *dat = std::fopen(datPath.c_str(), "w+");
    // The lines below use dat without a further test, so they count on catastro not returning.
    if (!dat) catastro("ZV: CAN'T CREATE TEMP FILE %s!", datPath.c_str());
    char line[TextReadSize];
    for (int i = 0; i < TextFileCount; ++i) {
        TextIndexStart[i] = static_cast<int32_t>(std::ftell(dat));
        std::string path = DataPath(TextFileNames[i]);
        if (FILE *f = std::fopen(path.c_str(), "r")) {
            while (std::fgets(line, sizeof line, f)) std::fputs(line, dat);
            std::fclose(f);
            // The mark follows the text directly, so it stands on a line of its own if the file
            // ended with a newline and at the end of the last line if it did not. ShowTextSection
            // cuts it off again.
            std::fputc(TextEndMark, dat);
            std::fputc('\n', dat);
        } else {
            std::fprintf(dat, "(Can't index file %s!  Please inform Sysop!)\n", path.c_str());
        }
        // The end is taken after the mark or the error line, so it equals the start of the next
        // file. A missing file still has a section that can be shown.
        TextIndexEnd[i] = static_cast<int32_t>(std::ftell(dat));
    }
    std::fclose(dat);
    // The positions are written after the index is closed, so they are never on file for an index
    // still being built.
    WritePositions();
    if (reopen) OpenForReading();
}

void FindTextFile(const char *name, int32_t *start, int32_t *end) {
    *start = 0;
    *end = 0;
    if (!name || !TextIndexStart || !TextIndexEnd) return;
    for (int i = 0; i < TextFileCount; ++i)
        if (sameas(name, TextFileNames[i])) {
            *start = TextIndexStart[i];
            *end = TextIndexEnd[i];
            return;
        }
}

// The result is 0 whether or not anything was shown, so a caller can't learn from it that a name
// is unknown. Such a name leaves start and end at 0 and is caught by the first test. With raw set
// there is no paging, no yielding and no abort.
int16_t ShowTextSection(const char *name, int16_t page, int16_t raw) {
    int32_t start = 0, end = 0;
    FindTextFile(name, &start, &end);
    if (!TextIndexFile || end <= start) return 0;
    // Only the NonStop bit is cleared, so that a choice made during an earlier display does not
    // carry over into this one.
    if (SCRATCH && IsChannel(usrnum)) SCRATCH[usrnum].FlagsC = static_cast<uint8_t>(SCRATCH[usrnum].FlagsC & ~NonStop);
    std::fseek(TextIndexFile, start, SEEK_SET);
    char line[TextReadSize];
    int lines = 0;
    long reads = 0;
    while (std::ftell(TextIndexFile) < end && std::fgets(line, sizeof line, TextIndexFile)) {
        // The mark is looked for only in the read that reaches the end of the section, so the same
        // byte earlier in the text is left alone. A mark on its own line leaves an empty string,
        // and nothing is printed for it.
        if (std::ftell(TextIndexFile) >= end) {
            if (char *mark = std::strchr(line, static_cast<char>(TextEndMark))) *mark = 0;
        }
        size_t n = std::strlen(line);
        // A line longer than the buffer arrives in pieces. Only the piece with the newline ends
        // the line on screen and counts towards the page, so long lines don't bring the pause
        // early.
        if (n > 0 && line[n - 1] == '\n') {
            line[n - 1] = 0;
            TextOut.Printf("%s\r", line);
            ++lines;
        } else {
            TextOut.Printf("%s", line);
        }
        if (!raw && page && lines == TextPageLines) {
            KeepingPosition([] { PausePrompt(); });
            TextOut.Printf("\x1b[1;36m");
            lines = 0;
        }
        // Output is flushed, aborts are noticed and other channels get their turn after every
        // fifth read, not after each line, which keeps the cost of switching low.
        if (++reads % 5 != 0) continue;
        KeepingPosition([raw] {
            if (raw)
                SendOutput(usrnum);
            else
                GameYield();
        });
        if (raw) continue;
        if (CheckAbort()) {
            TextOut.Printf("\r");
            break;
        }
        KeepingPosition([] {
            WaitForOutputRoom(outbsz - 128);
        });
    }
    return 0;
}
