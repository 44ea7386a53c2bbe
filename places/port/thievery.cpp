// thievery.cpp - an evil trader robs a port of its credits or steals goods from its docks; the
// port remembers the thief it caught and the thief the port he last tried.
#include <cmath>
#include <cstdlib>

#include "engine/access.h"
#include "engine/cargo.h"
#include "engine/config.h"
#include "engine/gamerules.h"
#include "engine/msgfile.h"
#include "engine/outgoing.h"
#include "engine/output.h"
#include "engine/ownership.h"
#include "engine/prompts.h"
#include "engine/random.h"
#include "engine/ranks.h"
#include "engine/regen.h"
#include "engine/tables.h"
#include "engine/textfmt.h"
#include "engine/textindex.h"
#include "host/hchan.h"
#include "host/htime.h"
#include "host/huser.h"
#include "places/port/thievery.h"
#include "places/port/trading.h"

namespace {

constexpr uint32_t SuspenseTicks = 3;
constexpr int32_t RepeatOffenceFine = 5000;

// A port caught this thief before, or he tried this port last time: either way he is arrested.
bool KnownAtPort(const PortRecord &port, uint16_t portId) {
    // The two memories differ. LastRobbedID holds the one thief last caught here, so a later
    // arrest of someone else replaces it; LastPortRobbed holds only the trader's latest attempt,
    // so trying another port in between lifts it.
    const PlayerRecord &me = CurrentPlayer();
    if (port.LastRobbedID == me.GameID) {
        BustedAtPort(RepeatOffenceFine);
        TextOut.Printf("\x1b[0;32m(\x1b[0;33mYou suddenly remember that you were caught stealing here before\x1b[0;32m)\r");
        return true;
    }
    if (me.LastPortRobbed == portId) {
        BustedAtPort(RepeatOffenceFine);
        TextOut.Printf("\x1b[0;32m(\x1b[0;33mYou realize the guards saw you last time!\x1b[0;32m)\r");
        return true;
    }
    return false;
}

// The trader's live records go to the file with every port record this attempt writes.
void SaveThief() {
    SavePlayer(&CurrentPlayer(), 1);
    SaveShip(&CurrentShip(), 1);
}

// The suspense: three of the channel library's ticks, the typed-ahead keys thrown away while the
// other callers run.
void Suspense() {
    // GameYield lets others change the port meanwhile, so a port record loaded before this call
    // may be stale after it; both callers load it again.
    const uint32_t start = btuTicker();
    while (btuTicker() - start < SuspenseTicks) {
        btucli(usrnum);
        // A timed wait to the second that ends it (read in this order it may end early, never late).
        uint32_t fraction = hrtval() % 65536;
        // In 65536ths of a second, less the part of the current second already gone: 3 ticks left
        // and a quarter second gone give 196,608 - 16,384 = 180,224, or 2.75 seconds.
        uint32_t left = (SuspenseTicks - (btuTicker() - start)) * 65536 - fraction;
        btudly(usrnum, left);
        GameYield();
    }
}

// The bust threshold: rand() mod 100 at or below it is an arrest; never below 2.
int BustThreshold(double risk) {
    // About 13.3 points of experience take one point off the risk. Risk 50 with 100 experience
    // gives 42, an arrest on rolls 0 to 42, or 43 in 100. The floor of 2 still leaves 3 in 100,
    // and 100 makes arrest certain.
    const double k = std::trunc(risk - CurrentPlayer().Experience / 13.3333);
    if (k < 2) return 2;
    if (k > 100) return 100;
    return static_cast<int>(k);
}

// The bounds are tested first because converting an out-of-range double to an integer is
// undefined. The lower bound is -2147483647, so the result can always be negated, as the alignment
// penalty does.
int32_t ClampToInt(double x) {
    if (x >= 2147483647.0) return 2147483647;
    if (x <= -2147483647.0) return -2147483647;
    return static_cast<int32_t>(x);
}

}  // namespace

// Units that can be stolen, from 0 to 65535. A selling port has its stock on the dock. A buying
// port's stock is what it still wants, so its goods are ten days of production less that:
// production 200 and stock 1,500 leave 500.
uint32_t GoodsOnDock(const PortRecord &port, int product) {
    PortRecord copy = port;
    const int32_t stock = PortStock(product, port);
    int64_t dock = stock;
    if (PortVaryOf(copy, product) < 0) dock = int64_t{PortProdOf(copy, product)} * 10 - stock;
    if (dock < 0) return 0;
    if (dock > 65535) return 65535;
    return static_cast<uint32_t>(dock);
}

// Charges the turn, then offers the two crimes. A trader without turns or a port number below 0 is
// turned away before the charge, but quitting at the menu still costs the turn.
void Thievery(int16_t port) {
    PlayerRecord &me = CurrentPlayer();
    TextOut.Printf("\x1b[1;37;44m<Thievery>\x1b[0m\r\r");
    TextOut.Printf("\x1b[1;5;31mDocking...\x1b[0m\r");
    if (me.TurnsLeft == 0) {
        TextOut.Printf("\x1b[1;5;31mYou don't have any turns left.\r");
        return;
    }
    if (port < 0) {
        TextOut.Printf("\x1b[0;32mSir?  Have you gone off the deep end?  There port here has been destroyed.\r");
        return;
    }
    UseTurns(1, true);
    CurrentShip().Ports += 1;
    TextOut.Printf("\x1b[1;33mOne turn deducted, \x1b[1;36m%u\x1b[1;33m turns left.\r", unsigned{me.TurnsLeft});
    PausePrompt();
    TextOut.Printf("\r");
    if (UsesAnsi(0) && me.AnsiOK2)
        ShowTextSection("ROBPORT.ANS", 0, 0);
    else
        OptionFile.Prf(122);
    for (;;) {
        TextOut.Printf("\x1b[0;35m(\x1b[1;33mR\x1b[0;35m)ob this port, (\x1b[1;33mS\x1b[0;35m)teal product or "
                       "(\x1b[1;33mQ\x1b[0;35m)uit (\x1b[1;33m?=Help\x1b[0;35m) ");
        // Keys typed ahead are dropped so that none of them picks a crime before the question is
        // read.
        btucli(usrnum);
        switch (GetKeyFrom("RQS?", 1, 1)) {
        case 'Q': return;
        case 'R': RobPortCredits(port); return;
        case 'S': StealProduct(port); return;
        default: OptionFile.Prf(123); break;
        }
    }
}

void RobPortCredits(int16_t portId) {
    PlayerRecord &me = CurrentPlayer();
    const uint16_t id = static_cast<uint16_t>(portId);
    PortRecord port;
    LoadPort(id, &port);
    TextOut.Printf("\r");
    if (KnownAtPort(port, id)) return;
    TextOut.Printf("\x1b[1;36mThe Trade Journals estimate this port has in excess of \x1b[1;33m%s\x1b[1;36m creds onhand.\r",
                   CreditsText(port.Profit * 0.9));
    TextOut.Printf("\r\x1b[0;35mHow many credits do you want to try to embezzle? (\x1b[0;32m0 to quit\x1b[0;35m) ");
    double amount = 0;
    InputDouble(&amount);
    if (amount <= 0) {
        TextOut.Printf("\x1b[0;32mYou leave the port.  Maybe some other day, eh?\r");
        return;
    }
    // One point of risk for each 100 credits: 5,000 gives 50 before experience is taken off.
    const int k = BustThreshold(std::trunc(amount * 0.01));
    TextOut.Printf("\x1b[0;32mYou connect to their control computer to siphon the funds out and...");
    // Set before the outcome is known, so a successful robbery also bars an immediate second try
    // here.
    me.LastPortRobbed = id;
    Suspense();
    // The funds may have changed during the wait; the amount must fit what is there now, or the
    // deduction would take Profit below 0.
    LoadPort(id, &port);
    if (amount > port.Profit) {
        TextOut.Printf("\r\x1b[0;32mThere aren't that many credits in their account!\r");
        return;
    }
    if (RandMod(100) <= k) {
        port.LastRobbedID = me.GameID;
        SavePort(&port);
        BustedAtPort(ClampToInt(amount));
        SaveThief();
        return;
    }
    // Three backspaces put the word over the dots printed before the wait.
    TextOut.Printf("%c%c%c\x1b[1;5;34m Success!\r\r", 8, 8, 8);
    me.Credits += amount;
    port.Profit -= amount;
    SavePort(&port);
    SaveThief();
    // One point of alignment goes for each full 1,000 credits and one of experience comes for each
    // full 2,000: 2,500 costs 2 and earns 1, and 999 does neither.
    const int32_t lost = ClampToInt(std::trunc(amount * 0.001));
    if (lost > 0) {
        TextOut.Printf("\x1b[0;32mFor robbing this port, ");
        AddAlignment(me.GameID, -lost, 1, 0);
        const int32_t gained = ClampToInt(std::trunc(amount * 0.0005));
        if (gained > 0) {
            TextOut.Printf("\x1b[0;32mand ");
            AddExperience(me.GameID, gained, 1);
        }
    }
}

// Refuses a known thief, settles product and count, then waits and rolls. Only the blocked-product
// answer returns to the list; a count that doesn't fit the dock or the holds ends the attempt.
void StealProduct(int16_t portId) {
    PlayerRecord &me = CurrentPlayer();
    ShipRecord &ship = CurrentShip();
    const uint16_t id = static_cast<uint16_t>(portId);
    PortRecord port;
    LoadPort(id, &port);
    RegeneratePort(&port, 1);
    TextOut.Printf("\r");
    if (KnownAtPort(port, id)) return;
    int product = 0;
    uint32_t n = 0;
    for (;;) {
        TextOut.Printf("\r\x1b[0;32m Items     Status  Trading On Dock OnBoard\r");
        TextOut.Printf("\x1b[0;35m -----     ------  ------- ------- -------\r");
        for (int i = 0; i < 3; ++i) {
            TextOut.Printf("\x1b[1;36m%-9s", ProductName(i));
            TextOut.Printf(PortVaryOf(port, i) < 0 ? "\x1b[0;32m  Buying    " : "\x1b[0;32m  Selling   ");
            TextOut.Printf("\x1b[1;36m%-5u\x1b[0;32m%7u\x1b[0;36m%8u\r", static_cast<unsigned>(PortStock(i, port)),
                           static_cast<unsigned>(GoodsOnDock(port, i)), static_cast<unsigned>(ShipCargo(i, ship)));
        }
        TextOut.Printf("\r\x1b[0;35mWhich product? (\x1b[1;33m1\x1b[0;35m)Fuel Ore, (\x1b[1;33m2\x1b[0;35m)Organics or "
                       "(\x1b[1;33m3\x1b[0;35m)Equipment (Q=Quit)? ");
        const uint8_t key = GetKeyFrom("123Q", 1, 1);
        if (key == 'Q') {
            TextOut.Printf("\x1b[0;32mYou leave the port.  Maybe some other day, eh?\r");
            return;
        }
        product = key - '1';
        if (PortVaryOf(port, product) <= 0 && Cfg.BlockStealSell) {
            TextOut.Printf("\x1b[0;32m\rThis port is only buying that resource, so there is\r"
                           "none available on the docks for you to steal.\r");
            continue;
        }
        const unsigned free = static_cast<unsigned>(FreeHolds(ship));
        TextOut.Printf("\r\x1b[0;35mHow many holds of \x1b[0;32m%s\x1b[0;35m to swipe? [\x1b[1;33m%u\x1b[0;35m] ",
                       ProductName(product), free);
        char line[4];
        InputLine(line, sizeof line, 0);
        Trim(line);
        // An empty line means all the free holds; with none free that is 0, which leaves the port.
        const long wanted = line[0] ? std::strtol(line, nullptr, 10) : static_cast<long>(free);
        if (wanted <= 0) {
            TextOut.Printf("\x1b[0;32mYou leave the port.\r");
            return;
        }
        n = static_cast<uint32_t>(wanted);
        if (n > GoodsOnDock(port, product)) {
            TextOut.Printf("\x1b[0;32mThere aren't that many holds of %s at this port!\r", ProductName(product));
            return;
        }
        if (n > free) {
            TextOut.Printf("\x1b[0;32mYou don't have that many empty holds!\r");
            return;
        }
        break;
    }
    // Each hold is a point of risk: 60 holds with 100 experience give 52.
    const int k = BustThreshold(n);
    TextOut.Printf("\x1b[0;32mYou start your droids loading the cargo and...");
    me.LastPortRobbed = id;
    Suspense();
    // Valued at the base price, whatever the port's current price; this sum goes to BustedAtPort
    // on arrest and sets the alignment and experience changes on success.
    const int32_t worth = static_cast<int32_t>(ProductBasePrice(product) * n);
    if (RandMod(100) <= k) {
        // Loaded again so that saving the thief's mark doesn't undo changes made to the port
        // during the wait.
        LoadPort(id, &port);
        port.LastRobbedID = me.GameID;
        SavePort(&port);
        BustedAtPort(worth);
        SaveThief();
        return;
    }
    TextOut.Printf("%c%c%c \x1b[1;5;34mSuccess!\r\r", 8, 8, 8);
    LoadPort(id, &port);
    const uint32_t dock = GoodsOnDock(port, product);
    // Stealing from a buying port raises what it still wants: 1,500 becomes 1,550 for 50 units, so
    // the dock drops from 500 to 450. Only the local copy changes; the shortage return below
    // leaves without saving it.
    AddPortStock(product, PortVaryOf(port, product) < 0 ? static_cast<int32_t>(n) : -static_cast<int32_t>(n), port);
    if (dock < n) {
        TextOut.Printf("\x1b[0;32mThere aren't that many holds of %s at this port!\r", ProductName(product));
        return;
    }
    AddShipCargo(product, static_cast<int32_t>(n), ship);
    // One alignment point per full 500 of worth and half as many of experience, rounded down:
    // 2,600 costs 5 and earns 2, while 500 costs 1 and earns none.
    const int32_t d = worth / 500;
    if (d > 0) {
        TextOut.Printf("\x1b[0;32mFor stealing from this port, ");
        AddAlignment(me.GameID, -d, 1, 0);
        if (d / 2 > 0) {
            TextOut.Printf("\x1b[0;32mand ");
            AddExperience(me.GameID, d / 2, 1);
        }
    }
    SavePort(&port);
    SaveThief();
}
