// fedports.cpp - the Federation ports' shop: cargo holds, fighters and shield points at the day's
// prices, reached from the port's trade command and from the StarDock shipyards.
#include <cstdlib>

#include "engine/access.h"
#include "engine/cargo.h"
#include "engine/msgfile.h"
#include "engine/outgoing.h"
#include "engine/output.h"
#include "engine/ownership.h"
#include "engine/prompts.h"
#include "engine/regen.h"
#include "engine/tables.h"
#include "engine/textfmt.h"
#include "engine/textindex.h"
#include "places/port/trading.h"

namespace {

// A count typed on a line of at most 9 characters; a line that does not begin with a digit is 0.
long ReadCount() {
    // Nine characters and the terminator. strtol also accepts a leading minus, so the callers
    // treat anything below 1 as no purchase.
    char line[10];
    InputLine(line, sizeof line, 0);
    Trim(line);
    return std::strtol(line, nullptr, 10);
}

// The credits after a purchase.
void ShowCredits() {
    TextOut.Printf("\x1b[0;32mYou have \x1b[1;33m%s\x1b[0;32m credits.\r", CreditsText(CurrentPlayer().Credits));
}

// Sells holds in one pass: quote, count, ship limit, total, consent, credits. Nothing is charged
// or installed until all of these have passed, and a refusal goes back to the shop's menu.
void BuyHolds() {
    PlayerRecord &me = CurrentPlayer();
    ShipRecord &ship = CurrentShip();
    TextOut.Printf("\r\x1b[0;32mYou have \x1b[1;33m%d\x1b[0;32m cargo holds.\r", ship.Holds);
    TextOut.Printf("\x1b[0;32mInstalling your next Cargo hold will cost \x1b[1;33m%s\x1b[0;32m credits.\r\r",
                   CreditsText(CurrentScratch().QuotedPrices[0]));
    TextOut.Printf("\x1b[0;32mHow many Cargo Holds do you want installed? ");
    long n = ReadCount();
    if (n < 1) return;
    if (n > 250) n = 250;
    const int32_t most = ShipTypeAt(ship.ShipType).HoldMax;
    // A request over the type's limit is refused whole, not trimmed: with 40 holds and a limit of
    // 60, asking for 30 buys none, while 20 passes.
    if (ship.Holds + n > most) {
        TextOut.Printf("\x1b[0;32mYou are limited to \x1b[1;33m%ld\x1b[0;32m holds.\r", static_cast<long>(most));
        return;
    }
    // The total comes from HoldsCost for the whole batch, not from the quoted price times n; a
    // result of 0 or less ends the purchase without a message.
    const double cost = HoldsCost(static_cast<int>(n));
    if (cost <= 0) return;
    TextOut.Printf("\x1b[0;35mThe cost for \x1b[1;33m%ld\x1b[0;35m more holds is \x1b[1;36m%s\x1b[0;35m credits.\r", n,
                   CreditsText(cost));
    TextOut.Printf("\x1b[0;32mAre you still interested in buying them? ");
    if (!GetYesNo()) return;
    if (cost > me.Credits) {
        TextOut.Printf("\x1b[1;36mYou don't have enough money.\r");
        return;
    }
    me.Credits -= cost;
    ship.Holds = static_cast<uint8_t>(ship.Holds + n);
    ShowCredits();
}

// Fighters (product 4) or shield points: the same purchase with its own texts and room.
void BuyUnits(bool shields, int32_t price) {
    PlayerRecord &me = CurrentPlayer();
    ShipRecord &ship = CurrentShip();
    const ShipTypeDef &type = ShipTypeAt(ship.ShipType);
    // Free space for the chosen unit, worked out afresh at each call and never negative; the
    // shield subtraction is done in 64 bits so that it cannot overflow.
    auto room = [&]() -> int64_t {
        int64_t r = shields ? int64_t{type.ShieldMax} - ship.Shields : ShipRoom(ProductFighters, ship);
        return r < 0 ? 0 : r;
    };
    const int64_t roomBefore = room();
    // The maximum is what the credits cover, cut to the room: 1,000 credits at 300 each give 3,
    // and with room for 10 it stays 3. A price of 0 must not reach the division, so then the room
    // alone decides.
    int64_t most = price > 0 ? static_cast<int64_t>(me.Credits / price) : roomBefore;
    if (most > roomBefore) most = roomBefore;
    if (most < 0) most = 0;
    if (shields) {
        TextOut.Printf("\r\x1b[0;32mYou have \x1b[1;33m%s\x1b[0;32m shields.\r", CommaLong(ship.Shields));
        TextOut.Printf("\x1b[0;32mHow many shield armor points do you want to buy \x1b[1;36m(Max %ld)\x1b[1;33m [0] \x1b[0;32m? ",
                       static_cast<long>(most));
    } else {
        TextOut.Printf("\r\x1b[0;32mYou have \x1b[1;33m%s\x1b[0;32m fighters.\r", CommaLong(ship.Fighters));
        TextOut.Printf("\x1b[0;32mHow many K-3A fighters do you want to buy \x1b[1;36m(Max %ld)\x1b[1;33m [0] \x1b[0;32m? ",
                       static_cast<long>(most));
    }
    long n = ReadCount();
    if (n < 1) return;
    // A larger count is lowered to the maximum shown, so typing 8 at a maximum of 3 buys 3. The
    // second test below catches a maximum of 0.
    if (n > most) n = static_cast<long>(most);
    if (n < 1) return;
    const double cost = static_cast<double>(n) * price;
    if (cost > me.Credits) {
        TextOut.Printf("\x1b[1;36mYou don't have enough money.  The most you can buy is %d.\r", static_cast<int>(most));
        return;
    }
    const int64_t roomNow = shields ? room() : roomBefore;
    if (n > roomNow) {
        if (shields)
            TextOut.Printf("\x1b[1;5;31mYour ship is structurally limited to %s shield points.\x1b[0m\r",
                           CommaLong(type.ShieldMax));
        else
            TextOut.Printf("\x1b[1;5;31mYour squadron is limited to %s fighters.\x1b[0m\r", CommaLong(type.FightMax));
        return;
    }
    if (shields)
        ship.Shields += static_cast<int32_t>(n);
    else
        ship.Fighters += static_cast<int32_t>(n);
    me.Credits -= cost;
    ShowCredits();
}

}  // namespace

// The two unit prices are fetched once and hold for the whole visit, however many purchases are
// made; the cost of holds is worked out inside BuyHolds each time. The loop ends only on Q.
void BuyAtPortZero(PortRecord *, int16_t showScreen) {
    const int32_t shieldPrice = ShieldPrice();
    const int32_t fighterPrice = FighterPrice();
    TextOut.Printf("\x1b[0;32mYou have \x1b[1;36m%s\x1b[0;32m credits.\r", CreditsText(CurrentPlayer().Credits));
    if (showScreen && UsesAnsi(0) && CurrentPlayer().AnsiOK2) ShowTextSection("PORTONE.ANS", 0, 0);
    for (;;) {
        // The report is shown again on every pass, so ? and unknown commands need no case of their
        // own: they fall to the default and the list comes back.
        ShowEquipmentPortReport();
        TextOut.Printf("\x1b[0;35mWhich item do you wish to buy? \x1b[1;33m(A,B,C,Q,?) \x1b[0;35m");
        char command[8];
        InputSectorOrCommand(command);
        switch (command[0]) {
        case 'A': BuyHolds(); break;
        case 'B': BuyUnits(false, fighterPrice); break;
        case 'C': BuyUnits(true, shieldPrice); break;
        case 'Q': return;
        default: break;
        }
    }
}
