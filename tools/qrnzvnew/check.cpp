// check.cpp - checking a world against the rules the game relies on, naming every violation.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/configcheck.h"
#include "engine/records.h"
#include "engine/tables.h"
#include "host/dfa/dfafile.h"
#include "tools/qrnzvnew/rumours.h"
#include "tools/qrnzvnew/world.h"
#include "tools/qrnzvnew/worldfiles.h"

namespace fs = std::filesystem;

namespace {

// Reads a world directory file by file and turns what it finds into a list of readable violation
// texts; an empty list means that no check objected. CheckWorld drives the work: it loads the
// configuration first, then reads the keyed data files through ReadAll, and finally hands the
// records to the Check functions. The configuration supplies the limits that sectors, ports,
// planets, players and ships are measured against, so most record checks wait until it has been
// read whole. They report into one shared Faults object, whose order of calls sets the order of
// the texts. Sector records are loaded before ports are judged, because ports and sectors name one
// another and both directions are compared.
constexpr int kSameKindShown = 20;   // violations of one kind listed before they are counted

// The list of violations, grouped by kind so that a badly broken world stays readable.
class Faults {
public:
    // The count goes up even when the text is dropped, so that Done can tell how many were held
    // back. With 25 violations of one kind, the first 20 texts are kept and the count ends at 25.
    void Add(const std::string &kind, const std::string &text) {
        int &n = seen_[kind];
        if (++n <= kSameKindShown) out_.push_back(text);
    }
    // Call it once, after the last Add: it appends the summary lines to out_ itself, so a second
    // call would add them again. For a kind seen 25 times the summary says 5 more. Summaries come
    // after the listed texts, in alphabetical order of kind.
    std::vector<std::string> Done() {
        for (const auto &[kind, n] : seen_)
            if (n > kSameKindShown)
                out_.push_back(kind + ": " + std::to_string(n - kSameKindShown) + " more violations of this kind");
        return out_;
    }

private:
    // Texts in the order they were added, kinds mixed.
    std::vector<std::string> out_;
    // Violations per kind, including those not listed; operator[] starts a new kind at 0.
    std::map<std::string, int> seen_;
};

std::string Str(long v) { return std::to_string(v); }

// True if a zero byte lies within the field. Fixed-size text fields come straight from disk, so
// without this test a string function could run past the end of the field.
bool Terminated(const char *field, size_t size) { return std::memchr(field, 0, size) != nullptr; }

// Fills out with the records of one keyed file, in the order of key keyno. On false, out is left
// untouched and the reason has been added to f, so a caller must not take an empty list for an
// empty file. T must be a plain record no longer than wf.reclen, since its bytes are copied in
// directly.
template <typename T>
bool ReadAll(Faults &f, const std::string &dir, const WorldFile &wf, int keyno, std::vector<T> *out) {
    std::string path = InDir(dir, wf.name);
    DfaFileInfo info;
    std::string why;
    if (!DfaInspect(path.c_str(), &info, &why)) {
        f.Add(wf.name, std::string(wf.name) + ": cannot be read: " + why);
        return false;
    }
    // This must come before the copy below: shorter records would make memcpy read past the end of
    // a raw buffer, and longer ones would have a different layout.
    if (info.reclen != wf.reclen) {
        f.Add(wf.name, std::string(wf.name) + ": records of " + Str(info.reclen) + " bytes, " + Str(wf.reclen) +
                           " expected");
        return false;
    }
    // Keys are matched by number, not by position. A missing or different key is reported but does
    // not end the function, so the records can still be checked.
    for (const dfakey &want : wf.keys) {
        auto it = std::find_if(info.keys.begin(), info.keys.end(), [&](const dfakey &k) { return k.keyno == want.keyno; });
        if (it == info.keys.end())
            f.Add(wf.name, std::string(wf.name) + ": key " + Str(want.keyno) + " is missing");
        else if (!DfaSameKey(*it, want))
            f.Add(wf.name, std::string(wf.name) + ": key " + Str(want.keyno) + " is not defined as the game expects");
    }
    std::vector<std::vector<unsigned char>> raw;
    if (!DfaReadAll(path.c_str(), keyno, &raw, &why)) {
        f.Add(wf.name, std::string(wf.name) + ": cannot be read: " + why);
        return false;
    }
    out->resize(raw.size());
    // Copying into elements that already exist avoids reading a byte buffer through a T pointer,
    // which could break alignment and aliasing rules.
    for (size_t i = 0; i < raw.size(); ++i) std::memcpy(&(*out)[i], raw[i].data(), sizeof(T));
    return true;
}

// Record numbers 1..count in key-0 order, each once.
template <typename T>
void Numbered(Faults &f, const char *file, const std::vector<T> &recs, uint16_t T::*id, unsigned count,
              const char *what) {
    // A wrong count does not end the check; the numbering of the records that do exist is still
    // compared.
    if (recs.size() != count)
        f.Add(std::string(file) + " count", std::string(file) + ": " + Str(static_cast<long>(recs.size())) + " " +
                                                what + " records, the configuration says " + Str(count));
    for (size_t i = 0; i < recs.size(); ++i)
        if (recs[i].*id != i + 1) {
            // One gap shifts all that follows, so only the first mismatch is reported. With
            // numbers 1, 2, 4, 5 the third record carries 4 where 3 is due, and the loop stops
            // there instead of complaining about 5 as well.
            f.Add(std::string(file) + " numbers", std::string(file) + ": record " + Str(static_cast<long>(i + 1)) +
                                                      " in order carries number " + Str(recs[i].*id) +
                                                      " (numbers must run 1.." + Str(count) + " without gaps)");
            break;
        }
}

// Accepts 0, a player number up to Users, and corporation numbers from CorpIdBase + 1 to
// CorpIdBase + MaxCorporations. With specials set, the reserved range from IdDeployedFighters to
// IdRogueMercs passes too. Users must already be loaded, or player owners would be refused.
bool ValidOwner(unsigned id, const Config &c, bool specials) {
    if (id == 0 || (id >= 1 && id <= c.Users)) return true;
    if (id > CorpIdBase && id <= CorpIdBase + MaxCorporations) return true;
    return specials && id >= IdDeployedFighters && id <= IdRogueMercs;
}

// Runs the shared configuration check first and then adds limits of its own. Both use the kind
// "config", so together they share one allowance of listed texts.
void CheckConfig(Faults &f, const Config &c) {
    // The callback has no captures, so that it can be passed as a plain function pointer; the
    // Faults object travels through ctx instead.
    ListConfigFaults(
        c, [](const char *text, void *ctx) { static_cast<Faults *>(ctx)->Add("config", std::string("QRNZV.CFG: ") + text); },
        &f);
    auto bad = [&](const std::string &text) { f.Add("config", "QRNZV.CFG: " + text); };
    // The cast takes the stored 16 bits as unsigned, the form in which a DOS date packs year,
    // month and day.
    if (!ValidDosDate(static_cast<uint16_t>(c.Creation))) bad("Creation is not a valid date");
    if (c.TurnBase < 24) bad("TurnBase is " + Str(c.TurnBase) + "; at least 24 refill one turn an hour");
    if (c.Ships < c.Users) bad("Ships is " + Str(c.Ships) + ", fewer than Users (" + Str(c.Users) + ")");
    // The isfinite test is needed beside the comparison: a NaN compares false with everything, so
    // "<= 0" alone would let it through.
    if (c.InitialCreds <= 0 || !std::isfinite(c.InitialCreds)) bad("InitialCreds must be above 0");
    if (c.InitialFigs > ShipType[1].FightMax) bad("InitialFigs is above what a new trader's ship carries");
    if (c.InitialHolds < 1 || c.InitialHolds > ShipType[1].HoldMax) bad("InitialHolds does not fit a new trader's ship");
    if (c.DaysTilDeletion < 1) bad("DaysTilDeletion is 0");
    if (c.FerrRegenRate < 1) bad("FerrRegenRate is 0: the Ferrengi home base never grows");
    if (c.AliensMoveChance > 100 || c.FerrengiMoveChance > 100) bad("a move chance is above 100 percent");
    if (c.CloakFailPercent > 100) bad("CloakFailPercent is above 100");
    if (c.DeathDelay > 1000) bad("DeathDelay is above 1000 days");
    if (c.TMaxKills > 254) bad("T.MaxKills is above 254, more deaths than a trader's counter holds");
}

// Warps and their reach, the special sectors, the sector fields.
void CheckSectors(Faults &f, const Config &c, const std::vector<SectorRecord> &sec, WarpTable *warps) {
    // The vector sec must hold at least c.Sectors records, with sector s at index s - 1.
    const int n = c.Sectors;
    // One extra entry lets a sector number serve directly as the index; entry 0 stays empty.
    warps->assign(static_cast<size_t>(n) + 1, {});
    for (int s = 1; s <= n; ++s) {
        const SectorRecord &r = sec[static_cast<size_t>(s - 1)];
        std::string at = "QRNZVSEC.D8A: sector " + Str(s) + ": ";
        // The text names the sector by its position s, since Number is the very value in doubt.
        if (r.Number != s) f.Add("sector number", at + "its Number is " + Str(r.Number) + " (a write would land on another sector)");
        if (!RegionInTable(r.Nebula)) f.Add("sector nebula", at + "Nebula " + Str(r.Nebula) + " is outside 0..60");
        if (!Terminated(r.Beacon, sizeof r.Beacon)) f.Add("sector beacon", at + "the beacon text is not terminated");
        // Set at the first empty slot; any warp found after it breaks the packing. Slots 5, 0, 7,
        // 0, 0, 0 give one fault, for the 7.
        bool ended = false;
        for (int i = 0; i < 6; ++i) {
            uint16_t w = r.Warp[i];
            if (w == 0) { ended = true; continue; }
            if (ended) f.Add("sector warps", at + "warps are not packed into the first slots");
            // Only warps to another existing sector enter the table, so the hop searches below
            // never follow a number outside 1..n.
            if (w > n) f.Add("sector warps", at + "warp to " + Str(w) + ", beyond the last sector");
            else if (w == s) f.Add("sector warps", at + "warps to itself");
            else (*warps)[static_cast<size_t>(s)].push_back(w);
            // Compares with the earlier slots only, so a pair is reported once. Three equal warps
            // make three pairs and therefore three faults. Empty slots never get here, because of
            // the continue above.
            for (int j = 0; j < i; ++j)
                if (r.Warp[j] == w) f.Add("sector warps", at + "warp to " + Str(w) + " twice");
        }
        if (r.PortID > static_cast<int>(c.Ports)) f.Add("sector port", at + "port " + Str(r.PortID) + " is beyond the last port");
        if (r.Asteroids > 100) f.Add("sector hazard", at + "Asteroids " + Str(r.Asteroids) + " is above 100 percent");
        if (r.Asteroids && (s == 1 || s == c.StarDockSector)) f.Add("sector hazard", at + "must be free of asteroids");
        if (!FighterModeInTable(r.FighterMode)) f.Add("sector fighters", at + "FighterMode " + Str(r.FighterMode) + " is outside 0..2");
        if (r.Fighters < 0) f.Add("sector fighters", at + "negative fighters");
        // The owner matters only while fighters are present; an owner number left on an empty
        // sector is ignored.
        if (r.Fighters > 0 && !ValidOwner(r.FightOwnerID, c, true))
            f.Add("sector fighters", at + "fighters of unknown owner " + Str(r.FightOwnerID));
        if (!std::isfinite(r.TollCollected) || r.TollCollected < 0) f.Add("sector fighters", at + "TollCollected is not a sum of money");
    }
    // The range test protects the index below. A home base outside the universe is passed over
    // here.
    if (c.FerrHomeBase >= 1 && c.FerrHomeBase <= n) {
        const SectorRecord &home = sec[static_cast<size_t>(c.FerrHomeBase - 1)];
        if (home.Fighters <= 0 || home.FightOwnerID != IdFerrengi)
            f.Add("ferrengi", "QRNZVSEC.D8A: the Ferrengi home base (sector " + Str(c.FerrHomeBase) +
                                  ") holds no Ferrengi fighters; no Ferrengi would ever come");
    }
    const int limit = c.MaxCourseLength;
    // Warps can be one-way, so both directions are needed: one search follows the warps out of
    // sector 1, the other follows them backwards and so covers the way home from all sectors at
    // once. A negative result means no route. If sector 7 can be entered but not left, to[7] is
    // fine and from[7] is negative, which gives only the second fault.
    std::vector<int> to = HopsFrom(*warps, 1, false), from = HopsFrom(*warps, 1, true);
    for (int s = 2; s <= n; ++s) {
        if (to[static_cast<size_t>(s)] < 0 || to[static_cast<size_t>(s)] > limit)
            f.Add("reach", "sector " + Str(s) + " cannot be reached from sector 1 within " + Str(limit) + " warps");
        if (from[static_cast<size_t>(s)] < 0 || from[static_cast<size_t>(s)] > limit)
            f.Add("reach", "sector 1 cannot be reached from sector " + Str(s) + " within " + Str(limit) + " warps");
    }
    // Sectors that must all reach one another: the first FederationSectors, the StarDock and the
    // two configured class 0 ports.
    std::vector<int> lanes;
    for (int s = 1; s <= static_cast<int>(FederationSectors) && s <= n; ++s) lanes.push_back(s);
    // The configured numbers may be 0 or beyond the last sector, and would then index outside the
    // hop lists.
    for (int s : {static_cast<int>(c.StarDockSector), static_cast<int>(c.PortZero[0]), static_cast<int>(c.PortZero[1])})
        if (s >= 1 && s <= n) lanes.push_back(s);
    // One search per starting sector is enough to test it against all the others. Both a to b and
    // b to a are tried, so a route that is too long in one direction is reported for that
    // direction alone.
    for (int a : lanes) {
        std::vector<int> h = HopsFrom(*warps, a, false);
        for (int b : lanes)
            if (a != b && (h[static_cast<size_t>(b)] < 0 || h[static_cast<size_t>(b)] > limit))
                f.Add("lanes", "Federation lanes: sector " + Str(b) + " cannot be reached from sector " + Str(a) +
                                   " within " + Str(limit) + " warps");
    }
}

void CheckPorts(Faults &f, const Config &c, const std::vector<PortRecord> &ports, const std::vector<SectorRecord> &sec) {
    // Indexed by port class; the three letters stand for ore, organics and equipment, B where the
    // port buys and S where it sells. Classes 0 and 9 are kept away by the range test before the
    // lookup.
    static const char *const letters[9] = {"", "BBS", "BSB", "SBB", "SSB", "SBS", "BSS", "SSS", "BBB"};
    const int n = c.Sectors;
    // Sector number to the first port found there.
    std::map<int, int> bySector;
    int free = 0;
    for (const PortRecord &p : ports) {
        std::string at = "QRNZVPOR.DAT: port " + Str(p.PortID) + ": ";
        // Location 0 marks a free record, which is counted and otherwise not examined.
        if (p.Location == 0) { ++free; continue; }
        // Skipping the rest is necessary here, since Location is used as an index into sec further
        // down.
        if (p.Location > n) { f.Add("port location", at + "lies in sector " + Str(p.Location) + ", beyond the last"); continue; }
        // A failed emplace leaves the first entry in place, so the text can name it. If ports 12
        // and 40 both lie in sector 300, port 40 is reported as sharing with port 12.
        if (!bySector.emplace(p.Location, p.PortID).second)
            f.Add("port location", at + "shares sector " + Str(p.Location) + " with port " + Str(bySector[p.Location]));
        if (sec[static_cast<size_t>(p.Location - 1)].PortID != p.PortID)
            f.Add("port location", at + "its sector " + Str(p.Location) + " does not name it");
        if (!PortClassInTable(p.Class)) { f.Add("port class", at + "Class " + Str(p.Class) + " is outside 0..9"); continue; }
        if (!Terminated(p.PortName, sizeof p.PortName) || !p.PortName[0]) f.Add("port name", at + "has no name");
        if (!Terminated(p.LastPorted, sizeof p.LastPorted)) f.Add("port name", at + "LastPorted is not terminated");
        // The order ore, organics, equipment must match the letters above and ProductNames,
        // because one index i runs through all of them.
        const int16_t inv[3] = {p.OreInv, p.OrgInv, p.EquInv}, prod[3] = {p.OreProd, p.OrgProd, p.EquProd};
        const int16_t vary[3] = {p.OreVary, p.OrgVary, p.EquVary};
        for (int i = 0; i < 3; ++i) {
            std::string what = at + ProductNames[i] + ": ";
            // The upper limit keeps ten times production within a signed 16-bit stock: 10 x 3276
            // is 32760, while 10 x 3277 would be 32770, above 32767. Stock is tested only when
            // production is valid, since its own limit is derived from production.
            if (prod[i] < 1 || prod[i] > 3276) f.Add("port production", what + "production " + Str(prod[i]) + " is outside 1..3276");
            else if (inv[i] < 0 || inv[i] > 10 * prod[i]) f.Add("port stock", what + "stock " + Str(inv[i]) + " is outside 0..10 x production");
            if (p.Class >= 1 && p.Class <= 8) {
                bool buys = letters[p.Class][i] == 'B';
                // Zero fails for buying and selling alike. For class 1, BBS, the variations of ore
                // and organics must be below 0 and that of equipment above 0.
                if (buys ? vary[i] >= 0 : vary[i] <= 0)
                    f.Add("port variation", what + "variation " + Str(vary[i]) + " does not match class " +
                                                 letters[p.Class] + " (buying is negative, selling positive)");
            }
        }
        if (p.DaysTilComplete < 0) f.Add("port construction", at + "negative DaysTilComplete");
        if (!ValidDosDate(p.LastDayProd)) f.Add("port dates", at + "LastDayProd is not a valid date");
        // Here 0 is accepted as well as a valid date; LastDayProd above has no such exception.
        if (p.LastDayPorted != 0 && !ValidDosDate(static_cast<uint16_t>(p.LastDayPorted)))
            f.Add("port dates", at + "LastDayPorted is not a valid date");
        if (!std::isfinite(p.Profit) || p.Profit < 0) f.Add("port profit", at + "Profit is negative");
        if (p.LastRobbedID > c.Users) f.Add("port robber", at + "LastRobbedID " + Str(p.LastRobbedID) + " is no player");
    }
    // The loop above went from port to sector; this one goes from sector to port and finds sectors
    // naming a port that is free or lies elsewhere. Using index id - 1 relies on port numbers
    // running from 1 without gaps, which Numbered checks separately.
    for (int s = 1; s <= n; ++s) {
        int16_t id = sec[static_cast<size_t>(s - 1)].PortID;
        if (id <= 0 || id > static_cast<int>(ports.size())) continue;
        if (ports[static_cast<size_t>(id - 1)].Location != s)
            f.Add("port location", "QRNZVSEC.D8A: sector " + Str(s) + " names port " + Str(id) + ", which lies elsewhere");
    }
    // The size test comes first, so the index is only used when the record exists. A missing port,
    // a wrong sector and a wrong class all give the same text.
    auto special = [&](int id, uint16_t sector, uint8_t cls, const char *what) {
        if (id > static_cast<int>(ports.size()) || ports[static_cast<size_t>(id - 1)].Location != sector ||
            ports[static_cast<size_t>(id - 1)].Class != cls)
            f.Add("special ports", std::string("QRNZVPOR.DAT: port ") + Str(id) + " must be " + what + " in sector " + Str(sector));
    };
    special(1, 1, PortClassSpecial, "the Federation port (class 0)");
    special(2, c.PortZero[0], PortClassSpecial, "a Federation port (class 0)");
    special(3, c.PortZero[1], PortClassSpecial, "a Federation port (class 0)");
    if (c.StarDockSector >= 1 && c.StarDockSector <= n) {
        // The StarDock port has no fixed number, so it is found through the sector that names it.
        int id = sec[static_cast<size_t>(c.StarDockSector - 1)].PortID;
        if (id <= 0 || id > static_cast<int>(ports.size()) || ports[static_cast<size_t>(id - 1)].Class != PortClassStarDock)
            f.Add("special ports", "the StarDock sector " + Str(c.StarDockSector) + " holds no StarDock port (class 9)");
    }
    // An empty list is left out, as Numbered already compares the count with the configuration.
    if (!ports.empty() && free == 0) f.Add("free records", "QRNZVPOR.DAT: no free port record to build a port in");
}

void CheckPlanets(Faults &f, const Config &c, const std::vector<PlanetRecord> &planets) {
    int free = 0;
    for (const PlanetRecord &p : planets) {
        std::string at = "QRNZVPLN.DAT: planet " + Str(p.PlanetID) + ": ";
        // Free records are counted and skipped; their remaining fields are not held to any rule.
        if (p.Location == 0) { ++free; continue; }
        // Unlike in CheckPorts, the other checks go on after a bad location, since nothing here is
        // indexed by it.
        if (p.Location > c.Sectors) f.Add("planet location", at + "lies in sector " + Str(p.Location) + ", beyond the last");
        if (!PlanetClassInTable(p.Class)) f.Add("planet class", at + "Class " + Str(p.Class) + " is outside 0..6");
        if (p.DefenseLvl > CitadelLevels) f.Add("planet citadel", at + "citadel level " + Str(p.DefenseLvl) + " is above 6");
        if (!Terminated(p.PlanetName, sizeof p.PlanetName) || !p.PlanetName[0]) f.Add("planet name", at + "has no name");
        if (!Terminated(p.Creator, sizeof p.Creator)) f.Add("planet name", at + "Creator is not terminated");
        if (!ValidDosDate(static_cast<uint16_t>(p.LastDayProduction)))
            f.Add("planet dates", at + "LastDayProduction is not a valid date");
        if (p.Fighters < 0 || p.Fighters > 1000000) f.Add("planet fighters", at + "fighters outside 0..1,000,000");
        if (!ValidOwner(p.OwnerID, c, true)) f.Add("planet owner", at + "unknown owner " + Str(p.OwnerID));
    }
    // The empty test must stay first, because the others read planets[0]. The records come in
    // PlanetID order, so Terra has to be the first.
    if (planets.empty() || planets[0].PlanetID != TerraPlanetID || planets[0].Location == 0 ||
        std::strcmp(planets[0].PlanetName, "Terra") != 0)
        f.Add("terra", "QRNZVPLN.DAT: planet 1 must be Terra, placed in a sector");
    if (!planets.empty() && free == 0) f.Add("free records", "QRNZVPLN.DAT: no free planet record for a new planet");
}

void CheckPlayers(Faults &f, const Config &c, const std::vector<PlayerRecord> &players) {
    int free = 0;
    for (const PlayerRecord &p : players) {
        std::string at = "QRNZVPLY.DAT: player " + Str(p.GameID) + ": ";
        if (!Terminated(p.UserID, sizeof p.UserID) || !Terminated(p.GameName, sizeof p.GameName))
            f.Add("player names", at + "UserID or GameName is not terminated");
        // SlotClaimed is a marker stored in Location and not a sector, so it is exempt from the
        // range test, as is 0.
        if (p.Location != 0 && p.Location != SlotClaimed && p.Location > c.Sectors)
            f.Add("player location", at + "lies in sector " + Str(p.Location) + ", beyond the last");
        if (p.ShipID > c.Ships) f.Add("player ship", at + "flies ship " + Str(p.ShipID) + ", beyond the last");
        // 0 means no corporation; CorpIdBase itself is not a corporation number, the first being
        // one above it.
        if (p.MemberOfCorp != 0 && (p.MemberOfCorp <= CorpIdBase || p.MemberOfCorp > CorpIdBase + MaxCorporations))
            f.Add("player corp", at + "MemberOfCorp " + Str(p.MemberOfCorp) + " is no corporation");
        // One number above the last planet still passes: with 200 planets, 201 is accepted and 202
        // is reported.
        if (p.PlanetID > c.Planets + 1) f.Add("player planet", at + "landed on planet " + Str(p.PlanetID) + ", beyond the last");
        // Both conditions are needed: a record with a UserID is in use even when its Location is
        // 0.
        if (p.UserID[0] == 0 && p.Location == 0) ++free;
    }
    if (!players.empty() && free == 0) f.Add("free records", "QRNZVPLY.DAT: no free player record for a new trader");
}

void CheckShips(Faults &f, const Config &c, const std::vector<ShipRecord> &ships) {
    int free = 0;
    // Free ships are not skipped, so their type, maker and names must be valid too.
    for (const ShipRecord &s : ships) {
        std::string at = "QRNZVSHP.DAT: ship " + Str(s.ShipID) + ": ";
        if (s.Location > c.Sectors) f.Add("ship location", at + "lies in sector " + Str(s.Location) + ", beyond the last");
        if (!ShipTypeInTable(s.ShipType)) f.Add("ship type", at + "ShipType " + Str(s.ShipType) + " is not a ship type");
        if (!ShipMakerInTable(s.SubType)) f.Add("ship maker", at + "SubType " + Str(s.SubType) + " is not a ship maker");
        if (!ValidOwner(s.OwnerID, c, true)) f.Add("ship owner", at + "unknown owner " + Str(s.OwnerID));
        if (!Terminated(s.ShipName, sizeof s.ShipName) || !Terminated(s.PW, sizeof s.PW))
            f.Add("ship names", at + "ShipName or PW is not terminated");
        // A ship with an owner but no location does not count as free.
        if (s.Location == 0 && s.OwnerID == 0) ++free;
    }
    if (!ships.empty() && free == 0) f.Add("free records", "QRNZVSHP.DAT: no free ship record for a new ship");
}

// Neither file has a notion of a free record here: a Location of 0 is a violation, so any record
// present must stand in a real sector.
void CheckMovers(Faults &f, const Config &c, const std::vector<AlienRecord> &aliens, const std::vector<FerrengiRecord> &ferrengi) {
    for (const AlienRecord &a : aliens) {
        std::string at = "QRNZVALI.DAT: slot " + Str(a.Slot) + ": ";
        // Slots count from 0, so the number of slots is itself already out of range.
        if (a.Slot >= AlienSlots) f.Add("alien slot", at + "the slot is outside 0..49");
        if (a.Location < 1 || a.Location > c.Sectors) f.Add("alien location", at + "lies outside the universe");
        if (!ShipTypeInTable(a.ShipType)) f.Add("alien type", at + "ShipType " + Str(a.ShipType) + " is not a ship type");
        if (!ShipMakerInTable(a.SubType)) f.Add("alien maker", at + "SubType " + Str(a.SubType) + " is not a ship maker");
    }
    for (const FerrengiRecord &r : ferrengi) {
        std::string at = "QRNZVFER.DAT: slot " + Str(r.Slot) + ": ";
        if (r.Slot >= FerrengiSlots) f.Add("ferrengi slot", at + "the slot is outside 0..39");
        if (r.Location < 1 || r.Location > c.Sectors) f.Add("ferrengi location", at + "lies outside the universe");
    }
}

// Needs no configuration, so CheckWorld runs it even when the configuration cannot be used.
void CheckContent(Faults &f, const std::string &dir) {
    std::ifstream mdf(InDir(dir, ModuleFileName));
    std::string line, name;
    while (std::getline(mdf, line)) {
        // getline removes only the line feed; a file with DOS line ends would otherwise leave a
        // carriage return in the name and make it one character too long.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // rfind with position 0 matches only at the start of the line. If several lines match, the
        // last one wins.
        if (line.rfind("Name=", 0) == 0) name = line.substr(5);
    }
    // Reading to the end sets eof, whereas a file that failed to open sets only the fail state.
    // That is how a missing file is told from one without a name.
    if (!mdf.eof()) f.Add("content", std::string(ModuleFileName) + ": missing");
    else if (name.empty() || name.size() > 24) f.Add("content", std::string(ModuleFileName) + ": no module name of 1 to 24 characters");
    if (!fs::exists(InDir(dir, MessageBookName))) f.Add("content", std::string(MessageBookName) + ": missing");
}

}  // namespace

// Returns the violations found in dir and changes none of its files. The checks go as far as the
// data allows: an unreadable file holds back only those that depend on it.
std::vector<std::string> CheckWorld(const std::string &dir) {
    Faults f;
    Config c;
    // Gives all fields a defined value for the case that the file is missing or of the wrong size.
    std::memset(&c, 0, sizeof c);
    bool haveConfig = false;
    {
        std::ifstream in(InDir(dir, ConfigFileName), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Iterating over the stream buffer does not set the stream's fail state, so an existing
        // empty file is reported by its size of 0 bytes and not as missing.
        if (!in && bytes.empty()) f.Add("config", "QRNZV.CFG: missing");
        else if (bytes.size() != sizeof c) f.Add("config", "QRNZV.CFG: " + Str(static_cast<long>(bytes.size())) + " bytes, 176 expected");
        else {
            std::memcpy(&c, bytes.data(), sizeof c);
            haveConfig = true;
            CheckConfig(f, c);
        }
    }
    ResetBuiltinTables();

    // Records of every data file (read even without a configuration, to report what is there).
    std::vector<PlayerRecord> players;
    std::vector<ShipRecord> ships;
    std::vector<PortRecord> ports;
    std::vector<PlanetRecord> planets;
    std::vector<CorpRecord> corps;
    std::vector<MessageRecord> messages;
    std::vector<AlienRecord> aliens;
    std::vector<FerrengiRecord> ferrengi;
    std::vector<RumourRecord> rumours;
    // The results are kept because an unread list is empty, and Numbered would report it as a
    // second, misleading fault of 0 records.
    bool ply = ReadAll(f, dir, WorldFileNamed(PlayerFileName), PlyKeyGameID, &players);
    bool shp = ReadAll(f, dir, WorldFileNamed(ShipFileName), ShpKeyShipID, &ships);
    bool por = ReadAll(f, dir, WorldFileNamed(PortFileName), PorKeyPortID, &ports);
    bool pln = ReadAll(f, dir, WorldFileNamed(PlanetFileName), PlnKeyPlanetID, &planets);
    // No result is kept for corporations and messages: their checks are plain loops, which do
    // nothing on an empty list.
    ReadAll(f, dir, WorldFileNamed(CorpFileName), CorKeyCorpID, &corps);
    ReadAll(f, dir, WorldFileNamed(MessageFileName), MesKeyRecipient, &messages);
    bool ali = ReadAll(f, dir, WorldFileNamed(AlienFileName), AliKeySlot, &aliens);
    bool fer = ReadAll(f, dir, WorldFileNamed(FerrengiFileName), FerKeySlot, &ferrengi);
    if (ReadAll(f, dir, WorldFileNamed(RumourFileName), 0, &rumours))
        for (const std::string &t : RumourFaults(rumours)) f.Add("rumours", std::string(RumourFileName) + ": " + t);
    CheckContent(f, dir);
    // Without usable limits nearly any location would seem to lie beyond the last sector, so the
    // function ends with what it has. The upper bound also limits the sector buffer allocated
    // next.
    if (!haveConfig || c.Sectors < 1 || c.Sectors > MaxSectors) return f.Done();

    std::vector<SectorRecord> sec(c.Sectors);
    {
        std::string path = InDir(dir, SectorFileName);
        std::error_code ec;
        // The error_code form reports a missing file through ec instead of throwing.
        auto size = fs::file_size(path, ec);
        if (ec) f.Add("sectors", std::string(SectorFileName) + ": missing");
        else if (size != static_cast<uintmax_t>(c.Sectors) * sizeof(SectorRecord))
            f.Add("sectors", std::string(SectorFileName) + ": " + Str(static_cast<long>(size)) + " bytes, " +
                                 Str(static_cast<long>(c.Sectors * sizeof(SectorRecord))) + " expected for " + Str(c.Sectors) +
                                 " sectors");
        else {
            std::ifstream in(path, std::ios::binary);
            in.read(reinterpret_cast<char *>(sec.data()), static_cast<std::streamsize>(size));
            WarpTable warps;
            CheckSectors(f, c, sec, &warps);
            // Ports are examined only in this branch, since CheckPorts follows their locations
            // into sec.
            if (por) CheckPorts(f, c, ports, sec);
        }
    }
    if (ply) { Numbered(f, PlayerFileName, players, &PlayerRecord::GameID, c.Users, "player"); CheckPlayers(f, c, players); }
    if (shp) { Numbered(f, ShipFileName, ships, &ShipRecord::ShipID, c.Ships, "ship"); CheckShips(f, c, ships); }
    // Kept apart from CheckPorts, so that the number of ports is still compared when the sector
    // file is unusable.
    if (por) Numbered(f, PortFileName, ports, &PortRecord::PortID, c.Ports, "port");
    if (pln) { Numbered(f, PlanetFileName, planets, &PlanetRecord::PlanetID, c.Planets, "planet"); CheckPlanets(f, c, planets); }
    // A chief executive of 0 passes; only a number above Users is refused.
    for (const CorpRecord &r : corps)
        if (r.CorpID <= CorpIdBase || r.CorpID > CorpIdBase + MaxCorporations || r.CEO > c.Users)
            f.Add("corps", "QRNZVCOR.DAT: corporation " + Str(r.CorpID) + " has a bad number or chief executive");
    // The recipient must be a player number from 1 to Users; 0 is refused here, although it passes
    // as an owner elsewhere.
    for (const MessageRecord &m : messages)
        if (!Terminated(m.Text, sizeof m.Text) || m.Recipient == 0 || m.Recipient > c.Users)
            f.Add("messages", "QRNZVMES.DAT: a message to " + Str(m.Recipient) + " is not one the game can show");
    // Both lists go into one call, so if either file could not be read, neither is checked.
    if (ali && fer) CheckMovers(f, c, aliens, ferrengi);
    return f.Done();
}
