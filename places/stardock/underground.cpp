// underground.cpp - the criminals' room of the StarDock: its door with the players' own password
// and a guard who punishes wrong answers, new identities, hits bought on other traders, the open
// contracts and the reward for one carried out.
#include <cstdio>
#include <cstring>

#include "engine/access.h"
#include "engine/btrieve.h"
#include "engine/channel.h"
#include "engine/config.h"
#include "engine/delivery.h"
#include "engine/destroy.h"
#include "engine/gamerules.h"
#include "engine/logs.h"
#include "engine/msgfile.h"
#include "engine/online/entry.h"
#include "engine/outgoing.h"
#include "engine/output.h"
#include "engine/ownership.h"
#include "engine/prompts.h"
#include "engine/ranks.h"
#include "engine/textfmt.h"
#include "engine/textindex.h"
#include "host/hinput.h"
#include "places/stardock/speech.h"
#include "places/stardock/town.h"

namespace {

// Runs a guarded room in two stages: PassTheDoor decides on alignment and a password, then
// Underground reads keys and calls one action for each until the player leaves. BuyHit adds money
// to a target's bounty, ListContracts shows the bounties from the highest down, and
// CollectContract pays one to the trader recorded as its claimant; all three work on the bounty
// fields of the player records. NewIdentity sells a new name at a price IdentityCost derives from
// experience. The password lives in the shared configuration, and the count of wrong answers in
// the player's scratch record.
constexpr int32_t DoorAlignment = 200;   // traders at or above it are turned away

void Sneer(const char *words, const char *after) {
    TextOut.Printf("\x1b[1;33m\"%s\"\x1b[0;32m%s\r", words, after);
}

// The guard's answer to the n-th wrong password of this session; the sixth is death, and the
// session ends there.
void WrongPassword() {
    PlayerRecord &me = CurrentPlayer();
    ScratchRecord &scratch = CurrentScratch();
    // The count stops at 255 rather than wrapping to 0, which would start the guard's series of
    // warnings over again. From the seventh wrong answer on, the switch does nothing.
    if (scratch.UGTries < 255) scratch.UGTries = static_cast<uint8_t>(scratch.UGTries + 1);
    switch (scratch.UGTries) {
    case 1: Say("Get lost scum, or I'll murderize ya!"); break;
    case 2: Say("You again?  Ain't ya got no sense?  GET LOST!"); break;
    case 3: Say("You've about pushed me too far!  Beat it scum!"); break;
    case 4:
        Sneer("ARGH !$#@$#!$#@$#!$#@", ", the guard screams!");
        TextOut.Printf("\x1b[0;32mYou see stars as the Corelian punches your lights out!\r\r\r");
        TextOut.Printf("\x1b[0;32mYou awake sometime later, without a credit on you.\r");
        me.Credits = 0;
        break;
    case 5:
        Say("You ain't long for this life stranger!");
        TextOut.Printf("\r\x1b[0;32mA gang of thugs beat the tar out of you and rob you!\r");
        me.Credits = 0;
        // Half the experience is lost, rounded down: 101 loses 50 and 3 loses 1. Traders with less
        // than 3 keep theirs and lose the credits alone.
        if (me.Experience >= 3) {
            TextOut.Printf("\x1b[0;32mFor being stupid ");
            AddExperience(me.GameID, -(me.Experience / 2), 1);
        }
        break;
    case 6:
        Say("I can't believe you came back! You are a fool");
        TextOut.Printf("\r\x1b[0;32mThe Corelian levels his taser pistol at your face and fires point blank!\r");
        TextOut.Printf("\r\x1b[1;31mYou Have Died...\r");
        UserLog("%s was murdered on the Stardock!", me.GameName);
        me.PlanetID = 0;
        KillPlayer(me.GameID, me.GameID, 1);
        break;
    default: break;
    }
}

// A new password from the trader who got in: read into a buffer of its own and stored whole, so
// that nobody meanwhile meets half of it.
void ReplacePassword() {
    char typed[sizeof Cfg.UGPassword];
    TextOut.Printf("\r");
    TextOut.Printf("\x1b[1;33m\"Great, what is it?\"\x1b[0;32m >");
    InputLine(typed, sizeof typed, 1);
    Trim(typed);
    // Asked until something is left after trimming: PassTheDoor refuses everybody while the
    // password is empty, so storing a blank would shut the room for all.
    while (!typed[0]) {
        Say("Come on!  Its gotta be sumthin!");
        TextOut.Printf("\x1b[1;33m\"Try again\"\x1b[0;32m >");
        InputLine(typed, sizeof typed, 1);
        Trim(typed);
    }
    std::memcpy(Cfg.UGPassword, typed, sizeof Cfg.UGPassword);
    Say("Thanks!  We'll use that.");
    WriteConfig();
}

// The door: true when the trader got in.
bool PassTheDoor() {
    PlayerRecord &me = CurrentPlayer();
    const bool pictures = UsesAnsi(0) && me.AnsiOK2;
    ClearScreen();
    // Alignment is looked at before the password, so a trader turned away here is not asked and
    // does not add to the count of wrong answers. 200 is refused, 199 goes on.
    if (me.Alignment >= DoorAlignment) {
        if (pictures) ShowTextSection("MAFIACL.ANS", 0, 0);
        TextOut.Printf("\x1b[0;32mA very tough looking Corelian bars your way through this door.\r");
        Sneer("We don't want your kind in here", ", he sneers.");
        TextOut.Printf("\x1b[0;32mThe taser pistol in his hand makes you change your mind about entering.\r");
        return false;
    }
    if (pictures) ShowTextSection("MAFIAOP.ANS", 0, 0);
    TextOut.Printf("\x1b[0;32mYou pass through the grimy portal into a dimly lit entry hall.\r");
    TextOut.Printf("\x1b[0;32mFrom the other side of a magnetically seal door a low voice\r");
    TextOut.Printf("\x1b[0;32masks, ");
    Say("What's the password eh?");
    TextOut.Printf("\r\x1b[0;35mYour reply : \x1b[1;33m");
    char reply[40];
    InputLine(reply, sizeof reply, 1);
    Trim(reply);
    // Copied after the reply has been typed, so the comparison uses the password in force at that
    // moment, even if another trader replaced it while this one was typing.
    char password[sizeof Cfg.UGPassword];
    std::snprintf(password, sizeof password, "%s", Cfg.UGPassword);
    // No password set lets nobody in.
    if (!password[0] || !sameas(reply, password)) {
        WrongPassword();
        return false;
    }
    TextOut.Printf("\x1b[0;32mThe magnetic shielding goes down and the door opens.\r\r");
    TextOut.Printf("\x1b[0;32mGuido says, ");
    Say("That password is getting old and I can't think of a new one.");
    Ask("Can you give me a new password?");
    if (GetYesNo()) ReplacePassword();
    TextOut.Printf("\r");
    return true;
}

void NewIdentity() {
    PlayerRecord &me = CurrentPlayer();
    if (Cfg.AllowAliases == 0) {
        TextOut.Printf("\x1b[0;32mSorry, The Sysop has turned off Aliases.\r");
        return;
    }
    TextOut.Printf("\r\x1b[0;32mYou move over to take a seat next to Kal Durak's desk as\r");
    TextOut.Printf("\x1b[0;32mthe alien searches his computer for info about you.\r\r");
    // IdentityCost also speaks its remark, so it is called once and the price kept for both credit
    // checks. An experience of 500 falls in the band with rate 30: 500 x 30 + 100 = 15100 credits.
    const double price = IdentityCost() + 100;
    Say("We can give you a new identity for %s credits.", FormatDouble(price));
    TextOut.Printf("\r");
    AskIn("\x1b[0;35m", "Well, is it a deal?");
    if (!GetYesNo()) return;
    if (me.Credits < price) {
        Say("You ain't got the creds, you bum!");
        return;
    }
    char alias[sizeof me.GameName];
    // Blank names, names ValidateTraderName refuses and names the player does not confirm all lead
    // back to the question; a confirmed name is what ends the loop.
    for (;;) {
        TextOut.Printf("\x1b[0;35mOk, what Alias do you want to use? ");
        InputLine(alias, sizeof alias, 0);
        Trim(alias);
        if (!alias[0]) {
            TextOut.Printf("\x1b[0;32mCome on!  Give me something for a name!\r");
            continue;
        }
        if (!ValidateTraderName(alias)) continue;
        TextOut.Printf("\x1b[0;32m%s \x1b[0;35mis what you want? (Y/N) ", alias);
        if (GetYesNo()) break;
    }
    // The credits are looked at again: they were counted before the questions.
    if (me.Credits < price) {
        Say("You ain't got the creds, you bum!");
        return;
    }
    std::memcpy(me.GameName, alias, sizeof me.GameName);
    // The name and the payment change together in the record, with no prompt between them, and the
    // one save below stores both.
    me.Credits -= price;
    // On file at once, so that nobody else can take the name meanwhile.
    SavePlayer(&me, 1);
}

void ListContracts() {
    const PlayerRecord &me = CurrentPlayer();
    TextOut.Printf("\r\r\x1b[1;31m                C u r r e n t     C o n t r a c t s  \r");
    TextOut.Printf("\x1b[0;35m   Level   Corp        Trader Name          Contracts   Total Reward\r");
    TextOut.Printf("\x1b[1;36m----------- -- ------------------------------ ------ ------------------ \r");
    PlayerRecord rec;
    // The walk starts at the last record of the bounty key and goes backwards, so the highest
    // bounty comes first. The first record without a bounty ends the list, since those after it in
    // this order have none either.
    bool found = PlayerFile.QueryLast(PlyKeyBadBounty) && PlayerFile.GetCurrent(&rec, PlyKeyBadBounty);
    while (found && rec.BadBounty > 0) {
        // The record's position is noted before the refresh and the yield, during which the file's
        // current position may move. The loop finds its place again by it before stepping to the
        // previous record.
        const int32_t at = PlayerFile.Abs();
        RefreshPlayer(&rec);
        TextOut.Printf("\x1b[1;36m%s", PadRight(AlignmentName(rec.Alignment), 12));
        // Corporation numbers are stored above CorpIdBase and shown without it, so base + 7 prints
        // as 7; a trader outside any corporation gets two stars.
        if (rec.MemberOfCorp > CorpIdBase)
            TextOut.Printf("%2u ", unsigned{rec.MemberOfCorp} - CorpIdBase);
        else
            TextOut.Printf("\x1b[1;34m** \x1b[1;36m");
        TextOut.Printf("%-33.29s\x1b[1;33m%-6u", rec.GameName, unsigned{rec.BadCount});
        // A bounty with no open contracts left has been carried out but not paid yet. The last
        // column then tells whether the current player is the one who may collect it, in place of
        // the amount.
        if (rec.BadCount != 0)
            TextOut.Printf("%-16s\r", CommaLong(rec.BadBounty));
        else
            TextOut.Printf("%s\r", PadRight(rec.BadClaimant == me.GameID ? "\x1b[0;33mYours to claim" : "\x1b[0;33mAlready Claimed", 16));
        WaitForOutput(0);
        GameYield();
        found = PlayerFile.GetAbs(&rec, at, PlyKeyBadBounty) && PlayerFile.AcqPrev(&rec, PlyKeyBadBounty);
    }
    TextOut.Printf("\r\r");
}

void BuyHit() {
    PlayerRecord &me = CurrentPlayer();
    TextOut.Printf("\r");
    ListContracts();
    TextOut.Printf("\r\r\x1b[0;35mSo who is it you want to buy a hit on?\r");
    const uint16_t who = AskTraderName();
    if (who == 0) return;
    TextOut.Printf("\x1b[0;35mHow much do you want to offer? \x1b[1;33m(You have %s) \x1b[0;33m", FormatDouble(me.Credits));
    double amount = 0;
    InputDouble(&amount);
    if (amount <= 0) return;
    if (amount > me.Credits) {
        Say("Hey you num!  Ya ain't got the dough!");
        return;
    }
    // The target is read after the prompt and written back before the next yield.
    PlayerRecord buf;
    PlayerRecord *target = FindPlayer(who, &buf);
    if (!target) return;
    // The room left below the limit, worked out in double so that it cannot overflow. With
    // 2147483000 already offered, 647 is left, and an offer of 1000 is cut to 647.
    const double room = static_cast<double>(MaxBounty) - target->BadBounty;
    const double taken = amount < room ? amount : room;
    if (taken <= 0) {
        Say("Nobody's worth more than that, pal!  Keep yer money.");
        return;
    }
    target->BadBounty = static_cast<int32_t>(target->BadBounty + taken);
    // Counts the contracts on the target, not the credits, and stays at 65535 instead of wrapping
    // to 0, which ListContracts would show as a contract already carried out.
    if (target->BadCount < 65535) target->BadCount = static_cast<uint16_t>(target->BadCount + 1);
    SavePlayer(target, 1);
    // The buyer pays what was added to the bounty, not what was offered, so the part above the
    // limit stays with the buyer.
    me.Credits -= taken;
    SavePlayer(&me, 1);
    if (taken < amount)
        TextOut.Printf("\x1b[0;32mThe price is as high as it goes; only \x1b[1;33m%s\x1b[0;32m credits were taken.\r",
                       FormatDouble(taken));
    // The alignment lost is 0.4% of the credits taken, with the fraction dropped: 10000 credits
    // cost 40 points, while 249 give 0.996 and cost none.
    if (taken * 0.004 >= 1) {
        TextOut.Printf("\x1b[0;32mFor this malevolent act ");
        AddAlignment(me.GameID, -static_cast<int32_t>(taken * 0.004), 1, 0);
    }
    TextOut.Printf("\r");
}

void CollectContract() {
    PlayerRecord &me = CurrentPlayer();
    TextOut.Printf("\r\r\x1b[0;32mSo, you want to collect eh?  Just who is it you bagged?\r");
    const uint16_t who = AskTraderName();
    PlayerRecord buf;
    PlayerRecord *target = who ? FindPlayer(who, &buf) : nullptr;
    if (!target) return;
    // The claimant recorded on the target decides, not the player's word. An existing target with
    // another claimant, or none, is refused and its bounty stays.
    if (target->BadClaimant != me.GameID) {
        TextOut.Printf("\x1b[0;32mWe don't show any record of you destroying that Trader!\r");
        return;
    }
    // Kept aside because the target's fields are cleared and saved before the reward is credited.
    const int32_t reward = target->BadBounty;
    TextOut.Printf("\x1b[0;32mWell, I guess you're right!  Here's your reward of \x1b[1;33m%s \x1b[0;32mcredits!\r",
                   CommaLong(reward));
    target->BadBounty = 0;
    target->BadCount = 0;
    // Clearing the claimant along with the bounty closes the contract. If it stayed, the same
    // trader could collect again as soon as somebody put new money on this target.
    target->BadClaimant = 0;
    SavePlayer(target, 1);
    me.Credits += reward;
    SavePlayer(&me, 1);
}

// The room's keys: every letter, "!" and "?", and the interrupted read.
constexpr const char *UndergroundKeys = "ABCDEFGHIJKLMNOPQRSTUVWXYZ!?\xEB";

}  // namespace

double IdentityCost() {
    struct Band {
        int32_t from;
        int rate;
        const char *remark;
    };
    // Ordered from the highest threshold down, because the search takes the first band whose start
    // is reached. In rising order every experience of 1 or more would stop at the cheapest rate.
    static const Band bands[] = {
        {20001, 300, "You must be insane!  Trying to hide who you are is nuts!"},
        {10001, 150, "So whats the point?  Everyone knows who you are!"},
        {4001, 90, "This is going to cost you!"},
        {2001, 70, "Hmmm, this is going to be a challenge!"},
        {999, 50, "This may be hard, too many people have heard of you."},
        {701, 40, "You're getting well known around the ports now."},
        {401, 30, "This won't be too hard, you're not a public figure."},
        {101, 20, "No one has heard of you in the outer reaches."},
        {1, 10, "Hardly anyone has ever heard of you."},
    };
    const int32_t e = CurrentPlayer().Experience;
    for (const Band &b : bands) {
        if (e >= b.from) {
            Say("%s", b.remark);
            // The rate applies to the whole experience, not just the part above the threshold:
            // 4000 costs 4000 x 70 = 280000, and 4001 costs 4001 x 90 = 360090. Converting to
            // double first keeps large products from overflowing an int.
            return static_cast<double>(e) * b.rate;
        }
    }
    // Reached with an experience of 0 or below; NewIdentity then asks for its fee of 100 credits
    // alone.
    Say("Seems you're a total unknown, this'll be cheap.");
    return 0;
}

void Underground() {
    // The password is asked once per visit; after that the loop runs until Q, and every other key
    // comes back to the prompt.
    if (!PassTheDoor()) return;
    for (;;) {
        SetAtPrompt(1);
        TextOut.Printf("\x1b[0;35m<\x1b[0;33mUnderground\x1b[0;35m> So, what do you want, scum? \x1b[1;33m(?) \x1b[0;35m");
        const uint8_t key = GetKeyFrom(UndergroundKeys, 0, 1);
        SetAtPrompt(0);
        // An interrupted read is no command, so the prompt is simply printed again and the stare
        // of the default case is not shown.
        if (key == KeyInterrupted) continue;
        TextOut.Printf("\r");
        switch (key) {
        case '?': OptionFile.Prf(136); break;
        case 'C': CollectContract(); break;
        case 'H': ListContracts(); break;
        case 'N': NewIdentity(); break;
        case 'P': BuyHit(); break;
        case 'Q': TextOut.Printf("\x1b[0;32mYou exit this dank hole.\r"); return;
        default: TextOut.Printf("\x1b[0;32mKal Durak stares at you strangely.\r"); break;
        }
    }
}
