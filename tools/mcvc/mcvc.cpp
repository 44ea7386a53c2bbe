// mcvc.cpp - the message-file compiler: reads the source, checks every entry, encodes the file.
#include "tools/mcvc/mcvc.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <strings.h>

#include "host/mcv/mcvfile.h"

namespace mcvc {

namespace {

enum class Tok { Word, String, Equals };

struct Token {
    Tok type;
    std::string text;  // a word as written; a string with its escapes resolved
    int line;
    // Tells a keyword from the same word used as an argument. In: option 12 text = "Hi", the word
    // text is the option's kind because it is not first on its line; at the start of a line it
    // would begin a new entry.
    bool firstOnLine;
};

// One parsed entry, owning its strings until encoding.
struct Item {
    // The line of the entry's keyword, kept because the order and group checks report errors after
    // the tokens have been left behind.
    int line = 0;
    int number = 0;
    mcv::Kind kind = mcv::Kind::Raw;
    // What value and aux hold depends on kind: for an option the default, with the token list in
    // aux for a token option; for a text its joined strings, with the argument signature in aux
    // when it has args:; for a random entry the count in decimal.
    std::string value;
    std::string aux;
    // Set for number, long and hex options; the other kinds leave both at zero.
    int64_t low = 0, high = 0;
};

constexpr int kMaxRandomCount = 99;

// Good for one Run: the tokens, items and errors pile up in the members and are not cleared
// between passes.
class Compiler {
public:
    Compiler(std::string_view src, const std::string &file) : src_(src), file_(file) {}

    // Each pass works on what the one before left, and an error does not stop the later ones, so a
    // single run reports as much as it can. An entry that fails to parse is absent from items_, so
    // a random group that covers its number also reports it as missing.
    Result Run() {
        Lex();
        Parse();
        CheckOrder();
        CheckRandomGroups();
        Result r;
        r.errors = errors_;
        // Encoding needs a list without errors: by then the numbers are unique, in rising order
        // and inside the range ParseNumber allows.
        if (r.ok()) {
            std::vector<mcv::Entry> entries;
            for (const Item &it : items_)
                entries.push_back({static_cast<uint16_t>(it.number), it.kind, it.value, it.aux,
                                   it.low, it.high});
            r.bytes = mcv::Encode(entries);
        }
        return r;
    }

private:
    void Error(int line, const std::string &what) {
        errors_.push_back(file_ + ":" + std::to_string(line) + ": error: " + what);
    }

    // ---- the tokens ------------------------------------------------------------------------

    void Lex() {
        int line = 1;
        // Blanks and comments leave this flag alone, so an indented keyword still counts as first
        // on its line. Any token clears it, even a string that was refused.
        bool first = true;
        size_t i = 0;
        while (i < src_.size()) {
            char c = src_[i];
            if (c == '\n') {
                ++line;
                first = true;
                ++i;
            } else if (c == ' ' || c == '\t' || c == '\r') {
                // A carriage return counts as a blank, so sources with CR LF line ends read the
                // same as those with LF alone.
                ++i;
            } else if (c == '#') {
                while (i < src_.size() && src_[i] != '\n') ++i;
            } else if (c == '=') {
                // An equals sign is a token by itself and also ends a word, so A=B gives the same
                // three tokens as A = B.
                tokens_.push_back({Tok::Equals, "=", line, first});
                first = false;
                ++i;
            } else if (c == '"') {
                std::string s;
                int at = line;
                bool good = LexString(i, line, s);
                // A refused string leaves no token behind. Its error is already recorded, and the
                // entry around it may then report a second one, such as a text that has no string.
                if (good) tokens_.push_back({Tok::String, s, at, first});
                first = false;
            } else {
                size_t start = i;
                // The cast matters because isspace is undefined for a negative char, which a byte
                // above 127 can be.
                while (i < src_.size() && !std::isspace(static_cast<unsigned char>(src_[i])) &&
                       src_[i] != '"' && src_[i] != '#' && src_[i] != '=')
                    ++i;
                // A word also ends at a quote or a hash without a blank between: count#note gives
                // the word count and then a comment.
                tokens_.push_back({Tok::Word, std::string(src_.substr(start, i - start)), line, first});
                first = false;
            }
        }
    }

    static int HexDigit(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    // A quoted string starting at src_[i] == '"'; leaves i after the closing quote (or at the
    // end of the line when it is not closed). False after reporting an error.
    bool LexString(size_t &i, int &line, std::string &out) {
        // A bad escape or byte clears this flag but the scan goes on to the closing quote.
        // Stopping early would make Lex read the rest of the string as words, and later mistakes
        // in the same string would go unreported.
        bool good = true;
        ++i;
        while (true) {
            // The newline is not consumed here: Lex has to see it to count the line and to mark
            // the next token as first.
            if (i >= src_.size() || src_[i] == '\n') {
                Error(line, "the string is not closed on its line (a string ends with \")");
                return false;
            }
            // Unsigned, so that the tests below see bytes from 128 up as large values and not as
            // negative ones.
            unsigned char c = static_cast<unsigned char>(src_[i]);
            if (c == '"') {
                ++i;
                return good;
            }
            if (c == '\\') {
                // With a backslash as the last byte of the source, e becomes zero and i ends one
                // past the size. That is why the end test at the top of the loop uses >= and not
                // ==.
                char e = i + 1 < src_.size() ? src_[i + 1] : '\0';
                i += 2;
                switch (e) {
                case 'e': out += '\x1b'; break;
                case 'r': out += '\r'; break;
                case 'a': out += '\a'; break;
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case 'x': {
                    int hi = i < src_.size() ? HexDigit(src_[i]) : -1;
                    int lo = i + 1 < src_.size() ? HexDigit(src_[i + 1]) : -1;
                    if (hi < 0 || lo < 0) {
                        // The characters after \x are not skipped here. They are read again as
                        // ordinary text, so a quote that stands where a digit was expected still
                        // closes the string.
                        Error(line, "\\x takes two hexadecimal digits");
                        good = false;
                    } else if (hi == 0 && lo == 0) {
                        Error(line, "\\x00 would end the text");
                        good = false;
                        i += 2;
                    } else {
                        // Exactly two digits are taken: \x415 gives 4 * 16 + 1 = 65, the letter A,
                        // followed by the plain character 5.
                        out += static_cast<char>(hi * 16 + lo);
                        i += 2;
                    }
                    break;
                }
                case 'n':
                    Error(line, "\\n is not used in texts: a line ends with \\r alone");
                    good = false;
                    break;
                default:
                    Error(line, std::string("unknown escape \\") + (e == '\n' ? ' ' : e) +
                                    " (escapes are \\e \\r \\a \\xNN \\\" \\\\)");
                    good = false;
                    if (e == '\n') --i;  // keep the line count right
                    break;
                }
                continue;
            }
            // This covers a tab typed inside a string as well. The byte is still appended below,
            // which has no effect on the result because a string with an error is dropped by Lex.
            if (c < 32 || c == 127) {
                Error(line, "a control character in a string: write it as \\xNN");
                good = false;
            } else if (c >= 128) {
                Error(line, "a byte above 127 in a string: write it as \\xNN");
                good = false;
            }
            out += static_cast<char>(c);
            ++i;
        }
    }

    // ---- the entries -----------------------------------------------------------------------

    static bool IsKeyword(const Token &t) {
        // The type test keeps a quoted "text" at the start of a line from opening an entry; it
        // continues the entry above it.
        return t.type == Tok::Word && t.firstOnLine &&
               (t.text == "option" || t.text == "text" || t.text == "random" ||
                t.text == "placeholder");
    }

    // Cuts the token list into entries, each running from one keyword up to the next, and hands
    // every piece to ParseEntry as a half-open index range.
    void Parse() {
        size_t i = 0;
        while (i < tokens_.size()) {
            if (!IsKeyword(tokens_[i])) {
                // One error stands for the whole stretch up to the next keyword, so a misspelled
                // keyword does not produce an error for each word after it.
                Error(tokens_[i].line, "expected option, text, random or placeholder at the start "
                                       "of a line, found '" + tokens_[i].text + "'");
                while (i < tokens_.size() && !IsKeyword(tokens_[i])) ++i;
                continue;
            }
            // Line ends do not close an entry, only the next keyword does. A long text can
            // therefore be written as several strings on lines of their own.
            size_t end = i + 1;
            while (end < tokens_.size() && !IsKeyword(tokens_[end])) ++end;
            ParseEntry(i, end);
            i = end;
        }
    }

    // Accepts s only when all of it is a number that fits in 64 bits; v is left untouched
    // otherwise. In base 16 strtoll also takes a leading 0x, and in both bases a sign.
    static bool ParseInt(const std::string &s, int base, int64_t &v) {
        // For an empty string strtoll would stop at the terminating zero and look like a success
        // with value 0.
        if (s.empty()) return false;
        // strtoll sets errno on overflow but does not clear it on success, so an old value would
        // make a good number fail.
        errno = 0;
        char *end = nullptr;
        long long x = std::strtoll(s.c_str(), &end, base);
        // Text left over, as in 12a, fails here, and so does a lone minus sign, for which end
        // stays at the start of the string.
        if (*end != '\0' || errno != 0) return false;
        v = x;
        return true;
    }

    bool ParseNumber(const Token &t, int &number) {
        int64_t v;
        // A quoted "12" is refused even though its text is a number. The type is tested first, and
        // v is read only after ParseInt has set it.
        if (t.type != Tok::Word || !ParseInt(t.text, 10, v) || v < 1 || v > mcv::kMaxNumber) {
            Error(t.line, "expected a number from 1 to " + std::to_string(mcv::kMaxNumber) +
                              ", found '" + t.text + "'");
            return false;
        }
        number = static_cast<int>(v);
        return true;
    }

    // tokens_[b] is the keyword and e is one past the entry's last token. The number is read here,
    // and the rest goes to the method for the keyword, starting at b + 2, which is at most e once
    // the check for a missing number has passed.
    void ParseEntry(size_t b, size_t e) {
        const Token &kw = tokens_[b];
        Item it;
        it.line = kw.line;
        if (b + 1 >= e) {
            Error(kw.line, kw.text + " needs a number");
            return;
        }
        if (!ParseNumber(tokens_[b + 1], it.number)) return;
        bool good;
        if (kw.text == "option") good = ParseOption(it, b + 2, e);
        else if (kw.text == "text") good = ParseText(it, b + 2, e);
        else if (kw.text == "random") good = ParseRandom(it, b + 2, e);
        else good = ParsePlaceholder(it, b + 2, e);
        // An entry reaches items_ only when its method accepted it in full, so the later checks
        // can rely on its kind, value and aux.
        if (good) items_.push_back(std::move(it));
    }

    bool ParsePlaceholder(Item &it, size_t b, size_t e) {
        if (b != e) {
            Error(tokens_[b].line, "placeholder " + std::to_string(it.number) + " takes nothing more");
            return false;
        }
        it.kind = mcv::Kind::Placeholder;
        // For placeholder 12 this is the text: (text 12).
        it.value = "(text " + std::to_string(it.number) + ")";
        return true;
    }

    bool ParseRandom(Item &it, size_t b, size_t e) {
        int64_t c;
        // ParseEntry passes b no greater than e, so the subtraction cannot wrap. The length is
        // tested before the two tokens are looked at.
        if (e - b != 2 || tokens_[b].text != "count" || tokens_[b + 1].type != Tok::Word) {
            Error(it.line, "write: random " + std::to_string(it.number) + " count N");
            return false;
        }
        if (!ParseInt(tokens_[b + 1].text, 10, c) || c < 1 || c > kMaxRandomCount) {
            Error(it.line, "random " + std::to_string(it.number) + ": the count must be 1 to " +
                               std::to_string(kMaxRandomCount) + ", found '" + tokens_[b + 1].text + "'");
            return false;
        }
        it.kind = mcv::Kind::Random;
        // Written back from the parsed number and not copied from the source, so +5 or 05 is
        // stored as 5. CheckRandomGroups reads it again from here.
        it.value = std::to_string(c);
        return true;
    }

    // Reads args: with its letters, or raw, then one or more strings. For args: the declared
    // letters must agree with what the printf conversions of the joined text really take.
    bool ParseText(Item &it, size_t b, size_t e) {
        std::string name = "text " + std::to_string(it.number);
        if (b >= e || tokens_[b].type != Tok::Word || (tokens_[b].text != "args:" && tokens_[b].text != "raw")) {
            Error(it.line, name + ": write 'args:' and its argument letters (or 'raw') after the number");
            return false;
        }
        bool raw = tokens_[b].text == "raw";
        size_t i = b + 1;
        std::string sig;
        for (; i < e && tokens_[i].type == Tok::Word; ++i) {
            const std::string &w = tokens_[i].text;
            // After raw the first word of any sort is an error, since a raw text declares no
            // arguments. After args: each letter must be a word of its own: s d is accepted, sd is
            // not.
            if (raw || w.size() != 1 || std::string_view("ducsf").find(w[0]) == std::string_view::npos) {
                Error(tokens_[i].line, name + ": unknown argument '" + w +
                                           "' (arguments are d u c s f)");
                return false;
            }
            // One blank between letters, the same form that FormatSignature builds, so that the
            // two can be compared as plain strings.
            if (!sig.empty()) sig += ' ';
            sig += w;
        }
        // Only the absence of a string is refused; an empty pair of quotes is a token and gives an
        // empty text.
        if (i == e) {
            Error(it.line, name + " has no string");
            return false;
        }
        for (; i < e; ++i) {
            if (tokens_[i].type != Tok::String) {
                Error(tokens_[i].line, name + ": expected a string, found '" + tokens_[i].text + "'");
                return false;
            }
            // The strings are joined with nothing between them: "ab" "cd" gives abcd. Any blank
            // wanted at the seam must be inside the quotes.
            it.value += tokens_[i].text;
        }
        // Counts bytes after the escapes are resolved, so \x1b counts as one. A text of exactly
        // kMaxText bytes is accepted.
        if (it.value.size() > mcv::kMaxText) {
            Error(it.line, name + " is longer than " + std::to_string(mcv::kMaxText) + " bytes");
            return false;
        }
        it.kind = raw ? mcv::Kind::Raw : mcv::Kind::Format;
        // A raw text skips this check, so a percent sign in it is not examined and aux stays
        // empty.
        if (!raw) {
            std::string got, why;
            if (!FormatSignature(it.value, got, why)) {
                Error(it.line, name + ": " + why);
                return false;
            }
            // Order counts as well as number: with args: s d, the text "%s has %d" gives s d and
            // passes, while "%d for %s" gives d s and is refused.
            if (got != sig) {
                Error(it.line, name + ": its conversions take (" + got + ") but args: declares (" +
                                   sig + ")");
                return false;
            }
            it.aux = sig;
        }
        return true;
    }

    // The option's default: the token after '=', the last of the entry.
    bool OptionValue(const Item &it, size_t b, size_t e, size_t &eq, const Token *&value) {
        eq = b;
        while (eq < e && tokens_[eq].type != Tok::Equals) ++eq;
        // The first equals sign must be the last token but one. If there is none, eq equals e, the
        // first test is already true and tokens_[eq + 1] is not read. A quoted "=" is a String
        // token and so may be the default.
        if (eq + 2 != e || tokens_[eq + 1].type == Tok::Equals) {
            Error(it.line, "option " + std::to_string(it.number) +
                               ": write '= default' at the end, with one default");
            return false;
        }
        // Points into tokens_, which does not change after Lex, so the pointer stays valid while
        // the entry is parsed.
        value = &tokens_[eq + 1];
        return true;
    }

    bool ParseRange(Item &it, size_t b, size_t eq, int base, int64_t lo, int64_t hi) {
        std::string name = "option " + std::to_string(it.number);
        // The range must be a single word: 1..10 is one token, 1 .. 10 is three and is refused.
        if (eq != b + 1 || tokens_[b].type != Tok::Word) {
            Error(it.line, name + ": write the range as LOW..HIGH");
            return false;
        }
        const std::string &r = tokens_[b].text;
        // The split is at the first two dots: -5..20 gives -5 and 20. In 1...5 the second part is
        // .5, which ParseInt refuses.
        size_t dots = r.find("..");
        if (dots == std::string::npos || !ParseInt(r.substr(0, dots), base, it.low) ||
            !ParseInt(r.substr(dots + 2), base, it.high)) {
            Error(it.line, name + ": write the range as LOW..HIGH, found '" + r + "'");
            return false;
        }
        // Both ends belong to the range, so 7..7 is valid and allows one value.
        if (it.low < lo || it.high > hi || it.low > it.high) {
            Error(it.line, name + ": the range " + r + " is empty or too wide");
            return false;
        }
        return true;
    }

    bool ParseOption(Item &it, size_t b, size_t e) {
        std::string name = "option " + std::to_string(it.number);
        if (b >= e || tokens_[b].type != Tok::Word) {
            Error(it.line, name + " needs a kind (key number long hex yesno char text token)");
            return false;
        }
        const std::string kind = tokens_[b].text;
        size_t eq;
        const Token *v;
        if (!OptionValue(it, b + 1, e, eq, v)) return false;
        const std::string &val = v->text;
        // The first token after the kind. When the equals sign stands right here, nothing was
        // written between the kind and the default.
        size_t spec = b + 1;
        auto noSpec = [&]() {
            if (eq == spec) return true;
            Error(it.line, name + ": a " + kind + " option takes nothing before '='");
            return false;
        };
        if (kind == "key") {
            if (!noSpec()) return false;
            // Read as unsigned char so that a byte above 127 written as \xNN is caught by the
            // upper test. The default may be a word or a quoted string, and blanks can only come
            // from the latter.
            for (unsigned char c : val)
                if (c <= ' ' || c >= 127) {
                    Error(it.line, name + ": a key name has no blanks or control characters");
                    return false;
                }
            it.kind = mcv::Kind::Key;
            it.value = val;
        } else if (kind == "number" || kind == "long" || kind == "hex") {
            bool hex = kind == "hex";
            // Decimal kinds are bounded by a signed 32-bit value, hex by an unsigned one; int64_t
            // holds both without wrapping. For hex 0..FF = 1A the range is 0 to 255 and the
            // default is 26.
            int64_t lo = hex ? 0 : INT32_MIN, hi = hex ? UINT32_MAX : INT32_MAX;
            if (!ParseRange(it, spec, eq, hex ? 16 : 10, lo, hi)) return false;
            int64_t d;
            if (v->type != Tok::Word || !ParseInt(val, hex ? 16 : 10, d)) {
                Error(it.line, name + ": the default '" + val + "' is not a " +
                                   (hex ? "hexadecimal number" : "number"));
                return false;
            }
            if (d < it.low || d > it.high) {
                Error(it.line, name + ": the default " + val + " is outside " + tokens_[spec].text);
                return false;
            }
            // Number and long go through the same checks with the same limits; only the stored
            // kind differs.
            it.kind = hex ? mcv::Kind::Hex : kind == "long" ? mcv::Kind::Long : mcv::Kind::Number;
            // The default keeps its spelling from the source: 1A is stored as 1A and not as 26.
            it.value = val;
        } else if (kind == "yesno") {
            if (!noSpec()) return false;
            if (strcasecmp(val.c_str(), "YES") != 0 && strcasecmp(val.c_str(), "NO") != 0) {
                Error(it.line, name + ": the default of a yesno option is YES or NO, found '" + val + "'");
                return false;
            }
            it.kind = mcv::Kind::YesNo;
            // Any mix of case is accepted, but one of two fixed spellings is stored: yes becomes
            // YES.
            it.value = strcasecmp(val.c_str(), "YES") == 0 ? "YES" : "NO";
        } else if (kind == "char") {
            if (!noSpec()) return false;
            // Counted after the escapes are resolved, so "\x1b" is one character. A blank has to
            // be quoted to be a token at all.
            if (val.size() != 1) {
                Error(it.line, name + ": the default of a char option is one character");
                return false;
            }
            it.kind = mcv::Kind::Char;
            it.value = val;
        } else if (kind == "text") {
            // The default may be a bare word or a quoted string, and an empty string is accepted.
            if (!noSpec()) return false;
            it.kind = mcv::Kind::String;
            it.value = val;
        } else if (kind == "token") {
            std::string match;
            for (size_t i = spec; i < eq; ++i) {
                const Token &t = tokens_[i];
                // aux separates the tokens by blanks, so a quoted string with a blank inside would
                // read back as two tokens.
                if (t.type != Tok::Word) {
                    Error(t.line, name + ": tokens are single words");
                    return false;
                }
                // Takes the spelling from the list and not from the default: for token Red Green =
                // green the stored value is Green.
                if (strcasecmp(t.text.c_str(), val.c_str()) == 0) match = t.text;
                // Compares with the tokens before this one, ignoring case as the default's match
                // does. Red and RED together would make that match ambiguous.
                for (size_t j = spec; j < i; ++j)
                    if (strcasecmp(tokens_[j].text.c_str(), t.text.c_str()) == 0) {
                        Error(t.line, name + ": the token " + t.text + " is listed twice");
                        return false;
                    }
                if (!it.aux.empty()) it.aux += ' ';
                it.aux += t.text;
            }
            if (it.aux.empty()) {
                Error(it.line, name + ": list the tokens before '='");
                return false;
            }
            if (match.empty()) {
                Error(it.line, name + ": the default '" + val + "' is not one of the tokens");
                return false;
            }
            it.kind = mcv::Kind::Token;
            it.value = match;
        } else {
            Error(it.line, name + ": unknown kind '" + kind +
                               "' (key number long hex yesno char text token)");
            return false;
        }
        return true;
    }

    // ---- checks over the whole file --------------------------------------------------------

    void CheckOrder() {
        // Every number met for the first time goes in, even one that is then refused for its
        // order, so a later duplicate of it is still reported with the line of the first.
        std::map<int, int> seen;  // number -> line
        int last = 0;
        std::vector<Item> kept;
        for (Item &it : items_) {
            auto s = seen.find(it.number);
            if (s != seen.end()) {
                Error(it.line, "number " + std::to_string(it.number) + " is already defined at line " +
                                   std::to_string(s->second));
                continue;
            }
            seen[it.number] = it.line;
            // A refused entry does not lower last, so one stray entry costs one error: in 10, 30,
            // 20, 40 only 20 is reported. Equal numbers have already been caught as duplicates,
            // which leaves the kept list strictly rising.
            if (it.number < last) {
                Error(it.line, "number " + std::to_string(it.number) + " comes after " +
                                   std::to_string(last) + ": keep the file in number order");
                continue;
            }
            last = it.number;
            kept.push_back(std::move(it));
        }
        items_ = std::move(kept);
    }

    // A random entry N with count C stands for the texts N + 1 to N + C: random 100 count 3 needs
    // 101, 102 and 103. All must be texts with args: and take the same arguments, so that
    // whichever is picked suits the same call.
    void CheckRandomGroups() {
        // Holds pointers into items_, so the vector must not grow or be reordered while this
        // method runs.
        std::map<int, const Item *> byNumber;
        for (const Item &it : items_) byNumber[it.number] = &it;
        for (const Item &it : items_) {
            if (it.kind != mcv::Kind::Random) continue;
            // ParseRandom has written this string from a number between 1 and kMaxRandomCount, so
            // atoi needs no error check.
            int count = std::atoi(it.value.c_str());
            std::string name = "random " + std::to_string(it.number);
            const Item *first = nullptr;
            for (int k = 1; k <= count; ++k) {
                auto m = byNumber.find(it.number + k);
                // A raw text is refused here even when it would need no arguments; args: with no
                // letters after it is the form for that.
                if (m == byNumber.end() || m->second->kind != mcv::Kind::Format) {
                    Error(it.line, name + " count " + it.value + ": text " +
                                       std::to_string(it.number + k) +
                                       (m == byNumber.end() ? " is missing" : " is not a text with args:"));
                    // Leaves this group after its first error and goes on with the next random
                    // entry.
                    break;
                }
                if (first == nullptr) first = m->second;
                else if (m->second->aux != first->aux) {
                    Error(m->second->line, "text " + std::to_string(it.number + k) + " takes (" +
                                               m->second->aux + ") but the other texts of " + name +
                                               " take (" + first->aux + ")");
                    break;
                }
            }
        }
    }

    // A view, not a copy: the caller's source has to stay alive until Run returns.
    std::string_view src_;
    std::string file_;
    std::vector<Token> tokens_;
    std::vector<Item> items_;
    std::vector<std::string> errors_;
};

}  // namespace

bool FormatSignature(std::string_view fmt, std::string &signature, std::string &why) {
    // Cleared first so that a reused string does not carry letters over. After a false return it
    // may hold the letters found before the fault, so it is of use only when the result is true.
    signature.clear();
    auto add = [&signature](char c) {
        if (!signature.empty()) signature += ' ';
        signature += c;
    };
    for (size_t i = 0; i < fmt.size(); ++i) {
        if (fmt[i] != '%') continue;
        // start keeps the place of the percent sign for the error texts. The parts are then read
        // in printf order: flags, width, precision, conversion. A blank is a flag, so "100% sure"
        // is read as the conversion % s and takes a string.
        size_t start = i++;
        // %% takes no argument; the loop's own step moves past the second sign.
        if (i < fmt.size() && fmt[i] == '%') continue;
        while (i < fmt.size() && std::string_view("-+ #0").find(fmt[i]) != std::string_view::npos) ++i;
        // A star takes an int argument ahead of the value itself, so %*.*f gives d d f.
        if (i < fmt.size() && fmt[i] == '*') {
            add('d');
            ++i;
        } else {
            while (i < fmt.size() && std::isdigit(static_cast<unsigned char>(fmt[i]))) ++i;
        }
        // In %1$s the digit has just been read as a width; the dollar sign after it shows that it
        // was an argument number.
        if (i < fmt.size() && fmt[i] == '$') {
            why = "numbered arguments (%1$...) are not used in texts";
            return false;
        }
        if (i < fmt.size() && fmt[i] == '.') {
            ++i;
            if (i < fmt.size() && fmt[i] == '*') {
                add('d');
                ++i;
            } else {
                while (i < fmt.size() && std::isdigit(static_cast<unsigned char>(fmt[i]))) ++i;
            }
        }
        // Any conversion cut off by the end of the text lands here, %5 as well as a single %.
        if (i >= fmt.size()) {
            why = "a lone % at the end (write %% for a percent sign)";
            return false;
        }
        char c = fmt[i];
        std::string conv(fmt.substr(start, i - start + 1));
        // Modifiers change the size of the argument, which the five signature letters cannot
        // express, so %ld is refused instead of being noted as d.
        if (std::string_view("hlLqjzt").find(c) != std::string_view::npos) {
            why = "the size modifier in " + conv + "... is not used in texts: write %d or %u";
            return false;
        }
        switch (c) {
        case 'd': case 'i': add('d'); break;
        // Octal and hexadecimal take an unsigned int just as %u does; the signature records the
        // type of the argument and not how it is printed.
        case 'u': case 'o': case 'x': case 'X': add('u'); break;
        case 'c': add('c'); break;
        case 's': add('s'); break;
        case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': case 'a': case 'A': add('f'); break;
        case 'n': why = "%n is not allowed in texts"; return false;
        default:
            why = "'" + conv + "' is not a conversion (write %% for a percent sign)";
            return false;
        }
    }
    return true;
}

Result Compile(std::string_view source, const std::string &filename) {
    return Compiler(source, filename).Run();
}

}  // namespace mcvc
