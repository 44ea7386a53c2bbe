// telnet_test.cpp - the telnet conversation's output side: line ends and IAC escaped in runs.
#include "host/server/telnet.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// What the peer must see: byte by byte, CR and a bare LF become CR LF, an LF right after a CR
// (in the same piece or the one before) is dropped, IAC is doubled.
std::string model(const std::vector<std::string> &pieces) {
    std::string out;
    bool afterCR = false;
    for (const std::string &p : pieces)
        for (char b : p) {
            bool lfAfterCR = b == '\n' && afterCR;
            afterCR = b == '\r';
            if (lfAfterCR) continue;
            if (b == '\r' || b == '\n') out += "\r\n";
            else if (b == '\xff') out += "\xff\xff";
            else out += b;
        }
    return out;
}

std::string sent(const std::vector<std::string> &pieces) {
    zvhost::TelnetConn *tc = zvhost::telnetOpen(-1);
    tc->wire.clear(); // the opening negotiation
    for (const std::string &p : pieces) zvhost::telnetToPeer(tc, p.data(), p.size());
    std::string w = tc->wire;
    zvhost::telnetFree(tc);
    return w;
}

TEST(TelnetOut, EscapesLineEndsAndIacAtTheStartMiddleAndEndOfARun) {
    struct Case {
        std::vector<std::string> pieces;
        std::string wire;
    };
    const std::string longRun(5000, 'x');
    const Case cases[] = {
        {{""}, ""},
        {{"abc"}, "abc"},
        {{"\rabc"}, "\r\nabc"},
        {{"a\rb"}, "a\r\nb"},
        {{"ab\r"}, "ab\r\n"},
        {{"\nab\n"}, "\r\nab\r\n"},
        {{"a\r\nb"}, "a\r\nb"},
        {{"\r\r\n\n"}, "\r\n\r\n\r\n"},
        {{"\xff" "ab\xff\r\xff"}, "\xff\xff" "ab\xff\xff\r\n\xff\xff"},
        {{"a\r", "\nb"}, "a\r\nb"},       // the LF of a CR LF split over two writes
        {{"a\r", "b"}, "a\r\nb"},
        {{"a\n", "\nb"}, "a\r\n\r\nb"},   // only an LF after a CR is dropped
        {{"a\r", "", "\nb"}, "a\r\nb"},   // an empty write keeps the CR pending
        {{longRun}, longRun},
        {{longRun + "\r" + longRun}, longRun + "\r\n" + longRun},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(sent(c.pieces), c.wire) << "first piece: " << c.pieces[0].substr(0, 20);
        EXPECT_EQ(sent(c.pieces), model(c.pieces));
    }
}

TEST(TelnetOut, AnyMixOfTextCrLfAndIacSplitAnywhereIsEscapedAsByteByByte) {
    std::mt19937 rng(13);
    const char alphabet[] = {'a', 'b', '\r', '\n', '\xff', '\0'};
    for (int round = 0; round < 300; ++round) {
        std::vector<std::string> pieces(1 + rng() % 5);
        for (std::string &p : pieces) {
            size_t len = rng() % 3 == 0 ? rng() % 3000 : rng() % 12;
            for (size_t i = 0; i < len; ++i) p += alphabet[rng() % (rng() % 4 == 0 ? 6 : 2)];
        }
        ASSERT_EQ(sent(pieces), model(pieces)) << "round " << round;
    }
}

} // namespace
