// mcvtest.cpp - helpers of the message-file tests, and the host calls the reader needs.
#include "tests/mcv/mcvtest.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

#include "host/hmodule.h"
#include "tools/mcvc/mcvc.h"

// Supplies scratch directories, written files and compiled sources to the tests, and a haskey that
// answers from this shared set, so a test sets the keys it needs first.
std::set<std::string> gHeldKeys;

// An empty name is refused before the lookup, so even an empty string in the set grants nothing.
extern "C" int haskey(const char *keyname) { return *keyname != '\0' && gHeldKeys.count(keyname) > 0; }

std::string ScratchDir() {
    // mkdtemp replaces the six X in place, so tmpl itself becomes the path returned.
    std::string tmpl = testing::TempDir() + "mcvtest.XXXXXX";
    char *dir = mkdtemp(tmpl.data());
    EXPECT_NE(dir, nullptr);
    return tmpl;
}

void WriteFile(const std::string &path, const std::string &text) {
    std::ofstream o(path, std::ios::binary | std::ios::trunc);
    o << text;
}

std::string CompileTo(const std::string &dir, const std::string &name, const std::string &source) {
    mcvc::Result r = mcvc::Compile(source, name);
    EXPECT_TRUE(r.ok()) << (r.errors.empty() ? "" : r.errors.front());
    std::string path = dir + "/" + name;
    WriteFile(path, std::string(r.bytes.begin(), r.bytes.end()));
    return path;
}
