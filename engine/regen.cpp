// regen.cpp - port and planet regeneration, the commerce reports and the equipment port's prices.
#include "engine/regen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/access.h"
#include "engine/btrieve.h"
#include "engine/cargo.h"
#include "engine/channel.h"
#include "engine/config.h"
#include "engine/debughooks.h"
#include "engine/msgfile.h"
#include "engine/ownership.h"
#include "engine/output.h"
#include "engine/random.h"
#include "engine/ranks.h"
#include "engine/tables.h"
#include "engine/textfmt.h"
#include "host/htime.h"
#include "host/huser.h"

namespace {

// Bits 11 to 15 of a packed time hold the hour. Minutes and seconds are dropped here, which is why
// production time advances in steps of an hour.
int HourOf(uint32_t time) { return static_cast<int>((time >> 11) & 0x1F); }

int DayOf(uint32_t date) { return cofdat(static_cast<uint16_t>(date)); }

// Days since a stamp: whole days plus the difference of the hours, in 24ths.
double DaysSince(uint32_t date, uint32_t time) {
    // The hour difference may be negative and then takes back part of the last day: a stamp of
    // 18:00 yesterday read at 06:00 today gives 1 + (6 - 18) / 24 = 0.5. A stamp later than the
    // present gives a negative result, which each caller handles in its own way.
    return (DayOf(today()) - DayOf(date)) + (HourOf(now()) - HourOf(time)) / 24.0;
}

// These helpers return pointers into the caller's record, so writing through them changes the
// record itself.
int16_t *Stock(PortRecord &p, int i) { return i == 0 ? &p.OreInv : i == 1 ? &p.OrgInv : &p.EquInv; }
int16_t *Prod(PortRecord &p, int i) { return &PortProdOf(p, i); }
int16_t *Vary(PortRecord &p, int i) { return &PortVaryOf(p, i); }
// The fraction carried between refills lives in the Recovery fields, in ten-thousandths from 0 to
// 9999.
int16_t *Carry(PortRecord &p, int i) {
    return i == 0 ? &p.OreRecovery : i == 1 ? &p.OrgRecovery : &p.EquRecovery;
}

int32_t *PlanetInv(PlanetRecord &p, int i) { return i == 0 ? &p.OreInv : i == 1 ? &p.OrgInv : &p.EquInv; }
int32_t *PlanetCol(PlanetRecord &p, int i) {
    return i == 0 ? &p.OreColonists : i == 1 ? &p.OrgColonists : &p.EquColonists;
}
int32_t PlanetColOf(const PlanetRecord &p, int i) {
    return i == 0 ? p.OreColonists : i == 1 ? p.OrgColonists : p.EquColonists;
}

// A double cut toward zero into 32 bits, held at the ends of the range.
int32_t Cut32(double x) {
    // Only a NaN differs from itself. It would pass both range tests below, and casting it to an
    // integer is undefined.
    if (!(x == x)) return 0;
    if (x >= 2147483647.0) return INT32_MAX;
    if (x <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(x);
}

}  // namespace

int16_t &PortProdOf(PortRecord &p, int i) { return i == 0 ? p.OreProd : i == 1 ? p.OrgProd : p.EquProd; }

int16_t &PortVaryOf(PortRecord &p, int i) { return i == 0 ? p.OreVary : i == 1 ? p.OrgVary : p.EquVary; }

// A negative rate counts as 0 and so allows no stock. A rate of 4000 would give 40000 and is held
// at 32767, so that the result can be cast to the record's 16-bit field.
int32_t PortStockCap(int32_t prod) { return std::min(std::max(prod, 0) * 10, PortStockFieldMax); }

// Both returns of 0 come before the stamp is touched, so time too short to count is not lost but
// adds up until a later call.
int RegeneratePort(PortRecord *port, int16_t write) {
    int16_t fill = Cfg.DaysToFill >= 1 ? Cfg.DaysToFill : DefaultDaysToFill;
    // With 15 days to fill, a rate of 300 gives 300 * 10 / 15 = 200 units a day, and the cap of
    // 3000 is reached in 15 days. A single call credits at most 10 of those days.
    double perDay = 10.0 / fill;
    if (port->DaysTilComplete != 0) return 0;
    double days = DaysSince(port->LastDayProd, static_cast<uint16_t>(port->LastMinProd));
    // When the host's clock has been set back to an earlier day, the negative span is replaced by
    // one full day and the stamp below moves to the earlier date. Without this the port would
    // stand still until the clock caught up.
    if (DayOf(today()) < DayOf(port->LastDayProd)) {
        DebugLog("Rolling time back!");
        days = 1.0;
    }
    if (days > PortRegenMaxDays) days = PortRegenMaxDays;
    // As time counts in whole hours, two hours (0.083) are too few and three (0.125) are the first
    // to refill anything.
    if (days < PortRegenMinDays) return 0;
    for (int i = 0; i < 3; ++i) {
        int32_t prod = std::max<int32_t>(*Prod(*port, i), 0);
        // The fraction of a unit left over is carried in ten-thousandths to the next time; a sum
        // within a ten-thousandth of the next unit is that unit (the carry is no finer).
        double add = prod * days * perDay + *Carry(*port, i) * 0.0001;
        // At rate 7, three hours and 15 days to fill, add is 0.5833: whole is 0 and 5833 is
        // carried. The next three hours bring add to 1.1666, which gives one unit and a carry of
        // 1666.
        int32_t whole = Cut32(add + 0.0001);
        int32_t stock = *Stock(*port, i) + whole;
        int32_t cap = PortStockCap(prod);
        // When the ten-thousandth added above lifts the sum to the next unit, add - whole comes
        // out just below zero; the range test turns that into a carry of 0.
        int32_t carry = static_cast<int32_t>(std::lround((add - whole) * 10000.0));
        if (carry < 0 || carry > 9999) carry = 0;
        // A full port also loses its fraction, so nothing is saved up beyond the cap. Stock
        // already above the cap, for instance after the rate fell, is cut down to it.
        if (stock > cap) {
            stock = cap;
            carry = 0;
        }
        *Stock(*port, i) = static_cast<int16_t>(stock);
        *Carry(*port, i) = static_cast<int16_t>(carry);
    }
    // Both halves of the stamp are written together, since DaysSince combines them. Calling again
    // within the same hour then finds no time to credit.
    port->LastMinProd = static_cast<int16_t>(now());
    port->LastDayProd = today();
    if (write) SavePort(port);
    return 1;
}

void ShowPortReport(PortRecord *port, int16_t withLog) {
    const PlayerRecord &me = CurrentPlayer();
    const ShipRecord &ship = CurrentShip();
    TextOut.Printf("\r");
    TextOut.Printf("\x1b[1;33mCommerce report for \x1b[1;36m%s\x1b[1;33m: %s\r", port->PortName,
                   FormatLongDate(GameToday(), now()));
    TextOut.Printf("\r");
    if (withLog) {
        TextOut.Printf("\x1b[0;35m-=-=-        Docking Log        -=-=-\r");
        // Minutes since the last docking: whole days in minutes plus the difference of the times
        // of day, which may be negative. From 23:50 yesterday to 00:10 today is 1440 + 10 - 1430 =
        // 20.
        int32_t m = (DayOf(today()) - DayOf(port->LastDayPorted)) * 1440 + DosTimeToMinutes(now()) -
                    DosTimeToMinutes(port->LastTimePorted);
        bool paid = false;
        if (m < 1440) {
            TextOut.Printf("\x1b[1;36m%s ", port->LastPorted);
            int h = m / 60;
            if (h > 0)
                TextOut.Printf("\x1b[0;32mdocked \x1b[1;36m%d\x1b[0;32m hours and \x1b[1;36m%d\x1b[0;32m minutes ago.\r", h,
                               m % 60);
            else if (m % 60 > 0)
                TextOut.Printf("\x1b[0;32mdocked \x1b[1;36m%d\x1b[0;32m minutes ago.\r", m % 60);
            else
                TextOut.Printf("\x1b[0;32mjust left.\r");
        } else if (m < 14400) {
            TextOut.Printf("\x1b[1;36m%s \x1b[0;32mdocked \x1b[1;36m%d\x1b[0;32m day(s) ago.\r", port->LastPorted, m / 1440);
        } else {
            TextOut.Printf("\x1b[0;32mNo current ship docking log on file.\r");
            int32_t points;
            if (Cfg.GameAge < 30) {
                TextOut.Printf("\x1b[0;32mFor finding this unused port ");
                points = 1;
            } else {
                TextOut.Printf("\x1b[0;32mFor finding this neglected port ");
                // This branch begins at ten full days, so the reward starts at 10 - 9 = 1 point,
                // grows by one a day and stops at 50 from day 59 on.
                points = std::min(m / 1440 - 9, 50);
            }
            AddExperience(me.GameID, points, 1);
            paid = true;
        }
        TextOut.Printf("\r");
        // The log is overwritten only after the old entry has been shown and measured. Names
        // longer than the field are cut.
        snprintf(port->LastPorted, sizeof port->LastPorted, "%s", ship.ShipName);
        port->LastDayPorted = today();
        port->LastTimePorted = now();
        // Without a reward the new entry exists only in the caller's record, and keeping it is up
        // to the caller.
        if (paid) SavePort(port);
    }
    TextOut.Printf("\x1b[0;32m Items     Status  Trading %% of max OnBoard\r");
    TextOut.Printf("\x1b[0;35m -----     ------  ------- -------- -------\r");
    for (int i = 0; i < 3; ++i) {
        TextOut.Printf("\x1b[1;36m%-9s", ProductName(i));
        TextOut.Printf(*Vary(*port, i) < 0 ? "\x1b[0;32m  Buying    " : "\x1b[0;32m  Selling   ");
        // The rate is replaced before the percentage is worked out, so the row shows its stock
        // against 2880 units.
        if (*Prod(*port, i) == 0) {
            TextOut.Printf("\x1b[1;5;31mZERO PRODUCTION!  Resource: %d!  INFORM SYSOP!\x1b[0m\r", i);
            *Prod(*port, i) = ZeroProductionRate;
        }
        int32_t stock = *Stock(*port, i);
        int32_t full = static_cast<int32_t>(*Prod(*port, i)) * 10;
        char percent[32];
        // The colour code inside the text takes 7 of the 12 columns that the next format pads to
        // and the percent sign one, which leaves four for the digits. Stock 1500 at rate 300 shows
        // as 50.
        snprintf(percent, sizeof percent, "%d\x1b[1;31m%%", full > 0 ? stock * 100 / full : 0);
        TextOut.Printf("\x1b[1;36m%-6d\x1b[0;32m  %12s \x1b[0;36m   %3u\r", stock, percent,
                       static_cast<unsigned>(ShipCargo(i, ship)));
    }
}

void ShowEquipmentPortReport() {
    const PlayerRecord &me = CurrentPlayer();
    const ShipRecord &ship = CurrentShip();
    double w = HoldPriceWave();
    TextOut.Printf("\r");
    // The quotes keep their order of holds, fighters, shields when copied to the scratch record.
    // The price of a hold rises by 20 credits with each hold the ship already has.
    double quotes[3] = {200 + w + ship.Holds * 20.0, static_cast<double>(FighterPrice()),
                        static_cast<double>(ShieldPrice())};
    std::memcpy(CurrentScratch().QuotedPrices, quotes, sizeof quotes);
    const ShipTypeDef &type = ShipTypeAt(ship.ShipType);
    int holds = 0;
    double sum = 0;
    // Adds up the price of one more hold at a time and stops at the first that exceeds the credits
    // or the ship type's limit, so k - 1 is the count. With 20 holds, a wave of 0 and 1000
    // credits, the sums are 600 and 1220, which allows one.
    for (int k = 1;; ++k) {
        sum += 200 + w + (ship.Holds + k - 1) * 20.0;
        if (sum > me.Credits || ship.Holds + k > type.HoldMax) {
            holds = k - 1;
            break;
        }
    }
    // The lesser of free room and what the credits pay for. A ship already over its limit has room
    // 0, and a price of 0 or less leaves room as the only bound, avoiding the division.
    auto affordable = [&](int32_t max, int32_t have, double price) {
        double room = std::max<int32_t>(max - have, 0);
        double canPay = price > 0 ? std::floor(me.Credits / price) : room;
        return static_cast<long>(std::min(room, canPay));
    };
    long fighters = affordable(type.FightMax, ship.Fighters, quotes[1]);
    long shields = affordable(type.ShieldMax, ship.Shields, quotes[2]);
    TextOut.Printf("\x1b[1;33mCommerce report for \x1b[1;36m%-20s\x1b[1;33m     You can buy:\r",
                   FormatLongDate(GameToday(), now()));
    TextOut.Printf("\x1b[0;32mA\x1b[0;35m  Cargo holds  \x1b[1;33m   : \x1b[1;36m%-4d\x1b[0;35m credits / next hold        "
                   "\x1b[1;36m%10d\r",
                   static_cast<int>(std::floor(quotes[0])), holds);
    TextOut.Printf("\x1b[0;32mB\x1b[0;35m  Fighters     \x1b[1;33m   : \x1b[1;36m%-4d\x1b[0;35m credits per fighter        "
                   "\x1b[1;36m%10ld\r",
                   static_cast<int>(quotes[1]), fighters);
    TextOut.Printf("\x1b[0;32mC\x1b[0;35m  Shield Points\x1b[1;33m   : \x1b[1;36m%-4d\x1b[0;35m credits per point          "
                   "\x1b[1;36m%10ld\r\r",
                   static_cast<int>(quotes[2]), shields);
}

int RegeneratePlanet(PlanetRecord *planet) {
    double days = DaysSince(planet->LastDayProduction, planet->LastMinProduction);
    // Unlike a port, a planet with a stamp in the future gains nothing and keeps that stamp, so
    // growth resumes once the clock has passed it.
    if (days < 0) days = 0;
    if (days > PlanetRegenMaxDays) days = PlanetRegenMaxDays;
    if (days == 0) return 0;
    // Terra has no production, fighters or hazards here: its first colonist field simply gains
    // ColonistRepoRate a day, with no class limit applied.
    if (planet->PlanetID == TerraPlanetID) {
        planet->OreColonists = Cut32(Cfg.ColonistRepoRate * days + planet->OreColonists);
        planet->LastMinProduction = now();
        planet->LastDayProduction = today();
        return 1;
    }
    const PlanetClassDef &cls = PlanetClassAt(planet->Class);
    // The completion day is a host day number in a 16-bit field: read unsigned, it lasts past 2069.
    const unsigned completes = static_cast<uint16_t>(planet->DaysTilComplete);
    // A value of 0 means nothing is being built. Clearing it as the level rises makes each
    // construction count once.
    if (completes != 0 && static_cast<unsigned>(DayOf(today())) >= completes) {
        planet->DaysTilComplete = 0;
        planet->DefenseLvl = static_cast<uint8_t>(planet->DefenseLvl + 1);
    }
    int32_t sum = 0;
    for (int i = 0; i < 3; ++i) {
        // Production is taken from the colonists as they stood at the last visit, since their
        // numbers change only further down.
        double x = PlanetProduction(*planet, i) * days;
        // The sum counts goods before the storage limit is applied, so a planet with full stores
        // still makes fighters from its output.
        sum = Cut32(sum + x);
        double stock = std::min(*PlanetInv(*planet, i) + x, static_cast<double>(InvenMaxOf(cls, i)));
        *PlanetInv(*planet, i) = Cut32(stock);
    }
    // A class that makes no fighters (a production of 0 read from a custom table) makes none.
    if (cls.FighterProd != 0) {
        // Goods of 360 at a FighterProd of 10 give 36 fighters. The 64-bit addition keeps a large
        // total from overflowing before it is capped.
        int64_t fighters = static_cast<int64_t>(planet->Fighters) + sum / cls.FighterProd;
        planet->Fighters = static_cast<int32_t>(std::min<int64_t>(fighters, PlanetFighterMax));
    }
    // The daily drift depends on the age of the game in a cycle of 31: at age 5 colonists shrink
    // by 0.5 percent a day, at age 25 they grow by 1.5 percent.
    double f = (Cfg.GameAge % 31 - 10) * 0.001;
    // There is one roll per call, shared by all three groups, however many days are being
    // credited.
    int r = (GameRand() + 1) % 100;
    bool hazard = r > cls.Habitability;
    // The share that survives a hazard: a HazardLevel of 20 leaves 0.8 of each group.
    double h = (100 - cls.HazardLevel) * 0.01;
    for (int i = 0; i < 3; ++i) {
        int32_t *col = PlanetCol(*planet, i);
        if (*col > 0) {
            *col = Cut32(*col + *col * f * days);
            if (hazard) *col = Cut32(*col * h);
        }
        *col = std::min(*col, ColonPopOf(cls, i));
        if (*col < 0) *col = 0;
    }
    // Interest is 2 percent a day, not compounded within a call: 1000 credits over half a day
    // become 1010. The floor keeps the treasury in whole credits.
    if (planet->Treasury > 0) planet->Treasury = std::floor(planet->Treasury + planet->Treasury * 0.02 * days);
    planet->LastMinProduction = now();
    planet->LastDayProduction = today();
    if (planet->Shields >= 65000) planet->Shields = 1;
    return 1;
}

void RegeneratePlanetById(uint16_t planet) {
    PlanetRecord rec;
    uint16_t key = planet;
    // When the planet cannot be read, the failure is only logged and nothing is written.
    if (!PlanetFile.AcqEQ(&rec, &key, PlnKeyPlanetID)) {
        DebugLog("Unable to acquire planet %u!!", planet);
        return;
    }
    if (RegeneratePlanet(&rec)) SavePlanet(&rec);
}

int32_t PlanetProduction(const PlanetRecord &planet, int i) {
    const PlanetClassDef &cls = PlanetClassAt(planet.Class);
    int32_t rate = ColonProdOf(cls, i);
    // 60000 marks a product the class does not make; a rate of 0 from a custom table makes none.
    if (rate == ColonProdNone || rate == 0) return 0;
    int32_t c = PlanetColOf(planet, i);
    // Output rises with the colonists up to half the class's limit and falls again beyond it. With
    // a limit of 1000 and a rate of 10, 500 colonists make 50 a day, 700 make 50 - 20 = 30, and
    // 1000 make none.
    int32_t half = ColonPopOf(cls, i) / 2;
    if (c <= half) return c / rate;
    return std::max(half / rate - (c - half) / rate, 0);
}

const char *PlanetClassName(int cls, int full) {
    const PlanetClassDef &row = PlanetClassAt(cls);
    if (full) return row.Name;
    char *text = ScratchAlloc(1);
    text[0] = row.Category;
    text[1] = '\0';
    return text;
}

// Bits 5 to 10 hold the minute and the seconds are dropped: 14:30 gives 870.
int DosTimeToMinutes(uint32_t time) { return HourOf(time) * 60 + static_cast<int>((time >> 5) & 0x3F); }

int16_t FighterPriceOn(uint16_t day) {
    // The quarter-turn phase starts the wave near its peak. v stays within -20 to 20, so the price
    // is an even number from 160 to 240.
    int v = static_cast<int>(20 * std::sin(day * 24 / 300.0 * 0.89714 + 1.5707963));
    return static_cast<int16_t>(2 * (100 + v));
}

// Swings between -50 and 50 around the base price of a hold, repeating about every 17.5 days.
double HoldPriceWaveOn(uint16_t day) { return 50 * std::sin(day * 24 / 60.0 * 0.89756); }

int16_t FighterPrice() { return FighterPriceOn(static_cast<uint16_t>(cofdat(today()))); }

// Fighter and shield prices add up to 350 on any day, so one is cheap when the other is dear:
// fighters at 220 mean shields at 130.
int16_t ShieldPrice() { return static_cast<int16_t>(350 - FighterPrice()); }

double HoldPriceWave() { return HoldPriceWaveOn(static_cast<uint16_t>(cofdat(today()))); }

double HoldsCost(int n) {
    // Flooring the wave once makes each hold cost whole credits and agrees with the floored price
    // in the report. Two holds on a ship with 10, at a wave of 0, cost 400 + 420 = 820.
    double wave = std::floor(HoldPriceWave());
    int holds = CurrentShip().Holds;
    double sum = 0;
    for (int i = 0; i < n; ++i) sum += wave + 200 + (i + holds) * 20.0;
    return sum;
}
