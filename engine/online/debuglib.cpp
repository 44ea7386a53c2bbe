// debuglib.cpp - the module's debug library: QRNDEBUG.so of the working directory, if present.
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>

#include "engine/debughooks.h"

DebugExports LoadDebugLibrary()
{
    DebugExports lib{};
    // Only the working directory's file, named by its absolute path: a bare name would let the
    // loader search its path and load whatever library of that name it finds first.
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) return lib;
    char path[PATH_MAX + 16];
    std::snprintf(path, sizeof path, "%s/QRNDEBUG.so", cwd);
    struct stat st;
    if (stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return lib;
    void *handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!handle) return lib;
    lib.Log = reinterpret_cast<void (*)(const char *, ...)>(dlsym(handle, "_DebugLog"));
    lib.SetOutput = reinterpret_cast<void (*)(int)>(dlsym(handle, "_DebugSetOutput"));
    lib.ForceReset = reinterpret_cast<void (*)()>(dlsym(handle, "_DebugForceReset"));
    return lib;
}
