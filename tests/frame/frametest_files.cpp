// frametest_files.cpp - the frame tests' game directories and small text helpers.
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "tests/frame/frametest.h"

// Builds the directory in which a test's host runs: a scratch copy of the world, so a test can
// change its files freely. When edits are given, the message source is read, patched in memory,
// written into the copy and compiled there. Any step that fails throws, but Slurp gives an empty
// text for a file it can't open.
std::string Slurp(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

namespace {

std::string ScratchDir()
{
    std::string base = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp";
    std::string templ = base + "/zvframe.XXXXXX";
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data()))
        throw std::runtime_error("no scratch directory");
    return buf.data();
}

void Run(const std::string &cmd)
{
    if (std::system((cmd + " >/dev/null").c_str()) != 0)
        throw std::runtime_error("failed: " + cmd);
}

}  // namespace

std::string GameDir(const std::vector<std::pair<std::string, std::string>> &edits)
{
    std::string dir = ScratchDir();
    // The target already exists, so "/." makes cp copy the world's contents into it rather than a
    // subdirectory.
    Run(std::string("cp -R '") + ZV_WORLD + "/.' '" + dir + "'");
    if (edits.empty())
        return dir;
    std::string source = Slurp(ZV_MSG_SOURCE);
    for (const auto &[from, to] : edits) {
        size_t at = source.find(from);
        if (at == std::string::npos)
            throw std::runtime_error("message source has no line: " + from);
        // Replaces the first match only, in the text as earlier edits left it.
        source.replace(at, from.size(), to);
    }
    std::ofstream(dir + "/QRNZV.MSG", std::ios::binary) << source;
    Run(std::string("'") + ZV_MCVC_EXE + "' '" + dir + "/QRNZV.MSG' '" + dir + "/QRNZV.MCV'");
    return dir;
}

int CountOf(const std::string &text, const std::string &piece)
{
    int n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size()))
        n++;
    return n;
}
