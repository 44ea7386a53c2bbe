// main.cpp - program start-up of offline programs: set up, run MaintenanceMain(), exit 0.
#include <cstdio>

#include "host/hoffline.h"
#include "host/offline/offline.h"

int main() {
    OfflineStartup();
    MaintenanceMain();
    std::fflush(stdout);
    return 0;
}
