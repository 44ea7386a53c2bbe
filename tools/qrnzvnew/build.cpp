// build.cpp - making a new world: the configuration, the sector file and the data files with the
// records the game expects to find.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>

#include "engine/configcheck.h"
#include "engine/random.h"
#include "engine/records.h"
#include "host/common/hcommon.h"
#include "host/dfa/dfafile.h"
#include "host/hdfa.h"
#include "host/htime.h"
#include "tools/qrnzvnew/universe.h"
#include "tools/qrnzvnew/world.h"
#include "tools/qrnzvnew/worldfiles.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kHomeBaseFighters = 100000;
constexpr int32_t kTerraColonists = 5000;

// Port classes 1..8 by how often they occur: the two-buys-one-sells kinds most, SSS and BBB least.
constexpr int kClassWeight[9] = {0, 16, 16, 16, 14, 14, 14, 4, 6};
// Production ranges per product (Fuel Ore, Organics, Equipment).
constexpr int kProdLow[3] = {150, 120, 80};
// With stock at no more than ten times production, the largest value is 1500 * 10 = 15000, which
// fits the 16-bit fields of the port record.
constexpr int kProdHigh[3] = {1500, 1200, 900};

const char *const kPasswords[] = {"ORION", "QUASAR", "NEBULA", "PULSAR", "ZENITH", "VORTEX", "COMET",
                                  "METEOR", "GALAXY", "ECLIPSE", "ASTRAL", "COSMOS", "HORIZON", "ZODIAC",
                                  "AURORA", "SOLSTICE", "TACHYON", "NADIR", "PARSEC", "EQUINOX"};
const char *const kNameHeads[] = {"Al", "Bel", "Cor", "Dra", "El", "Fen", "Gar", "Hal", "Ith", "Jor",
                                  "Kel", "Lor", "Mar", "Nor", "Or", "Pel", "Quor", "Ran", "Sel", "Tar",
                                  "Ul", "Vor", "Wyn", "Xan", "Yor", "Zel", "Ast", "Bri", "Cal", "Dun"};
// The two empty strings at the end are ordinary entries in the draw and give names without a
// middle part, such as Kelvin Depot.
const char *const kNameMiddles[] = {"a", "e", "i", "o", "u", "an", "ar", "en", "ir", "on", "or", "us", "", ""};
const char *const kNameTails[] = {"dor", "gar", "lon", "mis", "nar", "rax", "ria", "th", "tis", "vin",
                                  "x", "zen", "mont", "wick", "phis", "dra"};
const char *const kNameKinds[] = {"Station", "Outpost", "Depot", "Exchange", "Hub", "Colony", "Terminal",
                                  "Port", "Market", "Trading Post", "Bazaar", "Spaceport", "Emporium"};

// The array is taken by reference so that its length N comes from the type. Each call uses one
// draw of the game's generator.
template <size_t N>
const char *Pick(const char *const (&list)[N]) {
    return list[RandMod(static_cast<int>(N))];
}

// Fills a fixed-size name field. Clearing it first leaves zeros behind the text, and copying at
// most size - 1 bytes keeps the last one zero, so a longer name is cut but still ends. The size
// must be at least 1.
void CopyText(char *dst, size_t size, const std::string &src) {
    std::memset(dst, 0, size);
    std::memcpy(dst, src.data(), std::min(src.size(), size - 1));
}

// A port name nobody else in the universe has.
std::string PortName(std::set<std::string> &used) {
    for (int tries = 0;; ++tries) {
        // One draw after the other, in this order: the same seed must give the same names.
        std::string name = Pick(kNameHeads);
        name += Pick(kNameMiddles);
        name += Pick(kNameTails);
        name += ' ';
        name += Pick(kNameKinds);
        // After 21 plain attempts the number of names in use is added to the drawn name. The
        // result is still checked against the set, so the loop ends only with a name that is new.
        if (tries > 20) {
            name += ' ';
            name += std::to_string(used.size());
        }
        if (used.insert(name).second) return name;
    }
}

// A port's product triples as arrays of pointers into the record.
struct Triples {
    // Index 0 is ore, 1 organics and 2 equipment, the order that kProdLow, kProdHigh and the class
    // letters also use. The pointers lead into the record passed in and are valid only as long as
    // it is.
    int16_t *inv[3], *prod[3], *vary[3];
    explicit Triples(PortRecord &p)
        : inv{&p.OreInv, &p.OrgInv, &p.EquInv}, prod{&p.OreProd, &p.OrgProd, &p.EquProd},
          vary{&p.OreVary, &p.OrgVary, &p.EquVary} {}
};

// A record with an id and zeros in everything else, which is how unused port slots are stored and
// where PlacedPort starts.
PortRecord FreePort(uint16_t id) {
    PortRecord p;
    std::memset(&p, 0, sizeof p);
    p.PortID = id;
    return p;
}

// A port placed at `sector`: the special ones (class 0, 9) trade nothing; the trading classes
// buy (negative variation) and sell (positive) as their letters say.
PortRecord PlacedPort(uint16_t id, uint16_t sector, uint8_t cls, const std::string &name, uint16_t date,
                      uint16_t time) {
    PortRecord p = FreePort(id);
    p.Location = sector;
    p.Class = cls;
    CopyText(p.PortName, sizeof p.PortName, name);
    // Nobody has docked here: the docking log is older than it keeps.
    p.LastDayPorted = datofc(cofdat(date) - 30);
    p.LastTimePorted = 0;
    p.LastDayProd = date;
    p.LastMinProd = static_cast<int16_t>(time);
    Triples t(p);
    if (cls == PortClassSpecial || cls == PortClassStarDock) {
        // Only production is set for these ports; stock, variation and profit stay zero from
        // FreePort.
        for (int i = 0; i < 3; ++i) *t.prod[i] = 1000;
        return p;
    }
    // Indexed by class, one letter per product in the order of Triples. Classes 0 and 9 have
    // returned above, so the empty entry at 0 only keeps the index equal to the class number.
    static const char *const letters[9] = {"", "BBS", "BSB", "SBB", "SSB", "SBS", "BSS", "SSS", "BBB"};
    for (int i = 0; i < 3; ++i) {
        // The draws run production, stock, variation for each product, then profit. Stock is 40 to
        // 100 percent of ten times production: 500 with a draw of 60 gives 500 * 10 * 60 / 100 =
        // 3000.
        int prod = RandBetween(kProdLow[i], kProdHigh[i]);
        *t.prod[i] = static_cast<int16_t>(prod);
        *t.inv[i] = static_cast<int16_t>(prod * 10 * RandBetween(40, 100) / 100);
        int vary = RandBetween(20, 60);
        *t.vary[i] = static_cast<int16_t>(letters[cls][i] == 'B' ? -vary : vary);
    }
    p.Profit = RandBetween(5000, 25000);
    return p;
}

// Picks a class with a chance in proportion to its weight by walking down the list. The weights
// add up to 100; a draw of 50 loses 16 three times, leaving 2, which is below the 14 of class 4.
uint8_t DrawPortClass() {
    int total = 0;
    for (int w : kClassWeight) total += w;
    int r = RandMod(total);
    for (uint8_t c = 1; c <= 8; ++c) {
        if (r < kClassWeight[c]) return c;
        r -= kClassWeight[c];
    }
    // A draw below the total has already returned inside the loop, because the weights taken off
    // there add up to that same total.
    return 1;
}

// Writes records into a new file with the file's keys.
template <typename T>
bool WriteRecords(const std::string &dir, const char *name, const std::vector<T> &records, std::string *err) {
    // The record length and keys come from the file's description, while dfaInsert gets only a
    // pointer, so T has to be the record type that belongs to this name. An empty list is valid
    // and leaves a file with no records.
    const WorldFile &f = WorldFileNamed(name);
    std::string path = InDir(dir, name);
    if (!dfaCreate(path.c_str(), f.reclen, f.keys.data(), static_cast<int>(f.keys.size()), 1)) {
        *err = DfaLastError();
        return false;
    }
    dfablk *blk = dfaOpen(path.c_str(), f.reclen, nullptr);
    dfaBatch(1); // the whole file in one transaction
    for (const T &r : records) {
        if (!dfaInsert(&r)) {
            dfaClose(blk);
            *err = path + ": a record could not be stored";
            return false;
        }
    }
    // The batch is ended while the file is still open, before dfaClose.
    dfaBatch(0);
    dfaClose(blk);
    return true;
}

// Numbers the records from 1, so record n is at index n - 1. The id argument is a pointer to a
// member, which lets one template serve players, ships and planets although each names its number
// field differently.
template <typename T>
std::vector<T> FreeRecords(unsigned count, uint16_t T::*id) {
    std::vector<T> out(count);
    for (unsigned n = 1; n <= count; ++n) {
        T &r = out[n - 1];
        std::memset(&r, 0, sizeof r);
        r.*id = static_cast<uint16_t>(n);
    }
    return out;
}

bool WriteBytes(const std::string &path, const void *data, size_t size, std::string *err) {
    std::FILE *f = std::fopen(path.c_str(), "wb");
    bool ok = f && std::fwrite(data, 1, size, f) == size;
    // fwrite may only have filled the buffer; a full disk can show up first when fclose writes it
    // out, so its result counts too.
    if (f && std::fclose(f) != 0) ok = false;
    if (!ok) *err = path + ": cannot be written";
    return ok;
}

}  // namespace

// Zero for users, ships, ports or planets means a default is worked out here. *cfg is written only
// when every check has passed; on failure it keeps what it had.
bool NewWorldConfig(const WorldOptions &opts, Config *cfg, std::string *err) {
    const int n = opts.sectors;
    if (n < static_cast<int>(MinSectorsLimit) || n > MaxSectors) {
        *err = "--sectors must be 31 to 5000";
        return false;
    }
    int users = opts.users ? opts.users : 200;
    // Three ships per trader, but at least 600 and at most the limit: 200 users give 600 ships,
    // 1000 users give 3000.
    int ships = opts.ships ? opts.ships : std::min(std::max(600, users * 3), static_cast<int>(MaxShipsLimit));
    // One port for every two sectors, but at least 50: 1000 sectors give 500 ports.
    int ports = opts.ports ? opts.ports : std::max(50, n / 2);
    int planets = opts.planets ? opts.planets : 400;
    if (users < 1 || users > static_cast<int>(MaxUsersLimit)) { *err = "--users must be 1 to 32766"; return false; }
    if (ships < users || ships > static_cast<int>(MaxShipsLimit)) {
        *err = "--ships must be at least --users (every trader needs a ship) and at most 10921";
        return false;
    }
    if (ports < 5 || ports > static_cast<int>(MaxPortsLimit)) {
        *err = "--ports must be 5 to 32767 (four Federation ports and room to build)";
        return false;
    }
    if (planets < 2 || planets > static_cast<int>(MaxPlanetsLimit)) {
        *err = "--planets must be 2 to 32766 (Terra and room for new planets)";
        return false;
    }
    Config c;
    // Fields that are not set below, and the padding between them, are zero. This matters because
    // BuildWorld writes the structure to disk byte for byte.
    std::memset(&c, 0, sizeof c);
    c.Creation = static_cast<int16_t>(LocalToday());
    c.Sectors = static_cast<uint16_t>(n);
    // BuildWorld also passes this to GenerateUniverse.
    c.MaxCourseLength = 45;
    c.Users = static_cast<uint16_t>(users);
    c.Ships = static_cast<uint16_t>(ships);
    c.Ports = static_cast<uint16_t>(ports);
    c.Planets = static_cast<uint16_t>(planets);
    c.TurnBase = 250;
    c.InitialFigs = 30;
    c.InitialCreds = 10000.0;
    c.InitialHolds = 20;
    c.DaysTilDeletion = 30;
    c.DateLastMaint = 0;
    c.FerrRegenRate = 10;
    c.ColonistRepoRate = 50;
    c.DailyLogLimit = 500;
    c.MaxPlanetSect = 5;
    c.MaxCorpMembers = 10;
    c.FerrengiMoveChance = 20;
    c.AliensMoveChance = 20;
    c.AllowAliases = 1;
    c.ShowStardock = 1;
    c.FedspaceShipLimit = 5;
    c.DeathDelay = 1;
    c.PMissileDuration = 20;
    c.CloakFailPercent = 5;
    c.AsteroidDecay = 5;
    c.NewPlayerPlanets = opts.homePlanets ? 1 : 0;
    c.TMaxKills = 0;
    c.DaysToFill = 15;
    c.TDaysOpen = 0;
    c.SmallStacks = 0;
    c.BlockStealSell = 1;
    c.GameAge = 0;
    *cfg = c;
    return true;
}

// The checks that can refuse the request on account of its options, an existing world or a running
// game come before anything of that world is removed. After that the records are made in memory,
// with the sectors written once the ports have been placed in them.
bool BuildWorld(const WorldOptions &opts, std::string *err) {
    Config cfg;
    if (!NewWorldConfig(opts, &cfg, err)) return false;
    std::error_code ec;
    // The result is not used, since false also means that the directory was already there. The
    // test after it decides, and ec keeps the call from throwing.
    fs::create_directories(opts.dir, ec);
    if (!fs::is_directory(opts.dir)) {
        *err = opts.dir + ": not a directory and cannot be made";
        return false;
    }
    // force skips only this check; files in use still stop the build below. A rumour file by
    // itself does not count as a world.
    if (!opts.force) {
        std::vector<std::string> there;
        for (const char *name : {ConfigFileName, SectorFileName})
            if (fs::exists(InDir(opts.dir, name))) there.push_back(name);
        for (const WorldFile &f : WorldDataFiles())
            if (std::string(f.name) != RumourFileName && fs::exists(InDir(opts.dir, f.name))) there.push_back(f.name);
        if (!there.empty()) {
            *err = opts.dir + " already holds a world (" + there.front() + "); use --force to replace it";
            return false;
        }
    }
    // A running game keeps its files open: nothing of its world is touched then.
    for (const WorldFile &f : WorldDataFiles())
        if (DfaInUse(InDir(opts.dir, f.name).c_str())) {
            *err = opts.dir + " is in use by a running game (" + f.name + " is open); stop it first";
            return false;
        }
    // A half-made world must not pass for a whole one: the configuration goes last.
    fs::remove(InDir(opts.dir, ConfigFileName), ec);

    // Must come before the first draw. The values depend on the order of the draws, so one that is
    // added or moved below changes everything drawn after it for the same seed.
    GameSrand(opts.seed);
    const int n = opts.sectors;
    UniverseLayout u = GenerateUniverse(n, cfg.MaxCourseLength);
    cfg.Nebulae = static_cast<uint8_t>(u.nebulae);
    cfg.StarDockSector = u.starDock;
    cfg.FerrHomeBase = u.ferrHome;
    cfg.PortZero[0] = u.portZero[0];
    cfg.PortZero[1] = u.portZero[1];
    cfg.PortZero[2] = 0;
    // The three places are drawn independently and may fall on the same sector.
    cfg.CIntrepidLocation = static_cast<uint16_t>(RandBetween(2, 10));
    cfg.CValiantLocation = static_cast<uint16_t>(RandBetween(2, 10));
    cfg.CLexingtonLocation = static_cast<uint16_t>(RandBetween(2, 10));
    // Drawn in a statement of its own: as two arguments of one call, the word and the number could
    // be drawn in either order.
    const char *word = Pick(kPasswords);
    std::snprintf(cfg.UGPassword, sizeof cfg.UGPassword, "%s%02d", word, RandMod(100));
    // Runs after the generated sectors and the password are filled in, so that they are checked
    // too, and before any data file is written.
    if (const char *bad = CheckConfigLimits(cfg)) {
        *err = std::string("the new configuration is out of bounds: ") + bad;
        return false;
    }
    const uint16_t date = static_cast<uint16_t>(cfg.Creation), time = LocalNow();

    // Sectors.
    std::vector<SectorRecord> sectors(static_cast<size_t>(n));
    // Sector s is stored at index s - 1, while the region and warps of the layout are indexed by s
    // itself. Mixing up the two would shift the whole map by one.
    for (int s = 1; s <= n; ++s) {
        SectorRecord &r = sectors[static_cast<size_t>(s - 1)];
        std::memset(&r, 0, sizeof r);
        r.Number = static_cast<uint16_t>(s);
        r.Nebula = u.region[static_cast<size_t>(s)];
        const auto &w = u.warps[static_cast<size_t>(s)];
        // The record has room for six warps; the slots that are not used stay zero.
        for (size_t i = 0; i < w.size() && i < 6; ++i) r.Warp[i] = w[i];
    }
    SectorRecord &home = sectors[static_cast<size_t>(u.ferrHome - 1)];
    home.Fighters = kHomeBaseFighters;
    home.FightOwnerID = IdFerrengi;
    home.FighterMode = FighterOffensive;

    // Ports: the three Federation ports, the StarDock, trading ports, then free records.
    std::vector<PortRecord> ports;
    // The fixed names go in first so that PortName cannot give one of them to a trading port.
    std::set<std::string> names{"Sol Federation Depot", "Vega Federation Depot", "Rigel Federation Depot",
                                "Federation StarDock"};
    // Port ids follow the position in this list, starting at 1, so the order of these four calls
    // fixes their ids.
    ports.push_back(PlacedPort(1, 1, PortClassSpecial, "Sol Federation Depot", date, time));
    ports.push_back(PlacedPort(2, u.portZero[0], PortClassSpecial, "Vega Federation Depot", date, time));
    ports.push_back(PlacedPort(3, u.portZero[1], PortClassSpecial, "Rigel Federation Depot", date, time));
    ports.push_back(PlacedPort(4, u.starDock, PortClassStarDock, "Federation StarDock", date, time));
    // The sectors where a trading port may go: all but sector 1, the ones with a fixed port and
    // the Ferrengi home.
    std::vector<int> open;
    for (int s = 2; s <= n; ++s)
        if (s != u.portZero[0] && s != u.portZero[1] && s != u.starDock && s != u.ferrHome) open.push_back(s);
    // Shuffles the list in place, swapping each position with a drawn one at or before it. Taking
    // sectors from the front afterwards gives a random choice with no sector twice.
    for (size_t i = open.size(); i > 1; --i)
        std::swap(open[i - 1], open[static_cast<size_t>(RandMod(static_cast<int>(i)))]);
    // Keeps a tenth of the port records free, and at least one: with the minimum of 5 ports, 5 /
    // 10 is 0 and becomes 1, which leaves no trading ports.
    const int spare = std::max(1, cfg.Ports / 10);
    // The smaller of the records left and two fifths of the open sectors. With 1000 sectors and
    // 500 ports there are 500 - 4 - 50 = 446 records, but 995 open sectors allow only 398, so 398
    // ports are made.
    const int trading = std::max(0, std::min({cfg.Ports - 4 - spare, static_cast<int>(open.size()) * 2 / 5}));
    for (int k = 0; k < trading; ++k) {
        uint16_t sector = static_cast<uint16_t>(open[static_cast<size_t>(k)]);
        uint16_t id = static_cast<uint16_t>(ports.size() + 1);
        // The class is drawn first, then the name while the arguments of PlacedPort are evaluated,
        // and the trade figures last, inside it.
        uint8_t cls = DrawPortClass();
        ports.push_back(PlacedPort(id, sector, cls, PortName(names), date, time));
    }
    // Has to run before the free ports are added: their Location is 0, and the index would become
    // -1.
    for (const PortRecord &p : ports) sectors[static_cast<size_t>(p.Location - 1)].PortID = static_cast<int16_t>(p.PortID);
    while (ports.size() < cfg.Ports) ports.push_back(FreePort(static_cast<uint16_t>(ports.size() + 1)));

    // Planets: Terra in sector 1, the rest free for new planets.
    std::vector<PlanetRecord> planets = FreeRecords<PlanetRecord>(cfg.Planets, &PlanetRecord::PlanetID);
    // Its id is already 1, set by FreeRecords.
    PlanetRecord &terra = planets[0];
    terra.Location = 1;
    CopyText(terra.PlanetName, sizeof terra.PlanetName, "Terra");
    terra.Class = 0;
    terra.OreColonists = kTerraColonists;
    terra.LastDayProduction = date;
    terra.LastMinProduction = time;

    // The sector file is a plain array of records without keys, so a sector is found by its
    // position alone.
    if (!WriteBytes(InDir(opts.dir, SectorFileName), sectors.data(), sectors.size() * sizeof(SectorRecord), err))
        return false;
    // The chain stops at the first file that fails, so err names that one. Players and ships are
    // written as free records up to the configured count, while corporations, messages, aliens and
    // Ferrengi start with no records at all.
    if (!WriteRecords(opts.dir, PlayerFileName, FreeRecords<PlayerRecord>(cfg.Users, &PlayerRecord::GameID), err) ||
        !WriteRecords(opts.dir, ShipFileName, FreeRecords<ShipRecord>(cfg.Ships, &ShipRecord::ShipID), err) ||
        !WriteRecords(opts.dir, PortFileName, ports, err) || !WriteRecords(opts.dir, PlanetFileName, planets, err) ||
        !WriteRecords(opts.dir, CorpFileName, std::vector<CorpRecord>{}, err) ||
        !WriteRecords(opts.dir, MessageFileName, std::vector<MessageRecord>{}, err) ||
        !WriteRecords(opts.dir, AlienFileName, std::vector<AlienRecord>{}, err) ||
        !WriteRecords(opts.dir, FerrengiFileName, std::vector<FerrengiRecord>{}, err))
        return false;
    // A failure here returns before the configuration is written, so the directory is left without
    // one.
    if (!RefreshContent(opts, err)) return false;
    return WriteBytes(InDir(opts.dir, ConfigFileName), &cfg, sizeof cfg, err);
}

// Used by the content step to write the rumour file.
bool WriteRumourFile(const std::string &dir, const std::vector<RumourRecord> &rumours, std::string *err) {
    // WriteRecords is local to this file; this function gives other files a way to use it for
    // rumours.
    return WriteRecords(dir, RumourFileName, rumours, err);
}
