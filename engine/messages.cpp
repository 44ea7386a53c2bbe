// messages.cpp - messages between players, stored in QRNZVMES.DAT and keyed by recipient.
#include "engine/messages.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/access.h"
#include "engine/btrieve.h"
#include "engine/config.h"
#include "engine/corporations.h"
#include "engine/msgfile.h"
#include "engine/output.h"
#include "engine/ownership.h"
#include "engine/textfmt.h"
#include "host/htime.h"

namespace {

// Players 1..Users receive messages; other ids (0, special owners, unused numbers) never read
// them, so nothing is kept for them.
bool IsPlayerRecipient(uint16_t id) { return id >= 1 && id <= Cfg.Users; }

// Stores a message for a player; false when the recipient takes no messages.
bool StoreForPlayer(uint16_t recipient, uint16_t sender, const char *text, MessageRecord *stored) {
    if (!IsPlayerRecipient(recipient)) return false;
    MessageRecord m{};
    snprintf(m.Text, sizeof m.Text, "%s", text);
    m.Recipient = recipient;
    m.Sender = sender;
    m.Time = now();
    m.Date = GameToday();
    MessagesFile.Insert(&m);
    if (stored) *stored = m;
    return true;
}

// Sends or stores a text to every member of a corporation but the one excluded.
void ToCorpMembers(uint16_t corp, uint16_t sender, const char *text, bool live) {
    corp = CorpKey(corp);
    if (!CorpExists(corp)) return;
    const PlayerRecord &me = CurrentPlayer();
    uint16_t excluded = me.MemberOfCorp == corp ? me.GameID : 0;
    // The members are gathered first: each send reads the player file for the sender's name.
    for (uint16_t member : CorpMembers(corp)) {
        if (member == excluded) continue;
        if (live)
            SendMessage(member, sender, "%s", text);
        else
            StoreMessage(member, sender, "%s", text);
    }
}

void PrintStored(const MessageRecord &m) {
    if (m.Sender == IdNoSender) {
        TextOut.Printf("\x1b[0;35m%s\r", m.Text);
        return;
    }
    TextOut.Printf("\x1b[0;35mReceived from \x1b[1;36m%s \x1b[0;35mat \x1b[1;33m%s\x1b[0;35m S.D \x1b[1;33m%s\x1b[0;35m:\r%s\r",
                   OwnerName(m.Sender), FormatTime12(static_cast<uint16_t>(m.Time)),
                   FormatDate(m.Date), m.Text);
}

// Formats a message (at most its first 159 characters are kept), stores it for a player or each
// member of a corporation, and with `live` shows it at once to those on line.
__attribute__((format(printf, 4, 0)))
void Dispatch(uint16_t recipient, uint16_t sender, bool live, const char *format, va_list args) {
    char text[MessageTextMax + 1];
    vsnprintf(text, sizeof text, format, args);
    if (IsCorpId(recipient)) {
        ToCorpMembers(recipient, sender, text, live);
        return;
    }
    MessageRecord m;
    if (StoreForPlayer(recipient, sender, text, &m) && live) ShowMessageAtOnce(m);
}

} // namespace

void SendMessage(uint16_t recipient, uint16_t sender, const char *format, ...) {
    va_list args;
    va_start(args, format);
    Dispatch(recipient, sender, true, format, args);
    va_end(args);
}

void StoreMessage(uint16_t recipient, uint16_t sender, const char *format, ...) {
    va_list args;
    va_start(args, format);
    Dispatch(recipient, sender, false, format, args);
    va_end(args);
}

void SendCorpMessage(uint16_t corp, uint16_t sender, const char *message) {
    ToCorpMembers(corp, sender, message, true);
}

void StoreCorpMessage(uint16_t corp, uint16_t sender, const char *message) {
    ToCorpMembers(corp, sender, message, false);
}

void ReportFighterAttack(uint16_t recipient, uint16_t attacker, int32_t fighters, int32_t shields) {
    if (shields > 0)
        SendMessage(recipient, IdShipComputer,
                    "\x1b[1;36m%s\x1b[0;32m is attacking!  \x1b[1;33m%ld\x1b[0;32m shield points and \x1b[1;33m%ld\x1b[0;32m fighters destroyed.",
                    OwnerName(attacker), static_cast<long>(shields), static_cast<long>(fighters));
    else
        SendMessage(recipient, IdShipComputer,
                    "\x1b[1;36m%s\x1b[0;32m is attacking!  \x1b[1;33m%ld\x1b[0;32m fighters destroyed.",
                    OwnerName(attacker), static_cast<long>(fighters));
}

void DeleteMessages(uint16_t player) {
    MessageRecord m;
    while (MessagesFile.AcqEQ(&m, &player, MesKeyRecipient)) {
        MessagesFile.Delete();
        // A long list must not hold up the other channels (nothing happens off a channel).
        GameYield();
        GameYield();
    }
}

void ShowMessages() {
    uint16_t me = CurrentPlayer().GameID;
    MessageRecord m;
    if (!MessagesFile.AcqEQ(&m, &me, MesKeyRecipient)) {
        TextOut.Printf("\x1b[0;32mNo messages received.\r");
        return;
    }
    for (;;) {
        PrintStored(m);
        if (!MessagesFile.QueryNext() || !MessagesFile.GetCurrent(&m, MesKeyRecipient)) return;
        int32_t at = MessagesFile.Abs();
        if (CheckAbort()) {
            TextOut.Printf("\x1b[1;5;31mMessage display aborted!\x1b[0m\r");
            return;
        }
        // Other channels use the same file object while this one waits for its output to drain.
        DrainOutputTo(512);
        GameYield();
        if (!MessagesFile.GetAbs(&m, at, MesKeyRecipient) || m.Recipient != me) return;
    }
}

void ShowNewMessages() {
    TextOut.Printf("\x1b[0;32mSearching for messages received since your last time on\x1b[1;33m:\r");
    ShowMessages();
}
