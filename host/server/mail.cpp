// mail.cpp - the mail engine: mail from the module (simpsnd), kept in the host's store, read with M.
#include "host/server/core.h"
#include "host/server/store.h"

#include <cstring>

namespace zvhost {

namespace {

// Stops at the first NUL or after n bytes, so a header field filled to its last byte is not read
// past its end.
std::string bounded(const char *s, size_t n) { return std::string(s, strnlen(s, n)); }

void showMail(int ch) {
    Channel &c = H.ch[ch];
    Mail m;
    while (c.mailPos < c.mailIds.size() && !H.store->getMail(c.mailIds[c.mailPos], &m)) ++c.mailPos;
    // Reached past the last id, also when the loop above skipped ids whose mail is no longer in
    // the store.
    if (c.mailPos >= c.mailIds.size()) {
        queueText(ch, "\rNo more mail.\r");
        c.mailIds.clear();
        showMenu(ch);
        return;
    }
    H.store->markRead(m.id);
    // Counts places in the list taken at the start: if the first of three mails is gone, the first
    // one shown is "Mail 2 of 3".
    std::string t = spr("\rMail %d of %d\r", static_cast<int>(c.mailPos + 1), static_cast<int>(c.mailIds.size()));
    t += "From: " + printableText(m.from, false) + "\r";
    t += spr("Date: %s %s\r", ncdate(static_cast<uint16_t>(m.date)), nctime(static_cast<uint16_t>(m.time)));
    t += "Topic: " + printableText(m.topic, false) + "\r\r" + printableText(m.body, true);
    if (t.back() != '\r') t += '\r';
    t += "\rEnter for the next, D to delete this one, Q to stop: ";
    queueText(ch, t);
}

} // namespace

int unreadMail(const std::string &userid) { return H.store && !userid.empty() ? H.store->unread(userid) : 0; }

void startMailReading(int ch) {
    Channel &c = H.ch[ch];
    c.mailIds.clear();
    // Only ids are kept, and showMail fetches each mail in its turn; mail arriving meanwhile is
    // not in this list.
    for (const Mail &m : H.store->mailFor(H.accts[ch].userid)) c.mailIds.push_back(m.id);
    if (c.mailIds.empty()) {
        queueText(ch, "\rYou have no mail.\r");
        menuPrompt(ch);
        return;
    }
    c.mailPos = 0;
    c.phase = Phase::MailRead;
    showMail(ch);
}

void mailLine(int ch, const std::string &line) {
    Channel &c = H.ch[ch];
    char k = 0;
    for (char x : line)
        if (x != ' ') {
            // The first non-blank character decides, in either case: 'd' (100) becomes 'D' (68). A
            // blank line leaves k at 0 and moves on like Enter.
            k = static_cast<char>(x >= 'a' && x <= 'z' ? x - 32 : x);
            break;
        }
    if (k == 'Q') {
        c.mailIds.clear();
        showMenu(ch);
        return;
    }
    if (k == 'D' && c.mailPos < c.mailIds.size()) {
        // The id stays in mailIds, so later positions do not shift and the step below is right
        // with or without a deletion.
        H.store->deleteMail(c.mailIds[c.mailPos]);
        queueText(ch, "Deleted.\r");
    }
    ++c.mailPos;
    showMail(ch);
}

} // namespace zvhost

using namespace zvhost;

// Mail for an account that does not exist is refused and recorded.
extern "C" int simpsnd(struct mailhdr *hdr, const char *text, int flags) {
    entryCheck();
    if (!hdr || !H.store) return 0;
    Mail m;
    m.from = bounded(hdr->from, sizeof hdr->from);
    m.to = bounded(hdr->to, sizeof hdr->to);
    m.topic = bounded(hdr->topic, sizeof hdr->topic);
    m.body = text ? bounded(text, 65536) : std::string();
    Account a;
    if (m.to.empty() || !H.store->find(m.to, &a)) {
        ++H.refusedMail;
        shocst("MAIL REFUSED", "no account \"%s\" for mail from %s (%s)", m.to.c_str(), m.from.c_str(), m.topic.c_str());
        return 0;
    }
    // File it under the name the account record holds, not as the module wrote it.
    m.to = a.userid;
    m.date = today();
    m.time = now();
    // deliverStatuses compares this counter, so a status call that sends mail counts as work, not
    // as a poll.
    ++H.effects;
    return H.store->addMail(m) ? 1 : 0;
}
