// doors_test.cpp - logons that never hold up other callers, and the host's closed doors: growing
// delays after failed logons, the logon deadline, the caps per address, passwords with control bytes.
#include "host/server/harness.h"
#include "host/server/hasher.h"
#include "host/server/store.h"
#include "tests/host/testmod/testmod.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Plays callers against an in-process host on virtual time and judges by what their terminals show
// and when. Each fixture starts a fresh harness with the test module, waits until it is ready and
// creates alice's account before the test body runs. A channel number from connect or logon then
// addresses the later calls. Terminal text gathers until clear, so a test clears before looking
// for words already shown. Most timing checks pair tryLogon, which submits a password, with
// msUntil, which steps the clock until the answer or the next prompt appears.
bool has(const std::string &s, const std::string &part) { return s.find(part) != std::string::npos; }

bool alerted(zvh::Harness &h, const std::string &part) {
    for (const std::string &a : h.alerts())
        if (has(a, part)) return true;
    return false;
}

// Virtual milliseconds until the caller's terminal shows `text`, at most `limitMs`.
int64_t msUntil(zvh::Harness &h, int ch, const std::string &text, int64_t limitMs = 120000) {
    // The text is looked for before the clock moves, so words already on the terminal give 0.
    // Otherwise the result is a multiple of 10, and reaching limitMs looks the same as finding the
    // text at that moment.
    int64_t start = h.elapsedMs();
    while (!has(h.text(ch), text) && h.elapsedMs() - start < limitMs) h.advanceMs(10);
    return h.elapsedMs() - start;
}

// A logon from an address: the id and password typed, nothing waited for.
void tryLogon(zvh::Harness &h, int ch, const std::string &id, const std::string &pw) {
    h.type(ch, id);
    // Drops the first User-ID prompt and any earlier refusal; otherwise a later msUntil for "(or
    // NEW)" would find the old prompt and return 0.
    h.clear(ch);
    h.type(ch, pw);
}

struct SlowHasher : ::testing::Test {
    // A password check takes 100 virtual ms, which leaves a gap in which to look at the host while
    // the answer is pending.
    zvh::Harness h{{.hashDelayMs = 100}};
    void SetUp() override {
        h.start(_init__qrnzv);
        h.waitReady();
        h.createAccount("alice", {.password = "rightone"});
    }
};

TEST_F(SlowHasher, ALogonBeingCheckedDoesNotHoldUpAnotherCallersKey) {
    int bob = h.logon("bob");
    h.type(bob, "Z");
    int ch = h.connect("10.0.0.1");
    tryLogon(h, ch, "alice", "rightone");
    EXPECT_FALSE(h.loggedOn(ch));
    int64_t before = h.elapsedMs();
    h.clear(bob);
    h.type(bob, "T"); // answered on this cycle, no time passing
    EXPECT_TRUE(has(h.text(bob), "TL="));
    EXPECT_EQ(h.elapsedMs(), before);
    h.advanceMs(100);
    EXPECT_TRUE(h.loggedOn(ch));
    EXPECT_TRUE(has(h.text(ch), "Welcome, alice."));
}

TEST_F(SlowHasher, UnknownUserIdsAndWrongPasswordsAreAnsweredAlike) {
    int a = h.connect("10.0.0.1");
    tryLogon(h, a, "alice", "wrongone");
    int64_t wrongMs = msUntil(h, a, "Wrong");
    std::string wrong = h.text(a);
    int64_t wrongPromptMs = msUntil(h, a, "(or NEW)");
    // A second address, so that the delay earned by the first failure cannot lengthen this one's.
    int b = h.connect("10.0.0.2");
    tryLogon(h, b, "nobody", "wrongone");
    int64_t unknownMs = msUntil(h, b, "Wrong");
    // The texts can be equal although the ids differ, because tryLogon cleared the terminal after
    // the id was typed.
    EXPECT_EQ(wrong, h.text(b));
    EXPECT_EQ(msUntil(h, b, "(or NEW)"), wrongPromptMs);
    EXPECT_EQ(wrongMs, unknownMs);
    EXPECT_EQ(wrongMs, 100);
}

TEST_F(SlowHasher, LinesTypedWhileTheAnswerIsAwaitedWaitForIt) {
    int ch = h.connect("10.0.0.1");
    h.type(ch, "alice");
    // Both lines arrive in one piece: the first starts the check, and Z must be kept until it
    // ends, or the caller would not be in the module after 100 ms.
    h.send(ch, "rightone\rZ\r");
    h.run();
    EXPECT_FALSE(h.loggedOn(ch));
    h.advanceMs(100);
    EXPECT_TRUE(h.inModule(ch));
}

TEST_F(SlowHasher, ASignUpHashesOffTheHostsThread) {
    int other = h.logon("bob");
    int ch = h.connect("10.0.0.1");
    for (const char *line : {"NEW", "Carol", "good pass", "good pass"}) h.type(ch, line);
    EXPECT_FALSE(has(h.text(ch), "ANSI"));
    // Bob's own logon may have shown his name; after this only the answer to W can.
    h.clear(other);
    h.type(other, "W");
    EXPECT_TRUE(has(h.text(other), "bob"));
    h.advanceMs(100);
    EXPECT_TRUE(has(h.text(ch), "ANSI colour"));
    h.type(ch, "Y");
    EXPECT_TRUE(h.loggedOn(ch));
}

struct Doors : ::testing::Test {
    zvh::Harness h{{.channels = 8, .logonDeadlineSec = 60, .maxPerAddress = 2, .signupsPerHour = 1}};
    void SetUp() override {
        h.start(_init__qrnzv);
        h.waitReady();
        h.createAccount("alice", {.password = "rightone"});
    }
};

TEST_F(Doors, TheDelayAfterAFailedLogonGrowsPerAddressAndCostsOnlyTheGuesser) {
    int bystander = h.logon("bob");
    h.type(bystander, "Z");
    int64_t last = 0;
    for (int call = 0; call < 3; ++call) {
        int ch = h.connect("10.0.0.9");
        // Two guesses a call fit the 60 s logon deadline even late on: with waits doubling from
        // 1000 ms, the third call takes 16 + 32 = 48 s, and its last wait just meets the 32000
        // checked below.
        for (int i = 0; i < 2; ++i) {
            // The ids alternate, so each gets three failures while the address gets six; a wait
            // that grows on every guess must follow the address.
            tryLogon(h, ch, i ? "carol" : "alice", "guess" + std::to_string(call * 2 + i));
            // This fixture sets no hash delay, so the refusal is there as soon as the password is
            // typed; only the next prompt is held back.
            ASSERT_TRUE(has(h.text(ch), "Wrong User-ID or password."));
            // Meanwhile the other caller is answered at once.
            h.clear(bystander);
            h.type(bystander, "T");
            EXPECT_TRUE(has(h.text(bystander), "TL="));
            int64_t waited = msUntil(h, ch, "(or NEW)");
            EXPECT_GT(waited, last);
            last = waited;
        }
        // The next call comes from the same address, and its first wait must still exceed the last
        // one here: hanging up does not reset the count.
        h.hangup(ch);
    }
    EXPECT_GE(last, 32000);
    // A caller from elsewhere on another account is not slowed.
    int other = h.connect("10.0.0.10");
    h.createAccount("dave", {.password = "daves pw"});
    tryLogon(h, other, "dave", "wrong pw");
    EXPECT_LE(msUntil(h, other, "(or NEW)"), 1000);
}

TEST_F(Doors, TheDelayGrowsPerAccountFromAnyAddress) {
    int64_t last = 0;
    for (int i = 0; i < 3; ++i) {
        // A new address each time leaves the repeated id as the only thing the failures share.
        int ch = h.connect("10.1.0." + std::to_string(i));
        tryLogon(h, ch, "ALICE", "guess");
        int64_t waited = msUntil(h, ch, "(or NEW)");
        EXPECT_GT(waited, last);
        last = waited;
        h.hangup(ch);
    }
}

TEST_F(Doors, TheAuditLineNamesThePeerAddressNotTheTypedUserId) {
    int ch = h.connect("192.0.2.7");
    tryLogon(h, ch, "alice' OR 1=1", "guess");
    EXPECT_TRUE(alerted(h, "failed logon on channel " + std::to_string(ch) + " from 192.0.2.7"));
    EXPECT_FALSE(alerted(h, "OR 1=1"));
}

TEST_F(Doors, ACallerWhoDoesNotLogOnInTimeIsCutOffWhateverHeSends) {
    int ch = h.connect("10.0.0.1");
    for (int i = 0; i < 11; ++i) {
        h.keys(ch, "\b");
        h.advance(5);
    }
    EXPECT_TRUE(h.connected(ch));
    // Eleven rounds of 5 s made 55 s, inside the 60 s deadline; this makes 65 s. The backspaces
    // did not push it back.
    h.advance(10);
    EXPECT_FALSE(h.connected(ch));
    EXPECT_TRUE(has(h.text(ch), "No logon in time."));
    int ok = h.connect("10.0.0.1");
    tryLogon(h, ok, "alice", "rightone");
    h.advance(120);
    EXPECT_TRUE(h.connected(ok)); // logged on: the deadline is over for him
}

TEST_F(Doors, ConnectionsFromOneAddressAreCapped) {
    EXPECT_GE(h.connect("10.0.0.1"), 0);
    EXPECT_GE(h.connect("10.0.0.1"), 0);
    // Only two of the eight channels are taken, so the refusal comes from the cap of 2 and not
    // from a lack of lines.
    EXPECT_EQ(h.connect("10.0.0.1"), -1);
    EXPECT_GE(h.connect("10.0.0.2"), 0);
}

TEST_F(Doors, SignUpsFromOneAddressAreLimited) {
    int ch = h.connect("10.0.0.1");
    for (const char *line : {"NEW", "Carol", "good pass", "good pass", "Y"}) h.type(ch, line);
    EXPECT_TRUE(h.loggedOn(ch));
    // The first caller is still on, which the cap of two connections allows; what stops this one
    // is the single sign-up per hour.
    int again = h.connect("10.0.0.1");
    h.clear(again);
    h.type(again, "NEW");
    EXPECT_TRUE(has(h.text(again), "No more new accounts can be made from your address just now."));
    int elsewhere = h.connect("10.0.0.2");
    h.type(elsewhere, "NEW");
    EXPECT_TRUE(has(h.text(elsewhere), "Choose a User-ID"));
}

TEST_F(Doors, ANewPasswordWithControlBytesIsRefused) {
    int ch = h.connect("10.0.0.1");
    h.type(ch, "NEW");
    h.type(ch, "Carol");
    h.clear(ch);
    // The length is given because a plain literal would end at the zero byte and send only "good".
    h.type(ch, std::string("good\0pass", 9));
    EXPECT_TRUE(has(h.text(ch), "A password may not hold control characters."));
    h.type(ch, "bad\x1b[2Jpass");
    EXPECT_TRUE(has(h.text(ch), "control characters"));
    h.clear(ch);
    // The refusals left the caller at the password question, so a good one is taken without
    // starting over.
    h.type(ch, "good pass");
    EXPECT_TRUE(has(h.text(ch), "The password again"));
}

TEST_F(Doors, PagesAndMailReachOthersWithPrintableCharactersOnly) {
    int a = h.logon("alice");
    int b = h.logon("bob");
    h.clear(b);
    // The literal is split because the hex escape would otherwise swallow the 2 as a further
    // digit. Only the bytes 9b and 85 are dropped; the printable "2J" between them stays, giving
    // "hi2Jthere".
    h.type(a, "/page bob hi\x9b" "2J\x85there");
    EXPECT_TRUE(has(h.output(b), "Page from alice: hi2Jthere\r")) << h.output(b);
    // Sending mail is the module's command, so alice enters it first; bob's bare M below reads his
    // mail from the main menu.
    h.type(a, "Z");
    h.type(a, "M bob Topic\x9b" "2Jend");
    h.clear(b);
    h.type(b, "M");
    EXPECT_TRUE(has(h.output(b), "Topic: Topic2Jend\r")) << h.output(b);
    EXPECT_EQ(h.output(b).find('\x9b'), std::string::npos);
}

TEST(DummyHash, TakesTheCostOfTheStoredHashes) {
    zvhost::passwordInit();
    std::string stored = zvhost::hashPassword("a password", 2);
    // The cost passed here is 0, unlike the stored hash's 2, so matching parameters can only have
    // come from the stored hash.
    std::string dummy = zvhost::dummyHashLike(stored, 0);
    // Keeps everything up to the '$' that ends the field starting with "m=", so
    // "$x$m=8,t=2$salt$sum" gives "$x$m=8,t=2"; what follows differs between the two hashes.
    auto params = [](const std::string &h) { return h.substr(0, h.find('$', h.find("m="))); };
    EXPECT_EQ(params(dummy), params(stored));
    EXPECT_FALSE(zvhost::checkPassword(dummy, "a password"));
    EXPECT_FALSE(zvhost::dummyHashLike("", 2).empty()); // none stored: the host's own cost
}

} // namespace
