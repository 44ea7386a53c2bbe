// events.cpp - the sysop's events: a wish to hear when something happens in the game (a sector
// entered, a planet landed on, a planet, port or ship destroyed, a player killed), mailed once to
// a chosen user when it does.
//
// The table lives in memory, packed at the front of its 20 slots, and in EVENTS.ZVP (the slots as
// they lie in memory). Who set each event is kept beside it in EVENTSBY.ZVP, so that the mail
// names the sysop who asked for it. Both files are written whole, through a checked temporary
// file, after every change (an addition, a removal, an event fired), and checked when read.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/config.h"
#include "engine/debughooks.h"
#include "engine/msgfile.h"
#include "engine/online/hyperspace.h"
#include "engine/outgoing.h"
#include "engine/output.h"
#include "host/hostapi.h"
#include "sysop/events.h"
#include "sysop/pro.h"

ProEvent ProEvents[ProEventSlots];
char ProEventSetters[ProEventSlots][30];

namespace {

enum : int {
    MsgUnknownKey = 142, MsgInvalid = 155, MsgCantCreate = 170, MsgEventsHeader = 187, MsgEventsPrompt = 188,
    MsgListHeader = 189, MsgListRow = 190, MsgNoEvents = 191, MsgTableFull = 192, MsgTypePrompt = 193,
    MsgTypeList = 194, MsgValuePrompt = 195, MsgRecipientPrompt = 196, MsgAdded = 197, MsgRemovePrompt = 198,
    MsgRemoved = 199, MsgMailBody = 200,
};

constexpr const char *EventsFile = "EVENTS.ZVP";
constexpr const char *SettersFile = "EVENTSBY.ZVP";
constexpr const char *MailTopic = "RI Ziv -- Event triggered";
constexpr const char *DefaultSender = "Sysop";

const char *const EventTypeNames[ProEventTypes + 1] = {
    "Empty", "Sector entry", "Planet land", "Planet destruct", "Port destruct", "Ship destruct", "Player death",
};

int UsedSlots()
{
    int n = 0;
    while (n < ProEventSlots && ProEvents[n].Type != 0) ++n;
    return n;
}

// Writes a file whole through a temporary one: 1 done.
bool WriteWhole(const std::string &path, const void *data, size_t size)
{
    std::string temp = path + ".new";
    FILE *f = fopen(temp.c_str(), "wb");
    if (!f) return false;
    bool ok = fwrite(data, 1, size, f) == size;
    ok = fflush(f) == 0 && ok;
    ok = fclose(f) == 0 && ok;
    ok = ok && std::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) std::remove(temp.c_str());
    return ok;
}

// A file of exactly `size` bytes into `out`; false when it is missing or another size.
bool ReadWhole(const std::string &path, void *out, size_t size, bool *missing)
{
    FILE *f = fopen(path.c_str(), "rb");
    *missing = f == nullptr;
    if (!f) return false;
    std::vector<char> buf(size + 1);
    size_t got = fread(buf.data(), 1, size + 1, f);
    fclose(f);
    if (got != size) return false;
    std::memcpy(out, buf.data(), size);
    return true;
}

// The typed line after a prompt drawn again while the line only answers an injected message.
std::string AskLine(int msgno, int arg = -1)
{
    do {
        if (arg >= 0)
            OptionFile.Prf(msgno, arg);
        else
            OptionFile.Prf(msgno);
        HSWaitLine();
    } while (LineAnswersNotice());
    return TypedLine();
}

// A whole number typed alone; false for anything else.
bool WholeNumber(const std::string &line, long *n)
{
    if (line.empty() || line.size() > 9) return false;
    for (char c : line)
        if (c < '0' || c > '9') return false;
    *n = std::strtol(line.c_str(), nullptr, 10);
    return true;
}

// A number asked for with empty, "X" and "?" handled: -1 for X.
long AskEventNumber(int msgno, int arg, long min, long max)
{
    for (;;) {
        std::string line = AskLine(msgno, arg);
        if (line.empty()) continue;
        if (sameas(line.c_str(), "X")) return -1;
        if (line == "?") {
            OptionFile.Prf(MsgTypeList);
            continue;
        }
        long n = 0;
        if (WholeNumber(line, &n) && n >= min && n <= max) return n;
        OptionFile.Prf(MsgInvalid);
    }
}

void ReportSaveFailure()
{
    if (!SaveProEvents()) OptionFile.Prf(MsgCantCreate, MakePath(EventsFile));
}

void AddProEvent()
{
    int slot = UsedSlots();
    if (slot >= ProEventSlots) {
        OptionFile.Prf(MsgTableFull);
        return;
    }
    long type = AskEventNumber(MsgTypePrompt, ProEventTypes, 1, ProEventTypes);
    if (type < 0) return;
    long value = AskEventNumber(MsgValuePrompt, -1, 1, 2147483647L);
    if (value < 0) return;
    char recipient[30] = {};
    for (;;) {
        std::string line = AskLine(MsgRecipientPrompt);
        if (line.empty()) continue;
        if (sameas(line.c_str(), "X")) return;
        stzcpy(recipient, line.c_str(), sizeof recipient);
        if (acctexists(recipient)) break;
        TextOut.Printf("\r\x1b[1;5;31mThere is no account \"%s\" on this system.\x1b[0m\r", recipient);
    }
    ProEvent &e = ProEvents[slot];
    e.Value = static_cast<int32_t>(value);
    std::memcpy(e.Recipient, recipient, sizeof e.Recipient);
    std::memset(ProEventSetters[slot], 0, sizeof ProEventSetters[slot]);
    if (usaptr) stzcpy(ProEventSetters[slot], usaptr->userid, sizeof ProEventSetters[slot]);
    e.Type = static_cast<int32_t>(type);
    OptionFile.Prf(MsgAdded);
    ReportSaveFailure();
}

void ListProEvents()
{
    OptionFile.Prf(MsgListHeader);
    int used = UsedSlots();
    for (int i = 0; i < used; ++i) {
        const ProEvent &e = ProEvents[i];
        OptionFile.Prf(MsgListRow, i + 1, static_cast<int>(e.Value), ProEventTypeName(e.Type),
                       std::string(e.Recipient, strnlen(e.Recipient, sizeof e.Recipient)).c_str());
    }
    if (used == 0) OptionFile.Prf(MsgNoEvents);
}

void RemoveProEvent()
{
    for (;;) {
        std::string line = AskLine(MsgRemovePrompt);
        if (line.empty()) continue;
        if (sameas(line.c_str(), "X")) return;
        long n = 0;
        if (WholeNumber(line, &n) && n >= 1 && n <= ProEventSlots && ProEvents[n - 1].Type != 0) {
            RemoveProEventAt(static_cast<int>(n - 1));
            OptionFile.Prf(MsgRemoved, static_cast<int>(n));
            ReportSaveFailure();
            return;
        }
        OptionFile.Prf(MsgInvalid);
    }
}

bool EventsKey(char key)
{
    switch (key) {
    case 'A': AddProEvent(); return true;
    case 'L': ListProEvents(); return true;
    case 'R': RemoveProEvent(); return true;
    default: return false;
    }
}

// The output buffer as a mail's text: no colour codes, every line feed a carriage return, every
// bell a blank; at most `room` - 1 characters.
void PrfToMailText(char *text, size_t room)
{
    stpans(prfbuf);
    size_t n = 0;
    for (const char *p = prfbuf; *p && n + 1 < room; ++p) {
        char c = *p;
        if (c == '\n') c = '\r';
        if (c == '\a') c = ' ';
        text[n++] = c;
    }
    text[n] = '\0';
    clrmlt();
}

}  // namespace

const char *ProEventTypeName(int32_t type) { return type >= 0 && type <= ProEventTypes ? EventTypeNames[type] : "Empty"; }

void RemoveProEventAt(int slot)
{
    if (slot < 0 || slot >= ProEventSlots || ProEvents[slot].Type == 0) return;
    int last = UsedSlots() - 1;
    if (last != slot) {
        ProEvents[slot] = ProEvents[last];
        std::memcpy(ProEventSetters[slot], ProEventSetters[last], sizeof ProEventSetters[slot]);
    }
    ProEvents[last] = ProEvent{};
    std::memset(ProEventSetters[last], 0, sizeof ProEventSetters[last]);
}

void LoadProEvents()
{
    std::memset(ProEvents, 0, sizeof ProEvents);
    std::memset(ProEventSetters, 0, sizeof ProEventSetters);
    ProEvent loaded[ProEventSlots];
    bool missing = false;
    std::string path = MakePath(EventsFile);
    if (!ReadWhole(path, loaded, sizeof loaded, &missing)) {
        if (!missing) shocst("RI ZIV: REFUSED EVENTS.ZVP", "%s is not a table of %d events; no events are set.", path.c_str(), ProEventSlots);
        return;
    }
    char setters[ProEventSlots][30] = {};
    if (!ReadWhole(MakePath(SettersFile), setters, sizeof setters, &missing)) std::memset(setters, 0, sizeof setters);
    // Slots of no known type or with no number are empty; the used ones are packed to the front.
    int n = 0;
    for (int i = 0; i < ProEventSlots; ++i) {
        ProEvent e = loaded[i];
        if (e.Type < 1 || e.Type > ProEventTypes || e.Value < 1) continue;
        e.Recipient[sizeof e.Recipient - 1] = '\0';
        std::memset(e.Reserved, 0, sizeof e.Reserved);
        ProEvents[n] = e;
        std::memcpy(ProEventSetters[n], setters[i], sizeof setters[i]);
        ProEventSetters[n][sizeof ProEventSetters[n] - 1] = '\0';
        ++n;
    }
}

int SaveProEvents()
{
    bool ok = WriteWhole(MakePath(EventsFile), ProEvents, sizeof ProEvents);
    ok = WriteWhole(MakePath(SettersFile), ProEventSetters, sizeof ProEventSetters) && ok;
    return ok ? 1 : 0;
}

void TriggerProEvent(int32_t type, int32_t value)
{
    int slot = -1;
    for (int i = 0; i < ProEventSlots; ++i) {
        if (ProEvents[i].Type == type && ProEvents[i].Value == value && type != 0) {
            slot = i;
            break;
        }
    }
    if (slot < 0) return;
    DebugLog("Event %d triggered!", slot);
    const ProEvent e = ProEvents[slot];
    if (!vdatmp || vdasiz <= MAILBODY_OFFSET + 1) return;

    // Text waiting for the current channel goes first; text waiting in timer code stays for its
    // own delivery.
    std::string waiting;
    if (prfptr != prfbuf) {
        if (IsChannel(usrnum))
            SendOutput(usrnum);
        else
            waiting.assign(prfbuf, static_cast<size_t>(prfptr - prfbuf));
        clrprf();
    }

    std::memset(vdatmp, 0, static_cast<size_t>(vdasiz));
    auto *header = reinterpret_cast<mailhdr *>(vdatmp);
    header->flags = 0;
    const char *sender = ProEventSetters[slot][0] ? ProEventSetters[slot] : DefaultSender;
    stzcpy(header->from, sender, sizeof header->from);
    stzcpy(header->to, e.Recipient, sizeof header->to);
    stzcpy(header->topic, MailTopic, sizeof header->topic);

    std::string causer = usaptr ? std::string(usaptr->userid, strnlen(usaptr->userid, sizeof usaptr->userid)) : "(the game itself)";
    char valueText[16];
    snprintf(valueText, sizeof valueText, "%d", static_cast<int>(e.Value));
    OptionFile.Prf(MsgMailBody, causer.c_str(), ncdate(today()), nctime(now()), ProEventTypeName(e.Type), valueText);
    char *text = vdatmp + MAILBODY_OFFSET;
    PrfToMailText(text, static_cast<size_t>(vdasiz - MAILBODY_OFFSET - 1));
    simpsnd(header, text, 0);
    RemoveProEventAt(slot);
    clrprf();
    if (!SaveProEvents()) shocst("RI ZIV: EVENTS.ZVP", "%s cannot be written: a fired event may fire again after a restart.", MakePath(EventsFile));
    if (!waiting.empty()) AppendOutput(waiting.c_str());
}

void ProEventsMenu() { RunProMenu(MsgEventsHeader, MsgEventsPrompt, EventsKey, true); }
