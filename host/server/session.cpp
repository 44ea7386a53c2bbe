// session.cpp - a caller's session with the host: logon, sign-up, the main menu and logoff.
#include "host/server/core.h"
#include "host/server/hasher.h"
#include "host/server/store.h"

#include <cctype>
#include <cstring>

namespace zvhost {

namespace {

// Text goes through the channel's output queue, so nothing reaches the terminal until the queue
// drains, and a flooded channel drops it.
void say(int ch, const std::string &s) { queueText(ch, s); }

// Only the ends are stripped: "  bob  hi " gives "bob  hi", and a line of nothing but blanks gives
// an empty string.
std::string trim(const std::string &s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    return s.substr(b, e - b);
}

// The starting point that refused and abandoned logons and sign-ups return to. Echo is switched on
// again here because a password prompt may have left it off.
void promptUserId(int ch) {
    H.ch[ch].phase = Phase::UserId;
    H.ch[ch].echo = true;
    say(ch, "User-ID (or NEW): ");
}

void promptPassword(int ch, Phase phase, const char *text) {
    H.ch[ch].phase = phase;
    H.ch[ch].echo = false; // passwords are never echoed
    say(ch, text);
}

// A user-id: a letter, then letters, digits, '.', '-' or '_'; at most 29 characters.
const char *userIdProblem(const std::string &id) {
    // The empty case must be refused first, since the next check reads id[0].
    if (id.empty() || id.size() > static_cast<size_t>(kMaxUserIdLen)) return "A User-ID has 1 to 29 characters.";
    if (!std::isalpha(static_cast<unsigned char>(id[0]))) return "A User-ID starts with a letter.";
    for (char c : id) {
        unsigned char u = static_cast<unsigned char>(c);
        if (!(std::isalnum(u) || c == '.' || c == '-' || c == '_'))
            return "A User-ID has only letters, digits, '.', '-' and '_'.";
    }
    // loginLine takes this word as the request to sign up, so an account under it could never log
    // on.
    if (sameas(id.c_str(), "NEW")) return "That User-ID is not available.";
    return nullptr;
}

// Runs when the module is ready or there is none: straight from completeLogon, or from
// releaseHeldLogons for callers who had to wait. The class is UCLS_LOGON during the module's logon
// call and UCLS_ONLINE after it.
void doModuleLogon(int ch) {
    Channel &c = H.ch[ch];
    usrrec &u = H.users[ch];
    u.cls = UCLS_LOGON;
    u.state = 0;
    if (H.mod && H.mod->logon) {
        callInput(ch, "", H.mod->logon); // its result is not used
        // endSession tells the module of a hang-up only when this is set, so a caller who leaves
        // before the module met him is not reported to it.
        c.moduleLogon = true;
    }
    // The session can end inside the module's call; the channel and its account record are then
    // already reset and must not be put on line.
    if (!c.connected) return;
    u.cls = UCLS_ONLINE;
    int n = unreadMail(H.accts[ch].userid);
    if (n > 0) say(ch, spr("\rYou have %d new mail%s.\r", n, n == 1 ? "" : "s"));
    showMenu(ch);
}

void loginLine(int ch, const std::string &line) {
    Channel &c = H.ch[ch];
    std::string id = trim(line);
    if (id.empty()) {
        promptUserId(ch);
        return;
    }
    if (sameas(id.c_str(), "NEW")) {
        // The address is checked before any question is asked, but signupMade counts it only once
        // an account exists, so an abandoned sign-up costs nothing.
        if (!signupAllowed(c.peer)) {
            say(ch, "\rNo more new accounts can be made from your address just now.\r");
            promptUserId(ch);
            return;
        }
        c.phase = Phase::NewUserId;
        say(ch, "\rChoose a User-ID (a letter, then letters, digits, '.', '-' or '_'; at most 29): ");
        return;
    }
    // The cut bounds what is kept, yet stays above the 29 characters of a real User-ID: a name of
    // 70 becomes 64, which passwordLine still finds too long, so it cannot match an account by its
    // first part.
    c.pendingId = id.substr(0, 64);
    promptPassword(ch, Phase::Password, "Password: ");
}

// The pointer may lead into c.peer, so it must be used before the channel is reset.
const char *peerName(const Channel &c) { return c.peer.empty() ? "an unknown address" : c.peer.c_str(); }

// The workers' answer to a logon. An unknown user-id was checked against the dummy hash, so that
// both refusals take the same time; a failure holds the channel for a growing delay.
void logonAnswered(HashJob &job) {
    int ch = job.ch;
    Channel &c = H.ch[ch];
    c.hashing = false;
    std::string id = c.pendingId; // the account's own spelling; empty: no such account
    c.pendingId.clear();
    // A good verification is not enough: for an unknown User-ID it was the dummy hash that was
    // checked, and the empty id is what refuses the logon then.
    bool ok = job.ok && !id.empty();
    // Asked only after the password proved right, so a caller without it does not learn who is on
    // line. This refusal adds no try and no delay; it falls through to a new User-ID prompt below.
    if (ok && findUser(id) >= 0) {
        say(ch, "That User-ID is already on line.\r");
        ok = false;
    } else if (!ok) {
        say(ch, "Wrong User-ID or password.\r");
        int64_t delay = logonFailed(c.peer, c.triedId);
        auditf("failed logon on channel %d from %s", ch, peerName(c));
        // The count lasts for the connection and is cleared by completeLogon. The third failure
        // ends the session, which resets the channel, so nothing may touch it afterwards.
        if (++c.tries >= 3) {
            c.triedId.clear();
            endSession(ch, "three failed logons", "Three wrong tries. Goodbye.\r", true);
            return;
        }
        c.triedId.clear();
        // The phase stays Password during the hold; releaseHold relies on that to know that a
        // User-ID prompt is owed.
        c.holdUntilUs = monoUs() + delay;
        noteChannelDue(ch);
        return;
    }
    c.triedId.clear();
    if (!ok) {
        promptUserId(ch);
        return;
    }
    logonSucceeded(id);
    // The store is read again here, because the account may have been removed while the hash was
    // being worked out.
    if (!loadAccount(ch, id)) {
        say(ch, "That account cannot be used just now.\r");
        promptUserId(ch);
        return;
    }
    completeLogon(ch);
}

// First half of the password check: it hands the slow hashing to the workers and returns, and
// logonAnswered goes on from there. The line is taken by value so that this copy can be wiped.
void passwordLine(int ch, std::string line) {
    Channel &c = H.ch[ch];
    c.echo = true;
    say(ch, "\r");
    Account a;
    // An overlong name is never looked up, and an account without a hash counts as not found, so
    // it cannot be logged on to.
    bool found = c.pendingId.size() <= static_cast<size_t>(kMaxUserIdLen) && H.store->find(c.pendingId, &a) &&
                 !a.pwhash.empty();
    c.triedId = c.pendingId;
    // From here pendingId carries the result of the lookup: the stored spelling of the name, or
    // empty for no account. triedId keeps what was typed, for logonFailed.
    c.pendingId = found ? a.userid : std::string();
    HashJob job;
    job.kind = HashJob::Verify;
    job.ch = ch;
    // The channel may belong to another caller by the time the answer comes; the serial, new for
    // each connection, tells the two apart.
    job.serial = c.serial;
    job.pw = line;
    job.hash = found ? a.pwhash : H.dummyHash;
    job.done = logonAnswered;
    wipe(line);
    c.hashing = true;
    hashSubmit(std::move(job));
}

void newUserIdLine(int ch, const std::string &line) {
    Channel &c = H.ch[ch];
    std::string id = trim(line);
    if (id.empty()) {
        promptUserId(ch);
        return;
    }
    const char *problem = userIdProblem(id);
    // This only looks: the name is not reserved, and another caller can still take it before
    // newAnsiLine creates the account.
    if (!problem && H.store->find(id, nullptr)) problem = "That User-ID is taken.";
    if (problem) {
        say(ch, std::string(problem) + "\rChoose a User-ID: ");
        return;
    }
    c.pendingId = id;
    promptPassword(ch, Phase::NewPassword, "Choose a password (6 to 64 characters): ");
}

void newPasswordLine(int ch, std::string line) {
    Channel &c = H.ch[ch];
    say(ch, "\r");
    // The line is not trimmed, so blanks at either end count as part of the password and towards
    // its length.
    if (line.size() < static_cast<size_t>(kMinPasswordLen) || line.size() > static_cast<size_t>(kMaxPasswordLen)) {
        wipe(line);
        promptPassword(ch, Phase::NewPassword, "A password has 6 to 64 characters.\rChoose a password: ");
        return;
    }
    if (const char *problem = passwordProblem(line)) {
        wipe(line);
        promptPassword(ch, Phase::NewPassword, (std::string(problem) + "\rChoose a password: ").c_str());
        return;
    }
    c.pendingPw = line;
    wipe(line);
    promptPassword(ch, Phase::NewPassword2, "The password again: ");
}

// Takes up the sign-up after the workers' answer. On failure the caller starts over at the
// User-ID, as newPassword2Line has already wiped the password.
void signupHashed(HashJob &job) {
    int ch = job.ch;
    Channel &c = H.ch[ch];
    c.hashing = false;
    if (!job.ok) {
        say(ch, "The password could not be stored; please try again.\r");
        promptUserId(ch);
        return;
    }
    c.pendingPw = job.hash; // from here on it holds the hash only
    c.echo = true;
    c.phase = Phase::NewAnsi;
    say(ch, "Does your terminal show ANSI colour (Y/N)? ");
}

void newPassword2Line(int ch, std::string line) {
    Channel &c = H.ch[ch];
    say(ch, "\r");
    // Compared before the wipe on the next line, which leaves nothing to compare with. Both
    // outcomes need the first copy gone.
    bool same = line == c.pendingPw;
    wipe(c.pendingPw);
    if (!same) {
        wipe(line);
        promptPassword(ch, Phase::NewPassword, "The two passwords differ.\rChoose a password: ");
        return;
    }
    HashJob job;
    job.kind = HashJob::Hash;
    job.ch = ch;
    job.serial = c.serial;
    job.pw = line;
    job.cost = H.settings.pwhashCost;
    job.done = signupHashed;
    wipe(line);
    c.hashing = true;
    hashSubmit(std::move(job));
}

void newAnsiLine(int ch, const std::string &line) {
    Channel &c = H.ch[ch];
    std::string t = trim(line);
    char a = t.empty() ? 0 : static_cast<char>(std::toupper(static_cast<unsigned char>(t[0])));
    // The phase is left as it is, so the next line is taken as another answer to the same
    // question.
    if (a != 'Y' && a != 'N') {
        say(ch, "Please answer Y or N: ");
        return;
    }
    Account acc;
    acc.userid = c.pendingId;
    acc.pwhash = c.pendingPw;
    acc.ansi = a == 'Y' ? 1 : 0;
    acc.width = c.nawsWidth > 0 ? c.nawsWidth : 80;
    acc.credits = H.settings.allowance;
    acc.keys = H.settings.defaultKeys;
    acc.created = today();
    // The account starts with the full allowance, so today is marked as refilled and the logon
    // that follows does not top it up again.
    acc.refillDay = cofdat(today());
    wipe(c.pendingPw);
    // Here the name is finally claimed. If two callers chose the same one, the later is sent back
    // to choose another, and a password again too, since its hash was wiped above.
    if (!H.store->create(acc)) {
        c.phase = Phase::NewUserId;
        say(ch, "That User-ID was just taken.\rChoose a User-ID: ");
        return;
    }
    signupMade(c.peer);
    auditf("new account %s on channel %d from %s", acc.userid.c_str(), ch, peerName(c));
    say(ch, "\rYour account " + acc.userid + " is ready.\r");
    if (!loadAccount(ch, acc.userid)) {
        promptUserId(ch);
        return;
    }
    completeLogon(ch);
}

// The module gets the whole menu line, the leading Z included, so commands typed after it can be
// acted on in the same call.
void enterModule(int ch, const std::string &line) {
    Channel &c = H.ch[ch];
    if (!H.mod || !H.mod->input) {
        say(ch, "\rThere is no game on this system just now.\r");
        menuPrompt(ch);
        return;
    }
    if (!H.ready) {
        say(ch, "\rThe game is starting; please try again in a moment.\r");
        menuPrompt(ch);
        return;
    }
    // Must be set before the call: afterModuleInput reads a state of 0 as the module having let
    // the caller go.
    H.users[ch].state = H.modState;
    c.phase = Phase::Module;
    c.moduleEnteredUs = monoUs();
    afterModuleInput(ch, callInput(ch, line, H.mod->input));
}

// Takes what followed the P. " bob hello there" pages bob with "hello there"; " bob" alone asks
// for the message, and nothing at all asks for the name first. handleLine takes up the answers to
// both questions.
void pageFromMenu(int ch, const std::string &rest) {
    Channel &c = H.ch[ch];
    std::string r = trim(rest);
    if (r.empty()) {
        c.phase = Phase::PageWho;
        say(ch, "\rPage whom? ");
        return;
    }
    size_t sp = r.find(' ');
    std::string who = sp == std::string::npos ? r : r.substr(0, sp);
    std::string text = sp == std::string::npos ? std::string() : trim(r.substr(sp));
    if (text.empty()) {
        c.pageTarget = who;
        c.phase = Phase::PageText;
        say(ch, "Message: ");
        return;
    }
    say(ch, pageUser(ch, who, text));
    menuPrompt(ch);
}

void menuLine(int ch, const std::string &line) {
    std::string t = trim(line);
    if (t.empty()) {
        menuPrompt(ch);
        return;
    }
    if (t[0] == '/') {
        if (!runGlobals(ch, t)) say(ch, "\rThat command is not known here.\r");
        // A global command may have ended the session or moved the caller elsewhere; the prompt
        // would then be wrong, and menuPrompt would force him back to the menu.
        if (H.ch[ch].connected && H.ch[ch].phase == Phase::Menu) menuPrompt(ch);
        return;
    }
    // Only the first letter decides, in either case, so "mail" and "M" do the same.
    switch (std::toupper(static_cast<unsigned char>(t[0]))) {
    case 'Z':
        enterModule(ch, t);
        return;
    case 'M':
        startMailReading(ch);
        return;
    case 'W':
        say(ch, whoList());
        menuPrompt(ch);
        return;
    case 'P':
        pageFromMenu(ch, t.substr(1));
        return;
    case 'G':
        endSession(ch, "logoff", spr("\rGoodbye, %s. Call again soon.\r", H.accts[ch].userid), true);
        return;
    case '?':
        showMenu(ch);
        return;
    default:
        say(ch, "\rThat is not a choice of this menu.\r");
        menuPrompt(ch);
        return;
    }
}

} // namespace

const char *phaseName(const Channel &c) {
    switch (c.phase) {
    case Phase::Held: return "logging on";
    case Phase::Module: return H.mod ? H.mod->name : "the game";
    case Phase::Editor: return "editing text";
    case Phase::OtherModule: return "another module";
    case Phase::Menu:
    case Phase::PageWho:
    case Phase::PageText:
    case Phase::MailRead: return "host menu";
    default: return "logging on";
    }
}

// The lowest channel not in use, or -1 when all are taken.
int freeChannel() {
    for (int i = 0; i < H.nch; ++i)
        if (!H.ch[i].connected) return i;
    return -1;
}

void connectChannel(int ch, const Sink &sink, const std::string &peer) {
    Channel &c = H.ch[ch];
    resetChannel(c);
    c.connected = true;
    c.sink = sink;
    // Set after the reset, which would clear it. The number grows with each connection, so work
    // begun for an earlier caller on this channel can be recognised.
    c.serial = ++H.connSerial;
    c.peer = peer;
    c.lastActivityUs = c.connectedUs = monoUs();
    H.users[ch] = usrrec{};
    H.accts[ch] = acctrec{};
    H.accts[ch].echo = 1;
    noteChannelDue(ch);
    say(ch, std::string("\r") + bbsttl + "\rType NEW at the User-ID prompt to sign up.\r\r");
    promptUserId(ch);
}

// Copies the stored account into the channel's records and marks it logged on. False when the
// store has no such account, with the channel left as it was.
bool loadAccount(int ch, const std::string &userid) {
    Account a;
    if (!H.store->find(userid, &a)) return false;
    Channel &c = H.ch[ch];
    acctrec &r = H.accts[ch];
    r = acctrec{};
    stzcpy(r.userid, a.userid.c_str(), sizeof r.userid);
    r.ansi = static_cast<uint8_t>(a.ansi & 1);
    // The field is one byte, so a terminal that reports 300 columns is held at 255; without a
    // reported width the account's own is used.
    r.scnwid = static_cast<uint8_t>(c.nawsWidth > 0 ? (c.nawsWidth > 255 ? 255 : c.nawsWidth) : a.width);
    r.echo = static_cast<uint8_t>(a.echo ? 1 : 0);
    r.scnlen = 24;
    r.credat = static_cast<uint16_t>(a.created);
    int day = cofdat(today());
    // At most one refill for a day, and it never takes credits away: with an allowance of 100, a
    // balance of 30 becomes 100 and one of 250 stays.
    if (a.refillDay != day) {
        if (a.credits < H.settings.allowance) a.credits = H.settings.allowance;
        a.refillDay = day;
    }
    r.creds = a.credits;
    r.lastdt = today();
    c.keys = a.keys;
    c.refillDay = a.refillDay;
    c.loggedOn = true;
    c.ansi = (r.ansi & 1) != 0;
    c.echo = r.echo != 0;
    H.users[ch] = usrrec{};
    // Stores the refill and the logon date at once. It needs loggedOn set above, without which
    // saveAccount does nothing.
    saveAccount(ch);
    return true;
}

void saveAccount(int ch) {
    Channel &c = H.ch[ch];
    if (!c.loggedOn) return;
    const acctrec &r = H.accts[ch];
    Account a;
    // The stored record is the base and only the fields below are replaced, so the password hash
    // and the keys keep what the store holds now.
    if (!H.store->find(r.userid, &a)) return; // removed meanwhile
    a.ansi = r.ansi & 1;
    a.width = r.scnwid;
    a.credits = r.creds;
    a.echo = r.echo;
    a.lastdt = r.lastdt;
    a.refillDay = c.refillDay;
    H.store->update(a);
}

void completeLogon(int ch) {
    Channel &c = H.ch[ch];
    c.tries = 0;
    auditf("logon %s on channel %d from %s", H.accts[ch].userid, ch, peerName(c));
    say(ch, spr("\rWelcome, %s.\r", H.accts[ch].userid));
    if (H.mod && !H.ready) {
        c.phase = Phase::Held; // the module's logon comes once it is ready
        return;
    }
    doModuleLogon(ch);
}

void releaseHold(int ch) {
    Channel &c = H.ch[ch];
    c.holdUntilUs = 0;
    // The caller may have gone during the hold, or moved on from the password; the prompt is only
    // for one still waiting.
    if (c.connected && c.phase == Phase::Password) promptUserId(ch);
}

// For the moment the module becomes ready. Each logon ends at the menu or with the session over,
// so a held caller is let in only once.
void releaseHeldLogons() {
    for (int ch = 0; ch < H.nch; ++ch)
        if (H.ch[ch].connected && H.ch[ch].phase == Phase::Held) doModuleLogon(ch);
}

// Only callers past their logon count, so logonAnswered, which asks before loadAccount, does not
// find its own channel.
int findUser(const std::string &userid) {
    for (int ch = 0; ch < H.nch; ++ch)
        if (H.ch[ch].connected && H.ch[ch].loggedOn && sameas(H.accts[ch].userid, userid.c_str())) return ch;
    return -1;
}

// Sets the phase as well as prompting: the next line goes to menuLine.
void menuPrompt(int ch) {
    H.ch[ch].phase = Phase::Menu;
    say(ch, "Main menu (Z M W P G, ? for the menu): ");
}

void showMenu(int ch) {
    const char *game = H.mod ? H.mod->name : "(no game)";
    int n = unreadMail(H.accts[ch].userid);
    std::string m = std::string("\r") + bbsttl + " main menu\r";
    m += spr("  Z  Enter %s\r", game);
    m += n ? spr("  M  Read your mail (%d new)\r", n) : std::string("  M  Read your mail\r");
    m += "  W  Who is on line\r  P  Page a user\r  G  Log off\r";
    m += spr("Credits left: %ld\r", static_cast<long>(H.accts[ch].creds));
    say(ch, m);
    menuPrompt(ch);
}

// Adds the stay in the module to the carried total. Zeroing the entry time makes a second call
// harmless, as when leaveModule is followed by endSession.
void accountModuleTime(Channel &c) {
    if (c.moduleEnteredUs) {
        c.moduleCarryUs += monoUs() - c.moduleEnteredUs;
        c.moduleEnteredUs = 0;
    }
}

// Back at the host menu: line mode with the account's echo, and the rest of the line that the
// module handed back (rstrxf) is taken as the next menu line.
void leaveModule(int ch) {
    Channel &c = H.ch[ch];
    accountModuleTime(c);
    H.users[ch].state = 0;
    c.phase = Phase::Menu;
    btutrg(ch, 0);
    c.echo = H.accts[ch].echo != 0;
    c.statuses.clear();
    wakeChannel(c);
    std::string rest = trim(c.menuRest);
    c.menuRest.clear();
    if (!rest.empty()) {
        // Put in front of lines typed ahead, since it was typed before them. No menu is shown in
        // this case, as handling that line brings the prompt.
        c.lines.push_front(rest);
        H.withLines.add(ch);
        return;
    }
    showMenu(ch);
}

// Decides where the caller stands after the module handled a line; the call may have ended the
// session, opened the editor or moved him to another module, so the phase is looked at before the
// result.
void afterModuleInput(int ch, int result) {
    Channel &c = H.ch[ch];
    if (!c.connected) return;
    if (c.phase == Phase::Editor) {
        if (!c.edIntroShown) {
            c.edIntroShown = true;
            std::string intro = "\rLine editor. Type your text line by line; /S on a line by itself saves, /A aborts.\r";
            if (c.edBuf && c.edBuf[0]) {
                // The length is bounded by edMax, so a text that fills its buffer without a
                // closing zero is not read past the end.
                std::string cur(c.edBuf, strnlen(c.edBuf, static_cast<size_t>(c.edMax)));
                intro += "The text now:\r" + cur + (cur.back() == '\r' ? "" : "\r");
            }
            say(ch, intro + ": ");
        }
        return;
    }
    if (c.phase != Phase::Module) return;
    // Either sign is enough to leave: a result of 0, or a state the module itself set to 0.
    if (result == 0 || H.users[ch].state == 0) leaveModule(ch);
}

void enterOtherModule(int ch) {
    Channel &c = H.ch[ch];
    H.users[ch].state = kOtherModuleState;
    c.phase = Phase::OtherModule;
    say(ch, "\rYou are in another module. Type X to go back.\r");
}

void handleLine(int ch, const std::string &line) {
    Channel &c = H.ch[ch];
    // Only flags already up before this line are cleared at the end; one first raised while the
    // line is handled lasts through the next line.
    uint32_t before = H.users[ch].flags;
    switch (c.phase) {
    case Phase::UserId: loginLine(ch, line); break;
    case Phase::Password: passwordLine(ch, line); break;
    case Phase::NewUserId: newUserIdLine(ch, line); break;
    case Phase::NewPassword: newPasswordLine(ch, line); break;
    case Phase::NewPassword2: newPassword2Line(ch, line); break;
    case Phase::NewAnsi: newAnsiLine(ch, line); break;
    case Phase::Menu: menuLine(ch, line); break;
    case Phase::PageWho: {
        std::string who = trim(line);
        if (who.empty()) {
            menuPrompt(ch);
        } else {
            c.pageTarget = who;
            c.phase = Phase::PageText;
            say(ch, "Message: ");
        }
        break;
    }
    case Phase::PageText: {
        std::string text = trim(line);
        say(ch, text.empty() ? std::string("Nothing was sent.\r") : pageUser(ch, c.pageTarget, text));
        c.pageTarget.clear();
        menuPrompt(ch);
        break;
    }
    case Phase::MailRead: mailLine(ch, line); break;
    case Phase::Module: afterModuleInput(ch, callInput(ch, line, H.mod->input)); break;
    case Phase::Editor: editorLine(ch, line); break;
    case Phase::OtherModule:
        // Other input is ignored without an answer.
        if (sameas(trim(line).c_str(), "X")) {
            H.users[ch].state = 0;
            showMenu(ch);
        }
        break;
    case Phase::Free:
    case Phase::Held: break;
    }
    // The flags the host clears once the next line has been handled.
    if (H.ch[ch].connected) H.users[ch].flags &= ~(before & (UFL_XMITTED | UFL_ABORT));
}

// Every end of a session: the module hears of it (with the channel current and its state as it
// was), the account is saved, the channel is reset and the connection closed.
void endSession(int ch, const char *reason, const char *farewell, bool flush) {
    if (ch < 0 || ch >= H.nch) return;
    Channel &c = H.ch[ch];
    if (!c.connected || c.closing) return;
    // Set before the farewell and the module's hang-up call, so that a call back into endSession
    // from either returns at once.
    c.closing = true;
    accountModuleTime(c);
    if (farewell && *farewell) say(ch, farewell);
    // Comes before the save, so what the module changes in the account during its hang-up call is
    // stored too.
    if (c.moduleLogon) callHangup(ch);
    if (c.loggedOn) {
        saveAccount(ch);
        auditf("logoff %s on channel %d (%s)", H.accts[ch].userid, ch, reason);
    }
    // Sends the whole queue whatever the drain rate, since the reset below discards anything left.
    if (flush) drainChannel(ch, true);
    // A copy is needed because the reset clears the channel's sink. Its close runs last, when the
    // channel is already free.
    Sink sink = c.sink;
    wipe(c.pendingPw);
    resetChannel(c);
    H.users[ch] = usrrec{};
    H.accts[ch] = acctrec{};
    if (sink.close) sink.close(ch, sink.ctx);
}

} // namespace zvhost
