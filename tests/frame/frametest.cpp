// frametest.cpp - the frame's test fixture: game directories, the harness start, the test menu.
#include "tests/frame/frametest.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/channel.h"
#include "engine/delivery.h"
#include "engine/module.h"
#include "engine/msgfile.h"
#include "engine/online/hyperspace.h"
#include "engine/output.h"
#include "host/hostapi.h"

int LastWaiting = -1;
int LastAbort = -1;
int LastInputAfterAbort = -1;
std::vector<int> Resumes;

std::string Slurp(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

namespace {

bool Starts(const char *line, const char *word, const char **rest)
{
    size_t n = strlen(word);
    if (strncmp(line, word, n) != 0 || (line[n] != '\0' && line[n] != ' '))
        return false;
    *rest = line[n] ? line + n + 1 : line + n;
    return true;
}

void PrintKey(uint8_t k)
{
    if (k == 235)
        TextOut.Printf("[235]");
    else
        TextOut.Printf("[%c]", k);
}

void Play(int player)
{
    InGame[usrnum] = 1;
    pUsers[usrnum]->Player.GameID = static_cast<uint16_t>(player);
    pUsers[usrnum]->Player.Location = 1;
    HSBeginChar();
    for (;;) {
        SetAtPrompt(1);
        TextOut.Printf("prompt>");
        uint8_t k = GetKey(1);
        SetAtPrompt(0);
        if (k == 235) {
            TextOut.Printf("<235>");
            continue;
        }
        if (k == 'q')
            break;
        if (k == 'h') {
            TextOut.Printf("haggle?");
            PrintKey(GetKey(1));
            continue;
        }
        PrintKey(k);
    }
    InGame[usrnum] = 0;
    HSEndChar();
    TextOut.Printf("left\r");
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
        LastWaiting = static_cast<int>(prfptr - prfbuf);
    } else if (Starts(line, "prf", &arg)) {
        for (int i = atoi(arg); i > 0; i--)
            OptionFile.Prf(59);
        LastWaiting = static_cast<int>(prfptr - prfbuf);
    } else if (Starts(line, "abort", &arg)) {
        HSBeginChar();
        for (int i = 0; i < 100; i++)
            TextOut.Printf("listing line %d\r", i);
        while (InputWaiting() == 0)
            GameYield();
        LastAbort = CheckAbort();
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
        InGame[usrnum] = 1;
        pUsers[usrnum]->Player.GameID = player;
        HSBeginChar();
        GetKey(1);
        TextOut.Printf("own text\r");
        FlagPlayerExit(player);
        EndPlayerGame(player);
        TextOut.Printf("still running\r");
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
        snprintf(line, sizeof line, "%s", input);
        RunCommand(line);
    }
}

void CountResume()
{
    if (usrnum >= 0 && usrnum < static_cast<int>(Resumes.size()))
        Resumes[static_cast<size_t>(usrnum)]++;
}

}  // namespace

std::string GameDir(const std::vector<std::pair<std::string, std::string>> &edits)
{
    std::string base = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp";
    std::string templ = base + "/zvframe.XXXXXX";
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data()))
        throw std::runtime_error("no scratch directory");
    std::string dir = buf.data();
    std::string source = Slurp(ZV_MSG_SOURCE);
    for (const auto &[from, to] : edits) {
        size_t at = source.find(from);
        if (at == std::string::npos)
            throw std::runtime_error("message source has no line: " + from);
        source.replace(at, from.size(), to);
    }
    std::ofstream(dir + "/QRNZV.MSG", std::ios::binary) << source;
    std::string cmd = std::string("'") + ZV_MCVC_EXE + "' '" + dir + "/QRNZV.MSG' '" + dir + "/QRNZV.MCV'";
    if (std::system(cmd.c_str()) != 0)
        throw std::runtime_error("the message source does not compile: " + cmd);
    return dir;
}

void StartFrame(zvh::Harness &h)
{
    h.start(_init__qrnzv);
    Resumes.assign(static_cast<size_t>(nterms), 0);
    HSInit(CountResume, TestMenu, LogonNotice, nullptr);
    h.waitReady();
}

int Enter(zvh::Harness &h, const std::string &userid, const zvh::LogonOptions &o)
{
    int ch = h.logon(userid, o);
    h.type(ch, "Z");
    h.clear(ch);
    return ch;
}

int CountOf(const std::string &text, const std::string &piece)
{
    int n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size()))
        n++;
    return n;
}
