// bank.cpp - the Galactic Bank of the StarDock: an account of at most 500,000 credits kept safe
// from robbers and battles, deposits, withdrawals and transfers to another trader's account.
#include "engine/access.h"
#include "engine/delivery.h"
#include "engine/gamerules.h"
#include "engine/messages.h"
#include "engine/msgfile.h"
#include "engine/outgoing.h"
#include "engine/output.h"
#include "engine/ownership.h"
#include "engine/prompts.h"
#include "engine/textfmt.h"
#include "engine/textindex.h"

namespace {

// No account holds more than this after a deposit or an incoming transfer.
constexpr double AccountLimit = 500000;

// "credit%s %s": the plural and its verb, or the singular for exactly one credit.
const char *Plural(double amount) { return amount == 1 ? "" : "s"; }
const char *HaveOrHas(double amount) { return amount == 1 ? "has" : "have"; }

void ShowBankBalance() {
    TextOut.Printf("\r\x1b[0;32mYou have \x1b[1;33m%s\x1b[0;32m credits in your account.\r\r",
                   FormatDouble(CurrentPlayer().BankBalance));
}

// An amount typed at the prompt; 0 for nothing (or nothing that begins with a digit).
double AskAmount() {
    // Starting from 0 means that an input which stores nothing reads as no amount, and the callers
    // treat that as a cancelled request.
    double amount = 0;
    InputDouble(&amount);
    return amount;
}

void BankDeposit() {
    PlayerRecord &me = CurrentPlayer();
    ShowBankBalance();
    // The credits in brackets only tell the player what he has. They are not a default: an empty
    // answer comes back as 0 and deposits nothing.
    TextOut.Printf("\x1b[0;35mHow many credits do you want to deposit? \x1b[1;33m(%s)\x1b[0;35m ", FormatDouble(me.Credits));
    const double amount = AskAmount();
    if (amount <= 0) return;
    if (amount > me.Credits) {
        TextOut.Printf("\x1b[0;32mYou do not have that many credits!\r");
        return;
    }
    // A deposit that would pass the limit is refused whole, not cut down to fit. With 450,000 in
    // the account, 60,000 is turned away, while 50,000 is taken because exactly 500,000 is
    // allowed.
    if (me.BankBalance + amount > AccountLimit) {
        TextOut.Printf("\x1b[0;32mSorry, you may not have more than \x1b[1;33m%s\x1b[0;32m credits in your account.\r",
                       FormatDouble(AccountLimit));
        return;
    }
    // Both sides of the move are changed before the one save, so the stored record never has the
    // sum in both places or in neither.
    me.BankBalance += amount;
    me.Credits -= amount;
    SavePlayer(&me, 1);
    TextOut.Printf("\x1b[1;33m%s \x1b[0;32mcredit%s %s been deposited in your account.\r\r", FormatDouble(amount),
                   Plural(amount), HaveOrHas(amount));
}

void BankWithdraw() {
    PlayerRecord &me = CurrentPlayer();
    ShowBankBalance();
    TextOut.Printf("\x1b[0;35mHow many credits do you want to withdraw? ");
    const double amount = AskAmount();
    if (amount <= 0) return;
    // The balance is the only bound on a withdrawal. The account limit does not apply to credits
    // in hand, so the whole balance can be taken out at once.
    if (amount > me.BankBalance) {
        TextOut.Printf("\x1b[0;32mYou do not have that many credits in your account!\r");
        return;
    }
    me.BankBalance -= amount;
    me.Credits += amount;
    SavePlayer(&me, 1);
    TextOut.Printf("\x1b[1;33m%s \x1b[0;32mcredit%s %s been withdrawn from your account.\r\r", FormatDouble(amount),
                   Plural(amount), HaveOrHas(amount));
}

// The money goes from account to account; credits in hand are neither used nor checked. The
// recipient is asked for first, then the amount, and no balance changes until the sender's funds,
// the recipient's record and the recipient's limit have all been checked.
void BankTransfer() {
    PlayerRecord &me = CurrentPlayer();
    ShowBankBalance();
    TextOut.Printf("\x1b[0;32mWho do you want to transfer money to?\r");
    const uint16_t who = AskTraderName();
    if (who == 0) {
        TextOut.Printf("\x1b[0;32mTransfer voided\r\r");
        return;
    }
    TextOut.Printf("\r\x1b[0;35mHow many credits do you want to transfer? \x1b[1;33m(%s)\x1b[0;35m ", FormatDouble(me.BankBalance));
    const double amount = AskAmount();
    if (amount <= 0) return;
    if (amount > me.BankBalance) {
        TextOut.Printf("\x1b[0;32mYou do not have that many credits in your account.\r");
        return;
    }
    // The recipient is read after the prompt and written back before the next yield; one who is
    // in the game has his live copy changed.
    PlayerRecord buf;
    // The result may point into buf or at the live record of a trader in the game, so the change
    // must be made through this pointer and buf has to last until the save. Null means the trader
    // could not be found, and the transfer ends with nothing moved.
    PlayerRecord *to = FindPlayer(who, &buf);
    if (!to) {
        TextOut.Printf("\x1b[0;32mTransfer voided\r\r");
        return;
    }
    // The limit is tested on the recipient's balance. If he has 480,000, a transfer of 30,000 is
    // refused outright and the sender keeps all of it.
    if (to->BankBalance + amount > AccountLimit) {
        TextOut.Printf("\x1b[0;32mSorry, no one may have more than \x1b[1;33m%s\x1b[0;32m credits on deposit.\r",
                       FormatDouble(AccountLimit));
        return;
    }
    // Both balances are changed before either record is saved, and the recipient is told only
    // after both saves.
    to->BankBalance += amount;
    me.BankBalance -= amount;
    SavePlayer(to, 1);
    SavePlayer(&me, 1);
    const char *sum = FormatDouble(amount);
    SendMessage(who, me.GameID, "\x1b[0;33mI transferred \x1b[1;33m%s\x1b[0;33m credit%s to your Galactic bank account.", sum,
                Plural(amount));
    TextOut.Printf("\x1b[1;33m%s \x1b[0;32mcredits have been transferred from your account.\r", FormatDouble(amount));
    TextOut.Printf("\r");
}

// The bank's keys: every letter, help, the menu, and the interrupted read.
constexpr const char *BankKeys = "ABCDEFGHIJKLMNOPQRSTUVWXYZ!?\xEB";

}  // namespace

void GalacticBank() {
    TextOut.Printf("\r");
    if (UsesAnsi(0) && CurrentPlayer().AnsiOK2) {
        ClearScreen();
        ShowTextSection("GALABANK.ANS", 0, 0);
    } else {
        TextOut.Printf("\x1b[0;32mYou enter the most majestic building of all on the Stardock that\r");
        TextOut.Printf("\x1b[0;32mby its size and grandeur can be nothing but a bank.  Business is\r");
        TextOut.Printf("\x1b[0;32mindeed good in the world of finance as you have to wait in line\r");
        TextOut.Printf("\x1b[0;32mfor almost 15 minutes to reach an automated teller, a TellBorg.\r\r");
    }
    TextOut.Printf("\x1b[1;36mAn automated TellBorg turns towards you.\r\r\r");
    // The visit goes on until Q is pressed. The other commands return here after success or
    // refusal, and the prompt is shown again.
    for (;;) {
        SetAtPrompt(1);
        TextOut.Printf("\x1b[0;35m<\x1b[0;33mGalactic Bank\x1b[0;35m> So, how can I help you Citizen? \x1b[1;33m(?) \x1b[0;35m? ");
        const uint8_t key = GetKeyFrom(BankKeys, 0, 1);
        // The prompt flag is cleared straight after the read and before the interruption test, so
        // it is down while a command runs and is raised again for each new prompt.
        SetAtPrompt(0);
        // An interrupted read is not a command, so the prompt is simply printed again. The key set
        // takes every letter so that a wrong one gets the TellBorg's puzzled reply from the
        // default case.
        if (key == KeyInterrupted) continue;
        TextOut.Printf("\r\x1b[0m");
        switch (key) {
        case 'D': BankDeposit(); break;
        case 'W': BankWithdraw(); break;
        case 'E': ShowBankBalance(); break;
        case 'T': BankTransfer(); break;
        case '?': OptionFile.Prf(103); break;
        case '!':
            ShowHelpTopic("BANK MENU", "ASDASDASDASDADSADS");
            TextOut.Printf("\r");
            break;
        case 'Q': TextOut.Printf("\x1b[0;32mYou leave the Galactic Bank.\r"); return;
        default: TextOut.Printf("\x1b[0;32mThe TellBorg stares at you strangely.\r"); break;
        }
    }
}
