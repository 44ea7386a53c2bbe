// game.cpp - the module started in the harness, and callers driven into it.
#include "tests/support/game.h"

#include <gtest/gtest.h>

#include "engine/access.h"
#include "engine/channel.h"
#include "engine/config.h"
#include "engine/delivery.h"
#include "engine/online/module.h"
#include "engine/msgfile.h"
#include "engine/online/hyperspace.h"
#include "engine/postables.h"
#include "tests/support/support.h"

namespace {

const char *const FrontMenuPrompt = "(T,I,H,";
const char *const MainPromptEnd = "(?=Help)? : ";

}  // namespace

void StartModule(zvh::Harness &h, void (*entry)(), void (*onResume)())
{
    h.start(_init__qrnzv);
    if (entry) HSInit(onResume, entry, LogonNotice, nullptr);
    h.waitReady();
}

int EnterModule(zvh::Harness &h, const std::string &userid, const zvh::LogonOptions &o)
{
    int ch = h.logon(userid, o);
    h.type(ch, "Z");
    h.clear(ch);
    return ch;
}

int FrontMenuCaller(zvh::Harness &h, const std::string &userid, const zvh::LogonOptions &o)
{
    int ch = h.logon(userid, o);
    h.type(ch, "Z");
    for (int i = 0; i < 4 && !Has(h.text(ch), FrontMenuPrompt); ++i) h.keys(ch, "\r");
    EXPECT_TRUE(Has(h.text(ch), FrontMenuPrompt)) << h.text(ch);
    h.clear(ch);
    return ch;
}

void EnterTheGame(zvh::Harness &h, int ch)
{
    h.type(ch, "T");
    for (int i = 0; i < 8 && !Has(h.text(ch), MainPromptEnd); ++i) h.keys(ch, "\r");
    EXPECT_TRUE(Has(h.text(ch), MainPromptEnd)) << h.text(ch);
}

int InGameCaller(zvh::Harness &h, const std::string &userid, const zvh::LogonOptions &o)
{
    int ch = FrontMenuCaller(h, userid, o);
    EnterTheGame(h, ch);
    h.clear(ch);
    return ch;
}

void PlayAtTestPrompt(void (*onKey)(uint8_t key))
{
    InGame[usrnum] = 1;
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
        if (k == 'q') break;
        onKey(k);
    }
    InGame[usrnum] = 0;
    HSEndChar();
    TextOut.Printf("left\r");
}

void EnsurePositionTables()
{
    if (!PlayerLocation)
        PlayerLocation = static_cast<uint16_t *>(AllocZeroed(sizeof(uint16_t) * (Cfg.Users + 1u)));
    if (!ShipInfo)
        ShipInfo = static_cast<ShipInfoEntry *>(AllocZeroed(sizeof(ShipInfoEntry) * (Cfg.Ships + 1u)));
    if (!PlanetLocation)
        PlanetLocation = static_cast<uint16_t *>(AllocZeroed(sizeof(uint16_t) * (Cfg.Planets + 1u)));
}
