// files.cpp - the tests' scratch directories, worlds, option files and text helpers.
#include "tests/support/support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

// The scratch directories of this program, removed at its end.
std::vector<std::string> &Scratches()
{
    // As a function-local static the list is built on first use. ScratchDir uses it before
    // registering RemoveScratches, so at exit the handler runs before the list is destroyed.
    static std::vector<std::string> dirs;
    return dirs;
}

void RemoveScratches()
{
    // With an error code remove_all reports a failure there instead of throwing, so one stubborn
    // directory does not keep the rest from being removed.
    std::error_code ec;
    for (const std::string &dir : Scratches()) std::filesystem::remove_all(dir, ec);
}

std::string Quoted(const std::string &path) { return "'" + path + "'"; }

}  // namespace

int CountOf(const std::string &text, const std::string &piece)
{
    int n = 0;
    // Matches do not overlap, as the search resumes after the whole piece: "aa" in "aaaa" counts
    // 2. The piece must not be empty, or the search would not advance.
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) n++;
    return n;
}

std::string Slurp(const std::string &path)
{
    // A file that cannot be opened gives an empty string, the same as an empty file.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteBytes(const std::string &path, const std::string &bytes)
{
    // The stream is a temporary, closed at the end of the statement, so a command run next finds
    // the whole file.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string SourceFile(const std::string &relative) { return Slurp(std::string(ZV_SOURCE_DIR) + "/" + relative); }

std::string ScratchDir()
{
    const char *base = std::getenv("TMPDIR");
    std::string templ = std::string(base && *base ? base : "/tmp") + "/zvtest.XXXXXX";
    // mkdtemp writes the final name over the X's, so it needs a writable buffer with its own
    // terminator.
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) throw std::runtime_error("no scratch directory");
    if (Scratches().empty()) std::atexit(RemoveScratches);
    Scratches().push_back(buf.data());
    return buf.data();
}

void Shell(const std::string &command)
{
    // The command's output is discarded, so the exception carries the command text.
    if (std::system((command + " >/dev/null 2>&1").c_str()) != 0) throw std::runtime_error("failed: " + command);
}

std::string CopyOfWorld(const std::string &world, const TextEdits &edits)
{
    std::string dir = ScratchDir();
    // The "/." copies what the world directory holds, not the directory itself, into the scratch
    // directory that already exists.
    Shell("cp -R " + Quoted(world + "/.") + " " + Quoted(dir));
    if (!edits.empty()) CompileOptionFile(dir, edits);
    return dir;
}

std::string NewWorld(const std::string &builderArgs, const TextEdits &edits)
{
    std::string dir = ScratchDir();
    // builderArgs stays unquoted so that the shell splits it into separate arguments.
    Shell(Quoted(ZV_QRNZVNEW) + " --dir " + Quoted(dir) + " --force --mcv " + Quoted(ZV_MCV_FILE) + " " + builderArgs);
    if (!edits.empty()) CompileOptionFile(dir, edits);
    return dir;
}

const TextEdits NoMoveDelay = {
    {"option 13 token NORMAL DOUBLE HALF NONE = NORMAL", "option 13 token NORMAL DOUBLE HALF NONE = NONE"}};

void CompileOptionFile(const std::string &dir, const TextEdits &edits)
{
    std::string source = Slurp(ZV_MSG_SOURCE);
    for (const auto &[from, to] : edits) {
        // An edit changes only the first match, in the text as earlier edits left it. Text that is
        // not found throws, so that no edit is lost silently.
        size_t at = source.find(from);
        if (at == std::string::npos) throw std::runtime_error("the option-file source has no line: " + from);
        source.replace(at, from.size(), to);
    }
    WriteBytes(dir + "/QRNZV.MSG", source);
    Shell(Quoted(ZV_MCVC_EXE) + " " + Quoted(dir + "/QRNZV.MSG") + " " + Quoted(dir + "/QRNZV.MCV"));
}

Config ReadConfigFile(const std::string &dir)
{
    Config c;
    std::memset(&c, 0, sizeof c);
    std::string bytes = Slurp(dir + "/QRNZV.CFG");
    // A file of another size fails the test but does not stop it; the caller then gets a zeroed
    // record.
    EXPECT_EQ(bytes.size(), sizeof c) << dir;
    if (bytes.size() == sizeof c) std::memcpy(&c, bytes.data(), sizeof c);
    return c;
}

void EditConfigFile(const std::string &dir, const std::function<void(Config &)> &edit)
{
    Config c = ReadConfigFile(dir);
    edit(c);
    WriteBytes(dir + "/QRNZV.CFG", std::string(reinterpret_cast<const char *>(&c), sizeof c));
}

std::vector<SectorRecord> SectorsOf(const std::string &dir, unsigned count)
{
    std::vector<SectorRecord> sectors(count);
    std::ifstream(dir + "/QRNZVSEC.D8A", std::ios::binary)
        .read(reinterpret_cast<char *>(sectors.data()), static_cast<std::streamsize>(count * sizeof(SectorRecord)));
    return sectors;
}

std::vector<int> HopsFrom(const std::vector<SectorRecord> &sectors, uint16_t from)
{
    // Indexed by sector number, with slot 0 unused; -1 marks a sector no path reaches.
    std::vector<int> hops(sectors.size() + 1, -1);
    std::deque<uint16_t> next{from};
    hops[from] = 0;
    while (!next.empty()) {
        uint16_t s = next.front();
        next.pop_front();
        for (uint16_t w : sectors[s - 1u].Warp)
            if (w != 0 && w <= sectors.size() && hops[w] < 0) {
                // The queue runs in order of distance, so the first visit gives the fewest hops.
                // With warps 1 to 2 and 2 to 3, starting from 1, sector 3 gets 2. Warps count only
                // in the direction they are stored.
                hops[w] = hops[s] + 1;
                next.push_back(w);
            }
    }
    return hops;
}
