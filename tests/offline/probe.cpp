// probe.cpp - an offline program for the start-up tests; PROBE in the environment picks its act.
#include <cstdlib>
#include <cstring>

#include "host/hmodule.h"
#include "host/hmsg.h"
#include "host/hoffline.h"

extern "C" void MaintenanceMain(void) {
    const char *act = std::getenv("PROBE");
    if (act == nullptr) act = "";
    if (std::strcmp(act, "fatal") == 0) catastro("ZV: UNABLE TO ACQUIRE PLAYER #%u\r", 7u);
    if (std::strcmp(act, "key") == 0) {
        con_clear();
        con_write("\x1b[1;33mPress a key\r");
        int k = con_getkey(1);
        con_printf("key=%d\r", k);
        return;
    }
    uint32_t h = opnmsg("QRNZV.MCV");
    con_printf("option 4 = %d\r", numopt(4, -32767, 32767));
    con_printf("sysop key held: %d\r", hasmkey(3));
    // The text's wording changes as the game's texts are written; that it is read is what counts.
    con_printf("text 36 read: %d", getMsgBlk(36)[0] != '\0');
    con_write("\rone\rtwo\r");
    clsmsg(h);
}
