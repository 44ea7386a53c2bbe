// main.cpp - mcvc: compile a message source into a message file, or list a compiled file.
//   mcvc SOURCE.MSG OUTPUT.MCV    compile (errors name the file and line; nothing is written)
//   mcvc --check SOURCE.MSG       check only
//   mcvc --dump FILE.MCV          list the numbers, kinds and values of a compiled file
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "host/mcv/mcvfile.h"
#include "tools/mcvc/mcvc.h"

namespace {

// Turns a message source into a message file, checks a source without writing, or prints the
// entries of a compiled file. The first of exactly two arguments selects the mode; Dump handles
// listing, and main handles the other two through mcvc::Compile. The exit status is 0 on success,
// 1 when a file cannot be read, decoded, compiled or written, and 2 for a wrong argument count.
bool ReadFile(const char *path, std::string &out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return !in.bad();
}

// Printable form of a stored text: the source's escapes for control bytes.
std::string Shown(std::string_view s) {
    std::string out;
    // The bytes are taken as unsigned so that values from 128 up reach the hex branch as
    // themselves and not as negative numbers.
    for (unsigned char c : s) {
        if (c == 27) out += "\\e";
        else if (c == '\r') out += "\\r";
        else if (c == 7) out += "\\a";
        else if (c == '"' || c == '\\') (out += '\\') += static_cast<char>(c);
        else if (c < 32 || c >= 127) {
            char hex[8];
            // Gives four characters and a terminator, which fit in the buffer. A newline has no
            // branch of its own and comes out as \x0A.
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else out += static_cast<char>(c);
    }
    return out;
}

int Dump(const char *path) {
    std::string text;
    if (!ReadFile(path, text)) {
        std::fprintf(stderr, "mcvc: cannot read %s\n", path);
        return 1;
    }
    std::vector<uint8_t> bytes(text.begin(), text.end());
    std::vector<mcv::Entry> entries;
    std::string why;
    if (!mcv::Decode(bytes, entries, why)) {
        std::fprintf(stderr, "mcvc: %s: %s\n", path, why.c_str());
        return 1;
    }
    for (const mcv::Entry &e : entries) {
        std::printf("%5u %-14s", e.number, mcv::KindName(e.kind));
        if (e.kind == mcv::Kind::Number || e.kind == mcv::Kind::Long)
            std::printf(" %lld..%lld", static_cast<long long>(e.low), static_cast<long long>(e.high));
        if (e.kind == mcv::Kind::Hex)
            std::printf(" %llX..%llX", static_cast<unsigned long long>(e.low),
                        static_cast<unsigned long long>(e.high));
        if (!e.aux.empty()) std::printf(" [%s]", std::string(e.aux).c_str());
        std::printf(" \"%s\"\n", Shown(e.value).c_str());
    }
    return 0;
}

int Usage() {
    std::fprintf(stderr, "usage: mcvc SOURCE.MSG OUTPUT.MCV | mcvc --check SOURCE.MSG | "
                         "mcvc --dump FILE.MCV\n");
    return 2;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 3) return Usage();
    if (std::strcmp(argv[1], "--dump") == 0) return Dump(argv[2]);
    bool checkOnly = std::strcmp(argv[1], "--check") == 0;
    // After --check the source is the second argument; otherwise it is the first, and the second
    // names the output.
    const char *src = checkOnly ? argv[2] : argv[1];
    std::string source;
    if (!ReadFile(src, source)) {
        std::fprintf(stderr, "mcvc: cannot read %s\n", src);
        return 1;
    }
    mcvc::Result r = mcvc::Compile(source, src);
    for (const std::string &e : r.errors) std::fprintf(stderr, "%s\n", e.c_str());
    if (!r.ok()) {
        std::fprintf(stderr, "mcvc: %zu error%s, nothing written\n", r.errors.size(),
                     r.errors.size() == 1 ? "" : "s");
        return 1;
    }
    if (checkOnly) return 0;

    // The result goes to a temporary name first, so a failed write leaves any earlier output file
    // as it was.
    std::string out = argv[2], tmp = out + ".tmp";
    {
        std::ofstream o(tmp, std::ios::binary | std::ios::trunc);
        o.write(reinterpret_cast<const char *>(r.bytes.data()),
                static_cast<std::streamsize>(r.bytes.size()));
        // One test covers opening, writing and flushing, because a stream that has failed stays
        // failed. The enclosing block closes the file before it is renamed.
        if (!o.flush()) {
            std::fprintf(stderr, "mcvc: cannot write %s\n", tmp.c_str());
            std::remove(tmp.c_str());
            return 1;
        }
    }
    if (std::rename(tmp.c_str(), out.c_str()) != 0) {
        std::fprintf(stderr, "mcvc: cannot write %s\n", out.c_str());
        std::remove(tmp.c_str());
        return 1;
    }
    return 0;
}
