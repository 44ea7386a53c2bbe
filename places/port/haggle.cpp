// haggle.cpp - haggling over one product: the port's limit price, its offers and replies, the
// player's counter-offers, and the deal settled in the live records and the port record.
#include <algorithm>
#include <cmath>

#include "engine/access.h"
#include "engine/cargo.h"
#include "engine/msgfile.h"
#include "engine/online/session.h"
#include "engine/ownership.h"
#include "engine/prompts.h"
#include "engine/random.h"
#include "engine/ranks.h"
#include "engine/regen.h"
#include "engine/tables.h"
#include "engine/textfmt.h"
#include "host/htime.h"
#include "places/port/trading.h"

namespace {

// A reply list with its length. The length must match the array, since PortReply draws an index
// below it and nothing else bounds the access.
struct ReplyTable {
    int rows;
    const char *const *text;
};

const char *const PortBuysReplies[] = {
    "\x1b[0;35mAgreed! We'll purchase them!",
    "\x1b[0;35mDone, we'll take the lot.",
    "\x1b[0;35mYou drive a hard bargain, but we'll take them.",
    "\x1b[0;35mYou are a rogue! We'll take them anyway.",
    "\x1b[0;35mIf only more honest traders would port here, we'll take them though.",
    "\x1b[0;35mYou are robbing me, but we'll buy them anyway.",
    "\x1b[0;35mOh well, maybe I can sell these to some other fool, we'll take them.",
    "\x1b[0;35mYou insult my intelligence, but we'll buy them anyway.",
    "\x1b[0;35mFINE, we'll take them, just leave!",
    "\x1b[0;35mVery well, we'll buy them.",
};

const char *const PortSellsReplies[] = {
    "\x1b[0;32mI PAID more than that!  But we'll sell them to you anyway.",
    "\x1b[0;32mYou are a shrewd trader, they're all yours.",
    "\x1b[0;32mAgreed, and a pleasure doing business with you!",
    "\x1b[0;32mI could have twice that much in the Androcan Empire, but they're yours.",
    "\x1b[0;32mYou will put me out of business, I'll take your offer.",
    "\x1b[0;32mCheapskate.  Here, take them and leave me alone.",
    "\x1b[0;32m(Sigh) Very well, pay up and take them away.",
    "\x1b[0;32mSOLD!  Come back anytime!",
    "\x1b[0;32mI hate haggling, they're all yours.",
    "\x1b[0;32mVery well, we'll take that offer.",
};

const char *const UnrealReplies[] = {
    "\x1b[1;36mWhat do you take me for, a fool?  Make a real offer!",
    "\x1b[1;36mMy patience grows short with you.",
    "\x1b[1;36mWHAT?!@!? you must be crazy!",
    "\x1b[1;36mSo, you think I'm as stupid as you look? Make a real offer.",
    "\x1b[1;36mI have much better things to do than waste my time.  Try again.",
    "\x1b[1;36mGet real ion-brain, make me a real offer.",
    "\x1b[1;36mMake a real offer or get the h*ll out of here!",
    "\x1b[1;36mHA! HA, ha hahahhah hehehe hhhohhohohohh!  You choke me up!",
    "\x1b[1;36mQuit playing around, you're wasting my time!",
    "\x1b[1;36mThis is the big leagues Jr.  Make a real offer.",
};

const char *const SellerLeftReplies[] = {
    "\x1b[1;33mHA!  You think me a fool?  That's insane!  Get out of here!",
    "\x1b[1;33mGet lost creep, that junk isn't worth half that much!",
    "\x1b[1;33mI think you'd better leave if you value your life!",
    "\x1b[1;33mSwine, go peddle your wares somewhere else, you make me sick.",
    "\x1b[1;33mI see you are as stupid as you look, get lost...",
    "\x1b[1;33mYour ship's not even worth that much!  Get out of here.",
};

const char *const BuyerLeftReplies[] = {
    "\x1b[1;33mThese are not free!  Get lost...",
    "\x1b[1;33mThief!  I will not do business with you.",
    "\x1b[1;33mHA!  You crack me up.  Now get lost.",
    "\x1b[1;33mWhen you want to make me a real offer, drop back by.",
    "\x1b[1;33mHow have you survived this long?  Get lost, I'm not interested.",
    "\x1b[1;33mI don't get paid enough to deal with your type.  Go away.",
};

// PortReply's argument is the position here: 0 and 1 close a deal in SettleTrade, 2 rejects an
// offer, 3 and 4 end the talks. Reordering the rows would change what those callers say.
const ReplyTable Replies[PortReplyTables] = {
    {10, PortBuysReplies}, {10, PortSellsReplies}, {10, UnrealReplies}, {6, SellerLeftReplies}, {6, BuyerLeftReplies},
};

}  // namespace

void PortReply(int table) {
    if (table < 0 || table >= PortReplyTables) return;
    TextOut.Printf("%s\r", Replies[table].text[RandMod(Replies[table].rows)]);
}

// Credits per unit in the player's favour: HaggleProduct adds the result when the port buys and
// subtracts it when the port sells. Results run from -10 on a Monday to 8 on a special Saturday. A
// special also prints its line here, so a second call in the same haggle could announce it twice
// or draw another value.
int WeekdayPriceModifier() {
    switch (static_cast<uint16_t>(cofdat(today())) % 7) {
    case 0: return -3;  // Tuesday
    case 1: {           // Wednesday
        int a = RandMod(2);
        if (RandMod(10) == 0) {
            TextOut.Printf("\x1b[0;32mWe're having a \"hump day\" special!\r");
            return RandMod(5) + 1;
        }
        return a;
    }
    case 2: return -1;                 // Thursday
    case 3: return RandMod(2) + 1;     // Friday
    case 4: {                          // Saturday
        int a = RandMod(4) + 1;
        if (RandMod(10) == 0) {
            TextOut.Printf("\x1b[0;32mYou're in luck, we're having a weekend special!\r");
            return RandMod(8) + 1;
        }
        return a;
    }
    case 5: return RandMod(3);         // Sunday
    default: return -(RandMod(6) + 5); // Monday
    }
}

// Returns 0 when there is nothing that can be traded and 1 otherwise, whether the player declined,
// the talks failed or the deal was settled. The unit price s stays hidden behind the port's offers
// and moves with each refused counter-offer.
int HaggleProduct(PortRecord *port, int product, int mode) {
    PlayerRecord &me = CurrentPlayer();
    const int32_t stock = PortStock(product, *port);
    // A production of 0 is shown to the sysop by the port report, which puts a rate in its place;
    // the price never divides by less than 1.
    const int32_t prod = std::max<int32_t>(PortProdOf(*port, product), 1);
    const int32_t vary = PortVaryOf(*port, product);
    // Stock measured in days of production shifts the base price by the port's vary in
    // thousandths. With base 40, stock 1,000 and production 200, a vary of 20 gives 0.9 * 40 + 0.5
    // = 36.5, and -20 gives 44.5.
    double s = (1 - vary * static_cast<double>(stock) / prod * 0.001) * ProductBasePrice(product) + 0.5;

    int32_t largest;
    if (mode == PortBuys) {
        largest = std::min(stock, TradeStockOnHand(product));
    } else {
        largest = std::min<int32_t>(stock, FreeHolds(CurrentShip()));
        // If the credits don't cover the full load at this price, the maximum is 80 percent of
        // what they do cover: 1,000 credits at 50 give 16, not 20. That leaves a margin for a
        // final price above s.
        if (largest * s > me.Credits) largest = static_cast<int32_t>(me.Credits / s * 0.8);
    }
    if (largest < 1) return 0;
    const int32_t quantity = AskTradeQuantity(stock, mode, largest, product);
    if (quantity == 0) return 1;
    TextOut.Printf("\x1b[1;36mAgreed, \x1b[1;33m%d\x1b[1;36m units.\r", quantity);

    const int rounds = RandMod(6) + 2;
    const int e = std::min(me.Experience / 100, 10);
    const int d = WeekdayPriceModifier();
    if (mode == PortBuys) {
        s = s + d + e;
    } else {
        // A good day lowers the price here. The loop then lifts it by ones to at least 4, so 1.5
        // becomes 4.5 and the price cannot be zero or negative.
        s = s - (d - e);
        while (s < 4) s += 1;
    }
    // Drawn once, from -3 to 3, so the port's offers keep the same tilt through the whole haggle.
    const int j = RandMod(7) - 3;

    double previous = 0;   // the player's last offer, 0 none
    bool unreal = false, accepted = false, over = false;
    double p = 0;
    for (int i = 1;;) {
        TextOut.Printf("\r");
        if (i == rounds)
            TextOut.Printf("\x1b[0;32mOur final offer is \x1b[1;33m");
        else
            TextOut.Printf("\x1b[0;32mWe'll %s them for \x1b[1;33m", mode == PortBuys ? "buy" : "sell");
        // The offer shown leans the port's way by its vary: 100 units at 40 with vary 30 and j -2
        // are offered at 1.028 * 4,000 = 4,112, though a bid of 4,000 would be accepted.
        const double offer = std::floor(((vary + j) * 0.001 + 1) * (quantity * s) + 0.5);
        TextOut.Printf("%s\x1b[0;32m credits.\r", CreditsText(offer));

        for (bool valid = false; !valid;) {
            valid = true;
            TextOut.Printf("\x1b[0;35mYour offer [\x1b[1;33m%s\x1b[0;35m] ? ", CreditsText(offer));
            double typed = 0;
            // With no number read, the port's own offer stands as the answer, except that a price
            // the player cannot pay becomes 0 and ends the talks.
            if (InputDouble(&typed))
                p = typed;
            else
                p = mode == PortSells && offer > me.Credits ? 0 : offer;
            if (p < 0) p = 0;
            const double worth = quantity * s;
            // Offers may stay or move toward the port: after bidding 1,000 a buyer can't go down
            // to 990, and a seller who asked 1,000 can't go up to 1,010.
            if (previous != 0 && ((mode == PortSells && p < previous) || (mode == PortBuys && p > previous))) {
                TextOut.Printf("\r");
                PortReply(2);
                unreal = true;
                valid = false;
            }
            // An offer outside two thirds to one and a half times the hidden worth is asked for
            // again and costs no round; for a worth of 3,000 that is below 2,000 or above 4,500.
            if (valid && p != 0 && (p < worth * 2 / 3 || p > worth * 1.5)) {
                TextOut.Printf("\r");
                PortReply(2);
                unreal = true;
                valid = false;
            }
            if (mode == PortSells && p > me.Credits && valid) {
                TextOut.Printf("\x1b[0;32m  You only have \x1b[1;33m%s\x1b[0;32m credits!\r", CreditsText(me.Credits));
                valid = false;
            }
            if (p == 0) {
                over = true;
                break;
            }
            if (!unreal) previous = p;
        }

        const double worth = quantity * s;
        // The test is against the hidden worth, not the offer shown. A 0 while the port buys
        // passes it, so the goods are handed over for nothing; a 0 while it sells fails.
        accepted = mode == PortSells ? p >= worth : p <= worth;
        if (accepted) break;
        // The port's tolerance narrows with the round number. With vary 30 and worth 4,000, a
        // buyer's bid below 3,520 ends the talks in round 1, and one below 3,760 does in round 2.
        const double walkAway = std::floor(worth * (1 - vary * 0.004 / i) + 0.5);
        if ((mode == PortBuys && p > walkAway) || (mode == PortSells && p < walkAway)) {
            TextOut.Printf("\r");
            if (p != 0) PortReply(mode == PortBuys ? 3 : 4);
            previous = 0;
            over = true;
        }
        // A refused offer pulls the price three tenths of the way to the player's: from 40, a bid
        // of 36 a unit makes it 38.8, the basis of the next round.
        s = 0.3 * p / quantity + 0.7 * s;
        if (++i > rounds) {
            TextOut.Printf("\x1b[1;5;31mWe're not interested.\x1b[0m\r");
            break;
        }
        if (over) break;
    }
    if (accepted) SettleTrade(p, mode, quantity, product, quantity * s, port);
    if (p == 0)
        TextOut.Printf(mode == PortSells ? "\x1b[1;37;44mNothing in this universe is free, my friend.\x1b[0m\r"
                                         : "\x1b[1;37;44mThank you very much!\x1b[0m\r");
    return 1;
}

void SettleTrade(double price, int mode, int32_t quantity, int product, double value, PortRecord *port) {
    PlayerRecord &me = CurrentPlayer();
    double ratio;
    if (mode == PortBuys) {
        // The goods come off first, and a failure returns before credits, port or records are
        // touched.
        if (!AddTradeStock(product, -quantity)) {
            TextOut.Printf("\x1b[1;5;31mHey!  Those aren't there any more!  Aborting trade...\r");
            return;
        }
        // A buying port's stock is the amount it still wants, so it falls here just as a selling
        // port's does.
        AddPortStock(product, -quantity, *port);
        PortReply(0);
        me.Credits += price;
        // Only half of what the port pays out comes off its funds, and never below 0, while a sale
        // adds the full price.
        port->Profit -= price * 0.5;
        if (port->Profit < 0) port->Profit = 0;
        SavePort(port);
        SaveTraderRecords();
        // Percent of the best price, at most 100 for a deal HaggleProduct accepted. Selling at
        // 3,940 against a value of 4,000 gives 98.5.
        ratio = price / value * 100;
    } else {
        PortReply(1);
        me.Credits -= price;
        AddTradeStock(product, quantity);
        AddPortStock(product, -quantity, *port);
        port->Profit += price;
        SavePort(port);
        SaveTraderRecords();
        ratio = value / price * 100;
    }
    if (CurrentShip().PsyProbe > 0)
        TextOut.Printf("\x1b[0;33m<P-Probe estimates your offer was \x1b[1;33m%2.2f\x1b[0;33m%% of best price>\r", ratio);
    // This follows the probe's report, so a small deal still shows its figure but earns no
    // experience.
    if (value < 500) ratio = 0;
    // Flooring makes each case a band: 98.5 earns 1 point and 99.9 earns 2, while 5 needs the full
    // value.
    switch (static_cast<int>(std::floor(ratio))) {
    case 98:
        TextOut.Printf("\x1b[0;32mFor your good trading ");
        AddExperience(me.GameID, 1, 1);
        break;
    case 99:
        TextOut.Printf("\x1b[0;32mFor your great trading ");
        AddExperience(me.GameID, 2, 1);
        break;
    case 100:
        TextOut.Printf("\x1b[0;32mFor your excellent trading ");
        AddExperience(me.GameID, 5, 1);
        break;
    default: break;
    }
    TrimCargoToHolds();
}
