// configcheck.cpp - the limits a configuration must keep before either program runs on it.
#include "engine/configcheck.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

struct Checker {
    void (*report)(const char *, void *);
    void *ctx;
    int faults = 0;

    void Fault(const char *fmt, ...) __attribute__((format(printf, 2, 3))) {
        char text[200];
        va_list ap;
        va_start(ap, fmt);
        std::vsnprintf(text, sizeof text, fmt, ap);
        va_end(ap);
        ++faults;
        if (report) report(text, ctx);
    }

    // lo <= value <= hi, else a fault naming the field.
    void Range(const char *field, long value, long lo, long hi) {
        if (value < lo || value > hi) Fault("%s is %ld; it must be %ld to %ld", field, value, lo, hi);
    }

    // A sector field: 1..Sectors (Sectors itself may be out of range: then up to 5000).
    void Sector(const char *field, long value, long sectors) { Range(field, value, 1, sectors); }
};

}  // namespace

int ListConfigFaults(const Config &cfg, void (*report)(const char *, void *), void *ctx) {
    Checker c{report, ctx};
    c.Range("Sectors", cfg.Sectors, MinSectorsLimit, 5000);
    long sectors = cfg.Sectors;
    if (sectors > 5000) sectors = 5000;
    c.Range("MaxCourseLength", cfg.MaxCourseLength, 1, MaxCourseSlots);
    c.Range("Users", cfg.Users, 1, MaxUsersLimit);
    c.Range("Ships", cfg.Ships, 1, MaxShipsLimit);
    c.Range("Ports", cfg.Ports, 1, MaxPortsLimit);
    c.Range("Planets", cfg.Planets, 1, MaxPlanetsLimit);
    c.Range("Nebulae", cfg.Nebulae, 0, MaxRegionLimit);
    c.Range("FerrengiMoveChance", cfg.FerrengiMoveChance, 1, 255);
    c.Range("MaxPlanetSect", cfg.MaxPlanetSect, 1, 255);
    c.Range("DaysToFill", cfg.DaysToFill, 1, 32767);
    c.Range("DailyLogLimit", cfg.DailyLogLimit, 2, 65535);

    // The StarDock lies outside Federation space; the Ferrengi home base neither there nor at the
    // StarDock. Both must be written explicitly (0 would fall back to sectors that may not exist).
    c.Range("StarDockSector", cfg.StarDockSector, FederationSectors + 1, sectors);
    c.Range("FerrHomeBase", cfg.FerrHomeBase, FederationSectors + 1, sectors);
    if (cfg.FerrHomeBase != 0 && cfg.FerrHomeBase == cfg.StarDockSector)
        c.Fault("FerrHomeBase is %u, the StarDock's sector; it must lie elsewhere", cfg.FerrHomeBase);

    c.Sector("CIntrepidLocation", cfg.CIntrepidLocation, sectors);
    c.Sector("CValiantLocation", cfg.CValiantLocation, sectors);
    c.Sector("CLexingtonLocation", cfg.CLexingtonLocation, sectors);
    const char *zeroNames[2] = {"PortZeroLocation1", "PortZeroLocation2"};
    for (int i = 0; i < 2; ++i) {
        uint16_t s = cfg.PortZero[i];
        c.Range(zeroNames[i], s, 2, sectors);
        if (s != 0 && s == cfg.StarDockSector)
            c.Fault("%s is %u, the StarDock's sector; it must lie elsewhere", zeroNames[i], s);
    }
    if (cfg.PortZero[0] != 0 && cfg.PortZero[0] == cfg.PortZero[1])
        c.Fault("PortZeroLocation2 is %u, the same sector as PortZeroLocation1", cfg.PortZero[1]);

    if (memchr(cfg.UGPassword, 0, sizeof cfg.UGPassword) == nullptr)
        c.Fault("UGPassword is not terminated within its %zu bytes", sizeof cfg.UGPassword);
    else if (cfg.UGPassword[0] == 0)
        c.Fault("UGPassword is empty; the underground needs a password");
    return c.faults;
}

const char *CheckConfigLimits(const Config &cfg) {
    static char first[200];
    first[0] = 0;
    int n = ListConfigFaults(
        cfg,
        [](const char *text, void *) {
            if (first[0] == 0) std::snprintf(first, sizeof first, "%s", text);
        },
        nullptr);
    return n ? first : nullptr;
}
