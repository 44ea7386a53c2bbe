// tricron.cpp - Tri-Cron, the tavern's gambling game: ten rounds of three-digit hands against
// the house for an ante of 2% of the jackpot, and the champion's title with the jackpot for a win
// above the best score.
#include <cstring>
#include <string>

#include "engine/access.h"
#include "engine/config.h"
#include "engine/logs.h"
#include "engine/msgfile.h"
#include "engine/output.h"
#include "engine/ownership.h"
#include "engine/prompts.h"
#include "engine/random.h"
#include "engine/textfmt.h"
#include "engine/textindex.h"
#include "places/stardock/town.h"

namespace {

// Plays matches of ten rounds between the player and the house for a stake, and keeps the best
// score, its holder and the jackpot in the game's shared configuration. PlayTriCron takes the
// ante, runs a fresh Match and passes it to SettleMatch, which pays out and tells it whether to
// stop. Match fills two hands position by position and adds the better one to its side's total. A
// match runs on a cursor-addressed board or as plain lines, with the same draws and scoring. The
// ante comes off before play, so the payouts count from a balance already reduced by it.
struct Position {
    // While false the digit has not been drawn: it still holds 0, and ShowPosition prints a star
    // in its place.
    bool taken;
    int digit;
};
struct Hand {
    Position at[3];
    // The positions weigh hundreds, tens and units, so the digits 7, 3, 2 make 732 and 0, 4, 9
    // make 49.
    int Value() const { return 100 * at[0].digit + 10 * at[1].digit + at[2].digit; }
};

enum RoundResult { PlayerWins, HouseWins, Draw };

const char *ChampionName() {
    return Cfg.TriCronChampID == 0 ? "Kal Durak" : OwnerName(Cfg.TriCronChampID);
}

// The cast drops any fraction, so the ante is in whole credits: a jackpot of 5000 asks 100, one of
// 5130 asks 102.
int32_t AnteOf(float jackpot) { return static_cast<int32_t>(static_cast<double>(jackpot) * 0.02); }

// A hand's three positions: a taken one as its digit in red, a free one as a yellow star.
void ShowPosition(const Position &p) {
    if (p.taken)
        TextOut.Printf("\x1b[1;31m%d", p.digit);
    else
        TextOut.Printf("\x1b[1;33m*");
}

// The house's digit: rand() mod 10, and a 0 is drawn again one time in seven.
int HouseDigit() {
    int d = RandMod(10);
    // The second draw may be 0 again and is kept then. With even draws the house ends on a 0 about
    // 8.7 times in a hundred against the player's 10, which is its small edge.
    if (d == 0 && RandMod(7) == 3) d = RandMod(10);
    return d;
}

class Match {
public:
    explicit Match(bool fullScreen) : full_(fullScreen) {}

    // Ten rounds; the totals are left for the result.
    void Play() {
        for (int round = 1; round <= 10; ++round) PlayRound(round);
    }
    // Running totals over the whole match. SettleMatch reads them after Play; a side can reach at
    // most 10 x 999 = 9990.
    int32_t player = 0, house = 0;

private:
    void ShowHands() const {
        for (int i = 0; i < 3; ++i) {
            GotoXY(27 + 4 * i, 16);
            ShowPosition(mine_.at[i]);
            GotoXY(27 + 4 * i, 12);
            ShowPosition(theirs_.at[i]);
        }
    }
    void ShowTotals() const {
        GotoXY(40, 12);
        TextOut.Printf("\x1b[1;31m%6d", house);
        GotoXY(40, 16);
        TextOut.Printf("\x1b[1;31m%6d", player);
    }
    void BoardAtRoundStart(int round) const {
        GotoXY(19, 9);
        TextOut.Printf("\x1b[1;33m%d ", round);
        GotoXY(28, 9);
        TextOut.Printf("\x1b[1;30m1  2  3");
        GotoXY(41, 9);
        TextOut.Printf("%s", CenterText(ChampionName(), 26));
        GotoXY(59, 12);
        TextOut.Printf("\x1b[0;32m%8s", FormatDouble(Cfg.TriCronJackpot));
        GotoXY(59, 13);
        TextOut.Printf("\x1b[0;32m%8s", CommaUns(Cfg.TriCronHiscore));
        ShowTotals();
        GotoXY(52, 15);
        TextOut.Printf("\x1b[1;33mChoose Position ");
    }
    void PromptLine(int round) const {
        TextOut.Printf("\x1b[0;35mCron \x1b[1;33m#%d\x1b[0;35m, Your hand \x1b[1;33m", round);
        for (const Position &p : mine_.at) ShowPosition(p);
        TextOut.Printf("\x1b[0;32m (123) ? ");
    }
    void PositionKeys() const {
        GotoXY(28, 9);
        for (int i = 0; i < 3; ++i) TextOut.Printf("%s%d  ", mine_.at[i].taken ? "\x1b[1;36m" : "\x1b[1;30m", i + 1);
    }

    void PlayRound(int round) {
        // Both hands must start with every position free: the two loops below wait for a free
        // position and would never end on a hand left full by the round before.
        std::memset(&mine_, 0, sizeof mine_);
        std::memset(&theirs_, 0, sizeof theirs_);
        if (full_)
            BoardAtRoundStart(round);
        else
            TextOut.Printf("\x1b[0;33mRound %d\r", round);
        for (int pick = 1; pick <= 3; ++pick) {
            if (full_) {
                ShowHands();
                GotoXY(1, 23);
                TextOut.Printf("%48s", "");
                GotoXY(1, 23);
            } else {
                PromptLine(round);
            }
            int chosen;
            // A key for a position already filled is dropped without an echo and another is read.
            // At most two are taken here, so there is always a valid key left.
            do {
                chosen = GetKeyFrom("123", 0, 0) - '1';
            } while (mine_.at[chosen].taken);
            if (!full_) TextOut.Printf("%c", '1' + chosen);
            // The digit is drawn after the position is chosen, so the player places it without
            // knowing what it will be.
            mine_.at[chosen] = {true, RandMod(10)};
            int theirs;
            // The house has no strategy: it draws positions until it hits a free one, in its own
            // hand and independent of the player's choice.
            do {
                theirs = RandMod(3);
            } while (theirs_.at[theirs].taken);
            theirs_.at[theirs] = {true, HouseDigit()};
            if (full_) {
                ShowHands();
                PositionKeys();
            } else if (pick < 3) {
                TextOut.Printf("%s", std::string(32, '\b').c_str());
            } else {
                // Thirteen steps back cover the three positions, the nine characters of " (123) ?
                // " and the echoed key. That puts the cursor on the first position, and the
                // finished hand overwrites the stars there.
                TextOut.Printf("%s\x1b[1;31m%d%d%d", std::string(13, '\b').c_str(), mine_.at[0].digit,
                               mine_.at[1].digit, mine_.at[2].digit);
            }
        }
        const int mine = mine_.Value(), theirs = theirs_.Value();
        RoundResult result = Draw;
        // The winner of the round scores the full value of the winning hand, not the difference:
        // 732 against 518 adds 732 to the player and nothing to the house. Equal hands score for
        // nobody.
        if (theirs < mine) {
            player += mine;
            result = PlayerWins;
        } else if (theirs > mine) {
            house += theirs;
            result = HouseWins;
        }
        if (full_) {
            ShowTotals();
            GotoXY(51, 15);
            TextOut.Printf("%16s", "");
            GotoXY(51, 16);
            TextOut.Printf("%16s", "");
            GotoXY(51, 15);
            const char *colour = result == PlayerWins ? "\x1b[1;5;34m" : result == HouseWins ? "\x1b[1;33m" : "\x1b[1;5;31m";
            const char *words = result == PlayerWins ? "You Win!" : result == HouseWins ? "House wins." : "Draw";
            TextOut.Printf("%s%s\x1b[0m", colour, CenterText(words, 16));
            GotoXY(1, 23);
            PausePrompt();
            GotoXY(51, 16);
            TextOut.Printf("%16s", "");
        } else {
            TextOut.Printf("\r\x1b[1;36m     Dealer hand = \x1b[1;33m%03d", theirs);
            TextOut.Printf(result == PlayerWins  ? "\x1b[1;5;34m   You win!"
                           : result == HouseWins ? "\x1b[1;33m   House wins."
                                                 : "\x1b[1;5;31m   Draw");
            TextOut.Printf("\x1b[0m\r\x1b[0;32m\rYour total = \x1b[1;33m%4d \x1b[0;32mHouse total = \x1b[1;33m%4d\r",
                           player, house);
        }
    }

    bool full_;
    Hand mine_{}, theirs_{};
};

// The end of a match: the ante won, returned or lost, and the champion's title. True when the
// game ends here (a win that ties or beats the best score).
bool SettleMatch(const Match &m, int32_t ante) {
    PlayerRecord &me = CurrentPlayer();
    if (m.player > m.house) {
        TextOut.Printf("\x1b[0;32mYou win \x1b[1;33m%s\x1b[0;32m credits!  ", CommaLong(ante));
        // The ante was taken before the match, so twice the ante returns it and adds as much
        // again: with an ante of 100 the player ends 100 ahead. The jackpot is not touched by an
        // ordinary win.
        me.Credits += 2.0 * ante;
        // A tie ends the game with the normal winnings, but title, best score and jackpot stay as
        // they are.
        if (Cfg.TriCronHiscore == m.player) {
            TextOut.Printf("\r\x1b[0;32mAmazing!  You tied the Champ's score!  Too bad you have to BEAT it!\r");
            return true;
        }
        if (Cfg.TriCronHiscore < m.player) {
            TextOut.Printf("\r\r\x1b[1;5;31;47m\xDB\x1b[0;1;37;41m\xDB\x1b[1;5;31;47m\xDB\x1b[0;1;37;41m\xDB\x1b[0m "
                           "\x1b[1;33mC o n g r a t u l a t i o n s ! ! ! !\r");
            TextOut.Printf("\x1b[0;32mYou are the New TRI-CRON CHAMPION!\r\r");
            UserLog("\x1b[1;36m%s\x1b[1;31m won the Tri-Cron jackpot!", me.GameName);
            TextOut.Printf("\x1b[0;32mAnd you also won the jackpot of \x1b[1;33m%s\x1b[0;32m credits!\r",
                           FormatDouble(Cfg.TriCronJackpot));
            // Paid on top of the doubled ante, and before the jackpot is reset below; the other
            // order would pay the fresh amount instead.
            me.Credits += Cfg.TriCronJackpot;
            Cfg.TriCronChampID = me.GameID;
            Cfg.TriCronHiscore = static_cast<uint16_t>(m.player > 65535 ? 65535 : m.player);
            Cfg.TriCronJackpot = TriCronFreshJackpot;
            return true;
        }
    } else if (m.house > m.player) {
        TextOut.Printf("\x1b[0;32mYou lose, the jackpot grows.  ");
        // The lost ante goes into the jackpot, which also raises the next ante: 5000 becomes 5100,
        // and the next match costs 102 instead of 100.
        Cfg.TriCronJackpot += static_cast<float>(ante);
    } else {
        me.Credits += ante;
        TextOut.Printf("\x1b[0;32mA total draw, this is a push.  ");
    }
    return false;
}

}  // namespace

void PlayTriCron() {
    PlayerRecord &me = CurrentPlayer();
    // A zero in either field means a game without a score or jackpot yet. Filling them in here
    // comes before the ante is worked out, which would otherwise be 0.
    if (Cfg.TriCronHiscore == 0) Cfg.TriCronHiscore = TriCronFreshScore;
    if (Cfg.TriCronJackpot == 0) Cfg.TriCronJackpot = TriCronFreshJackpot;
    TextOut.Printf("\r\x1b[0;36mThe current Tri-Cron Champion is \x1b[0;32m%s\x1b[0;36m with a score of \x1b[1;33m%u\r",
                   ChampionName(), unsigned{Cfg.TriCronHiscore});
    TextOut.Printf("\r\x1b[0;36mThe jackpot now stands at \x1b[0;32m%s\x1b[0;36m credits.\r", FormatDouble(Cfg.TriCronJackpot));
    TextOut.Printf("\r\x1b[0;35mDo you need instructions? (Y/N) ");
    if (GetYesNo()) OptionFile.Prf(107);

    bool fullScreen = false;
    int32_t ante = AnteOf(Cfg.TriCronJackpot);
    for (int match = 1;; ++match) {
        TextOut.Printf("\r\x1b[0;32mThe current ante is \x1b[1;33m%s\x1b[0;32m credits per match.\r", CommaLong(ante));
        TextOut.Printf(match == 1 ? "\x1b[0;35mDo you want to play a match? (Y/N) " : "\x1b[0;35mPlay again? ");
        if (!GetYesNo()) {
            TextOut.Printf("\x1b[0;32mWell then shove off!  No spectators allowed.\r");
            return;
        }
        // Checked anew before each match, since losses lower the credits while the jackpot and its
        // 2% grow. Having exactly the ante is enough.
        if (ante > me.Credits) {
            TextOut.Printf("\x1b[0;32mYou ain't got the creds, ya rube!  Shove off!\r");
            return;
        }
        // The screen question belongs to the first match; its answer holds for the later ones,
        // which draw over the board already shown.
        if (match == 1 && UsesAnsi(0)) {
            TextOut.Printf("\x1b[0;35mUse the Full Screen? ");
            if (GetYesNo()) {
                fullScreen = true;
                ShowTextSection("TRICRON.ANS", 0, 0);
            }
        }
        me.Credits -= ante;
        Match m(fullScreen);
        m.Play();
        if (fullScreen) GotoXY(1, 23);
        const bool over = SettleMatch(m, ante);
        // Player and configuration are both written before the game may end, because a winning
        // last match changes the credits and possibly the champion, score and jackpot too.
        SavePlayer(&me, 1);
        WriteConfig();
        if (over) return;
        ante = AnteOf(Cfg.TriCronJackpot);
    }
}
