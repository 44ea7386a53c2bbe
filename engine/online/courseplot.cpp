// courseplot.cpp - the computer's course plot: asks or takes the ends, plots around the avoided
// sectors, shows the path and leaves it in the work record for the autopilot.
#include "engine/online/courseplot.h"

#include "engine/config.h"
#include "engine/online/movement.h"
#include "engine/msgfile.h"
#include "engine/ownership.h"
#include "engine/prompts.h"
#include "engine/route.h"

namespace {

// Sectors count from 1, so 0 is never valid; an empty or non-numeric answer that reads as 0 is
// therefore refused.
bool IsSector(unsigned s) { return s >= 1 && s <= Cfg.Sectors; }

// A sector number typed at the plot's prompts (at most 4 digits; anything else reads as 0).
// An empty line gives `empty`.
unsigned AskSector(uint16_t empty)
{
    char line[5];
    InputLine(line, sizeof line, 1);
    if (line[0] == '\0') return empty;
    int64_t n = 0;
    ParseLeadingNumber(line, &n);
    return static_cast<unsigned>(n);
}

// True means the refusal has already been printed, so the caller only has to return.
bool RefuseSector(unsigned s)
{
    if (IsSector(s)) return false;
    TextOut.Printf("\x1b[0;35mInvalid sector, valid sectors are from \x1b[1;33m1\x1b[0;35m to \x1b[1;33m%u\x1b[0;35m, "
                   "try again.\r",
                   unsigned{Cfg.Sectors});
    return true;
}

}  // namespace

// A nonzero destination skips the prompts and RefuseSector, so the caller must pass a sector from
// 1 to Cfg.Sectors.
void PlotCourse(uint16_t destination)
{
    ScratchRecord &sc = CurrentScratch();
    PlayerRecord &me = CurrentPlayer();
    const bool terse = sc.FlagsB & Terse;
    unsigned start = me.Location, dest = destination;
    if (destination == 0) {
        if (terse)
            TextOut.Printf("FM >");
        else
            TextOut.Printf("\x1b[0;35mWhat is the starting sector \x1b[1;36m[%u] \x1b[0;35m? \x1b[1;33m", unsigned{me.Location});
        start = AskSector(me.Location);
        if (RefuseSector(start)) return;
        TextOut.Printf(terse ? "  TO >" : "\x1b[0;35mWhat is the destination sector? \x1b[1;33m");
        // Unlike the start, the destination has no default: an empty line gives 0, which
        // RefuseSector turns down, ending the plot.
        dest = AskSector(0);
        if (RefuseSector(dest)) return;
    }
    // Leaves before CalcRoute, so this function changes neither the stored course nor the
    // autopilot flags.
    if (start == dest) {
        TextOut.Printf("\x1b[0;32mSo what's the point?\r");
        return;
    }
    if (!terse) TextOut.Printf("\r\x1b[1;5;34mComputing shortest path...\r");
    int hops = CalcRoute(static_cast<uint16_t>(start), static_cast<uint16_t>(dest), 1, me.Avoided);
    if (hops > 0) {
        if (!terse) {
            TextOut.Printf("\x1b[1;34mComputed.                  \r");
            TextOut.Printf("\r\x1b[0;32mThe shortest path \x1b[0;35m(%u hops, %u turns)\x1b[0;32m from sector \x1b[1;33m%u"
                           "\x1b[0;32m to sector \x1b[1;33m%u\x1b[0;32m is\x1b[1;33m:\r",
                           unsigned(hops), unsigned(hops * TurnsPerWarp()), start, dest);
        }
        TextOut.Printf("\x1b[0;33m%u \x1b[1;33m> ", start);
        // Course[1] is the first sector after the start and Course[hops] the last. The start was
        // printed with its own "> ", so the first hop takes no lead: start 5 with hops 8 and 12,
        // the last unexplored, shows "5 > 8 > (12)".
        for (int k = 1; k <= hops; k++) {
            unsigned s = sc.Course[k];
            const char *lead = k == 1 ? "" : "\x1b[1;33m > ";
            if (IsExplored(static_cast<int>(s)))
                TextOut.Printf("%s\x1b[0;32m%u", lead, s);
            else
                TextOut.Printf("%s\x1b[1;31m(%u)", lead, s);
        }
        TextOut.Printf("\r\r");
        return;
    }
    // Reached only when no path was found: the stop bit is set and the running bit cleared
    // together, leaving the other flags alone.
    sc.FlagsA = static_cast<uint8_t>((sc.FlagsA | StopAutopilot) & ~AutopilotOn);
    // One past the highest sector cannot be a real hop, so it serves as a signal: with 1000
    // sectors it is 1001. It is zeroed so that it is not later read as a sector.
    if (sc.Course[1] == Cfg.Sectors + 1) {
        sc.Course[1] = 0;
        TextOut.Printf("\x1b[0;32mOriginal sector information will be reloaded for next course plot.\r");
        TextOut.Printf("\x1b[0;32mAll Avoided Sectors have been cleared.\r");
    }
}
