// towntest.cpp - traders docked at the StarDock and the town's fixtures for the town tests.
#include "tests/town/towntest.h"

#include <cstdio>
#include <cstring>

#include "engine/btrieve.h"
#include "engine/channel.h"
#include "engine/config.h"

// Puts callers into the state the town tests start from and loads the data they need. StartWith
// stores the players and starts the module, after which Docked can bring one of them in and land
// him. The screen is cleared after landing, so tests see only what their own keys print.
int TownTest::Docked(const std::string &userid) {
    int ch = TraderAt(userid, Cfg.StarDockSector);
    Live(ch).AnsiOK2 = 0;
    std::string t = Keys(ch, "PS");
    EXPECT_TRUE(Has(t, DockPrompt)) << t;
    Host().clear(ch);
    return ch;
}

void TownTest::StartWith(const std::vector<TraderSpec> &traders) {
    uint16_t n = 1;
    for (const TraderSpec &t : traders) PutTrader(n++, t);
    Start();
}

std::string TownTest::KeysUntil(int ch, const std::string &keys, const std::string &until) {
    std::string t = Keys(ch, keys);
    // The limit of 200 runs keeps a text that never comes from hanging the test; the check below
    // then fails and prints what was seen.
    for (int i = 0; i < 200 && !Has(t, until); ++i) {
        Host().run();
        t += Host().take(ch);
    }
    EXPECT_TRUE(Has(t, until)) << t;
    return t;
}

void TownTest::SetRumours(const std::vector<Rumour> &rumours) {
    RumourRecord rec;
    while (RumourFile.QueryFirst(0) && RumourFile.GetCurrent(&rec, 0)) ASSERT_EQ(RumourFile.Delete(), 1);
    for (const Rumour &r : rumours) {
        // Clears what the last record left behind the shorter strings.
        std::memset(&rec, 0, sizeof rec);
        std::snprintf(rec.Subject, sizeof rec.Subject, "%s", r.subject.c_str());
        rec.Price = r.price;
        rec.Class = r.klass;
        rec.Weight = r.weight;
        std::snprintf(rec.Line1, sizeof rec.Line1, "%s", r.line1.c_str());
        std::snprintf(rec.Line2, sizeof rec.Line2, "%s", r.line2.c_str());
        ASSERT_EQ(RumourFile.Insert(&rec), 1);
    }
}
