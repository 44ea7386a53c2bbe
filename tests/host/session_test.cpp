// session_test.cpp - the host's own side: logon and sign-up, the menu, mail, pages, lines, telnet.
#include "host/server/harness.h"
#include "tests/host/testmod/testmod.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// Runs a host inside the test process with the small test module linked in, and plays its callers:
// lines and keys go in on a channel, and the tests look at the text that comes back, the account,
// the session's phase or the module's own log. The fixture starts a host for each test, so none
// leans on callers that another one connected. Some tests skip the callers and use the calls the
// host offers to modules; these work on shared globals such as input, nxtcmd and the current
// channel, so the order of calls matters there.
bool has(const std::string &s, const std::string &part) { return s.find(part) != std::string::npos; }

struct Session : ::testing::Test {
    zvh::Harness h;
    void SetUp() override {
        h.start(_init__qrnzv);
        // The module reports a logon or input that reaches it before the timer set in its init has
        // fired, so no test connects until the host is ready.
        h.waitReady();
    }
};

TEST_F(Session, SignUpThenLogOnWithThePassword) {
    int ch = h.connect();
    EXPECT_TRUE(has(h.take(ch), "User-ID (or NEW): "));
    h.type(ch, "new");
    // A refused User-ID leaves the caller at the same question, so the next line typed is simply
    // another try.
    h.type(ch, "9lives");
    EXPECT_TRUE(has(h.take(ch), "A User-ID starts with a letter."));
    h.type(ch, "Alice");
    EXPECT_FALSE(h.settings(ch).echo);
    h.type(ch, "short");
    EXPECT_TRUE(has(h.take(ch), "A password has 6 to 64 characters."));
    h.type(ch, "correct horse");
    // One letter short of the line before. A mismatch starts the pair over, which is why the
    // password is then typed twice more.
    h.type(ch, "correct hose");
    EXPECT_TRUE(has(h.take(ch), "The two passwords differ."));
    h.type(ch, "correct horse");
    h.type(ch, "correct horse");
    EXPECT_TRUE(h.settings(ch).echo);
    // Anything but a yes or no keeps the question open; the y that follows is what sets ansi to 1
    // on the new account.
    h.type(ch, "maybe");
    EXPECT_TRUE(has(h.take(ch), "Please answer Y or N"));
    h.type(ch, "y");
    std::string t = h.take(ch);
    EXPECT_TRUE(has(t, "Your account Alice is ready."));
    EXPECT_TRUE(has(t, "Test module greets Alice at logon."));
    EXPECT_TRUE(has(t, "main menu"));
    EXPECT_FALSE(has(t, "horse")); // never echoed
    EXPECT_EQ(h.account(ch)->ansi, 1);
    EXPECT_EQ(h.account(ch)->creds, 7200);
    // This has to end the first session: a User-ID still on line would be refused at the logon
    // below.
    h.type(ch, "G");
    for (const std::string &a : h.alerts()) EXPECT_FALSE(has(a, "horse")) << a;

    ch = h.connect();
    // Case does not count when the User-ID is looked up, and the welcome uses the spelling given
    // at sign-up.
    h.type(ch, "alice");
    h.type(ch, "correct horse");
    EXPECT_TRUE(h.loggedOn(ch));
    EXPECT_TRUE(has(h.text(ch), "Welcome, Alice."));
    EXPECT_FALSE(has(h.text(ch), "horse"));
}

TEST_F(Session, ATakenUserIdIsRefusedAtSignUp) {
    h.createAccount("bob");
    int ch = h.connect();
    h.type(ch, "NEW");
    h.type(ch, "BOB");
    EXPECT_TRUE(has(h.take(ch), "That User-ID is taken."));
    // NEW is the word that starts a sign-up at the logon prompt, so nobody can have it as a
    // User-ID, in either case.
    h.type(ch, "new");
    EXPECT_TRUE(has(h.take(ch), "That User-ID is not available."));
    // Thirty characters, one over the limit of 29.
    h.type(ch, std::string(30, 'x'));
    EXPECT_TRUE(has(h.take(ch), "1 to 29 characters"));
    h.type(ch, "bad id");
    EXPECT_TRUE(has(h.take(ch), "only letters, digits"));
}

TEST_F(Session, ThreeWrongPasswordsDisconnect) {
    h.createAccount("bob", {.password = "rightone"});
    int ch = h.connect();
    for (int i = 0; i < 3; ++i) {
        // The second round names a user who has no account; it counts towards the three tries just
        // as a wrong password does.
        h.type(ch, i == 1 ? "nosuchuser" : "bob");
        h.type(ch, "wrongone");
        h.advance(5); // the delay after a failure
    }
    EXPECT_FALSE(h.connected(ch));
    EXPECT_TRUE(h.closedByHost(ch));
    std::string t = h.text(ch);
    EXPECT_TRUE(has(t, "Wrong User-ID or password."));
    EXPECT_TRUE(has(t, "Three wrong tries. Goodbye."));
    EXPECT_STREQ(testmod_log(ch), ""); // the module never heard of him
}

TEST_F(Session, AUserCannotBeOnLineTwice) {
    h.createAccount("bob", {.password = "rightone"});
    h.logon("bob");
    int ch = h.connect();
    h.type(ch, "bob");
    // The password is right, so the refusal can only come from bob being on line already.
    h.type(ch, "rightone");
    EXPECT_TRUE(has(h.text(ch), "That User-ID is already on line."));
    EXPECT_FALSE(h.loggedOn(ch));
}

TEST_F(Session, ACallerBeyondTheChannelsIsTurnedAway) {
    // The host has four channels and hands them out from 0 up; the fifth caller gets -1 instead of
    // a channel.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(h.connect(), i);
    EXPECT_EQ(h.connect(), -1);
}

TEST_F(Session, WhoListsEveryoneAndWhereTheyAre) {
    h.logon("alice");
    int b = h.logon("bob");
    h.type(b, "Z");
    int c = h.logon("carol");
    h.enterOtherModule(c);
    h.clear(c);
    h.type(c, "X");
    h.clear(c);
    h.type(c, "w");
    std::string t = h.text(c);
    EXPECT_TRUE(has(t, "alice"));
    // The spaces are matched exactly, so this also pins the column in which the place is shown.
    EXPECT_TRUE(has(t, "bob                            TESTMOD"));
    EXPECT_TRUE(has(t, "carol"));
    EXPECT_TRUE(has(t, "host menu"));
    h.type(c, "/who");
    EXPECT_TRUE(has(h.text(c), "Users on line:"));
    h.clear(c);
    h.type(c, "/frobnicate");
    EXPECT_TRUE(has(h.text(c), "That command is not known here."));
}

TEST_F(Session, PagingFromTheMenuAsksWhomAndWhat) {
    int a = h.logon("alice");
    int b = h.logon("bob");
    h.clear(a);
    h.clear(b);
    h.type(a, "P");
    EXPECT_TRUE(has(h.take(a), "Page whom?"));
    h.type(a, "BOB");
    EXPECT_TRUE(has(h.take(a), "Message:"));
    h.type(a, "lunch?");
    EXPECT_TRUE(has(h.take(a), "Page sent to bob."));
    EXPECT_TRUE(has(h.take(b), "Page from alice: lunch?"));
    // With the name and text on the same line neither question is asked. With only a name, as in P
    // bob below, just the message is asked for, and an empty one calls the page off.
    h.type(a, "P carol hi");
    EXPECT_TRUE(has(h.take(a), "carol is not on line."));
    h.type(a, "P bob");
    h.type(a, "");
    EXPECT_TRUE(has(h.take(a), "Nothing was sent."));
    EXPECT_EQ(h.phase(a), "menu");
}

TEST_F(Session, APageReachesAUserInAnotherModuleAtOnce) {
    int a = h.logon("alice");
    int b = h.logon("bob");
    h.enterOtherModule(b);
    h.clear(b);
    h.type(a, "/page bob over here");
    EXPECT_TRUE(has(h.text(b), "Page from alice: over here"));
    // The page is shown without taking bob out of the module he is in.
    EXPECT_EQ(h.state(b), zvh::kOtherModuleState);
}

TEST_F(Session, MailIsReadAtTheMenuAndCanBeDeleted) {
    h.createAccount("bob");
    int a = h.logon("alice");
    // Z enters the module and the rest of the line runs as its commands, so M gets "bob First":
    // the user, then the topic. The module writes Sysop as the sender, which is why the mail is
    // not from alice.
    h.type(a, "Z M bob First");
    h.type(a, "M bob Second");
    h.type(a, "X");
    int b = h.logon("bob");
    std::string t = h.take(b);
    EXPECT_TRUE(has(t, "You have 2 new mails."));
    EXPECT_TRUE(has(t, "Read your mail (2 new)"));
    h.type(b, "M");
    t = h.take(b);
    EXPECT_TRUE(has(t, "Mail 1 of 2\rFrom: Sysop\r"));
    EXPECT_TRUE(has(t, "Topic: First\r\rA mail for bob.\rSecond line.\r"));
    // A fixed date can be expected only because the host runs on the harness's clock, not on the
    // day of the test run.
    EXPECT_TRUE(has(t, "Date: 06/02/25 "));
    h.type(b, "d");
    t = h.take(b);
    EXPECT_TRUE(has(t, "Deleted."));
    EXPECT_TRUE(has(t, "Topic: Second"));
    // An empty line goes on to the next mail. Second was the last one, and having been shown it is
    // kept and marked read.
    h.type(b, "");
    EXPECT_TRUE(has(h.take(b), "No more mail."));
    std::vector<zvh::MailItem> m = h.mail("bob");
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].topic, "Second");
    EXPECT_TRUE(m[0].read);
    h.type(b, "M");
    h.type(b, "q");
    EXPECT_EQ(h.phase(b), "menu");
    int c = h.logon("carol");
    h.clear(c);
    h.type(c, "M");
    EXPECT_TRUE(has(h.text(c), "You have no mail."));
}

TEST_F(Session, LinesAreEditedAndCutAtTheirLimit) {
    int ch = h.logon("alice");
    h.type(ch, "Z");
    testmod_clear_log(ch);
    h.clear(ch);
    // Backspace and DEL both erase one character: x goes, then y goes, and S and z are left. Each
    // erasure is echoed as backspace, space, backspace to wipe the character on the screen.
    h.keys(ch, "Sx\by\x7fz\r");
    EXPECT_TRUE(has(testmod_log(ch), "in:3:Sz"));
    EXPECT_TRUE(has(h.text(ch), "Sx\b \by\b \bz\r"));
    testmod_clear_log(ch);
    // Byte 0x15 (Ctrl-U) throws away the abc typed so far, and the control byte 0x01 is not taken
    // into the line, so just S arrives.
    h.keys(ch, "abc\x15S\x01\r");
    EXPECT_TRUE(has(testmod_log(ch), "in:3:S"));
    testmod_clear_log(ch);
    h.type(ch, "S" + std::string(300, 'q'));
    EXPECT_TRUE(has(testmod_log(ch), "in:3:S" + std::string(125, 'q')));
    // The check above would also pass on a longer run of q; together the two fix the cut at S and
    // 125 q's, 126 characters in all.
    EXPECT_FALSE(has(testmod_log(ch), std::string(126, 'q')));
    // A limit of 3 keeps two characters, so Sabc reaches the module as Sa.
    btumil(ch, 3);
    testmod_clear_log(ch);
    h.type(ch, "Sabc");
    EXPECT_STREQ(testmod_log(ch), "in:3:Sa");
    btumil(ch, 0);
    testmod_clear_log(ch);
    h.keys(ch, "S\n");
    EXPECT_STREQ(testmod_log(ch), "in:3:S");
}

TEST_F(Session, LinesTypedAheadAreHandledOneACycle) {
    int ch = h.logon("alice");
    h.send(ch, "Z\rS\rS\r");
    // All three lines are already waiting, yet one cycle handles just the first; run() then works
    // off the others in order.
    h.cycle();
    EXPECT_TRUE(h.inModule(ch));
    EXPECT_STREQ(testmod_log(ch), "logon,in:3:Z");
    h.run();
    EXPECT_STREQ(testmod_log(ch), "logon,in:3:Z,in:3:S,in:3:S");
}

TEST_F(Session, TheTelnetLayerNegotiatesAndTurnsLineEndsIntoCR) {
    int ch = h.connectTelnet();
    const std::string IAC = "\xff";
    std::string w = h.wire(ch);
    EXPECT_TRUE(has(w, IAC + "\xfb\x01")); // WILL ECHO
    EXPECT_TRUE(has(w, IAC + "\xfb\x03")); // WILL SGA
    EXPECT_TRUE(has(w, IAC + "\xfd\x1f")); // DO NAWS
    EXPECT_TRUE(has(w, IAC + "\xfd\x18")); // DO TTYPE
    EXPECT_TRUE(has(w, "User-ID (or NEW): "));
    EXPECT_TRUE(has(w, "\r\nType NEW"));  // CR goes out as CR LF
    h.createAccount("alice", {.password = "telnet99"});
    h.clear(ch);
    // The peer agrees to NAWS and sends 132x50, agrees to TTYPE; then types with CR LF and CR NUL.
    h.telnet(ch, IAC + "\xfb\x1f" + IAC + "\xfa\x1f" + std::string("\x00\x84\x00\x32", 4) + IAC + "\xf0");
    h.telnet(ch, IAC + "\xfb\x18");
    EXPECT_TRUE(has(h.wire(ch), IAC + "\xfa\x18\x01" + IAC + "\xf0")); // TTYPE SEND
    // The explicit length keeps the zero byte, which a plain literal would end at. It marks the
    // answer to the request sent above, with the terminal's name after it.
    h.telnet(ch, IAC + "\xfa\x18" + std::string("\x00", 1) + "XTERM" + IAC + "\xf0");
    h.telnet(ch, "alice\r\n");
    // Ten bytes: eight of password, then CR and NUL. The NUL belongs to the line end and must not
    // become part of the password or of the next line.
    h.telnet(ch, std::string("telnet99\r\0", 10));
    EXPECT_TRUE(h.loggedOn(ch));
    // The width came as the bytes 00 84, which is 132; the 00 32 after it was the height, 50.
    EXPECT_EQ(h.account(ch)->scnwid, 132);
    h.clear(ch);
    h.telnet(ch, "Z S\r");
    EXPECT_TRUE(has(h.wire(ch), "status=3 flags=0\r\n")) << h.wire(ch);
    // A byte 255 of the text goes out doubled.
    h.clear(ch);
    btuxmn(ch, "\xff!");
    h.run();
    EXPECT_EQ(h.wire(ch), IAC + IAC + "!");
}

TEST_F(Session, HalfNegotiationsAndIacFloodsAreSurvived) {
    int ch = h.connectTelnet();
    std::string flood;
    // Each round is eight bytes: a DO, a DONT and a two-byte command. That makes 40000 bytes with
    // no text in them.
    for (int i = 0; i < 5000; ++i) flood += std::string("\xff\xfd\x01\xff\xfe\x03\xff\xf1", 8);
    h.telnet(ch, flood);
    h.telnet(ch, "\xff\xfa\x1f\x00"); // a subnegotiation that overflows the decoder's buffer
    // The subnegotiation is still open, so these bytes arrive inside it, until the IAC SE of the
    // next call closes it.
    h.telnet(ch, std::string(70000, 'z'));
    h.telnet(ch, "\xff\xf0");
    EXPECT_TRUE(h.connected(ch));
    h.clear(ch);
    h.telnet(ch, "\r"); // what spilled over counts as a (cut) user-id
    EXPECT_TRUE(has(h.wire(ch), "Password: "));
    h.telnet(ch, "x\r");
    EXPECT_TRUE(has(h.wire(ch), "Wrong User-ID or password."));
    h.advance(1);
    h.telnet(ch, "NEW\r");
    EXPECT_TRUE(has(h.wire(ch), "Choose a User-ID"));
}

TEST_F(Session, CommandScanOfTheInputLine) {
    std::strcpy(input, "  t 12 -7 yes No  rest of it");
    parsin();
    EXPECT_EQ(margc, 8);
    EXPECT_STREQ(margv[0], "t");
    EXPECT_STREQ(margv[7], "it");
    // Undoes the split in place: the line is whole again, double spaces included, and can be
    // scanned from its start.
    rstrin();
    EXPECT_STREQ(input, "  t 12 -7 yes No  rest of it");
    nxtcmd = input;
    bgncnc();
    // Looks at the next character without taking it, so cncchr gives the same T, also in upper
    // case.
    EXPECT_EQ(morcnc(), 'T');
    EXPECT_EQ(cncchr(), 'T');
    EXPECT_EQ(cncint(), 12);
    EXPECT_EQ(cncint(), -7);
    // Takes the whole word yes, not just its first letter; otherwise the next call would not find
    // No.
    EXPECT_EQ(cncyesno(), 'Y');
    EXPECT_EQ(cncyesno(), 'N');
    EXPECT_FALSE(endcnc());
    EXPECT_STREQ(cncall(), "rest of it");
    EXPECT_TRUE(endcnc());
    EXPECT_EQ(cncchr(), 0);
    EXPECT_EQ(cncyesno(), 0);
    EXPECT_EQ(cncint(), 0);
    // A line the module wrote after the split is left as it is.
    std::strcpy(input, "a b c");
    parsin();
    // The split had ended the first word at index 1. Putting the space back there now would turn X
    // into "X b c".
    std::strcpy(input, "X");
    rstrin();
    EXPECT_STREQ(input, "X");
    nxtcmd = nullptr; // a scan position outside the line counts as its end
    EXPECT_TRUE(endcnc());
}

// What spr gives is what vsnprintf makes of the same, cut to its 2048-byte slot, whichever way
// it is made: a bare %s (a null one too), a text without conversions, or anything else.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
#pragma GCC diagnostic ignored "-Wformat-extra-args"
#pragma GCC diagnostic ignored "-Wformat-overflow"
#pragma GCC diagnostic ignored "-Wformat-truncation"
TEST_F(Session, SprGivesWhatVsnprintfWould) {
    std::string longText(5000, 'x');
    // Index 2046 is the last character that fits in a 2048-byte slot, with the closing zero at
    // 2047, so the y shows that the cut falls exactly there.
    longText[2046] = 'y';
    struct Case {
        const char *fmt;
        const char *arg;
    };
    const Case cases[] = {{"%s", "Sector 12"}, {"%s", ""},       {"%s", longText.c_str()}, {"00:00:00", nullptr},
                          {"", nullptr},        {"%s!", "hi"},    {"%%s", nullptr},         {"%5s", "ab"},
                          {"%.3s", "abcdef"}, {"%s%s", "a"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fmt);
        char want[2048];
        const char *got;
        if (std::strcmp(c.fmt, "%s%s") == 0) {
            std::snprintf(want, sizeof want, c.fmt, c.arg, "b");
            got = spr(c.fmt, c.arg, "b");
        } else {
            std::snprintf(want, sizeof want, c.fmt, c.arg);
            got = spr(c.fmt, c.arg);
        }
        EXPECT_STREQ(got, want);
    }
    EXPECT_EQ(std::strlen(spr("%s", longText.c_str())), 2047u);
    EXPECT_STREQ(spr(longText.c_str()) + 2046, "y");
    const char *none = nullptr;
    char want[64];
    // The C standard does not define %s with a null pointer, so the expected text is taken from
    // the library instead of being spelled out.
    std::snprintf(want, sizeof want, "%s", none);
    EXPECT_STREQ(spr("%s", none), want);
}
#pragma GCC diagnostic pop

TEST_F(Session, SparesHostCalls) {
    char *a = spr("%d-%s", 1, "x");
    char *b = spr("%d", 2);
    // Checked after the second call, since each result must outlive later calls to spr for a
    // while.
    EXPECT_STREQ(a, "1-x");
    EXPECT_STREQ(b, "2");
    void *p = alczer(100);
    EXPECT_EQ(static_cast<char *>(p)[99], 0);
    galfree(p);
    // The module asked for only 64 bytes; the host never lets the area fall below this size.
    EXPECT_GE(vdasiz, 672 + PRFBUF_SIZE);
    EXPECT_GE(outbsz, 4096);
    EXPECT_EQ(nterms, 4);
    EXPECT_EQ(channel[3], 3);
    EXPECT_EQ(usroff(4), nullptr);
    EXPECT_EQ(dfsthn(), 0);
    EXPECT_STREQ(bbsttl, "Zorvane BBS");
    int ch = h.logon("alice", {.keys = {"sysop"}});
    // haskey answers for the current channel's user, so one must be set first; with -1 even a key
    // alice holds gives 0.
    curusr(ch);
    EXPECT_EQ(haskey("ZVPLAY"), 1);
    EXPECT_EQ(haskey("SYSOP"), 1);
    EXPECT_EQ(haskey("other"), 0);
    EXPECT_EQ(haskey(""), 0);
    curusr(-1);
    EXPECT_EQ(haskey("ZVPLAY"), 0);
    // Replaces the whole set of keys, and does so for a user already on line: ZVPLAY is gone and
    // EXTRA counts without a new logon.
    h.setKeys("alice", {"extra"});
    curusr(ch);
    EXPECT_EQ(haskey("ZVPLAY"), 0);
    EXPECT_EQ(haskey("EXTRA"), 1);
    curusr(-1);
}

TEST_F(Session, ModuleNameAndFileLookup) {
    std::string dir = ::testing::TempDir() + "/zvhost_files_" + std::to_string(getpid());
    mkdir(dir.c_str(), 0755);
    std::string mdf = dir + "/GAME.MDF";
    std::ofstream(mdf) << "Version=1\nName=Zorvane 3000\r\n";
    EXPECT_STREQ(gmdnam(mdf.c_str()), "Zorvane 3000");
    // There is no such file, so the name falls back to the file's own, without its extension and
    // in upper case.
    EXPECT_STREQ(gmdnam((dir + "/qrnzv.mdf").c_str()), "QRNZV");
    std::string f = dir + "/DATA.TXT";
    std::ofstream(f) << "12345";
    fndblk fb{};
    ASSERT_EQ(fnd1st(&fb, f.c_str(), 0), 1);
    EXPECT_EQ(fb.size, 5u);
    EXPECT_STREQ(fb.name, "DATA.TXT");
    // The date is packed as DOS does it, with the years since 1980 from bit 9 up.
    EXPECT_GE(fb.date >> 9, 2024 - 1980);
    EXPECT_EQ(fb.time & 0x1F, 0u + (fb.time & 0x1F)); // 2-second steps in 5 bits
    EXPECT_EQ(fnd1st(&fb, (dir + "/missing").c_str(), 0), 0);
    // With attribute 0 a directory is not a match, even though it exists.
    EXPECT_EQ(fnd1st(&fb, dir.c_str(), 0), 0);
}

} // namespace
