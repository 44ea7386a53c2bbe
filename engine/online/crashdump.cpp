// crashdump.cpp - the crash dump ZVCRASH.TXT and the integrity check of the live player numbers.
//
// No game password reaches the dump: the bytes of each dumped live ship's password print as
// "**", the passwords known to be live are blanked out of the output buffer's copy, and the key
// history holds "*" for keys typed at password prompts (the key input records them so).
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/access.h"
#include "engine/channel.h"
#include "engine/config.h"
#include "engine/logs.h"
#include "engine/online/module.h"
#include "engine/startup.h"
#include "host/hinput.h"
#include "host/hmodule.h"
#include "host/hout.h"
#include "host/htime.h"
#include "host/huser.h"

namespace {

constexpr const char *DumpFileName = "ZVCRASH.TXT";
constexpr unsigned DumpedBlockBytes = 1548;   // the live player and ship; rows run on past it
constexpr unsigned DumpRow = 32;

bool IsChannel(int c) { return c >= 0 && c < nterms; }

bool ChannelInGame(int c) { return InGame && InGame[c] && pUsers && pUsers[c]; }

// Every occurrence of a secret in text becomes asterisks.
void Blank(std::string &text, const char *secret, size_t width)
{
    size_t len = strnlen(secret, width);
    if (len == 0) return;
    std::string s(secret, len);
    for (size_t at = text.find(s); at != std::string::npos; at = text.find(s, at + len))
        text.replace(at, len, len, '*');
}

std::string OutputBufferCopy()
{
    std::string text = prfbuf ? prfbuf : "";
    Blank(text, Cfg.UGPassword, sizeof Cfg.UGPassword);
    for (int c = 0; c < nterms; ++c)
        if (ChannelInGame(c)) Blank(text, pUsers[c]->Ship.PW, sizeof pUsers[c]->Ship.PW);
    return text;
}

void DumpGlobals(FILE *f)
{
    if (Options.AllGlobals) {
        std::fprintf(f, "All globals allowed (!)\n");
        for (char *p : Options.RefusedGlobals)
            if (p && *p) std::fprintf(f, "NoGlobal -> %s\n", p);
    } else {
        std::fprintf(f, "No globals allowed\n");
        for (char *p : Options.AllowedGlobals)
            if (p && *p) std::fprintf(f, "Global -> %s\n", p);
    }
    for (int i = 0; i < nglobs; ++i)
        std::fprintf(f, "Global handler %2d -> %p\n", i, reinterpret_cast<void *>(globs[i]));
}

void DumpKeys(FILE *f, const CommandTrackEntry &track)
{
    std::fprintf(f, "Command track: ");
    for (int i = 0; i < CommandTrackKeys; ++i) {
        unsigned char k = track.Keys[i];
        if (k < 33) std::fprintf(f, "(%02X) ", k);
        else std::fprintf(f, "%c ", k);
        if (i == track.Last) std::fprintf(f, "<|> ");
    }
    std::fprintf(f, "\n");
}

// One half row: the offset and 16 bytes, the password bytes of the live ship as "**".
void DumpHalfRow(FILE *f, const unsigned char *block, unsigned off)
{
    std::fprintf(f, "%04X:", off);
    for (unsigned i = 0; i < 16; ++i) {
        unsigned at = off + i;
        if (i == 8) std::fprintf(f, " ..");
        if (at >= ShipPWBlockOffset && at < ShipPWBlockOffset + sizeof(ShipRecord::PW))
            std::fprintf(f, " **");
        else
            std::fprintf(f, " %02X", block[at]);
    }
    std::fprintf(f, "\n");
}

void DumpChannel(FILE *f, int c)
{
    const acctrec *acct = uacoff(c);
    const char *userid = acct ? acct->userid : "";
    if (!ChannelInGame(c)) {
        std::fprintf(f, "------ #%d: %s at submenu\n", c, userid);
        return;
    }
    const UserGameBlock &b = *pUsers[c];
    std::fprintf(f, "====== #%d: %s in game -> sector: #%d, playerid: %d\n", c, userid,
                 b.Player.Location, b.Player.GameID);
    if (CommandTrack) DumpKeys(f, CommandTrack[c]);
    else std::fprintf(f, "Command track: \n");
    const unsigned char *block = reinterpret_cast<const unsigned char *>(&b);
    for (unsigned off = 0; off < DumpedBlockBytes; off += DumpRow) {
        DumpHalfRow(f, block, off);
        DumpHalfRow(f, block, off + 16);
    }
    std::fprintf(f, "\n");
}

} // namespace

void WriteCrashDump(int level, int user)
{
    // The dump names users and their records: readable by the sysop's account only.
    int fd = open(DumpFileName, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    FILE *f = fd >= 0 ? fdopen(fd, "a") : nullptr;
    if (!f && fd >= 0) close(fd);
    if (!f) return;
    std::fprintf(f, "Status dump for ZV at %s %s, level: %d/%d\n", nctime(now()), ncdate(today()),
                 level, user);
    std::fprintf(f, "Version: %s, ZV_KILLER: %p, ZV_COMMON: %p, ZV_MISCUTL: %p\n", "2.03a",
                 reinterpret_cast<void *>(&WriteCrashDump), reinterpret_cast<void *>(&InitCommon),
                 reinterpret_cast<void *>(&ScratchAlloc));
    bool current = IsChannel(usrnum);
    std::fprintf(f, "NoContext: %d, usrnum: %d, vdaptr: %p, status: %d\n", current ? 0 : 1, usrnum,
                 static_cast<void *>(vdaptr), status);
    std::fprintf(f, "Aggressive: %d, pUsers[usrnum]: %p\n", Aggressive,
                 current && pUsers ? static_cast<void *>(pUsers[usrnum]) : nullptr);
    std::fprintf(f, "vdaoff(usrnum): %p\n", current ? static_cast<void *>(vdaoff(usrnum)) : nullptr);
    std::fprintf(f, "Contents of prfbuf: %s\n\n", OutputBufferCopy().c_str());
    DumpGlobals(f);
    std::fprintf(f, "(No selector list available under Windows NT/95)\n");
    std::fprintf(f, "\n");
    for (int c = 0; c < nterms; ++c) {
        const usrrec *u = usroff(c);
        if (u && ModuleState != 0 && u->state == ModuleState) DumpChannel(f, c);
    }
    std::fprintf(f, "\n");
    std::fclose(f);
}

namespace {

// A channel in the game whose player number was lost gets it back from its copy; the first loss
// of the run is reported with a dump.
void CheckChannelContext(int level, int c)
{
    static bool reported = false;
    if (!ContextActive[c] || !pUsers[c] || pUsers[c]->Player.GameID != 0) return;
    if (SCRATCH && SCRATCH[c].GameIDCopy != 0) pUsers[c]->Player.GameID = SCRATCH[c].GameIDCopy;
    if (reported) return;
    reported = true;
    WriteCrashDump(level, c);
    shocst("ZV: DETECTED REFERENCE FAILURE!", "Wrote to file: ZVCRASH.TXT, User: %d", c);
}

}  // namespace

void CheckContexts(int level)
{
    if (!ContextActive || !pUsers) return;
    for (int c = 0; c < nterms; ++c) CheckChannelContext(level, c);
}

void CheckContext(int level)
{
    if (ContextActive && pUsers && IsChannel(usrnum)) CheckChannelContext(level, usrnum);
}
