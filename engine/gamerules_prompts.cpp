// gamerules_prompts.cpp - the trader-name prompt, the avoided-sector list and the port's fine.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/access.h"
#include "engine/btrieve.h"
#include "engine/cargo.h"
#include "engine/config.h"
#include "engine/gamerules.h"
#include "engine/msgfile.h"
#include "engine/output.h"
#include "engine/ownership.h"
#include "engine/ranks.h"
#include "engine/route.h"
#include "engine/prompts.h"
#include "host/hinput.h"

// Runs three exchanges with the current player: finding a trader by name, showing and clearing the
// sectors his plots avoid, and punishing him at a port. The first walks the shared player file in
// name order and hands back a number, changing no record. ShowAvoidedSectors leads on to
// ClearSomeAvoids only when it has listed something and the player agrees. BustedAtPort takes
// holds and cargo first, then alignment and experience. A typed sector passes through TypedSector,
// where 0 means refused.
uint16_t AskTraderName() {
    TextOut.Printf("\x1b[0;35mWhich Trader ? (Full or Partial Name) - ");
    char answer[30];
    InputLine(answer, sizeof answer, 1);
    for (char *c = answer; *c; ++c) *c = static_cast<char>(toupper(static_cast<unsigned char>(*c)));
    if (answer[0] == '\0') {
        TextOut.Printf("\x1b[1;5;31mUnknown Trader!\r");
        return 0;
    }
    // Names are walked in key order from the first one not below the answer, while they start
    // with it (the name key ignores case). The file object is shared: its place is kept across
    // each question.
    bool offered = false;
    PlayerRecord p;
    char key[sizeof p.GameName] = {};
    snprintf(key, sizeof key, "%s", answer);
    bool found = PlayerFile.AcqGE(&p, key, PlyKeyGameName) != 0;
    while (found && sameto(answer, p.GameName)) {
        offered = true;
        char shown[sizeof p.GameName];
        for (size_t i = 0; i < sizeof shown; ++i)
            shown[i] = static_cast<char>(toupper(static_cast<unsigned char>(p.GameName[i])));
        // The last byte is forced to zero so that %s stops inside the array even when the stored
        // name fills the field.
        shown[sizeof shown - 1] = '\0';
        TextOut.Printf("\x1b[0;32mDo you mean \x1b[1;33m%s\x1b[0;32m? ", shown);
        int32_t at = PlayerFile.Abs();
        uint16_t number = p.GameID;
        if (GetYesNo()) return number;
        // After a no, GetAbs must restore the saved place before QueryNext can step on from it. If
        // a call fails or no record follows, the walk ends as if the names had run out.
        found = PlayerFile.GetAbs(&p, at, PlyKeyGameName) && PlayerFile.QueryNext() &&
                PlayerFile.GetCurrent(&p, PlyKeyGameName);
    }
    // Refusing every offered name also returns 0, but without this message, which is kept for an
    // answer that matched nobody.
    if (!offered) TextOut.Printf("\x1b[1;5;31mUnknown Trader!\r");
    return 0;
}

namespace {

// A sector number typed by the player: digits only, 1..Sectors; 0 otherwise.
unsigned TypedSector(const char *text) {
    if (text[0] == '\0') return 0;
    // The digit test comes before strtoul, which would accept a leading blank or sign and stop at
    // the first letter. So "12x" gives 0 here and not 12, while "007" passes as 7.
    for (const char *c = text; *c; ++c)
        if (!isdigit(static_cast<unsigned char>(*c))) return 0;
    unsigned long n = strtoul(text, nullptr, 10);
    return n >= 1 && n <= Cfg.Sectors ? static_cast<unsigned>(n) : 0;
}

void ClearSomeAvoids() {
    TextOut.Printf("\x1b[0;35mDo you wish to clear ALL avoids? (Y/N) [\x1b[1;33mN\x1b[0;35m] ");
    if (GetYesNo()) {
        PlayerRecord &me = CurrentPlayer();
        memset(me.Avoided, 0, sizeof me.Avoided);
        TextOut.Printf("\x1b[0;32mAvoided sectors Cleared.\r");
        return;
    }
    TextOut.Printf("\x1b[0;35mEnter the sector you wish to clear: \x1b[1;33m");
    char typed[5];
    InputLine(typed, sizeof typed, 1);
    unsigned s = TypedSector(typed);
    if (s == 0) {
        TextOut.Printf("\x1b[1;5;31mInvalid sector number\r");
        return;
    }
    ClearAvoided(static_cast<uint16_t>(s));
    TextOut.Printf("\x1b[1;36m%u\x1b[0;32m has been cleared and will be used in future plots.\r", s);
}

} // namespace

void ShowAvoidedSectors() {
    TextOut.Printf("\x1b[1;37;44m<Scanning for Hazardous Sectors you have marked to Avoid>\x1b[0m\r\r");
    int listed = 0;
    // The counter is wider than the 16-bit sector number, so the loop would still end at a limit
    // of 65535, where a uint16_t would wrap to 0.
    for (unsigned s = 1; s <= Cfg.Sectors; ++s) {
        if (!IsAvoided(static_cast<uint16_t>(s))) continue;
        TextOut.Printf("\x1b[1;32m%-10d", static_cast<int>(s));
        // Seven columns of ten characters make a row of 70. After each full row the text is sent
        // and room awaited, so a long list does not pile up in the output buffer.
        if (++listed % 7 == 0) {
            TextOut.Printf("\r");
            if (IsChannel(usrnum)) SendOutput(usrnum);
            WaitForOutputRoom(1024);
        }
    }
    if (listed == 0) {
        TextOut.Printf("\x1b[1;31mNo Sectors are currently being avoided.\r");
    } else {
        TextOut.Printf("\r\r\x1b[0;35mDo you wish to clear some avoids? (Y/N) [\x1b[1;33mN\x1b[0;35m] ");
        if (GetYesNo()) ClearSomeAvoids();
        TextOut.Printf("\r");
    }
    TextOut.Printf("\r");
}

void BustedAtPort(int32_t amount) {
    TextOut.Printf("\a\a\a\x1b[1;5;31mSuddenly, you're Busted!\r\r");
    // The cast drops the fraction: an amount of 25999 gives a fine of 25, and 999 gives 0.
    int32_t fine = static_cast<int32_t>(amount * 0.001);
    ShipRecord &ship = CurrentShip();
    // The comparison comes first because Holds is a single byte. From 40 holds a fine of 25 leaves
    // 15 and a fine of 60 leaves 0, where 40 - 60 would be stored as 236.
    ship.Holds = fine > ship.Holds ? 0 : static_cast<uint8_t>(ship.Holds - fine);
    ship.OreInv = ship.OrgInv = ship.EquInv = ship.ColInv = 0;
    TextOut.Printf("\x1b[0;32mThe port Guards surround you in a flash and the port Administrator is called.\r");
    TextOut.Printf("\x1b[0;32mHe arrives shortly and fines you \x1b[1;33m%d\x1b[0;32m Cargo Holds and all your cargo for your\r",
                   static_cast<int>(fine));
    TextOut.Printf("\x1b[0;32maudacity. \x1b[1;33m\"Don't let me find you around here again\"\x1b[0;32m, he spits.\r\r");
    TextOut.Printf("\x1b[0;32mThe port droids remove the holds from your ship and send you fleeing.\r\r");
    // With no fine the cargo is already gone, but alignment and experience stay as they were.
    if (fine <= 0) return;
    PlayerRecord &me = CurrentPlayer();
    TextOut.Printf("\x1b[0;32mFor getting caught ");
    AddAlignment(me.GameID, -fine, 1, 0);
    // Whole-number division takes a tenth: 95 loses 9. Below 10 the loss would be 0, so the step
    // and its "and" are left out.
    if (me.Experience >= 10) {
        TextOut.Printf("\x1b[0;32mand ");
        AddExperience(me.GameID, -(me.Experience / 10), 1);
    }
}
