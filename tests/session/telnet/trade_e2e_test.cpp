// trade_e2e_test.cpp - the main road over a real telnet connection on 127.0.0.1: a new caller
// makes a trader, warps to a neighbouring sector, flies by autopilot to a trading port, docks and
// buys a cargo, haggling through; quits, calls again and finds his credits and cargo as he left
// them.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "engine/configrec.h"
#include "engine/records.h"
#include "tests/support/telnet.h"
#include "tests/support/records.h"
#include "tests/support/support.h"

namespace {

constexpr uint16_t FirstTradingPort = 5;   // the world builder's ports 1..4 are the special ones

// The number in front of `tail` in the last stretch of `text` that ends with it ("9,850" of
// "... 9,850 credits"), commas dropped; -1 when there is none.
long NumberBefore(const std::string &text, const std::string &tail)
{
    size_t end = text.rfind(tail);
    if (end == std::string::npos) return -1;
    size_t start = end;
    while (start > 0 && (std::isdigit(static_cast<unsigned char>(text[start - 1])) || text[start - 1] == ',')) --start;
    std::string digits;
    for (size_t k = start; k < end; ++k)
        if (text[k] != ',') digits += text[k];
    return digits.empty() ? -1 : std::stol(digits);
}

// What a caller saw at the end of a trade: his credits and free holds.
struct Hold {
    long credits = -1;
    long freeHolds = -1;
};

// Docks at the port of the sector with P and T, and answers every product the port sells: buys
// `buy` units of the first (0: none), haggling: the first offer is 97% of the port's, then the
// port's own offer is taken. (The port sells at 2% or more above its limit price and walks away
// only below 92% of it; its next offer, nearer the limit, is never below the one refused, so the
// deal is always made.) Returns what the trade left and, in `product`, the first product offered;
// `cargoSeen` gets the holds' amount of it as the port's question showed it before the deal.
Hold TradeAtPort(Terminal &t, int buy, std::string *product, long *cargoSeen)
{
    Hold left;
    t.Send("P");
    EXPECT_TRUE(t.Expect("Enter your choice [T]? "));
    t.Send("T");
    EXPECT_TRUE(t.Expect("One turn deducted"));
    bool first = true;
    int offers = 0;
    for (;;) {
        std::string before;
        int k = t.ExpectAny({"do you want to buy [", "do you want to sell [", "Your offer [", "(?=Help)? : "}, &before);
        if (k == 0 || k == 1) {
            if (first && k == 0) {
                size_t of = before.rfind("holds of ");
                *product = of == std::string::npos ? "" : before.substr(of + 9, before.size() - of - 10);
                *cargoSeen = NumberBefore(before, " in your holds.");
            }
            t.Line(first && k == 0 && buy > 0 ? std::to_string(buy) : "0");
            if (k == 0) first = false;
            offers = 0;
        } else if (k == 2) {
            std::string asked;
            EXPECT_TRUE(t.Expect("] ? ", &asked));
            long price = NumberBefore(asked, "");
            t.Line(offers++ == 0 && price > 0 ? std::to_string(price * 97 / 100) : "");
        } else {
            EXPECT_EQ(k, 3) << "no main prompt after the trade";
            left.credits = NumberBefore(before, " credits and ");
            left.freeHolds = NumberBefore(before, " empty cargo holds.");
            return left;
        }
    }
}

TEST(MainRoadOverTelnet, ANewTraderWarpsFliesToAPortTradesQuitsAndFindsHisCargoAgain)
{
    // A world of a fixed seed, without the move delay.
    std::string dir = NewWorld("--sectors 100 --seed 3 --users 20 --ships 40", NoMoveDelay);
    Config cfg = ReadConfigFile(dir);
    std::vector<SectorRecord> sectors = SectorsOf(dir, cfg.Sectors);

    // The neighbour of sector 1, and from there the nearest trading port at least two hops on
    // that sells something, no shortest course to which passes the Ferrengi's home base.
    uint16_t next = sectors[0].Warp[0];
    ASSERT_NE(next, 0);
    std::vector<int> fromNext = HopsFrom(sectors, next);
    uint16_t port = 0;
    for (uint16_t s = 1; s <= cfg.Sectors; ++s) {
        const SectorRecord &rec = sectors[s - 1u];
        if (rec.PortID < FirstTradingPort || fromNext[s] < 2) continue;
        if (port != 0 && fromNext[s] >= fromNext[port]) continue;
        PortRecord p = ReadStored<PortRecord>(dir + "/QRNZVPOR.DAT", static_cast<uint16_t>(rec.PortID));
        bool sells = p.OreVary > 0 || p.OrgVary > 0 || p.EquVary > 0;
        std::vector<int> toPort = HopsFrom(sectors, s);   // the warps are two-way
        uint16_t home = cfg.FerrHomeBase;
        bool pastHome = home != 0 && fromNext[home] >= 0 && fromNext[home] + toPort[home] == fromNext[s];
        if (sells && p.DaysTilComplete == 0 && !pastHome) port = s;
    }
    ASSERT_NE(port, 0) << "no trading port within reach";

    GameHost host;
    ASSERT_TRUE(host.Start(dir, 2));
    std::string product;
    long cargoBefore = -1;
    Hold left;
    {
        Terminal alice;
        NewCallerInTheGame(alice, host, "alice", "Voyager");

        // A warp to the neighbouring sector.
        alice.Line(std::to_string(next));
        ASSERT_TRUE(alice.Expect("]:[" + std::to_string(next) + "] (?=Help)? : "));

        // The autopilot, express, to the port.
        alice.Line(std::to_string(port));
        ASSERT_TRUE(alice.Expect("Computing shortest path..."));
        ASSERT_TRUE(alice.Expect("Engage the Autopilot? (Y/N/Single step/Express) [Y] "));
        alice.Send("E");
        ASSERT_TRUE(alice.Expect("Arriving sector: " + std::to_string(port) + "  Autopilot disengaging"));
        ASSERT_TRUE(alice.Expect("]:[" + std::to_string(port) + "] (?=Help)? : "));

        // Five units of the first product the port sells, at its first offer.
        left = TradeAtPort(alice, 5, &product, &cargoBefore);
        ASSERT_FALSE(product.empty());
        EXPECT_EQ(cargoBefore, 0);
        EXPECT_EQ(left.freeHolds, 20 - 5);
        EXPECT_GT(left.credits, 0);
        EXPECT_LT(left.credits, 10000);   // the five units were paid for

        QuitAndLogOff(alice);
    }

    // He calls again: the same sector, and the port sees his credits and the five units.
    Terminal again;
    ASSERT_TRUE(again.Open(host.Port()));
    LogOn(again, "alice");
    ToFrontMenu(again);
    again.Line("T");
    ASSERT_TRUE(again.Expect("Show today's log?"));
    again.Send("N");
    for (int i = 0; i < 4 && again.ExpectAny({"[Pause]", "(?=Help)? : "}) == 0; ++i) again.Send("\r");
    again.Line("");   // the prompt again, with its sector
    ASSERT_TRUE(again.Expect("]:[" + std::to_string(port) + "] (?=Help)? : "));

    std::string productAgain;
    long cargoAgain = -1;
    Hold now = TradeAtPort(again, 0, &productAgain, &cargoAgain);
    EXPECT_EQ(productAgain, product);
    EXPECT_EQ(cargoAgain, 5);
    EXPECT_EQ(now.credits, left.credits);
    EXPECT_EQ(now.freeHolds, left.freeHolds);
    QuitAndLogOff(again);
    EXPECT_EQ(host.Stop(), 0);
}

}  // namespace
