// corporations.cpp - the corporation menu: forming, joining, leaving and disbanding, the CEO's
// password, memo and expulsions, the roster, the register, the ranking, the corporate planet
// scan, and transfers of credits, fighters, mines and shields between members in one sector.
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>

#include "engine/access.h"
#include "engine/btrieve.h"
#include "engine/channel.h"
#include "engine/config.h"
#include "engine/corporations.h"
#include "engine/delivery.h"
#include "engine/logs.h"
#include "engine/messages.h"
#include "engine/msgfile.h"
#include "engine/online/computer.h"
#include "engine/online/mainmenu.h"
#include "engine/outgoing.h"
#include "engine/output.h"
#include "engine/ownership.h"
#include "engine/postables.h"
#include "engine/prompts.h"
#include "engine/ranks.h"
#include "engine/regen.h"
#include "engine/tables.h"
#include "engine/textfmt.h"
#include "engine/textindex.h"
#include "host/htime.h"
#include "host/huser.h"
#include "places/corp/corp.h"

// Runs a prompt loop that turns one key into a corporation action for the player on the current
// channel. The actions tie together three kinds of record: the corporation's own, the membership
// number in each player's record, and the owner number on ships and planets. Prompts and yields
// let other channels run, so records are generally read again after a wait and before a change is
// stored. The transfer, average and CEO helpers at the end serve these actions as well as other
// places. The ranking table is shared between channels and is used only while RankingLock is held.
uint16_t RankingLock = NoChannel;

namespace {

// Compared with the count of wrong passwords kept in the player's scratch record. Counts 0, 1 and
// 2 still allow a try; the third wrong password makes it 3, and the next request to join is
// refused before the password prompt.
constexpr int MaxPasswordTries = 3;
constexpr double CreditsLimit = 999999999.0;
const char *const KindWords[] = {"credits", "fighters", "mines", "shields"};

struct RankEntry {
    uint16_t CorpID;
    int32_t Alignment;
    int32_t Experience;
};
// Allocated on the first ranking and not released here. Since channels share it, a channel must
// hold RankingLock from the first entry it fills until its last row is printed.
RankEntry *RankTable = nullptr;   // 50 entries, shared by every channel, kept for the run

// Besides filling rec, a successful read makes this the file's current record, which Update and
// Delete then act on. Callers that change or remove a corporation therefore call this immediately
// before, with no other use of CorpFile in between.
bool LoadCorp(uint16_t id, CorpRecord *rec) { return CorpFile.AcqEQ(rec, &id, CorKeyCorpID) != 0; }

// A player's record, the live copy of a player in the game.
PlayerRecord PlayerNow(uint16_t n) {
    // FindPlayer may answer with a pointer to buf or to a record elsewhere, so the result is
    // copied out by value. Changing the copy changes nothing in the game until it is handed to
    // SavePlayer.
    PlayerRecord buf;
    PlayerRecord *p = FindPlayer(n, &buf);
    if (!p) {
        // An unknown player comes back as an all-zero record. His MemberOfCorp is then 0, so the
        // membership comparisons in the callers turn him away without a separate test.
        std::memset(&buf, 0, sizeof buf);
        return buf;
    }
    return *p;
}

const char *Today() { return FormatDate(GameToday()); }
const char *TimeNow() { return FormatTime12(now()); }

// A text read and confirmed: name (as typed) or password (upper case).
void AskConfirmed(const char *prompt, char *out, int size, int upper) {
    // There is no way to cancel: a blank line repeats the prompt, and so does answering no. The
    // size passed must fit both the caller's buffer and the 40 bytes of line; the callers here
    // pass 30 and 8.
    for (;;) {
        TextOut.Printf("%s", prompt);
        char line[40] = {};
        InputLine(line, size, upper);
        Trim(line);
        if (line[0] == '\0') continue;
        TextOut.Printf("\x1b[1;36m%s\x1b[0;35m is what you want? ", line);
        if (GetYesNo()) {
            std::snprintf(out, static_cast<size_t>(size), "%s", line);
            return;
        }
    }
}

// True means the caller must stop, and the player has already been told why. NotCeo follows the
// same convention.
bool NotInCorp() {
    if (CurrentPlayer().MemberOfCorp != 0) return false;
    TextOut.Printf("\x1b[0;32mSorry, you're not in a corporation.\r");
    return true;
}

bool NotCeo() {
    // Membership is tested first, so a player without a corporation gets that one message and not
    // the CEO message as well.
    if (NotInCorp()) return true;
    if (IsCorpCEO()) return false;
    TextOut.Printf("\x1b[1;36mYou're not the C.E.O. of your corp!\r");
    return true;
}

void CreateCorporation() {
    PlayerRecord &me = CurrentPlayer();
    if (me.MemberOfCorp != 0) {
        TextOut.Printf("\x1b[1;5;31mYou may only be on one Corp at a time.\r");
        return;
    }
    char name[30] = {};
    AskConfirmed("\x1b[0;35mEnter Corp name: ", name, 30, 0);
    char password[8] = {};
    AskConfirmed("Enter Corp password: ", password, 8, 1);
    uint16_t id = 0;
    // Players see numbers from 1 to MaxCorporations, while the file key is CorpIdBase plus that
    // number. The lowest free number is taken: with 1, 2 and 4 in use, the new corporation becomes
    // 3. The search runs after both prompts, so the time spent typing does not lie between finding
    // the number and inserting the record.
    for (uint16_t n = 1; n <= MaxCorporations && id == 0; ++n) {
        CorpRecord rec;
        if (!LoadCorp(static_cast<uint16_t>(CorpIdBase + n), &rec)) id = static_cast<uint16_t>(CorpIdBase + n);
    }
    if (id == 0) {
        TextOut.Printf("\x1b[1;5;31mToo many corporations in existance to make a new one!\r");
        return;
    }
    CorpRecord rec;
    // Cleared as a whole so that fields not set below are stored as zeros and not as whatever was
    // on the stack.
    std::memset(&rec, 0, sizeof rec);
    rec.CorpID = id;
    std::snprintf(rec.CorpName, sizeof rec.CorpName, "%s", name);
    std::snprintf(rec.CorpPassword, sizeof rec.CorpPassword, "%s", password);
    rec.CEO = me.GameID;
    rec.Created = GameToday();
    CorpFile.Insert(&rec);
    me.MemberOfCorp = id;
    UserLog("\x1b[1;36m%s\x1b[0;32m created a Trading Corp under the name of \x1b[1;33m%s", me.GameName, rec.CorpName);
    GameLog("%s created a Corp: %s", me.GameName, rec.CorpName);
    SavePlayer(&me, 1);
}

void ChangeCorpPassword() {
    if (NotCeo()) return;
    char password[8] = {};
    AskConfirmed("Enter Corp password: ", password, 8, 1);
    const uint16_t id = CurrentPlayer().MemberOfCorp;
    CorpRecord rec;
    // The record is read after the prompt, not before it, so Update writes back current contents
    // and not a copy that aged while the CEO was typing. A member whose corporation has no record
    // means the files disagree, and that stops the game.
    if (!LoadCorp(id, &rec)) FatalStop("ZV: CAN'T ACQUIRE CORP #%u!", unsigned{static_cast<uint16_t>(id - CorpIdBase)});
    // Clearing the whole field first keeps the tail of a longer old password from staying behind
    // the new one in the file.
    std::memset(rec.CorpPassword, 0, sizeof rec.CorpPassword);
    std::snprintf(rec.CorpPassword, sizeof rec.CorpPassword, "%s", password);
    CorpFile.Update(&rec);
}

void SendCorpMemo() {
    if (NotCeo()) return;
    const PlayerRecord &me = CurrentPlayer();
    TextOut.Printf("\x1b[1;36mEnter Message\x1b[1;33m [Blank line to end]\r");
    int stored = 0;
    for (;;) {
        char line[80] = {};
        InputLine(line, 77, 0);
        Trim(line);
        if (line[0] == '\0') break;
        // Each line is stored as its own message, addressed to the corporation's number. The first
        // carries the CEO's number as sender and the later ones IdNoSender, so a memo of three
        // lines names its sender once.
        StoreMessage(me.MemberOfCorp, stored == 0 ? me.GameID : IdNoSender, "%s", line);
        ++stored;
    }
    if (stored > 0) TextOut.Printf("\x1b[1;36mTransmissions sent.\r");
}

void RemoveCorpMember() {
    if (NotCeo()) return;
    const PlayerRecord &me = CurrentPlayer();
    const uint16_t corp = me.MemberOfCorp;
    // Separates two outcomes that both remove nobody: the CEO declined each name offered, or there
    // was no other member to offer. The closing message is for the second case.
    bool metAnyone = false;
    for (uint16_t n : CorpMembers(corp)) {
        if (n == me.GameID) continue;
        PlayerRecord p = PlayerNow(n);
        if (p.MemberOfCorp != corp) continue;
        metAnyone = true;
        TextOut.Printf("\x1b[0;35mRemove \x1b[1;36m%.29s\x1b[0;35m from the Corp?\x1b[1;33m ", p.GameName);
        if (!GetYesNo()) continue;
        // The answer may take a while, so the player is read again and his membership checked
        // again. Saving the copy from before the prompt would overwrite anything that happened to
        // him meanwhile.
        p = PlayerNow(n);
        if (p.MemberOfCorp != corp) continue;
        p.MemberOfCorp = 0;
        SendMessage(n, me.GameID, "\x1b[0;32m I have kicked you out of the Corporation!");
        UserLog("\x1b[1;36m%s\x1b[0;32m removed \x1b[1;33m%s\x1b[0;32m from Corp#\x1b[1;33m%u", me.GameName, p.GameName,
                unsigned{static_cast<uint16_t>(corp - CorpIdBase)});
        SavePlayer(&p, 1);
        // The ship he flies is put in his own name, as its owner number may still be the
        // corporation's. A ShipID of 0 means there is no ship to change.
        if (p.ShipID != 0) {
            ShipRecord s = GetShip(p.ShipID);
            s.OwnerID = p.GameID;
            SaveShip(&s, 1);
        }
        // The walk goes on from the removed member's new place in the key, where no member
        // follows: one expulsion ends it.
        break;
    }
    if (!metAnyone) TextOut.Printf("\x1b[1;5;31mThere is nobody else on your Corp!\x1b[0m\r");
}

void JoinCorporation() {
    PlayerRecord &me = CurrentPlayer();
    ScratchRecord &sc = CurrentScratch();
    if (me.MemberOfCorp != 0) {
        TextOut.Printf("\x1b[1;5;31mYou are already on a Corp, silly\x1b[0m!\r");
        return;
    }
    if (CurrentShip().ShipType == 5) {
        TextOut.Printf("\x1b[1;5;31mYou can't join another corp while you are in a Corporate Flagship!\x1b[0m\r");
        return;
    }
    TextOut.Printf("\x1b[0;32mWhich Corp number do you wish to join? ");
    char line[8] = {};
    InputLine(line, 4, 0);
    int64_t n = 0;
    if (!ParseLeadingNumber(line, &n) || n == 0) return;
    CorpRecord rec;
    // The upper bound is tested before the key is built, so a number beyond MaxCorporations is not
    // looked up at all and gets the same answer as an unused one.
    if (n > MaxCorporations || !LoadCorp(static_cast<uint16_t>(CorpIdBase + n), &rec)) {
        TextOut.Printf("\x1b[1;36mSorry, that Corp is not active.  You need to make a new one.\r");
        return;
    }
    const uint16_t id = rec.CorpID;
    if (sc.PasswordTries >= MaxPasswordTries) {
        TextOut.Printf("\x1b[1;5;31mFederal Intelligence has locked you out of corporate systems for now.\x1b[0m\r");
        return;
    }
    TextOut.Printf("\x1b[0;35mEnter the Password to join - ");
    char typed[12] = {};
    // Secret input covers this single line. It has to be switched off again before anything else
    // is read, or later prompts on the channel would be affected too.
    SetSecretKeys(1);
    InputLine(typed, 8, 1);
    SetSecretKeys(0);
    Trim(typed);
    if (typed[0] == '\0') return;
    int32_t count = 0;
    // The alignment and size checks come before the password is compared, so being refused by
    // either does not use up a password try or send the CEO a message.
    int32_t average = CorpAverageAlignment(id, &count);
    if (AlignmentsConflict(average, me.Alignment)) {
        TextOut.Printf("\x1b[1;36mSorry, you can only join a Corporation if your alignment doesn't conflict.\r");
        return;
    }
    // A setting of 0 means no limit. With a limit of 5, a corporation of 4 can take one more and
    // one of 5 cannot. A corporation without members counts as 1 here, because
    // CorpAverageAlignment reports it so.
    if (Cfg.MaxCorpMembers != 0 && count >= Cfg.MaxCorpMembers) {
        TextOut.Printf("\x1b[0;32mCurrent Federal Regulations prohibit more than \x1b[1;33m%u\x1b[0;32m Traders per Corp.\r",
                       unsigned{Cfg.MaxCorpMembers});
        return;
    }
    // The buffer is one byte longer than the field and starts as zeros, so the comparison finds an
    // end even when the password fills the field completely.
    char stored[sizeof rec.CorpPassword + 1] = {};
    std::memcpy(stored, rec.CorpPassword, sizeof rec.CorpPassword);
    if (strcasecmp(typed, stored) == 0) {
        // The record was first read before the password prompt. If the corporation has been
        // deleted since, the player must not be given its number, so joining ends here.
        if (!LoadCorp(id, &rec)) return;
        TextOut.Printf("\x1b[1;36mWelcome aboard!  You're in!\r");
        UserLog("\x1b[1;36m%s\x1b[0;32m joined up with \x1b[1;33m%s", me.GameName, rec.CorpName);
        SendMessage(rec.CEO, IdNoSender, "\x1b[1;36m%.29s\x1b[0;32m joined your Corp on \x1b[1;33m%s\x1b[0;32m at \x1b[1;33m%s", me.GameName,
                    Today(), TimeNow());
        me.MemberOfCorp = id;
        SavePlayer(&me, 1);
        return;
    }
    ++sc.PasswordTries;
    TextOut.Printf("\x1b[1;5;31mNice try, that has been recorded by Federal Intelligence!\r");
    SendMessage(rec.CEO, IdNoSender, "\x1b[1;36m%.29s\x1b[0;32m tried to break into your Corp on \x1b[1;33m%s\x1b[0;32m at \x1b[1;33m%s",
                me.GameName, Today(), TimeNow());
    TextOut.Printf("\x1b[0;32mFor trying to break into this Corp ");
    // The alignment penalty is applied at most once a day, with the date kept in the player's
    // record. Further wrong passwords on the same day just end the line begun above, though they
    // still count as tries and are still reported and logged.
    if (me.LastDateTrap != today()) {
        me.LastDateTrap = today();
        AddAlignment(me.GameID, -1, 1, 0);
    } else {
        TextOut.Printf("\r");
    }
    GameLog("%s tried to break into Corp: %s", me.GameName, rec.CorpName);
    UserLog("%s tried to break into Corp: %s", me.GameName, rec.CorpName);
    SavePlayer(&me, 1);
}

void QuitCorporation() {
    if (NotInCorp()) return;
    PlayerRecord &me = CurrentPlayer();
    ShipRecord &ship = CurrentShip();
    const uint16_t corp = me.MemberOfCorp;
    const uint16_t ceo = GetCorpCeo(corp);
    TextOut.Printf("\x1b[0;32mAre you sure you want to quit the Corp? ");
    if (!GetYesNo()) return;
    TextOut.Printf("\x1b[1;36mOk!  You're off the Corp...\r");
    char name[32];
    // The name is copied before anything is dissolved, because the messages and log entries after
    // DissolveCorp still print it when the record may no longer give it.
    std::snprintf(name, sizeof name, "%s", CorpName(corp));
    if (ceo == me.GameID) {
        TextOut.Printf("\x1b[1;33m%s\x1b[0;32m is now extinct!  \x1b[1;5;31mPlease wait...\x1b[0m\r", name);
        SendOutput(usrnum);
        // The farewell is addressed to the corporation's number, so it has to go out before
        // DissolveCorp takes the corporation apart.
        SendMessage(corp, me.GameID, "\x1b[0;32mI disbanded our Corp, \x1b[1;36m%s", name);
        DissolveCorp(corp);
        UserLog("%s disbanded Corp %s", me.GameName, name);
        GameLog("%s disbanded Corp %s", me.GameName, name);
        CorpRecord rec;
        // The read puts the file on this corporation's record, and Delete removes the current
        // record. If the read fails there is nothing to delete, and the file's place must not be
        // trusted to be right.
        if (LoadCorp(corp, &rec)) CorpFile.Delete();
    } else {
        SendMessage(ceo, me.GameID, "\x1b[0;32mI quit!  I have left your Corporation!");
        UserLog("\x1b[1;36m%s\x1b[0;32m deserted Corp \x1b[1;33m%u", me.GameName, unsigned{static_cast<uint16_t>(corp - CorpIdBase)});
    }
    // Both ways out meet here: a deserting member and a CEO who disbanded end up with membership 0
    // and own the ship they are flying.
    me.MemberOfCorp = 0;
    ship.OwnerID = me.GameID;
    SaveShip(&ship, 1);
    SavePlayer(&me, 1);
}

// The associate chosen among the members flying in the sector; 0 none.
uint16_t ChooseAssociate() {
    const PlayerRecord &me = CurrentPlayer();
    if (!ShipInfo) return 0;
    // Goes through the ship table in number order and asks about one candidate at a time; the
    // first yes ends the search. Declining them all gives the same 0 as an empty sector, so the
    // caller shows one message for both.
    for (unsigned n = 1; n <= Cfg.Ships; ++n) {
        const ShipInfoEntry &e = ShipInfo[n];
        // The cheap tests on the ship table come first, so that player records are looked up just
        // for visible, piloted ships in this sector. A cloaked associate is not offered, which
        // keeps the prompt from revealing him.
        if (e.ShipLocation != me.Location || (e.Flags & ShipCloaked) || e.ShipPilot == 0 || e.ShipPilot == me.GameID) continue;
        PlayerRecord buf;
        PlayerRecord *p = FindPlayerTmp(e.ShipPilot, &buf);
        // Someone on a planet is passed over even though his ship's location matches, in line with
        // the rule that CorpTransfer applies to the player himself.
        if (!p || p->MemberOfCorp != me.MemberOfCorp || p->PlanetID != 0) continue;
        TextOut.Printf("\x1b[0;35mExchange with \x1b[1;36m%.29s\x1b[1;33m (Y/N)\x1b[0;35m [N]? ", p->GameName);
        if (GetYesNo()) return e.ShipPilot;
    }
    return 0;
}

void CorpTransfer(int kind) {
    PlayerRecord &me = CurrentPlayer();
    if (me.MemberOfCorp == 0) {
        TextOut.Printf("\x1b[0;32mYou're not in a Corporation!\r");
        return;
    }
    if (me.PlanetID != 0) {
        TextOut.Printf("\x1b[0;32mTransfers are not currently allowed in Citadels.\r");
        return;
    }
    uint16_t other = ChooseAssociate();
    if (other == 0) {
        TextOut.Printf("Your Associate must be in the same sector to conduct transfers!\r");
        return;
    }
    PlayerRecord assoc = PlayerNow(other);
    if (assoc.MemberOfCorp != me.MemberOfCorp) {
        TextOut.Printf("\x1b[1;36mHey!  What are you trying to pull?  They're not in your Corporation!\r");
        return;
    }
    TextOut.Printf("\x1b[0;35mTransfer To or From \x1b[1;36m%.29s\x1b[1;33m (T/F) \x1b[0;35m[T]? ", assoc.GameName);
    // Return counts as T, the default shown in the prompt; F alone reverses the direction.
    const bool from = GetKeyFrom("TF\r", 1, 1) == 'F';
    TextOut.Printf("\x1b[0;32mYou have \x1b[1;33m%ld\x1b[0;32m %s, and \x1b[1;36m%.29s\x1b[0;32m has \x1b[1;33m%ld.\r",
                   static_cast<long>(GetTransferAmount(kind, me.GameID)), KindWords[kind], assoc.GameName,
                   static_cast<long>(GetTransferAmount(kind, other)));
    TextOut.Printf("\x1b[0;35mHow many to transfer? ");
    char line[8] = {};
    InputLine(line, 7, 0);
    int64_t amount = 0;
    ParseLeadingNumber(line, &amount);
    // The floor of 1 also turns back negative numbers, which would otherwise move the goods in the
    // opposite direction.
    if (amount < 1) {
        TextOut.Printf("\x1b[1;5;31mYou must transfer at least 1!\x1b[0m\r");
        return;
    }
    // Read again after the prompts: still in the sector, and still a member.
    assoc = PlayerNow(other);
    if (!PlayerLocation || PlayerLocation[other] != me.Location) {
        TextOut.Printf("\x1b[1;36m%.29s is no longer in the sector, aborting transfer!\r", assoc.GameName);
        return;
    }
    if (assoc.MemberOfCorp != me.MemberOfCorp) {
        TextOut.Printf("\x1b[1;36mHey!  What are you trying to pull?  They're not in your Corporation!\r");
        return;
    }
    // From here on the checks and changes speak of giver and taker, so one piece of code serves
    // both directions. Only the wording of the messages still depends on from.
    const uint16_t giver = from ? other : me.GameID;
    const uint16_t taker = from ? me.GameID : other;
    if (GetTransferAmount(kind, giver) < amount) {
        if (from)
            TextOut.Printf("\x1b[1;33m%.29s doesn't have that many %s!\r", assoc.GameName, KindWords[kind]);
        else
            TextOut.Printf("\x1b[1;33mYou don't have that many %s!\r", KindWords[kind]);
        return;
    }
    const double limit = GetTransferLimit(kind, taker);
    // Reaching the limit exactly is allowed. With a limit of 1000 and 900 already held, 100 passes
    // because 1000 is not above 1000, while 101 is refused.
    if (static_cast<double>(GetTransferAmount(kind, taker)) + static_cast<double>(amount) > limit) {
        if (from)
            TextOut.Printf("You can only have \x1b[1;33m%ld\x1b[0;32m %s.\r", static_cast<long>(limit), KindWords[kind]);
        else
            TextOut.Printf("\x1b[1;36m%.29s\x1b[0;32m can only have \x1b[1;33m%ld\x1b[0;32m %s.\r", assoc.GameName, static_cast<long>(limit),
                           KindWords[kind]);
        return;
    }
    AddTransferAmount(kind, taker, amount);
    AddTransferAmount(kind, giver, -amount);
    if (from)
        SendMessage(other, me.GameID, "\x1b[0;32mI took \x1b[1;33m%s\x1b[0;32m %s from you.", CommaLong(static_cast<long>(amount)),
                    KindWords[kind]);
    else
        SendMessage(other, me.GameID, "\x1b[0;32mI gave you \x1b[1;33m%s\x1b[0;32m %s.", CommaLong(static_cast<long>(amount)),
                    KindWords[kind]);
    TextOut.Printf("\x1b[0;32mYou have \x1b[1;33m%ld\x1b[0;32m %s and \x1b[1;36m%.29s\x1b[0;32m has \x1b[1;33m%ld.\r",
                   static_cast<long>(GetTransferAmount(kind, me.GameID)), KindWords[kind], assoc.GameName,
                   static_cast<long>(GetTransferAmount(kind, other)));
    SavePlayer(&me, 1);
}

void ListCorpMembers() {
    const PlayerRecord &me = CurrentPlayer();
    TextOut.Printf("\x1b[0;35m    Corp Member Name                   Sector  Fighters Shields Mines  Credits\r");
    TextOut.Printf("\x1b[1;37;44m------------------------------------------------------------------------------\x1b[0m\r");
    if (me.MemberOfCorp == 0) return;
    bool landed = false;
    for (uint16_t n : CorpMembers(me.MemberOfCorp)) {
        PlayerRecord p = PlayerNow(n);
        // A slot in the claimed state is left out of the roster even though the member index still
        // returns it.
        if (p.Location == SlotClaimed) continue;
        ShipRecord s = GetShip(p.ShipID);
        TextOut.Printf("\x1b[1;36m%-35.29s", p.GameName);
        // The ship number is checked against Cfg.Ships before it is used as an index. For a
        // cloaked ship the roster shows CLOAKED in place of the sector, even to fellow members,
        // and leaves out the planet mark, since either would give away where he is.
        bool cloaked = ShipInfo && p.ShipID <= Cfg.Ships && (ShipInfo[p.ShipID].Flags & ShipCloaked);
        char fighters[20];
        std::snprintf(fighters, sizeof fighters, "%s", CommaLong(s.Fighters));
        if (cloaked) {
            TextOut.Printf("\x1b[0;35mCLOAKED\x1b[1;33m%8s", fighters);
        } else {
            TextOut.Printf("\x1b[1;33m%6u%s\x1b[1;33m%9s", unsigned{p.Location}, p.PlanetID ? "\x1b[1;5;31mP\x1b[0m" : " ", fighters);
            if (p.PlanetID) landed = true;
        }
        char shields[20], mines[20];
        // Each number is copied as soon as it is formatted, so the row does not depend on the
        // result of one CommaLong call surviving the next.
        std::snprintf(shields, sizeof shields, "%s", CommaLong(s.Shields));
        std::snprintf(mines, sizeof mines, "%s", CommaLong(s.MinesArmid));
        TextOut.Printf("%8s%6s%11s\r", shields, mines, FormatDouble(p.Credits));
    }
    if (landed) TextOut.Printf("\x1b[1;5;31mP \x1b[0;32mindicates Trader is on a planet in that sector.\r");
}

void ListCorporations() {
    ClearScreen();
    TextOut.Printf("\x1b[1;37;44m<List Corporations>\x1b[0m\r\r");
    TextOut.Printf("   \x1b[0;35m<\x1b[1;31m T h e   C o r p o r a t e   R e g i s t e r \x1b[0;35m>\r\r");
    TextOut.Printf("\x1b[1;36mCorp Number                              Corp Name\r");
    // The corporations are collected before any are printed. AcqNext continues from the file's
    // current place, and the yield in the printing loop lets other channels move it.
    std::vector<CorpRecord> corps;
    CorpRecord rec;
    bool found = CorpFile.QueryFirst(CorKeyCorpID) && CorpFile.GetCurrent(&rec, CorKeyCorpID);
    while (found) {
        corps.push_back(rec);
        found = CorpFile.AcqNext(&rec, CorKeyCorpID) != 0;
    }
    for (const CorpRecord &c : corps) {
        std::vector<uint16_t> members = CorpMembers(c.CorpID);
        // A corporation can have a record but no members. It is left out of this register, whereas
        // the ranking still lists it, with averages of 0.
        if (members.empty()) continue;
        TextOut.Printf("\x1b[0;35m-----------------------------------------------------\r");
        TextOut.Printf("\x1b[1;33m%5u\x1b[1;36m%41.29s\r", unsigned{static_cast<uint16_t>(c.CorpID - CorpIdBase)}, c.CorpName);
        TextOut.Printf("\x1b[0;35m            Creation Date: \x1b[1;33m%s\r", FormatDate(c.Created));
        for (uint16_t n : members) {
            PlayerRecord p = PlayerNow(n);
            if (n == c.CEO)
                TextOut.Printf("\x1b[0;33mCorp C.E.O  -> %38.29s\r", p.GameName);
            else
                TextOut.Printf("               \x1b[0;32m%38.29s\r", p.GameName);
        }
        GameYield();
    }
}

void RankCorporations() {
    ClearScreen();
    TextOut.Printf("\x1b[1;37;44m<Ranking Corporations>\x1b[0m\r");
    while (RankingLock != NoChannel && RankingLock != usrnum) YieldForSignal(RankingLockFreed);
    // The wait above repeats its test after each wakeup, because another waiting channel may have
    // taken the lock first. NoChannel means free. Each way out of this function must set it back
    // and signal RankingLockFreed, or the waiting channels stay asleep.
    RankingLock = static_cast<uint16_t>(usrnum);
    if (!RankTable) RankTable = static_cast<RankEntry *>(AllocZeroed(sizeof(RankEntry) * 50));
    int used = 0;
    for (uint16_t n = 1; n <= MaxCorporations; ++n) {
        CorpRecord rec;
        if (!LoadCorp(static_cast<uint16_t>(CorpIdBase + n), &rec)) continue;
        // The index is not checked against the table's size, so raising MaxCorporations above 50
        // also requires a larger allocation.
        RankEntry &e = RankTable[used++];
        e.CorpID = rec.CorpID;
        ComputeCorpAverages(e.CorpID, &e.Alignment, &e.Experience);
    }
    if (used == 0) {
        RankingLock = NoChannel;
        SignalWaiters(RankingLockFreed);
        return;
    }
    GameYield();
    // An exchange sort by experience, highest first. Values 100, 300, 200 become 300, 100, 200 on
    // the first pass and 300, 200, 100 on the second. It does not yield, so the order is settled
    // before printing starts.
    for (int j = 0; j < used - 1; ++j)
        for (int k = j + 1; k < used; ++k)
            if (RankTable[k].Experience > RankTable[j].Experience) {
                RankEntry t = RankTable[j];
                RankTable[j] = RankTable[k];
                RankTable[k] = t;
            }
    ClearScreen();
    TextOut.Printf("              \x1b[0;35m<\x1b[1;31m R a n k e d     C o r p o r a t i o n s \x1b[0;35m>\r\r");
    TextOut.Printf("\x1b[1;36mRank \x1b[1;33mC# \x1b[1;34mName         \x1b[0;35m                     C.E.O.\r");
    for (int i = 0; i < used; ++i) {
        const RankEntry e = RankTable[i];
        CorpRecord rec;
        // The table holds numbers and averages but no name or CEO, so the record is read again for
        // each row. The yields between rows give time for a corporation to vanish; its row then
        // shows an error and the listing goes on.
        if (!LoadCorp(e.CorpID, &rec)) {
            TextOut.Printf("\x1b[1;5;31mCouldn't re-acquire: %u: %u", static_cast<unsigned>(i), unsigned{e.CorpID});
            continue;
        }
        TextOut.Printf("\x1b[1;30m---- -- --------------------------------- --------------------------------\r");
        TextOut.Printf("\x1b[1;36m%-3d  \x1b[1;33m%2u \x1b[1;34m%-33.29s \x1b[0;35m%s\r", i + 1,
                       unsigned{static_cast<uint16_t>(rec.CorpID - CorpIdBase)}, rec.CorpName, OwnerName(rec.CEO));
        char exp[20];
        std::snprintf(exp, sizeof exp, "%s", CommaInt(e.Experience));
        TextOut.Printf("\x1b[0;32m        Corporate Experience\x1b[1;36m: \x1b[1;33m%-6s", exp);
        TextOut.Printf("\x1b[0;32m      Corporate Alignment\x1b[1;36m: %s%-6s\x1b[0m\r", e.Alignment < 0 ? "\x1b[1;5;31m" : "\x1b[1;33m",
                       CommaInt(e.Alignment));
        GameYield();
    }
    RankingLock = NoChannel;
    SignalWaiters(RankingLockFreed);
}

void CorpListingsMenu() {
    OptionFile.Prf(76);
    TextOut.Printf("\x1b[0;35mWhich listing? \x1b[1;33m");
    // Q and Return match neither branch below and simply lead back to the corporation menu.
    uint8_t key = GetKeyFrom("RLQ\r", 1, 1);
    if (key == 'R')
        RankCorporations();
    else if (key == 'L')
        ListCorporations();
}

void CorpPlanetScan() {
    const PlayerRecord &me = CurrentPlayer();
    if (me.MemberOfCorp == 0) {
        TextOut.Printf("\x1b[0;32mYou're not on a Corp!\r");
        return;
    }
    TextOut.Printf("\x1b[1;37;44m                           Corporate Planet Scan                             \x1b[0m\r\r");
    TextOut.Printf("\x1b[1;36m Sector  Planet Name    Ore  Org  Equ   Ore   Org   Equ   Fighters    Citadel\r");
    TextOut.Printf("\x1b[1;36m         Population    -=Productions=-  -=-=-=-=-On Hands-=-=-=-=-    Credits\r");
    TextOut.Printf("==============================================================================\r");
    // The planets are gathered first: the listing yields, and the planet file's place is shared.
    std::vector<uint16_t> planets;
    uint16_t corp = me.MemberOfCorp;
    PlanetRecord p;
    bool found = PlanetFile.AcqEQ(&p, &corp, PlnKeyOwnerID) != 0;
    // The index runs on into the next owner's planets, so the owner has to be compared at each
    // step and not just at the first read.
    while (found && p.OwnerID == corp) {
        planets.push_back(p.PlanetID);
        found = PlanetFile.AcqNext(&p, PlnKeyOwnerID) != 0;
    }
    double total = 0;
    for (uint16_t n : planets) {
        LoadPlanet(n, &p);
        // The planet may have changed hands since its number was collected. It is then neither
        // shown nor added to the total.
        if (p.OwnerID != corp) continue;
        // Production is brought up to date before the row is shown, and the planet is saved only
        // when RegeneratePlanet reports a change, so the figures on screen match the file.
        if (p.Location != 0 && RegeneratePlanet(&p)) SavePlanet(&p);
        ShowPlanetScanRow(p);
        total += p.Treasury;
        SendOutput(usrnum);
        DrainOutputTo(512);
    }
    if (planets.empty())
        TextOut.Printf("\x1b[1;5;31mNo Planets claimed.\r");
    else
        TextOut.Printf("                                                       Total Credits \x1b[1;33m%9s\r", FormatBigNumber(total));
}

void ShowCorpMenuHelp() { OptionFile.Prf(72); }

}  // namespace

int32_t CorpAverageAlignment(uint16_t corp, int32_t *count) {
    int64_t sum = 0;
    int32_t members = 0;
    for (uint16_t n : CorpMembers(CorpKey(corp))) {
        sum += PlayerNow(n).Alignment;
        ++members;
    }
    // Callers that need no count may pass null.
    if (count) *count = members == 0 ? 1 : members;
    // The sum is kept in 64 bits so that adding many members cannot overflow. Alignments of 10 and
    // -25 add up to -15, and integer division by 2 gives -7.
    return members == 0 ? 0 : static_cast<int32_t>(sum / members);
}

// 50 and -1 conflict, while 0 and -500 do not. As a corporation without members averages 0, its
// alignment keeps nobody from joining.
bool AlignmentsConflict(int32_t a, int32_t b) { return (a > 0 && b < 0) || (a < 0 && b > 0); }

uint16_t GetCorpCeo(uint16_t corp) {
    CorpRecord rec;
    return LoadCorp(CorpKey(corp), &rec) ? rec.CEO : 0;
}

// Reads each member once for both figures. Experience of 10, 20 and 25 adds up to 55 and averages
// 18, the remainder being dropped.
void ComputeCorpAverages(uint16_t corp, int32_t *alignment, int32_t *experience) {
    int64_t a = 0, x = 0;
    int32_t members = 0;
    for (uint16_t n : CorpMembers(CorpKey(corp))) {
        PlayerRecord p = PlayerNow(n);
        a += p.Alignment;
        x += p.Experience;
        ++members;
    }
    *alignment = members ? static_cast<int32_t>(a / members) : 0;
    *experience = members ? static_cast<int32_t>(x / members) : 0;
}

double GetTransferAmount(int kind, uint16_t player) {
    PlayerRecord p = PlayerNow(player);
    // The detour through an integer drops the fraction: 500.75 credits count as 500, so a player
    // cannot be asked to give part of a credit he does not fully have.
    if (kind == TransferCredits) return static_cast<double>(static_cast<int64_t>(p.Credits));
    ShipRecord s = GetShip(p.ShipID);
    if (kind == TransferFighters) return s.Fighters;
    if (kind == TransferMines) return s.MinesArmid;
    return s.Shields;
}

double GetTransferLimit(int kind, uint16_t player) {
    if (kind == TransferCredits) return CreditsLimit;
    PlayerRecord p = PlayerNow(player);
    // Apart from credits, the limit depends on the type of ship the player is flying now, so the
    // same player can take more or less after changing ships.
    const ShipTypeDef &type = ShipTypeAt(GetShip(p.ShipID).ShipType);
    if (kind == TransferFighters) return type.FightMax;
    if (kind == TransferMines) return type.MineMax;
    return type.ShieldMax;
}

// Nothing is checked here: the caller must first compare the giver's amount and the taker's limit,
// as CorpTransfer does. A negative amount takes away. Mines are narrowed to one byte, so 250 plus
// 10 would be stored as 4.
void AddTransferAmount(int kind, uint16_t player, int64_t amount) {
    PlayerRecord p = PlayerNow(player);
    if (kind == TransferCredits) {
        p.Credits += static_cast<double>(amount);
        SavePlayer(&p, 1);
        return;
    }
    ShipRecord s = GetShip(p.ShipID);
    if (kind == TransferFighters)
        s.Fighters = static_cast<int32_t>(s.Fighters + amount);
    else if (kind == TransferMines)
        s.MinesArmid = static_cast<uint8_t>(s.MinesArmid + amount);
    else
        s.Shields = static_cast<int32_t>(s.Shields + amount);
    SaveShip(&s, 1);
}

void CorpMenu() {
    TextOut.Printf("\r\x1b[1;37;44mCorp Menu\x1b[0m\r");
    for (;;) {
        SetAtPrompt(1);
        // The flag marks the time spent waiting at this prompt, together with SetAtPrompt. Both
        // are undone right after the input, before any command runs.
        CurrentScratch().FlagsD |= AtCommandPrompt;
        TextOut.Printf("\r\x1b[0;35mCorporate command [\x1b[1;33mTL\x1b[0;33m=\x1b[1;33m%s\x1b[0;35m]\x1b[1;37m:\x1b[0;35m[\x1b[1;36m%u\x1b[0;35m] "
                       "(\x1b[1;33m?=Help\x1b[0;35m)? ",
                       TimeLeftString(), unsigned{CurrentPlayer().Location});
        char input[8] = {};
        InputSectorOrCommand(input);
        CurrentScratch().FlagsD = static_cast<uint8_t>(CurrentScratch().FlagsD & ~AtCommandPrompt);
        SetAtPrompt(0);
        TextOut.Printf("\r");
        uint8_t key = static_cast<uint8_t>(input[0]);
        // Sector numbers have no use in this menu, so input such as 123 is judged by its first
        // digit and shows the help.
        if (input[0] >= '0' && input[0] <= '9') key = '?';
        // The test for 0 is needed because strchr also finds the terminating zero of the string,
        // so an empty input would otherwise clear the screen.
        if (key && std::strchr("ADJMPRTX", key)) ClearScreen();
        switch (key) {
        case 'A': ListCorpMembers(); break;
        case 'C': CorpTransfer(TransferCredits); break;
        case 'D': CorpListingsMenu(); break;
        case 'F': CorpTransfer(TransferFighters); break;
        case 'H': CorpTransfer(TransferMines); break;
        case 'J': JoinCorporation(); break;
        case 'L': CorpPlanetScan(); break;
        case 'M': CreateCorporation(); break;
        case 'P': ChangeCorpPassword(); break;
        case 'Q': return;
        case 'R': RemoveCorpMember(); break;
        case 'S': CorpTransfer(TransferShields); break;
        case 'T': SendCorpMemo(); break;
        case 'X': QuitCorporation(); break;
        case '?': ShowCorpMenuHelp(); break;
        case '!': ShowHelpTopic("CORPORATION MENU", "STARDOCK MENU"); break;
        case 0:
        case 13:
        case KeyInterrupted: break;
        default:
            // Keys this menu does not know are offered to the global commands first. The help is
            // proposed only when those do not take the key either.
            if (!GlobalKeys(key)) {
                TextOut.Printf("\x1b[0;35mDisplay Menu? ");
                if (GetYesNo()) ShowCorpMenuHelp();
            }
            break;
        }
    }
}
