// worldfiles.cpp - the files of a world and their keys; dates and hop counts shared by the
// builder and the checker.
#include "tools/qrnzvnew/worldfiles.h"

#include <cstddef>
#include <cstdlib>
#include <ctime>
#include <deque>

#include "engine/random.h"
#include "engine/records.h"
#include "host/common/hcommon.h"
#include "host/htime.h"

namespace {

constexpr int U = DFAK_U16, S16 = DFAK_S16, S32 = DFAK_S32, Z = DFAK_ZSTR;
constexpr int Dups = DFAK_DUPS, NoCase = DFAK_NOCASE;

// Offset and size come from the same record member, so a key follows its field when the record
// layout changes.
#define KEY(n, T, f, type, flags) dfakey{n, static_cast<int>(offsetof(T, f)), static_cast<int>(sizeof(T::f)), type, flags}

}  // namespace

// The table is built on the first call and lives until the program ends, so references into it
// stay valid. A key without Dups must be unique in its file, as the ID and Slot keys are; the
// others may repeat.
const std::vector<WorldFile> &WorldDataFiles() {
    static const std::vector<WorldFile> files = {
        {PlayerFileName, PlayerRecLen,
         {KEY(PlyKeyGameID, PlayerRecord, GameID, U, 0),
          KEY(PlyKeyUserID, PlayerRecord, UserID, Z, Dups | NoCase),
          KEY(PlyKeyGameName, PlayerRecord, GameName, Z, Dups | NoCase),
          KEY(PlyKeyLocation, PlayerRecord, Location, U, Dups),
          KEY(PlyKeyCorp, PlayerRecord, MemberOfCorp, U, Dups),
          KEY(PlyKeyBadBounty, PlayerRecord, BadBounty, S32, Dups),
          KEY(PlyKeyGoodBounty, PlayerRecord, GoodBounty, S32, Dups),
          KEY(PlyKeyRanking, PlayerRecord, Experience, S32, Dups)}},
        {ShipFileName, ShipRecLen,
         {KEY(ShpKeyShipID, ShipRecord, ShipID, U, 0),
          KEY(ShpKeyLimpetOwner, ShipRecord, LimpetOwner, U, Dups),
          KEY(ShpKeyOwnerID, ShipRecord, OwnerID, U, Dups)}},
        {PortFileName, PortRecLen,
         {KEY(PorKeyPortID, PortRecord, PortID, U, 0),
          KEY(PorKeyLocation, PortRecord, Location, U, Dups)}},
        {PlanetFileName, PlanetRecLen,
         {KEY(PlnKeyPlanetID, PlanetRecord, PlanetID, U, 0),
          KEY(1, PlanetRecord, Location, U, Dups),   // keeps the key numbers contiguous; unused
          KEY(PlnKeyOwnerID, PlanetRecord, OwnerID, U, Dups)}},
        {CorpFileName, CorpRecLen, {KEY(CorKeyCorpID, CorpRecord, CorpID, U, 0)}},
        {MessageFileName, MessageRecLen, {KEY(MesKeyRecipient, MessageRecord, Recipient, U, Dups)}},
        {AlienFileName, AlienRecLen,
         {KEY(0, AlienRecord, AlienName, Z, Dups),   // 0 and 1 keep the numbers contiguous; unused
          KEY(1, AlienRecord, Location, S16, Dups),
          KEY(AliKeySlot, AlienRecord, Slot, U, 0),
          KEY(AliKeyRanking, AlienRecord, Experience, S32, Dups)}},
        {FerrengiFileName, FerrengiRecLen,
         {KEY(0, FerrengiRecord, Commander, Z, Dups),
          KEY(1, FerrengiRecord, Location, S16, Dups),
          KEY(FerKeySlot, FerrengiRecord, Slot, U, 0)}},
        // The rumours: key 0 the subject; key 1 the unused byte, always 0, so that a search by
        // subject in key 1 never finds a record a second time.
        {RumourFileName, RumourRecLen,
         {KEY(0, RumourRecord, Subject, Z, Dups | NoCase),
          KEY(1, RumourRecord, Unused, Z, Dups)}},
    };
    return files;
}

#undef KEY

// The name must match an entry exactly, including case. An unknown name is a mistake in the
// program, not bad input, so it aborts instead of returning an error.
const WorldFile &WorldFileNamed(const char *name) {
    for (const WorldFile &f : WorldDataFiles())
        if (std::string(f.name) == name) return f;
    std::abort();
}

// An empty directory gives the bare name, which means the current directory. Both "w" and "w/"
// lead to "w/" plus the name.
std::string InDir(const std::string &dir, const char *name) {
    if (dir.empty()) return name;
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

uint16_t LocalToday() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    // The tm structure counts years from 1900 and months from 0, hence the two corrections.
    return dos_pack_date(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

uint16_t LocalNow() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return dos_pack_time(tm.tm_hour, tm.tm_min, tm.tm_sec);
}

// A packed date has room for values no calendar has, such as month 0 or 15, so the fields are
// tested after unpacking.
bool ValidDosDate(uint16_t date) {
    int y, m, d;
    zv_dos_unpack_date(date, &y, &m, &d);
    if (m < 1 || m > 12 || d < 1) return false;
    static const int days[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    // February is listed with 29 days, and the second half cuts it to 28 outside leap years. 30
    // February thus fails the first test, and 29 February 2100 the second, as 2100 divides by 100
    // but not by 400.
    return d <= days[m - 1] && (m != 2 || leap || d <= 28);
}

bool ValidDosTime(uint16_t time) {
    int h, mi, s;
    zv_dos_unpack_time(time, &h, &mi, &s);
    return h < 24 && mi < 60 && s < 60;
}

// A breadth-first search giving the fewest warps from start to each sector, or with reverse from
// each sector to start. Unreachable sectors and the unused slot 0 hold -1, as does every slot when
// start is out of range. With only the warps 1 to 2 and 2 to 3, sector 1 gives 0, 1, 2 forward and
// 0, -1, -1 in reverse.
std::vector<int> HopsFrom(const WarpTable &warps, int start, bool reverse) {
    const int n = static_cast<int>(warps.size()) - 1;
    std::vector<int> hops(warps.size(), -1);
    if (start < 1 || start > n) return hops;
    std::vector<std::vector<uint16_t>> back;
    const WarpTable *graph = &warps;
    // Turning every warp around lets the same search count the way back in one pass, instead of
    // one search per sector.
    if (reverse) {
        back.assign(warps.size(), {});
        for (int s = 1; s <= n; ++s)
            for (uint16_t w : warps[static_cast<size_t>(s)])
                if (w >= 1 && w <= n) back[w].push_back(static_cast<uint16_t>(s));
        graph = &back;
    }
    std::deque<int> queue{start};
    hops[static_cast<size_t>(start)] = 0;
    while (!queue.empty()) {
        int s = queue.front();
        queue.pop_front();
        for (uint16_t w : (*graph)[static_cast<size_t>(s)]) {
            // Warps to numbers outside the table are ignored, so a damaged world can be measured
            // too. A sector already numbered keeps its value, because the queue reaches each
            // sector first by a shortest way.
            if (w < 1 || w > n || hops[w] >= 0) continue;
            hops[w] = hops[static_cast<size_t>(s)] + 1;
            queue.push_back(w);
        }
    }
    return hops;
}

// Both ends are included: RandBetween(2, 7) is 2 plus RandMod(6), so 2 to 7. hi must not be below
// lo.
int RandBetween(int lo, int hi) { return lo + RandMod(hi - lo + 1); }
