// rumours.cpp - the old trader's rumours: reading the authored source and checking its rules.
#include "tools/qrnzvnew/rumours.h"

#include <cctype>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

// RumourFaults looks these up among upper-cased subjects, so an entry with a lower-case letter
// would always be reported as missing.
const char *const DealSubjects[8] = {"UNDERGROUND", "MAFIA", "TRADER", "TRADERS",
                                     "PLAYER", "PLAYERS", "USER", "USERS"};

namespace {

constexpr int kMaxSubject = 15;     // the player's question is cut to 15 characters
constexpr int kMaxLine = 78;
// 3276 times ten is 32760, within the signed 16-bit limit of 32767; 3277 would give 32770.
constexpr int kMaxPrice = 3276;     // ten times the price still fits 16 bits
constexpr int kMaxPerSubject = 10;

// The lists of the conversation that are tested before the rumour file.
const char *const kKeywordLists[] = {
    " GOODBYE BYE SO LONG LATER BYE BYE ",
    " CONDOMS SEX AIDS SCREWING CONDOM ORAL SEX ",
    " HI HELLO GREETINGS ",
    " THANKS THANK THANKS A LOT THANK YOU THANKS ALOT ",
    " FUCK SHIT DAMN TITS CUNT ASSHOLE PRICK COCK PUSSY GODDAMN ",
};

// Text made only of blanks gives an empty string. The carriage return counts as a blank, so
// sources with CRLF line ends parse the same.
std::string Trim(const std::string &s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// The whole text must be a number. An overlong one is clamped by strtol and still returns true, so
// callers must test the range; *v may be changed even on failure.
bool ParseInt(const std::string &s, long *v) {
    if (s.empty()) return false;
    char *end = nullptr;
    *v = std::strtol(s.c_str(), &end, 10);
    return *end == 0;
}

std::string Where(const std::string &label, int line) { return label + ":" + std::to_string(line) + ": "; }

}  // namespace

// A subject is caught when it is the beginning of the list text at the start of some word,
// ignoring case. So "HELL" is caught by HELLO, and "BYE SO" by "BYE SO LONG", running across
// words, but "ELLO" is not, as it starts inside a word.
bool SubjectShadowedByKeywords(const std::string &subject) {
    if (subject.empty()) return true;
    for (const char *list : kKeywordLists) {
        size_t n = std::strlen(list);
        // Each list begins and ends with a space. The first makes the opening word a candidate,
        // and stopping before the last keeps the empty tail from being tried.
        for (size_t i = 0; i + 1 < n; ++i) {
            if (list[i] != ' ') continue;
            const char *word = list + i + 1;   // the list text beginning at this word
            if (strncasecmp(subject.c_str(), word, subject.size()) == 0 && std::strlen(word) >= subject.size())
                return true;
        }
    }
    return false;
}

// Stops at the first error, and *out may then hold the rumours read before it. The tests here ask
// only whether a value fits its record field; the game's narrower limits are left to RumourFaults.
// A price of 0 or a subject of 20 letters therefore passes here and is reported there.
bool ParseRumourText(const std::string &text, const std::string &label, std::vector<RumourRecord> *out,
                     std::string *err) {
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    out->clear();
    while (std::getline(in, line)) {
        ++lineNo;
        std::string t = Trim(line);
        if (t.empty() || t[0] == '#') continue;
        if (t[0] != '@') {
            *err = Where(label, lineNo) + "a rumour begins with a line \"@ SUBJECT | price | weight | class\"";
            return false;
        }
        std::vector<std::string> fields;
        std::stringstream hs(t.substr(1));
        std::string f;
        while (std::getline(hs, f, '|')) fields.push_back(Trim(f));
        // An empty last field is not delivered by getline, so "X | 5 | 1 |" counts as three fields
        // and is refused here.
        if (fields.size() != 4) {
            *err = Where(label, lineNo) + "the header needs four fields: subject, price, weight, class";
            return false;
        }
        RumourRecord r;
        // The zero fill ends the subject and both lines, which are copied below without a
        // terminator, and sets the Unused byte to the 0 that RumourFaults demands.
        std::memset(&r, 0, sizeof r);
        const std::string &subject = fields[0];
        long price = 0, weight = 0;
        if (subject.empty() || subject.size() >= sizeof r.Subject) {
            *err = Where(label, lineNo) + "the subject must hold 1 to 31 characters";
            return false;
        }
        if (!ParseInt(fields[1], &price) || price < -32768 || price > 32767) {
            *err = Where(label, lineNo) + "the price \"" + fields[1] + "\" is not a 16-bit number";
            return false;
        }
        if (!ParseInt(fields[2], &weight) || weight < -32768 || weight > 32767) {
            *err = Where(label, lineNo) + "the weight \"" + fields[2] + "\" is not a 16-bit number";
            return false;
        }
        if (fields[3].size() != 1) {
            *err = Where(label, lineNo) + "the class is one letter";
            return false;
        }
        std::memcpy(r.Subject, subject.data(), subject.size());
        r.Price = static_cast<int16_t>(price);
        r.Weight = static_cast<int16_t>(weight);
        r.Class = fields[3][0];
        char *lines[2] = {r.Line1, r.Line2};
        // Kept so that a rumour cut off by the end of the source is reported at its header.
        const int header = lineNo;
        for (int k = 0; k < 2; ++k) {
            if (!std::getline(in, line)) {
                *err = Where(label, header) + "the rumour needs two lines of text";
                return false;
            }
            ++lineNo;
            // Text lines are taken as they stand: leading blanks stay, and a line starting with
            // '#' or '@' is text here, not a comment or a header.
            std::string body = line;
            while (!body.empty() && (body.back() == '\r' || body.back() == ' ' || body.back() == '\t')) body.pop_back();
            if (body == ".") body.clear();
            // A body as long as the field would leave no zero byte at its end.
            if (body.size() >= sizeof r.Line1) {
                *err = Where(label, lineNo) + "a line holds at most 78 characters";
                return false;
            }
            std::memcpy(lines[k], body.data(), body.size());
        }
        out->push_back(r);
    }
    if (out->empty()) {
        *err = label + ": no rumours";
        return false;
    }
    return true;
}

bool ParseRumourSource(const std::string &path, std::vector<RumourRecord> *out, std::string *err) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *err = path + ": cannot be read";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return ParseRumourText(ss.str(), path, out, err);
}

// Collects every fault instead of stopping at the first. The first pass tests each record by
// itself and gathers totals per subject; the second tests those totals, which no single record can
// show.
std::vector<std::string> RumourFaults(const std::vector<RumourRecord> &rumours) {
    std::vector<std::string> faults;
    struct Groups { int count = 0; bool good = false, evil = false, neutral = false; };
    std::map<std::string, Groups> subjects;
    for (size_t i = 0; i < rumours.size(); ++i) {
        const RumourRecord &r = rumours[i];
        // The length is bounded because a record need not come from the parser, and its subject
        // may lack a terminator.
        std::string subject(r.Subject, strnlen(r.Subject, sizeof r.Subject));
        std::string who = "rumour " + std::to_string(i + 1) + " (" + subject + "): ";
        auto fault = [&](const std::string &what) { faults.push_back(who + what); };
        if (subject.size() == sizeof r.Subject) fault("the subject is not terminated");
        if (subject.empty() || static_cast<int>(subject.size()) > kMaxSubject)
            fault("the subject must hold 1 to 15 characters, the most a player can ask");
        bool plain = true;
        for (char c : subject)
            if (c < ' ' || c > '~' || std::islower(static_cast<unsigned char>(c))) plain = false;
        if (!plain) fault("the subject must be upper case, printable text");
        if (!subject.empty() && SubjectShadowedByKeywords(subject))
            fault("the subject is taken by the old trader's small talk and can never be asked");
        if (r.Price < 1 || r.Price > kMaxPrice) fault("the price " + std::to_string(r.Price) + " is outside 1..3276");
        if (r.Weight < 1) fault("the weight " + std::to_string(r.Weight) + " must be above 0");
        if (r.Class < 'A' || r.Class > 'Z') fault("the class must be an upper-case letter");
        // This byte is key 1 of the rumour file, which relies on it being 0 in every record.
        if (r.Unused != 0) fault("byte 35 must be 0");
        const char *lines[2] = {r.Line1, r.Line2};
        for (int k = 0; k < 2; ++k) {
            size_t n = strnlen(lines[k], sizeof r.Line1);
            std::string line = "line " + std::to_string(k + 1);
            // Without a terminator the line has no known end, so its other tests are skipped.
            if (n == sizeof r.Line1) { fault(line + " is not terminated"); continue; }
            if (static_cast<int>(n) > kMaxLine) fault(line + " is longer than 78 characters");
            // Stops at the first bad character, so a line gives one such fault at most.
            for (size_t j = 0; j < n; ++j) {
                char c = lines[k][j];
                if (c == '%') { fault(line + " holds a '%'"); break; }
                if (c < ' ' || c > '~') { fault(line + " holds a control or colour character"); break; }
            }
        }
        std::string key;
        // Subjects that differ only in case share one group, as the file's subject key ignores
        // case as well.
        for (char c : subject) key += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        Groups &g = subjects[key];
        ++g.count;
        // Each flag means that at least one rumour of the subject is open to that kind of trader.
        // Class B sets evil and neutral only, so a subject with nothing but B rumours is reported
        // for good traders; a class such as A sets all three.
        if (r.Class != 'B') g.good = true;      // class B is withheld from good traders
        if (r.Class != 'G') g.evil = true;
        if (r.Class != 'N') g.neutral = true;
    }
    for (const auto &[subject, g] : subjects) {
        if (g.count > kMaxPerSubject)
            faults.push_back("subject " + subject + ": " + std::to_string(g.count) +
                             " rumours; at most 10, or the old trader cannot weigh them all");
        if (!g.good) faults.push_back("subject " + subject + ": no rumour a good trader may hear");
        if (!g.evil) faults.push_back("subject " + subject + ": no rumour an evil trader may hear");
        if (!g.neutral) faults.push_back("subject " + subject + ": no rumour a neutral trader may hear");
    }
    for (const char *deal : DealSubjects)
        if (!subjects.count(deal)) faults.push_back(std::string("subject ") + deal + " is missing; it opens a deal");
    return faults;
}
