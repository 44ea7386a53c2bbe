// startup.cpp - what the offline library sets up before the program's work; keys offline.
#include <cstdio>

#include "host/huser.h"
#include "host/mcv/mcvread.h"
#include "host/offline/offline.h"

void OfflineStartup() {
    // Progress lines reach a log file as they are written.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    mcv::UseMcvPath(true);
}

// Offline, whoever runs the program holds every key.
extern "C" int haskey(const char *keyname) { return 1; }
