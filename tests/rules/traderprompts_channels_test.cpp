// traderprompts_channels_test.cpp - the trader-name prompt, the avoided-sector list and the fine
// for being caught at a port, typed at a real channel.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/channel.h"
#include "engine/config.h"
#include "engine/gamerules.h"
#include "engine/msgfile.h"
#include "tests/rules/rulestest.h"

namespace {

// Runs interactive prompts on a channel and compares what the terminal shows, down to echoes and
// returns, and what the answers change in the live record. StartOn leaves a prompt waiting, keys
// supplies the answers, and take or text gives the output, so a test clears the screen first when
// only later output matters. RunOn serves the calls that ask nothing, such as an empty avoid list
// or the port fine.
bool Has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

class TraderPrompts : public testing::Test, public RulesTest {
protected:
    // 9999 stands until the prompt returns, so an unanswered prompt cannot pass for 0, which means
    // nobody.
    uint16_t chosen = 9999;
    // Starts the prompt on the channel; the answer lands in `chosen`.
    void Ask(int ch) {
        // StartOn returns while the prompt is still waiting, so the test types the answer next.
        // The number in brackets appears once the prompt has ended.
        StartOn(ch, [this] {
            chosen = AskTraderName();
            TextOut.Printf("[%u]", static_cast<unsigned>(chosen));
        });
    }
};

TEST_F(TraderPrompts, APartialNameOffersEveryMatchInNameOrderUntilOneIsTaken) {
    MakeTrader(3, "Zed");
    MakeTrader(4, "Alvin");
    MakeTrader(5, "albert");
    MakeTrader(6, "Bob");
    // Alan, albert and Alvin are players 7, 5 and 4, so the questions follow the names without
    // regard to case, not the player numbers.
    MakeTrader(7, "Alan");
    int z = Play("zed", 3);
    Ask(z);
    EXPECT_TRUE(Has(h.text(z), "Which Trader ? (Full or Partial Name) - ")) << h.text(z);
    h.clear(z);
    h.keys(z, "al\r");
    EXPECT_EQ(h.take(z), "AL\rDo you mean ALAN? ");
    h.keys(z, "N");
    EXPECT_EQ(h.take(z), "No\rDo you mean ALBERT? ");
    h.keys(z, "\r");                    // Enter is No
    EXPECT_EQ(h.take(z), "No\rDo you mean ALVIN? ");
    h.keys(z, "Y");
    EXPECT_EQ(h.take(z), "Yes\r[4]<done>");
    EXPECT_EQ(chosen, 4);
}

TEST_F(TraderPrompts, RefusingEveryMatchGivesNobodySilently) {
    MakeTrader(3, "Zed");
    MakeTrader(4, "Alvin");
    int z = Play("zed", 3);
    Ask(z);
    h.clear(z);
    h.keys(z, "ALV\r");
    h.keys(z, "N");
    EXPECT_EQ(h.take(z), "ALV\rDo you mean ALVIN? No\r[0]<done>");
}

TEST_F(TraderPrompts, AnUnknownOrEmptyNameIsRefused) {
    MakeTrader(3, "Zed");
    MakeTrader(4, "Alvin");
    int z = Play("zed", 3);
    Ask(z);
    h.clear(z);
    h.keys(z, "Q\r");
    EXPECT_EQ(h.take(z), "Q\rUnknown Trader!\r[0]<done>");
    Ask(z);
    h.clear(z);
    // An empty name is treated as unknown; it does not match every trader.
    h.keys(z, "\r");
    EXPECT_EQ(h.take(z), "\rUnknown Trader!\r[0]<done>");
}

class Avoids : public TraderPrompts {
protected:
    int Avoider(std::initializer_list<int> sectors) {
        MakeTrader(3, "Zed");
        int z = Play("zed", 3);
        // The bits go into the live copy, so this has to follow Play, which loads the record.
        // Sector s is bit (s - 1) % 8 of byte (s - 1) / 8: sector 9 is bit 0 of byte 1.
        for (int s : sectors) pUsers[z]->Player.Avoided[(s - 1) / 8] |= static_cast<uint8_t>(1 << ((s - 1) % 8));
        return z;
    }
    static bool Avoided(const PlayerRecord &p, int s) { return p.Avoided[(s - 1) / 8] & (1 << ((s - 1) % 8)); }
};

TEST_F(Avoids, NoneAvoided) {
    int z = Avoider({});
    EXPECT_EQ(RunOn(z, [] { ShowAvoidedSectors(); }),
              "<Scanning for Hazardous Sectors you have marked to Avoid>\r\r"
              "No Sectors are currently being avoided.\r\r<done>");
}

TEST_F(Avoids, SevenToALineAndLeftAsTheyAre) {
    // Eight sectors force a second line, as seven columns of ten characters fill the first.
    int z = Avoider({2, 3, 5, 8, 13, 21, 34, 40});
    // The list ends in a question, so StartOn is needed: RunOn would go on cycling for a "<done>"
    // that waits for the answer.
    StartOn(z, [] { ShowAvoidedSectors(); });
    std::string seen = h.take(z);
    EXPECT_TRUE(Has(seen, "2         3         5         8         13        21        34        \r"
                          "40        \r\rDo you wish to clear some avoids? (Y/N) [N] ")) << seen;
    h.keys(z, "N");
    EXPECT_EQ(h.take(z), "No\r\r\r<done>");
    EXPECT_TRUE(Avoided(pUsers[z]->Player, 40));
}

TEST_F(Avoids, ClearingAll) {
    int z = Avoider({4, 9});
    StartOn(z, [] { ShowAvoidedSectors(); });
    h.clear(z);
    h.keys(z, "Y");
    EXPECT_EQ(h.take(z), "Yes\rDo you wish to clear ALL avoids? (Y/N) [N] ");
    h.keys(z, "Y");
    EXPECT_EQ(h.take(z), "Yes\rAvoided sectors Cleared.\r\r\r<done>");
    EXPECT_FALSE(Avoided(pUsers[z]->Player, 4));
    EXPECT_FALSE(Avoided(pUsers[z]->Player, 9));
}

TEST_F(Avoids, ClearingOneAndRefusingWhatIsNoSector) {
    int z = Avoider({4, 9});
    StartOn(z, [] { ShowAvoidedSectors(); });
    h.keys(z, "Y");
    h.keys(z, "N");
    h.clear(z);
    h.keys(z, "9\r");
    EXPECT_EQ(h.take(z), "9\r9 has been cleared and will be used in future plots.\r\r\r<done>");
    EXPECT_TRUE(Avoided(pUsers[z]->Player, 4));
    EXPECT_FALSE(Avoided(pUsers[z]->Player, 9));
    // 41 is one above the world's 40 sectors, and the last two inputs hold no number. Sector 4
    // must stay avoided through the loop, as an empty list would ask nothing.
    for (const char *bad : {"41\r", "0\r", "x\r", "\r"}) {
        StartOn(z, [] { ShowAvoidedSectors(); });
        h.keys(z, "Y");
        h.keys(z, "N");
        h.clear(z);
        h.keys(z, bad);
        EXPECT_TRUE(Has(h.take(z), "Invalid sector number\r\r\r<done>")) << bad;
    }
    EXPECT_TRUE(Avoided(pUsers[z]->Player, 4));
}

class Busted : public TraderPrompts {};

TEST_F(Busted, TheFineTakesHoldsAlignmentATenthOfTheExperienceAndAllCargo) {
    PlayerRecord p = MakeTrader(3, "Zed");
    p.Experience = 1000;
    p.Alignment = 50;
    PutPlayer(p);
    int z = Play("zed", 3);
    ShipRecord &ship = pUsers[z]->Ship;
    ship.Holds = 20;
    ship.OreInv = 5;
    ship.OrgInv = 4;
    ship.EquInv = 3;
    ship.ColInv = 2;
    // The fine of 2000 takes 2 holds and 2 points of alignment, one for each full 1000, leaving 18
    // and 48. The 14 units of cargo would still fit into 18 holds, yet all are lost.
    std::string seen = RunOn(z, [] { BustedAtPort(2000); });
    EXPECT_EQ(ship.Holds, 18);
    EXPECT_EQ(ship.OreInv + ship.OrgInv + ship.EquInv + ship.ColInv, 0);
    EXPECT_EQ(pUsers[z]->Player.Alignment, 48);
    EXPECT_EQ(pUsers[z]->Player.Experience, 900);
    EXPECT_EQ(seen,
              "\a\a\aSuddenly, you're Busted!\r\r"
              "The port Guards surround you in a flash and the port Administrator is called.\r"
              "He arrives shortly and fines you 2 Cargo Holds and all your cargo for your\r"
              "audacity. \"Don't let me find you around here again\", he spits.\r\r"
              "The port droids remove the holds from your ship and send you fleeing.\r\r"
              "For getting caught Your alignment went down by 2 point(s).\r"
              "and you LOSE 100 experience point(s).\r<done>");
}

TEST_F(Busted, ASmallFineTakesOnlyTheCargo) {
    PlayerRecord p = MakeTrader(3, "Zed");
    p.Experience = 1000;
    PutPlayer(p);
    int z = Play("zed", 3);
    ShipRecord &ship = pUsers[z]->Ship;
    ship.Holds = 20;
    ship.EquInv = 3;
    // 500 is below one full 1000, so no hold goes, and neither alignment nor experience changes;
    // the cargo is lost all the same.
    std::string seen = RunOn(z, [] { BustedAtPort(500); });
    EXPECT_EQ(ship.Holds, 20);
    EXPECT_EQ(ship.EquInv, 0);
    EXPECT_EQ(pUsers[z]->Player.Experience, 1000);
    EXPECT_EQ(pUsers[z]->Player.Alignment, 0);
    EXPECT_TRUE(Has(seen, "fines you 0 Cargo Holds")) << seen;
    EXPECT_FALSE(Has(seen, "For getting caught"));
}

TEST_F(Busted, AFineAboveTheHoldsLeavesNone) {
    MakeTrader(3, "Zed");
    int z = Play("zed", 3);
    pUsers[z]->Ship.Holds = 20;
    // 45000 asks for 45 holds of the 20 he has, so they stop at 0, while alignment drops by the
    // full 45.
    std::string seen = RunOn(z, [] { BustedAtPort(45000); });
    EXPECT_EQ(pUsers[z]->Ship.Holds, 0);
    EXPECT_EQ(pUsers[z]->Player.Alignment, -45);
    EXPECT_FALSE(Has(seen, "experience"));   // below 10 experience nothing is taken
}

} // namespace
