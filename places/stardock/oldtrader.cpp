// oldtrader.cpp - the old trader in the tavern: small talk, rude words, the rumours he sells by
// subject, and his two further deals, the underground's password and a trace on a trader.
#include <cstring>

#include "engine/access.h"
#include "engine/base.h"
#include "engine/btrieve.h"
#include "engine/channel.h"
#include "engine/config.h"
#include "engine/gamerules.h"
#include "engine/msgfile.h"
#include "engine/output.h"
#include "engine/ownership.h"
#include "engine/prompts.h"
#include "engine/random.h"
#include "engine/ranks.h"
#include "engine/textfmt.h"
#include "engine/textindex.h"
#include "host/hinput.h"
#include "host/htime.h"
#include "places/stardock/speech.h"
#include "places/stardock/town.h"

namespace {

// Runs a conversation in which the player types subjects and gets small talk, a shrug or an offer
// to sell something. TalkToOldTrader reads one line at a time and hands it to Answer, which tries
// the keyword lists first and then looks for a rumour in RumourFile. GatherCandidates collects the
// rumours this player may hear, PickRumourIndex draws one by weight, and SellRumour asks the price
// and may lead on to the password or the trace. The deals share a cheat flag in the channel's
// scratch data, which multiplies prices until the next conversation clears it.
const char *const Farewells = " GOODBYE BYE SO LONG LATER BYE BYE ";
const char *const Girls = " CONDOMS SEX AIDS SCREWING CONDOM ORAL SEX ";
const char *const Greetings = " HI HELLO GREETINGS ";
const char *const Thanks = " THANKS THANK THANKS A LOT THANK YOU THANKS ALOT ";
const char *const RudeWords = " FUCK SHIT DAMN TITS CUNT ASSHOLE PRICK COCK PUSSY GODDAMN ";
const char *const UndergroundWords = " UNDERGROUND MAFIA ";
const char *const TraceWords = " TRADER TRADERS PLAYERS PLAYER USERS USER ";

// Each line holds at most one %s, because Shrug fills in just the first one it finds. The count of
// 12 must agree with the RandMod call there.
const char *const OldTraderShrugs[12] = {
    "%s you say?  Can't say I know what you mean!",
    "Don't waste my time!  Everyone knows about %s.",
    "There are somethings even I don't know about.",
    "I'm not the one to ask about %s matey.",
    "You haven't been around much, have you?",
    "Don't be such a Slog!  Everyone knows about that!",
    "Let's talk about something more interesting, eh?",
    "Life's too short, don't waste time with trivial things!",
    "Ask the girls in back about that!",
    "Maybe you should ask Kal Durak about %s.",
    "Ask Pellam about that, he knows all about %s.",
    "Don't even get me started about %s!",
};

constexpr int SubjectSize = 16;   // what the player types: at most 15 characters

// The flag lives in the current channel's scratch data, so one player's cheating leaves the prices
// of the others alone. Rude words set it, and so does agreeing to a price without having the
// credits.
bool Cheating() { return (CurrentScratch().FlagsA & CheatFlag) != 0; }
void MarkCheat() { CurrentScratch().FlagsA |= CheatFlag; }
// A price of this conversation: ten times as much once the trader was caught cheating.
double Price(double base) { return Cheating() ? base * 10 : base; }

// The letter of the rumours withheld from this player: good ones never hear B, evil ones G,
// neutral ones N.
char OwnClass(int32_t alignment) { return alignment > 0 ? 'B' : alignment < 0 ? 'G' : 'N'; }

// Picks a random shrug and puts the subject in by hand, so the chosen line is not itself used as a
// format.
void Shrug(const char *subject) {
    char words[160];
    // Only some of the shrugs name the subject; the others ignore the argument.
    std::snprintf(words, sizeof words, "%s", OldTraderShrugs[RandMod(12)]);
    char said[200];
    const char *at = std::strstr(words, "%s");
    if (at)
        std::snprintf(said, sizeof said, "%.*s%s%s", static_cast<int>(at - words), words, subject, at + 2);
    else
        std::snprintf(said, sizeof said, "%s", words);
    // The finished text goes through "%s" because it contains what the player typed, and a percent
    // sign in that must not be read as a format.
    Say("%s", said);
    TextOut.Printf("\r");
}

void RudeWord() {
    PlayerRecord &me = CurrentPlayer();
    Say("So ye think yur mighty big usin words like that?  Save it for sumun else.");
    // The flag is set before the daily check, so a second rude word on the same day still raises
    // the prices although it costs no further alignment or experience.
    MarkCheat();
    // One penalty a day, shared with the other small misdeeds.
    if (me.LastDateTrap == today()) return;
    // The date is noted on the current player's record before the penalties, and it is what makes
    // the check above return for the rest of the day.
    me.LastDateTrap = today();
    TextOut.Printf("\x1b[0;32mFor using such language ");
    AddAlignment(me.GameID, -1, 1, 0);
    TextOut.Printf("\x1b[0;32mand ");
    AddExperience(me.GameID, -1, 1);
}

// The rumours of the subject that this player may hear, by their place in the file, over keys 0
// and 1; at most 20.
int GatherCandidates(const char *subject, int32_t *positions, int16_t *weights) {
    const char own = OwnClass(CurrentPlayer().Alignment);
    int count = 0;
    // Both passes add to the same arrays, so the limit is tested here as well as in the inner
    // loop. If key 0 has already filled the list, key 1 is not searched.
    for (int keyno = 0; keyno <= 1 && count < MaxRumourCandidates; ++keyno) {
        RumourRecord rec;
        const char *key = KeyText(subject, sizeof rec.Subject);
        bool found = RumourFile.AcqEQ(&rec, key, keyno) != 0;
        while (found && count < MaxRumourCandidates) {
            rec.Subject[sizeof rec.Subject - 1] = '\0';
            // AcqNext simply goes on in key order and can run past the subject asked for. The
            // first record with another subject therefore ends this pass.
            if (!sameas(rec.Subject, subject)) break;
            if (rec.Class != own) {
                // The position is kept instead of the record, so Answer can read the one chosen
                // rumour again with GetAbs. An entry in positions and the entry with the same
                // index in weights belong to the same rumour.
                positions[count] = RumourFile.Abs();
                weights[count] = rec.Weight;
                ++count;
            }
            found = RumourFile.AcqNext(&rec, keyno) != 0;
        }
    }
    return count;
}

void SellUndergroundPassword() {
    PlayerRecord &me = CurrentPlayer();
    // The price grows with the age of the game: at a GameAge of 30 it is 600 credits, or 6000 once
    // the cheat flag is set.
    const double price = Price(20.0 * Cfg.GameAge);
    Say("But if ye want to know about the Underground, ye should ask them!");
    Ask("Would ye like to know the password to get in?");
    if (!GetYesNo()) {
        Say("Then why did you ask in the first place?");
        return;
    }
    TextOut.Printf("\x1b[1;33m\"The password will cost ya %s, will ye pay? ", FormatDouble(price));
    if (!GetYesNo()) return;
    // Credits are checked only after the player has said yes. Declining has no penalty, while
    // agreeing without the money counts as cheating and makes later offers in this conversation
    // dearer.
    if (price > me.Credits) {
        Say("Tryin to cheat me eh? You bum!");
        MarkCheat();
        return;
    }
    me.Credits -= price;
    char password[sizeof Cfg.UGPassword];
    std::snprintf(password, sizeof password, "%s", Cfg.UGPassword);
    TextOut.Printf("\x1b[1;33mThe password today is \"%s\"\r\r", password);
}

void OfferTrace() {
    PlayerRecord &me = CurrentPlayer();
    Ask("Is it a particular person you be int'rsted in mate?");
    if (!GetYesNo()) {
        Say("Oh well, I could o' helped ye out with that.");
        return;
    }
    TextOut.Printf("\r");
    Say("Well, maybe I can be o' some service.");
    SayIn("\x1b[0;35m", "Who are you int'rsted in?");
    const uint16_t who = AskTraderName();
    PlayerRecord buf;
    const PlayerRecord *found = who ? FindPlayer(who, &buf) : nullptr;
    if (!found) {
        Say("Sorry, I can't help ye with that.");
        return;
    }
    // The record is copied by value before the next prompt, so the name, experience and ship used
    // below are those found now, whatever the pointer refers to by the time the player answers.
    const PlayerRecord target = *found;
    if (HasSysopKey())
        TextOut.Printf("\x1b[1;31mSysop Info: \x1b[1;33m%s\x1b[1;31m is \x1b[1;33m%s\x1b[1;31m\x1b[0m\r", target.GameName,
                       target.UserID);
    // Experienced traders are cheaper to trace, down to a floor of 2000. An experience of 3500
    // gives 6500, and 9000 gives 1000, which is raised to 2000. The tenfold cheat price is applied
    // after the floor, so a cheater pays at least 20000.
    double base = 10000.0 - target.Experience;
    if (base < 2000) base = 2000;
    const double price = Price(base);
    Say("I may not find anything about em, but then again I might!");
    TextOut.Printf("\x1b[1;33m\"Would ye pay %s for me to do a trace on em? ", FormatDouble(price));
    if (!GetYesNo()) {
        Say("Nuttins free Stranger...");
        return;
    }
    if (price > me.Credits) {
        Say("Tryin to cheat me eh?");
        MarkCheat();
        return;
    }
    // The fee is for the attempt: it is taken before the search starts and is not given back when
    // TraceTrader finds nothing.
    me.Credits -= price;
    TraceTrader(target.ShipID);
}

// A subject the rumour file knows: the chosen rumour's price asked and, when paid, its lines.
void SellRumour(const char *subject, const RumourRecord &rumour) {
    PlayerRecord &me = CurrentPlayer();
    // The price is fixed before the player answers, so a flag set further down does not alter this
    // offer, only the ones that follow.
    const double price = Price(rumour.Price);
    Say("I can tell you something about %s, but it's gonna cost ya!", subject);
    Ask("Would ye pay me %s credits for it?", FormatDouble(price));
    if (GetYesNo()) {
        if (price > me.Credits) {
            Say("Tryin to cheat me eh? You bum! You ain't got the dough!");
            MarkCheat();
            // Leaving here also skips the follow-up deals below. A player who merely says no to
            // the rumour still reaches them.
            return;
        }
        me.Credits -= price;
        Say("Here's what I've heard about %s", subject);
        TextOut.Printf("\r\x1b[1;33m%.78s\r\x1b[1;33m%.78s\r\r", rumour.Line1, rumour.Line2);
    } else {
        Say("Oh well...");
    }
    // The password and the trace hang on a rumour having been offered. If the file yields no
    // rumour on UNDERGROUND or TRADER for this player, Answer shrugs and neither deal comes up.
    if (MatchesKeyword(subject, UndergroundWords))
        SellUndergroundPassword();
    else if (MatchesKeyword(subject, TraceWords))
        OfferTrace();
}

// One question; false when the conversation ends.
bool Answer(const char *subject) {
    // An empty subject ends the talk just like a farewell. It has to be caught before the keyword
    // lists are searched, since those expect something to compare.
    if (!subject[0] || MatchesKeyword(subject, Farewells)) {
        Say("Fare well");
        return false;
    }
    if (MatchesKeyword(subject, Girls)) {
        Say("You really need to ask the girls in back about that.");
    } else if (MatchesKeyword(subject, Greetings)) {
        Say("Hello der.");
    } else if (MatchesKeyword(subject, Thanks)) {
        Say("You're welcome");
    } else if (MatchesKeyword(subject, RudeWords)) {
        RudeWord();
    } else {
        int32_t positions[MaxRumourCandidates];
        int16_t weights[MaxRumourCandidates];
        const int count = GatherCandidates(subject, positions, weights);
        // No candidates, or weights that add up to 0 or less, give -1. That ends in a shrug, as
        // does a record that can't be read back.
        const int pick = count > 0 ? PickRumourIndex(weights, count) : -1;
        RumourRecord rumour;
        // The conversation keeps its own copy: the file's buffer serves every channel.
        if (pick >= 0 && RumourFile.GetAbs(&rumour, positions[pick], 0)) {
            rumour.Line1[sizeof rumour.Line1 - 1] = '\0';
            rumour.Line2[sizeof rumour.Line2 - 1] = '\0';
            SellRumour(subject, rumour);
        } else {
            Shrug(subject);
        }
    }
    return true;
}

}  // namespace

// Tries the subject at each place in the list where a word begins. sameto gets the rest of the
// list from there, not one word cut out of it, so SO LONG can match across its blank, and LONG
// alone matches too.
bool MatchesKeyword(const char *subject, const char *list) {
    for (const char *at = list; *at; ++at) {
        // The test for the start of the list comes before at[-1], which would otherwise read in
        // front of the string.
        const bool wordStart = *at != ' ' && (at == list || at[-1] == ' ');
        if (wordStart && sameto(subject, at)) return true;
    }
    return false;
}

// Draws a number below the sum of the weights and subtracts one weight after another until nothing
// is left. With weights 3 and 5 and a draw of 4, the rest is 1 after the first and -4 after the
// second, so index 1 is returned. The result is -1 when there is nothing to draw from.
int PickRumourIndex(const int16_t *weights, int count) {
    int32_t sum = 0;
    for (int i = 0; i < count; ++i) sum += weights[i];
    if (count <= 0 || sum <= 0) return -1;
    int32_t r = RandMod(sum);
    for (int i = 0; i < count; ++i) {
        r -= weights[i];
        if (r <= 0) return i;
    }
    // Reached only if the draw were greater than the sum; it keeps the index inside the array.
    return count - 1;
}

// Looks into randomly chosen sectors for a port whose last visitor bears the ship's name, and
// reports the first one found. This is a sample, not a full search, so a trader who did dock
// somewhere may be missed.
void TraceTrader(uint16_t ship) {
    const int sectors = Cfg.Sectors;
    // Ship 0 has no record to look up, and with 10 sectors or fewer the range given to RandMod
    // below would not be positive. Both cases go straight to the apology.
    if (ship != 0 && sectors > 10) {
        ShipRecord s = GetShip(ship);
        s.ShipName[sizeof s.ShipName - 1] = '\0';
        for (int n = 0; n < sectors / 5; ++n) {
            // Sectors 1 to 10 are left out. With 1000 sectors there are 200 tries, each in 11 to
            // 1000, and the same sector may come up more than once.
            const uint16_t at = static_cast<uint16_t>(RandMod(sectors - 10) + 11);
            SectorRecord sector;
            ReadSector(at, &sector);
            if (sector.PortID > 0) {
                PortRecord port;
                const uint16_t id = static_cast<uint16_t>(sector.PortID);
                if (!PortFile.AcqEQ(&port, &id, PorKeyPortID)) FatalStop("ZV: MISSING PORT #%d!", sector.PortID);
                port.LastPorted[sizeof port.LastPorted - 1] = '\0';
                port.PortName[sizeof port.PortName - 1] = '\0';
                // A ship without a name is not compared, since it would match a port whose
                // LastPorted is empty.
                if (s.ShipName[0] && sameas(port.LastPorted, s.ShipName)) {
                    // cofdat turns both dates into day counts that can be subtracted: day 500
                    // against day 497 gives 3 days ago.
                    const int d = cofdat(today());
                    const int e = cofdat(static_cast<uint16_t>(port.LastDayPorted));
                    if (e < d)
                        Say("That trader docked at %s in sector %d, %d days ago.", port.PortName, at, d - e);
                    else
                        Say("That trader docked at %s in sector %d, Today!", port.PortName, at);
                    return;
                }
            }
            // Up to a fifth of the universe is read here, so other channels get a turn after each
            // try that found nothing.
            GameYield();
        }
    }
    Say("Hmmm, I ain't gettin nothin about that trader, sorry.");
}

void TalkToOldTrader() {
    // Each conversation starts at normal prices; cheating in an earlier one is forgotten.
    CurrentScratch().FlagsA &= static_cast<uint8_t>(~CheatFlag);
    if (UsesAnsi(0) && CurrentPlayer().AnsiOK2) ShowTextSection("TRADER5.ANS", 0, 0);
    TextOut.Printf("\r\x1b[0;32mThe grizzled old trader buries his face in his mug as you approach.\r");
    TextOut.Printf("\r\x1b[0;32mHe appears to be both a little senile and addled by his ale.\r\r");
    Say("Why hello der matey!  Have a sit and buy me an ale, eh?");
    TextOut.Printf("\x1b[0;32mYou sit down and talk to the old Trader.\r");
    TextOut.Printf("\x1b[0;35m(Enter the subject you want to know about, blank to exit)\r");
    for (;;) {
        TextOut.Printf("\x1b[1;33m> \x1b[0;33m");
        char subject[SubjectSize];
        InputLine(subject, sizeof subject, 1);
        // Trimming comes before Answer, so a line of nothing but blanks counts as empty and ends
        // the talk.
        Trim(subject);
        if (!Answer(subject)) return;
    }
}
