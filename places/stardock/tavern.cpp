// tavern.cpp - the StarDock's tavern: its announcement, drinks and food, the running conversation,
// the restroom wall, and the files behind them with the locks that keep two writers apart.
//
// One open handle per file serves every channel. A reader that yields between lines keeps his own
// place (ftell before the yield, fseek after it); a writer seeks to the end before every line he
// appends. A writer lock holds the writing channel from his first line to his last and is freed
// at once when he hangs up.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/base.h"
#include "engine/channel.h"
#include "engine/config.h"
#include "engine/msgfile.h"
#include "engine/online/frontmenu.h"
#include "engine/outgoing.h"
#include "engine/output.h"
#include "engine/ownership.h"
#include "engine/prompts.h"
#include "engine/random.h"
#include "engine/textfmt.h"
#include "engine/textindex.h"
#include "engine/btrieve.h"
#include "engine/delivery.h"
#include "host/huser.h"
#include "places/stardock/speech.h"
#include "places/stardock/town.h"

// Lets players on several channels read and write three shared text files between yields,
// alongside a menu of drinks, food and talk. A routine that adds text checks the file's lock, sets
// it to usrnum, appends line by line and puts it back to -1, which means free. Listings go through
// YieldKeepingPlace, which gives up once ReplaceFile has changed the counter. ReleaseTavernLocks
// has to run with usrnum set to the channel that leaves.
int WallLock = -1, AnnounceLock = -1, ConvoLock = -1;

namespace {

// Null when a replacement failed; the routines then go through Handle, which tries to open the
// file again.
FILE *WallFile = nullptr;
FILE *AnnounceFile = nullptr;
FILE *ConvoFile = nullptr;

constexpr int LineSize = 80;   // a line typed or read: at most 79 characters

// Counts the files replaced, so that a reader who yielded can tell that his file is gone (a new
// handle may well have the old one's address).
unsigned Replacements = 0;

struct Thought {
    bool red;
    const char *text;
};
// The size must match the RandMod(25) in BuyDrink. A text may bring its own colour code, as the
// first does, or its own line end, which BuyDrink then does not add again.
const Thought TavernThoughts[25] = {
    {false, "\x1b[1;36mYou feel amazingly lucky!"},
    {false, "You feel as if you could swing any trade at any price!"},
    {false, "You feel as if you could wipe out the Ferrengi singlehanded!"},
    {false, "You feel like you can't go wrong in combat!"},
    {false, "You feel like its time to buy a new ship!"},
    {true, "You feel REALLY unlucky!  Better watch your step!"},
    {true, "You feel like other Traders have been taking advantage of you!"},
    {true, "Suddenly, you feel mortally afraid of the Ferrengi!"},
    {true, "You are suddenly sure that someone is out to get you!"},
    {true, "You have a premonition that you will lose your next battle"},
    {false, "Someone that you know has been robbing you blind!"},
    {false, "You know that the Feds will back you up in your next battle!"},
    {false, "You feel fearless!  You will cheat death the next time it comes for you!"},
    {true, "You have a feeling that someone is planning to invade your base!"},
    {false, "Great wealth and fame will be yours if you defeat the #1 Trader"},
    {true, "Sector 1 should be avoided at all costs for the next week!"},
    {true, "You need more mines around your home base."},
    {true, "Itrium can fuel the MOST powerful Quasar Cannon!"},
    {false, "You feel horny, try the other (B)ar at the Stardock."},
    {false, "Being good will never work, try the (U)nderground instead."},
    {false, "\x1b[1;33mYou feel drunk.\r"},
    {true, "You feel POISONED!  Better have another drink!"},
    {false, "You feel much better."},
    {false, "You feel light-headed."},
    {false, "You feel like sending credits to a software vendor on Terra!"},
};

// Openers for an empty conversation; TavernConversation picks one with RandMod(11), so that number
// must be kept in step with the array.
const char *const KalDurakLines[11] = {
    "I'm sick of those Ferrengi!  Something MUST be done about them!",
    "Have you noticed the Port 0 prices are on the climb again?",
    "I've heard rumors that a large Ferrengi Fleet was spotted near sector 352",
    "The first place Corp has discovered Itrium on their home planet!",
    "Did you know that the Old Trader used to be a Fed himself?",
    "Did you ever wonder how the Ferrengi Ships get around mines?",
    "I've heard that Corp 1 and 2 are going to join forces!",
    "Did you ever wonder where the Ferrengi come from?",
    "I've heard that the Underground will loan money if the payback is good",
    "You really should try the Ale here, it is amazing!",
    "Why do mirrors invert horizontally, but not vertically?  I wonder.",
};

// Opens a tavern file for update, creating it when it is missing; null when neither works.
FILE *TryOpen(const char *path, bool binary) {
    // The update mode comes first because it keeps what is in the file; the w modes empty it, so
    // they are tried only when the file could not be opened.
    FILE *f = std::fopen(path, binary ? "rb+" : "r+");
    if (!f) f = std::fopen(path, binary ? "wb+" : "w+");
    return f;
}

// Opens a tavern file at start-up: one that can be neither opened nor created stops the host.
FILE *OpenTavernFile(const char *path, bool binary) {
    FILE *f = TryOpen(path, binary);
    if (!f) FatalStop("ZV: CAN'T CREATE %s", path);
    return f;
}

// A file replaced by an empty one (an erase, or the announcement before a post), with no yield
// between closing the old and opening the new. False when no new file could be made; the handle
// is then null and the file reads as empty until it can be opened again.
bool ReplaceFile(FILE *&handle, const char *name, bool binary) {
    const char *path = MakePath(name);
    // Counted before the old handle is closed and whether or not the new file opens, so a listing
    // that yielded stops in either case.
    ++Replacements;
    if (handle) std::fclose(handle);
    std::remove(path);
    handle = std::fopen(path, binary ? "wb+" : "w+");
    return handle != nullptr;
}

// A handle lost to a failed replacement is tried again before each use.
FILE *Handle(FILE *&handle, const char *name, bool binary) {
    // The handle is passed by reference, so a file reopened here is open again for all the
    // routines that share it.
    if (!handle) handle = TryOpen(MakePath(name), binary);
    return handle;
}

// A null handle counts as empty. The test leaves the position at the end of the file, so a reader
// must seek to the start afterwards.
bool IsEmpty(FILE *f) {
    if (!f) return true;
    std::fseek(f, 0, SEEK_END);
    return std::ftell(f) <= 0;
}

// Appends a text at the end of the file, whoever read it last.
void Append(FILE *f, const char *text) {
    if (!f) return;
    // The seek does two things: it leaves the place where another channel was reading, and it is
    // the positioning call that C requires when a stream open for update turns from reading to
    // writing.
    std::fseek(f, 0, SEEK_END);
    std::fputs(text, f);
    // Pushes the line out of the stream's buffer at once, so it does not wait there until the file
    // is closed.
    std::fflush(f);
}

void AppendLine(FILE *f, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
void AppendLine(FILE *f, const char *fmt, ...) {
    // Holds 111 characters: a full typed line of 79 with a 7-character colour code and the newline
    // takes 87. A longer text would be cut and lose its newline.
    char line[LineSize + 32];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(line, sizeof line, fmt, ap);
    va_end(ap);
    Append(f, line);
}

// A yield between two lines of a listing that keeps the reader's place in the shared file. False
// when the file was replaced meanwhile: the listing ends.
bool YieldKeepingPlace(FILE *&handle) {
    // The counter and the place are taken before other channels can run. On return the counter is
    // compared first: after a replacement the old place means nothing in the new file, and seeking
    // there would show the wrong text.
    const unsigned generation = Replacements;
    long at = std::ftell(handle);
    WaitForOutput(0);
    GameYield();
    if (generation != Replacements || !handle) return false;
    std::fseek(handle, at, SEEK_SET);
    return true;
}

// Shows a text file whole, from its start, line by line with a yield after each.
void ShowLines(FILE *&handle) {
    if (!handle) return;
    std::fseek(handle, 0, SEEK_SET);
    char line[LineSize];
    // Reads at most 79 characters at a time, and only the piece with the newline ends the screen
    // line. A conversation line of 79 typed characters is stored as 87 with its colour code and
    // newline, so it arrives as 79 and then 8, printed without a break between.
    while (std::fgets(line, sizeof line, handle)) {
        size_t n = std::strlen(line);
        if (n > 0 && line[n - 1] == '\n') {
            line[n - 1] = '\0';
            TextOut.Printf("%s\r", line);
        } else {
            TextOut.Printf("%s", line);
        }
        if (!YieldKeepingPlace(handle)) return;
    }
}

// A line typed by the player (at most 79 characters), trimmed.
void ReadLine(char *line) {
    InputLine(line, LineSize, 0);
    Trim(line);
}

// --------------------------------------------------------------------------------------------
// The announcement.

void ShowAnnouncements() {
    TextOut.Printf("\r");
    // While a poster holds the lock the file is half written, so nothing of it is shown.
    if (AnnounceLock != -1) {
        TextOut.Printf("\x1b[0;35mSomeone is adding an announcement right now.\r\r\r");
        return;
    }
    if (IsEmpty(Handle(AnnounceFile, AnnounceFileName, true))) {
        TextOut.Printf("\x1b[0;32mThere are no announcements posted.\r\r\r");
        return;
    }
    ShowLines(AnnounceFile);
}

// Each post replaces the one before. The lock is looked at after the question is answered, since
// another poster may have begun meanwhile, and no prompt stands between that check and taking it.
void PostTavernAnnouncement() {
    PlayerRecord &me = CurrentPlayer();
    TextOut.Printf("\r\x1b[0;32mThere is a \x1b[1;33m100\x1b[0;32m credit charge for posting an announcement.\r");
    TextOut.Printf("\x1b[0;35mDo you want to post one? ");
    if (!GetYesNo()) return;
    // Another poster's file is never replaced under him: his announcement would be lost.
    if (AnnounceLock != -1 && AnnounceLock != usrnum) {
        TextOut.Printf("\x1b[0;35mSomeone is adding an announcement right now.  Try again later.\r");
        return;
    }
    if (me.Credits < AnnouncementFee) {
        TextOut.Printf("\x1b[0;32mYou do not have \x1b[1;33m100 \x1b[0;32mcredits!\r");
        return;
    }
    me.Credits -= AnnouncementFee;
    AnnounceLock = usrnum;
    // A failed replacement gives back both the lock and the fee, so the poster pays nothing.
    if (!ReplaceFile(AnnounceFile, AnnounceFileName, true)) {
        AnnounceLock = -1;
        me.Credits += AnnouncementFee;
        TextOut.Printf("\x1b[0;32mYou can't make an announcement.  Try again later!\r");
        return;
    }
    TextOut.Printf("\r\x1b[0;32mWrite your announcement (up to 7 lines) and end with an extra Return (CR)\r");
    AppendLine(AnnounceFile, "\x1b[0;32m%s:\x1b[1;36m\n", me.GameName);
    // A profane line is dropped but still uses up one of the seven turns. The empty closing line
    // is written too and leaves a blank line after the text.
    for (int n = 0; n < 7; ++n) {
        char line[LineSize];
        ReadLine(line);
        if (CheckProfanity(line)) continue;
        AppendLine(AnnounceFile, "%s\n", line);
        if (!line[0]) break;
    }
    AnnounceLock = -1;
}

// --------------------------------------------------------------------------------------------
// Drinks and food.

void BuyDrink() {
    PlayerRecord &me = CurrentPlayer();
    ScratchRecord &scratch = CurrentScratch();
    // Rises with the age of the game: 10 credits at age 0, 310 at age 30.
    const long price = 10L * Cfg.GameAge + 10;
    TextOut.Printf("\r\x1b[0;32mThe barkeep eyes you and says: ");
    Ask("It'll be %s credits, will you pay?", CommaLong(price));
    if (!GetYesNo()) {
        Say("Hrmph!  Don't waste my time then!");
        return;
    }
    if (price > me.Credits) {
        Say("Ya Swine!  You ain't got the credits.  Get lost!");
        return;
    }
    me.Credits -= static_cast<double>(price);
    scratch.Drinks = static_cast<uint8_t>(scratch.Drinks + 1);
    TextOut.Printf("\x1b[0;32mAs you down the drink, a thought comes to you:\r");
    // Drinks 1 to 4 bring a random thought, 5 to 9 and 10 upwards a fixed line. The new drink is
    // already counted, so the first one gives 1.
    const unsigned drinks = scratch.Drinks;
    if (drinks >= 1 && drinks <= 4) {
        const Thought &t = TavernThoughts[RandMod(25)];
        size_t n = std::strlen(t.text);
        TextOut.Printf("%s%s%s", t.red ? "\x1b[1;31m" : "\x1b[1;36m", t.text, n > 0 && t.text[n - 1] == '\r' ? "" : "\r");
    } else if (drinks >= 5 && drinks <= 9) {
        TextOut.Printf("\x1b[1;33mYou feel drunk.\r");
    } else if (drinks >= 10) {
        TextOut.Printf("\x1b[1;33mYou feel REAAALLLLYYY drunk!  Whoooaaaa!\r");
    }
}

void OrderFood() {
    PlayerRecord &me = CurrentPlayer();
    const uint16_t price = static_cast<uint16_t>(3 * Cfg.GameAge + 3);
    TextOut.Printf("\r\x1b[0;32mAn Antarian waitress meanders over to take your order.\r\r");
    TextOut.Printf("\x1b[1;33m\"Tader fis erusd risde eucha\"\x1b[0;32m?, the sultry, 6 armed waitress asks\r");
    TextOut.Printf("\x1b[0;35m(%s credits/plate, pay it?) ", CommaUns(price));
    if (!GetYesNo()) {
        Say("Trei yuta chreaso, wois pxoi briasd rapsdade!");
        TextOut.Printf("\x1b[0;35m(The food costs money, but I don't!)\r\r");
        return;
    }
    if (price > me.Credits) {
        Say("Trasi dehce tui piarto!");
        TextOut.Printf("\x1b[0;35m(!@#%%$^!%%@, you don't have the money!)\r\r");
        return;
    }
    me.Credits -= price;
    TextOut.Printf("\x1b[0;32mYou wolf down the food and feel much better!\r\r");
}

// --------------------------------------------------------------------------------------------
// The conversation.

void TavernConversation() {
    PlayerRecord &me = CurrentPlayer();
    FILE *f = Handle(ConvoFile, ConvoFileName, false);
    // IsEmpty calls a null handle empty as well, so the handle is tested first. A stock remark
    // then opens the talk, and the player has something to hear.
    if (f && IsEmpty(f)) {
        Append(f, "\n\x1b[1;36mKal Durak\x1b[1;33m:\n");
        AppendLine(f, "\x1b[0;32m%s\n\n", KalDurakLines[RandMod(11)]);
    }
    TextOut.Printf("\r\x1b[0;35mYou listen to other Traders talking:\r");
    ShowLines(ConvoFile);
    TextOut.Printf("\r\x1b[0;35mDo you want to add to the conversation? ");
    if (GetYesNo()) {
        // Tested only now, after the listing and the prompt, because another channel may have
        // taken or freed the lock during either. The handle is fetched again for the same reason.
        if (ConvoLock != -1 && ConvoLock != usrnum) {
            TextOut.Printf("\x1b[0;35mSomeone else is adding right now.  Try again later.\r");
        } else if (!Handle(ConvoFile, ConvoFileName, false)) {
            TextOut.Printf("\x1b[0;35mNobody can hear you over the din.  Try again later.\r");
        } else {
            ConvoLock = usrnum;
            AppendLine(ConvoFile, "\x1b[1;36m%s\x1b[1;33m:\n", me.GameName);
            TextOut.Printf("\x1b[0;32mWrite your lines below, blank to end.\r");
            // Up to 20 lines. A profane one is left out but still counts, and the blank line that
            // ends the entry is written as a gap before the next speaker.
            for (int n = 0; n < 20; ++n) {
                TextOut.Printf("\x1b[0;33m>");
                char line[LineSize];
                ReadLine(line);
                if (!CheckProfanity(line)) AppendLine(ConvoFile, "\x1b[0;32m%s\n", line);
                if (!line[0]) break;
            }
            ConvoLock = -1;
        }
    }
    if (HasSysopKey()) {
        TextOut.Printf("\r\x1b[0;35mSysop, do you want to erase this conversation? ");
        if (GetYesNo()) {
            // Erasing needs a free lock: the sysop would otherwise wipe out the name line and text
            // of somebody still typing.
            if (ConvoLock != -1)
                TextOut.Printf("\x1b[0;35mSomeone else is adding right now.  Try again later.\r");
            else
                ReplaceFile(ConvoFile, ConvoFileName, false);
        }
    }
}

// --------------------------------------------------------------------------------------------
// The restroom and its wall.

void AppendWallRecord(const char *text, uint32_t date) {
    // Records have a fixed size, which lets ReadTheWall step through them with fread alone. Text
    // that does not fit is cut by snprintf, which ends it with a zero.
    WallRecord rec{};
    std::snprintf(rec.Text, sizeof rec.Text, "%s", text);
    rec.Date = date;
    if (!WallFile) return;
    std::fseek(WallFile, 0, SEEK_END);
    std::fwrite(&rec, sizeof rec, 1, WallFile);
    std::fflush(WallFile);
}

void ReadTheWall() {
    FILE *f = Handle(WallFile, WallFileName, true);
    if (IsEmpty(f)) {
        TextOut.Printf("\x1b[1;32m%s\r", WallSeparator);
        TextOut.Printf("\x1b[1;32mThere's a secret Ferrengi base on the StarDock!\r");
        return;
    }
    std::fseek(f, 0, SEEK_SET);
    WallRecord rec;
    while (std::fread(&rec, sizeof rec, 1, WallFile) == 1) {
        // Ends the text by force, so a record without a terminator cannot run on past the array.
        rec.Text[sizeof rec.Text - 1] = '\0';
        TextOut.Printf("\x1b[1;32m%s\r", rec.Text);
        if (!YieldKeepingPlace(WallFile)) return;
    }
}

void WriteOnTheWall() {
    if (WallLock != -1 && WallLock != usrnum) {
        TextOut.Printf("\x1b[0;35mSomeone else is writing on the wall now.  Try again later.\r");
        return;
    }
    if (!Handle(WallFile, WallFileName, true)) {
        TextOut.Printf("\x1b[0;35mThe walls are too slick to write on.  Try again later.\r");
        return;
    }
    // Held from the separator to the last line, so two writers' records do not mix on the wall.
    WallLock = usrnum;
    // Taken once, so all records of one entry carry the same date even if the day changes while he
    // types.
    const uint32_t date = GameToday();
    AppendWallRecord(WallSeparator, date);
    TextOut.Printf("\x1b[0;35mEnter your wisdom for the wall. (Return to end)\r");
    // There is no limit on the number of lines. The empty one ends the entry and is not stored; a
    // profane one is skipped.
    for (;;) {
        char line[LineSize];
        ReadLine(line);
        if (!line[0]) break;
        if (!CheckProfanity(line)) AppendWallRecord(line, date);
    }
    WallLock = -1;
}

void BathroomWall() {
    const bool sysop = HasSysopKey() != 0;
    for (;;) {
        TextOut.Printf("\r\x1b[0;32m(\x1b[1;33mR\x1b[0;32m)\x1b[1;36mead the scribblings, \x1b[0;32m(\x1b[1;33mW\x1b[0;32m)"
                       "\x1b[1;36mrite on these hallowed walls, \x1b[0;32m(\x1b[1;33mQ\x1b[0;32m)\x1b[1;36m Leave ? ");
        // The key list itself keeps E from players without the sysop key, so the case below needs
        // no test of its own.
        const uint8_t key = GetKeyFrom(sysop ? "RWQ?E" : "RWQ?", 1, 1);
        switch (key) {
        case 'R': ReadTheWall(); break;
        case 'W': WriteOnTheWall(); break;
        case 'E':
            TextOut.Printf("\rErase the Bathroom wall? ");
            if (GetYesNo()) ReplaceFile(WallFile, WallFileName, true);
            break;
        case '?':
            TextOut.Printf("\r\x1b[0;35m<\x1b[0;32mR\x1b[0;35m>\x1b[0;32mead the walls\r");
            TextOut.Printf("\x1b[0;35m<\x1b[0;32mW\x1b[0;35m>\x1b[0;32mrite on the walls\r");
            TextOut.Printf("\x1b[0;35m<\x1b[0;32mQ\x1b[0;35m>\x1b[0;32m Leave this room\r");
            if (sysop) TextOut.Printf("\x1b[0;35m<\x1b[0;32mE\x1b[0;35m>\x1b[0;32mrase datafile (Sysop only)\r");
            break;
        default: return;
        }
    }
}

void VisitRestroom() {
    TextOut.Printf("\r\x1b[0;35mYou warily move down a dimly lit hallway towards the restroom.\r\r");
    TextOut.Printf("\x1b[0;32mLucky, there's no one in the place and you feel better quickly.\r");
    TextOut.Printf("\x1b[0;32mThere seems to be writing all over the walls.\r");
    TextOut.Printf("\x1b[0;35mDo you want to read it? ");
    if (GetYesNo()) BathroomWall();
    TextOut.Printf("\x1b[0;32mYou head back to the main room of the Tavern.\r");
}

// The tavern's keys: every letter, help, the menu, and the interrupted read.
constexpr const char *TavernKeys = "ABCDEFGHIJKLMNOPQRSTUVWXYZ!?\r\xEB";

}  // namespace

// Closes first, so a second call does not leak the handles of the first, and ends with all three
// locks free.
void OpenTavernFiles() {
    CloseTavernFiles();
    WallFile = OpenTavernFile(MakePath(WallFileName), true);
    AnnounceFile = OpenTavernFile(MakePath(AnnounceFileName), true);
    ConvoFile = OpenTavernFile(MakePath(ConvoFileName), false);
    RumourFile.Open("QRNZVGRM.DAT", RumourRecLen);
    WallLock = AnnounceLock = ConvoLock = -1;
}

void CloseTavernFiles() {
    for (FILE **f : {&WallFile, &AnnounceFile, &ConvoFile}) {
        if (*f) std::fclose(*f);
        *f = nullptr;
    }
    RumourFile.Close();
}

// Frees just the locks held by usrnum, so a departing player does not break into another's entry.
// Without it a writer who hangs up would leave his lock set, and other channels would be refused
// until the files are opened again.
void ReleaseTavernLocks() {
    for (int *lock : {&WallLock, &AnnounceLock, &ConvoLock})
        if (*lock == usrnum) *lock = -1;
}

void Tavern() {
    PlayerRecord &me = CurrentPlayer();
    TextOut.Printf("\r");
    if (UsesAnsi(0) && me.AnsiOK2) {
        ClearScreen();
        ShowTextSection("TAVERN.ANS", 0, 0);
    } else {
        TextOut.Printf("\x1b[0;32mYou enter the crowded confines of the Tavern and take a seat\r");
        TextOut.Printf("\x1b[0;32mat a table by yourself.  No easy task considering how crowded\r");
        TextOut.Printf("\x1b[0;32mthis place is.  You watch the other patrons carefully indeed.\r\r");
    }
    ShowAnnouncements();
    for (;;) {
        TextOut.Printf("\x1b[0;32mYou have \x1b[1;33m%s\x1b[0;32m credits.\r", FormatDouble(me.Credits));
        // The flag is raised just around the key read and lowered before a command runs.
        SetAtPrompt(1);
        TextOut.Printf("\x1b[0;35m<\x1b[0;33mTavern\x1b[0;35m> So what do you want to do? \x1b[1;33m(?) \x1b[0;35m? ");
        const uint8_t key = GetKeyFrom(TavernKeys, 0, 0);
        SetAtPrompt(0);
        if (key == KeyInterrupted) continue;
        TextOut.Printf("\r");
        switch (key) {
        case '\r':
        case '?': OptionFile.Prf(111); break;
        case '!': ShowHelpTopic("TAVERN MENU", "FEDPOLICE HEADQUARTERS MENU"); break;
        case 'A': PostTavernAnnouncement(); break;
        case 'B': BuyDrink(); break;
        case 'C': TavernConversation(); break;
        case 'E': OrderFood(); break;
        case 'G': PlayTriCron(); break;
        case 'T': TalkToOldTrader(); break;
        case 'U': VisitRestroom(); break;
        case 'Q': TextOut.Printf("\x1b[0;32mYou make a hasty exit from the Tavern.\r"); return;
        // TavernKeys lets every letter through, so letters without a command end up here.
        default:
            TextOut.Printf("\x1b[0;32mYou bump into an Antarian and he swears ferociously at you!\r");
            TextOut.Printf("\x1b[0;32mMaybe you should be a bit more careful in here.\r");
            break;
        }
    }
}
