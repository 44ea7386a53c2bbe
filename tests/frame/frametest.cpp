// frametest.cpp - the frame tests' harness start and the test menu that stands in for the front menu.
#include "tests/frame/frametest.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/access.h"
#include "engine/channel.h"
#include "engine/delivery.h"
#include "engine/destroy.h"
#include "engine/online/module.h"
#include "engine/msgfile.h"
#include "engine/online/hyperspace.h"
#include "engine/output.h"
#include "engine/postables.h"
#include "host/hostapi.h"

// Runs a menu of one-word commands in each channel's coroutine, so that a test reaches an engine
// state by typing a line. TestMenu waits for a line, copies it and passes it to RunCommand, which
// calls the engine and either prints the outcome or leaves it in the Last... globals for the test
// to read. StartFrame needs a harness that is already built, and must run before a channel enters
// the module, because it sizes the resume counts and registers the menu.
int LastWaiting = -1;
// StartFrame does not reset these values, so they hold the last result until the abort command
// runs again.
int LastAbort = -1;
int LastInputAfterAbort = -1;
// One count per channel, indexed by usrnum.
std::vector<int> Resumes;

namespace {

// Matches a whole word only: "keys 130" gives the rest "130", "keysx" fails, and a bare "keys"
// gives an empty rest, which atoi reads as 0. On failure `rest` is left alone.
bool Starts(const char *line, const char *word, const char **rest)
{
    size_t n = strlen(word);
    if (strncmp(line, word, n) != 0 || (line[n] != '\0' && line[n] != ' '))
        return false;
    *rest = line[n] ? line + n + 1 : line + n;
    return true;
}

// The current channel's live records are player n of the world and his ship n, owned by the
// channel's account.
void LivePlayerOf(uint16_t n)
{
    pUsers[usrnum]->Player.GameID = n;
    pUsers[usrnum]->Ship.ShipID = n;
    stzcpy(pUsers[usrnum]->Player.UserID, usaptr->userid, sizeof pUsers[usrnum]->Player.UserID);
}

void PrintKey(uint8_t k)
{
    // 235 is what an interrupted read returns, so it is shown as a number and not as a character.
    if (k == 235)
        TextOut.Printf("[235]");
    else
        TextOut.Printf("[%c]", k);
}

void Play(int player)
{
    LivePlayerOf(static_cast<uint16_t>(player));
    pUsers[usrnum]->Player.Location = 1;
    SetPlayerLocation(static_cast<uint16_t>(player), 1);
    LivePlayer(static_cast<uint16_t>(player));   // looked up once, as the game does on entry
    PlayAtTestPrompt([](uint8_t k) {
        // This read happens inside the prompt's handler, so the trader counts as busy until the
        // next key. Tests use it to make texts queue.
        if (k == 'h') {
            TextOut.Printf("haggle?");
            PrintKey(GetKey(1));
            return;
        }
        PrintKey(k);
    });
}

void RunCommand(const char *line)
{
    const char *arg = nullptr;
    if (Starts(line, "echo", &arg)) {
        TextOut.Printf("got:%s\r", arg);
    } else if (Starts(line, "keys", &arg)) {
        HSBeginChar();
        for (int i = atoi(arg); i > 0; i--)
            PrintKey(GetKey(1));
        HSEndChar();
        TextOut.Printf("\r");
    } else if (Starts(line, "nowait", &arg)) {
        HSBeginChar();
        PrintKey(GetKey(0));
        HSEndChar();
        TextOut.Printf("\r");
    } else if (Starts(line, "secret", &arg)) {
        HSBeginChar();
        SetSecretKeys(1);
        for (int i = atoi(arg); i > 0; i--)
            GetKey(1);
        // Switched off again before the command ends, or the keys of later commands would be
        // hidden too.
        SetSecretKeys(0);
        HSEndChar();
    } else if (Starts(line, "play", &arg)) {
        Play(atoi(arg));
    } else if (Starts(line, "cycle", &arg)) {
        HSCycle();
        TextOut.Printf("cycled:%s\r", input);
    } else if (Starts(line, "printf", &arg)) {
        int n = atoi(arg);
        char *text = static_cast<char *>(vdatmp);
        memset(text, 'x', static_cast<size_t>(n));
        text[n] = '\0';
        TextOut.Printf("%s", text);
        // Measured before the text is sent, so it is the number of bytes waiting in the output
        // buffer.
        LastWaiting = static_cast<int>(prfptr - prfbuf);
    } else if (Starts(line, "overflow", &arg)) {
        // "overflow W N": W bytes waiting, then a printf-style text of N bytes and more beside them.
        const char *second = strchr(arg, ' ');
        int waiting = atoi(arg), n = second ? atoi(second + 1) : 0;
        char *text = static_cast<char *>(vdatmp);
        memset(text, 'w', static_cast<size_t>(waiting));
        text[waiting] = '\0';
        AppendOutput(text);
        memset(text, 'x', static_cast<size_t>(n));
        text[n] = '\0';
        // The fields after the text show whether the end of a long result survives. With N = 3 the
        // whole is "xxx|3|ab |", 10 bytes.
        TextOut.Printf("%s|%d|%-3s|", text, n, "ab");
        LastWaiting = static_cast<int>(prfptr - prfbuf);
    } else if (Starts(line, "prf", &arg)) {
        for (int i = atoi(arg); i > 0; i--)
            OptionFile.Prf(59);
        LastWaiting = static_cast<int>(prfptr - prfbuf);
    } else if (Starts(line, "waitout", &arg)) {
        HSBeginChar();
        // Each line is 99 digits and a return, so 38 lines make 3800 bytes of output to wait for.
        for (int i = 0; i < 38; i++)
            TextOut.Printf("%099d\r", i);
        SendOutput(usrnum);
        WaitForOutput(static_cast<int16_t>(atoi(arg)));
        LastWaiting = OutputFree();
        HSEndChar();
    } else if (Starts(line, "width", &arg)) {
        SetScreenWidth(static_cast<int16_t>(atoi(arg)));
    } else if (Starts(line, "abort", &arg)) {
        HSBeginChar();
        for (int i = 0; i < 100; i++)
            TextOut.Printf("listing line %d\r", i);
        // Waits for a key without reading it, so that CheckAbort finds it still in the input.
        while (InputWaiting() == 0)
            GameYield();
        LastAbort = CheckAbort();
        // Read after CheckAbort, to show how much input the check left behind.
        LastInputAfterAbort = InputWaiting();
        HSEndChar();
    } else if (Starts(line, "kill", &arg)) {
        uint16_t player = static_cast<uint16_t>(atoi(arg));
        TextOut.Printf("killer text\r");
        FlagPlayerExit(player);
        EndPlayerGame(player);
        TextOut.Printf("killed\r");
    } else if (Starts(line, "destroyed", &arg)) {
        // His own ship destroyed in his own session: his game ends and the coroutine with it.
        uint16_t player = static_cast<uint16_t>(atoi(arg));
        // Set by hand, because this command does not go through Play and its prompt.
        InGame[usrnum] = 1;
        LivePlayerOf(player);
        HSBeginChar();
        GetKey(1);
        TextOut.Printf("own text\r");
        FlagPlayerExit(player);
        EndPlayerGame(player);
        TextOut.Printf("still running\r");
        // The coroutine ends here, so control does not go back to the menu loop.
        LeaveGameThread();
    } else if (Starts(line, "mue", &arg)) {
        MultiUserEntry();
        TextOut.Printf("back\r");
    } else if (Starts(line, "exit", &arg)) {
        HSExit();
    }
}

void TestMenu()
{
    TextOut.Printf("menu\r");
    for (;;) {
        HSWaitLine();
        char line[INPSIZ];
        // Commands keep pointers into the line and may wait for more input, which can change
        // `input`, so they work on a copy.
        snprintf(line, sizeof line, "%s", input);
        RunCommand(line);
    }
}

void CountResume()
{
    // usrnum is -1 when no channel is current, which must not be used as an index.
    if (usrnum >= 0 && usrnum < static_cast<int>(Resumes.size()))
        Resumes[static_cast<size_t>(usrnum)]++;
}

}  // namespace

void StartFrame(zvh::Harness &h)
{
    // Starts every channel's count at zero for each test, with one entry per host channel.
    Resumes.assign(static_cast<size_t>(nterms), 0);
    StartModule(h, TestMenu, CountResume);
}
