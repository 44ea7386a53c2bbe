// terse_e2e_test.cpp - the ship's computer over real telnet connections on 127.0.0.1: one caller
// writes to another from his computer; the other is told at once, drives the terse mode as a
// program on his side would (the access keys, I, F, R, Q, exact lines), and reads the message.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/records.h"
#include "tests/support/support.h"
#include "tests/support/telnet.h"

namespace {

// The six access keys the player manual publishes.
const std::string AccessKeys = "\xD2\x01\x1A\x06\x19\x0E";

SectorRecord SectorOf(const std::string &dir, unsigned n)
{
    SectorRecord rec{};
    std::ifstream file(dir + "/QRNZVSEC.D8A", std::ios::binary);
    file.seekg(static_cast<std::streamoff>((n - 1) * sizeof rec));
    file.read(reinterpret_cast<char *>(&rec), sizeof rec);
    return rec;
}

TEST(ComputerOverTelnet, AMessageFromTheComputerAndTheTerseModeAsAClientProgramDrivesIt)
{
    const std::string dir = NewWorld("--sectors 100 --seed 5 --users 20 --ships 40");
    GameHost host;
    ASSERT_TRUE(host.Start(dir, 3));
    Terminal alice, bob;
    NewCallerInTheGame(alice, host, "alice", "Voyager");
    NewCallerInTheGame(bob, host, "bob", "Dauntless");

    // Bob writes to Alice from his computer; she is told at once.
    bob.Send("C");
    ASSERT_TRUE(bob.Expect("Computer command ["));
    bob.Send("S");
    ASSERT_TRUE(bob.Expect("Which Trader ? (Full or Partial Name) - "));
    bob.Line("ali");
    ASSERT_TRUE(bob.Expect("Do you mean ALICE? "));
    bob.Send("Y");
    ASSERT_TRUE(bob.Expect("[Blank line to end]"));
    bob.Line("Meet me at the port");
    bob.Line("");
    EXPECT_TRUE(bob.Expect("Tranmission sent."));
    EXPECT_TRUE(alice.Expect("Message received from bob.  Select M from computer menu to read it."));

    // Alice's client program opens the terse mode.
    alice.Send("C");
    ASSERT_TRUE(alice.Expect("Computer command ["));
    ASSERT_TRUE(alice.Expect("(?=Help)? "));
    alice.Send(AccessKeys);
    std::string before;
    // Nothing but the computer's prompt comes before the terse one.
    ASSERT_TRUE(alice.Expect(": ", &before));
    EXPECT_TRUE(before.empty() || (before.size() >= 10 && before.compare(before.size() - 10, 10, "(?=Help)? ") == 0)) << before;

    // I: the one sector she has explored, with its warps.
    const SectorRecord home = SectorOf(dir, 1);
    char line[64];
    int at = snprintf(line, sizeof line, "%4u", 1u);
    std::vector<unsigned> warps;
    for (uint16_t w : home.Warp)
        if (w != 0) {
            at += snprintf(line + at, sizeof line - static_cast<size_t>(at), " %4u", unsigned{w});
            warps.push_back(w);
        }
    ASSERT_FALSE(warps.empty());
    alice.Send("I");
    ASSERT_TRUE(alice.Expect(": ", &before));
    EXPECT_EQ(before, "\r\n" + std::string(line) + "\r\n\r\n");

    // F: a course to a neighbour she has never visited.
    alice.Send("F");
    ASSERT_TRUE(alice.Expect("FM >", &before));
    EXPECT_EQ(before, "\r\n");
    alice.Line("");
    ASSERT_TRUE(alice.Expect("  TO >"));
    alice.Line(std::to_string(warps[0]));
    ASSERT_TRUE(alice.Expect(": ", &before));
    EXPECT_TRUE(Has(before, "1 > (" + std::to_string(warps[0]) + ")\r\n\r\n")) << before;

    // R: no trading port explored (sector 1 holds a Federation port, which R leaves out).
    alice.Send("R");
    ASSERT_TRUE(alice.Expect(": ", &before));
    if (home.PortID < 4) {
        EXPECT_EQ(before, "\r\n\r\n");
    }

    // Q: the end line, and the computer's own prompt again.
    alice.Send("Q");
    ASSERT_TRUE(alice.Expect("ENDINTERROG\r\n", &before));
    EXPECT_EQ(before, "");
    ASSERT_TRUE(alice.Expect("Computer command ["));
    alice.Send("M");
    EXPECT_TRUE(alice.Expect("Meet me at the port"));

    alice.HangUp();
    bob.HangUp();
    EXPECT_EQ(host.Stop(), 0);
}

}  // namespace
