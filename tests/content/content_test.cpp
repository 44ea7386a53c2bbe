// The authored screens and the player manual: every indexed file is there and fits the display.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/textindex.h"

namespace {

// Every file named in the engine's text index is read from the content directory and checked
// against what the game needs to show it. Screens are played into a small model of a 24 by 80
// terminal, which reports the first thing that would spoil the display and lets tests look at
// chosen places. Where only the wording matters, the colour sequences are stripped instead. The
// manual is split into lines and searched by section title and end pattern, to prove that each
// help topic finds its own section.
const std::string kDir = ZV_CONTENT_DIR;

// Library files are shown without any ANSI test, so they must read as plain text.
const std::set<std::string> kPlainText = {"ALN1.ANS",  "ALN2.ANS",  "ALN3.ANS",  "ALN4.ANS", "ALN5.ANS",
                                          "FERR1.ANS", "FERR2.ANS", "FERR3.ANS", "FERR4.ANS"};

// What each section's help key passes as the end of its section.
const char *const kEndPatterns[12] = {
    "AUTO PILOT MENU", "COMPUTER MENU",   "PLANET MENU",    "CITADEL MENU",
    "CORPORATION MENU", "STARDOCK MENU",  "HARDWARE MENU",  "SHIPYARDS MENU",
    "TAVERN MENU",      "FEDPOLICE HEADQUARTERS MENU", "BANK MENU", "ASDASDASDASDADSADS",
};

// A file that cannot be opened comes back as an empty string, which is why several tests first
// assert that the text is not empty. Binary mode keeps the bytes as they are, so a stray carriage
// return stays visible to the checks.
std::string ReadFile(const std::string &name) {
    std::ifstream in(kDir + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Exists(const std::string &name) { return std::ifstream(kDir + "/" + name).good(); }

// A newline ends a line rather than starting one, so "a\nb\n" and "a\nb" both give two lines.
// Empty lines in the middle are kept.
std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : text) {
        if (c == '\n') {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

// The index may name a file more than once; the first mention is kept and the order of the index
// is preserved.
std::vector<std::string> DistinctScreens() {
    std::vector<std::string> out;
    for (const char *n : TextFileNames) {
        std::string s = n;
        // The length test comes first, because size() - 4 would wrap round for a shorter name.
        if (s.size() > 4 && s.substr(s.size() - 4) == ".ANS" && std::find(out.begin(), out.end(), s) == out.end())
            out.push_back(s);
    }
    return out;
}

std::string Upper(std::string s) {
    // toupper is undefined for negative values, so the character goes through unsigned char first.
    for (char &c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// A terminal of 24 rows by 80 columns that shows a screen the way the game prints it: each
// line followed by a carriage return and a line feed.  Only what the screens use is known.
struct Terminal {
    std::array<std::array<unsigned char, 80>, 24> cell{};
    int row = 0, col = 0;
    // Empty while all is well. The first problem is kept, because Show stops as soon as this is
    // set.
    std::string error;

    Terminal() {
        for (auto &r : cell) r.fill(' ');
    }

    // Position and cells carry over between calls; only a J sequence clears them. Bytes above 127
    // count as one printable column each.
    void Show(const std::string &data) {
        for (size_t i = 0; i < data.size() && error.empty(); ++i) {
            unsigned char b = static_cast<unsigned char>(data[i]);
            if (b == 27) {
                size_t j = i + 1;
                if (j >= data.size() || data[j] != '[') {
                    error = "bare escape";
                    return;
                }
                std::string args;
                // Collects digits and semicolons, so j ends on the letter that names the command,
                // or past the end if the file breaks off.
                for (++j; j < data.size() && (std::isdigit(static_cast<unsigned char>(data[j])) || data[j] == ';'); ++j)
                    args += data[j];
                if (j >= data.size()) {
                    error = "cut escape sequence";
                    return;
                }
                char cmd = data[j];
                // Any J, whatever its arguments, clears the whole display and homes the cursor.
                if (cmd == 'J') {
                    for (auto &r : cell) r.fill(' ');
                    row = col = 0;
                } else if (cmd == 'H') {
                    // Without arguments the cursor goes home. The sequence counts from 1 and the
                    // cells from 0, so "12;40" becomes row 11, column 39.
                    int r = 1, c = 1;
                    if (!args.empty()) sscanf(args.c_str(), "%d;%d", &r, &c);
                    row = r - 1;
                    col = c - 1;
                } else if (cmd != 'm') {
                    error = std::string("unexpected sequence ") + cmd;
                    return;
                }
                // Leaves i on the command letter; the loop's own step then moves past it.
                i = j;
            } else if (b == '\n') {
                // The column returns to 0 here because the game adds the carriage return to each
                // line.
                col = 0;
                // Rows run from 0 to 23, so from the top 23 line feeds are allowed and the 24th is
                // an error.
                if (++row > 23) error = "scrolled past row 24";
            } else if (b == '\r') {
                error = "carriage return in the file";
            } else if (b < 32 || b == 127) {
                error = "control byte " + std::to_string(b);
            } else {
                // Tested before the write, so a line may fill column 80 exactly; only the 81st
                // character is an error.
                if (col >= 80) {
                    error = "line wider than 80 columns";
                    return;
                }
                cell[row][col++] = b;
            }
        }
    }

    // Text at a 1-based column and row.
    std::string At(int c1, int r1, int len) const {
        std::string s;
        // Stops at the right edge, so a length that runs past column 80 gives a shorter string.
        for (int c = c1 - 1; c < c1 - 1 + len && c < 80; ++c) s += static_cast<char>(cell[r1 - 1][c]);
        return s;
    }
    bool Blank(int c1, int r1, int len) const {
        std::string s = At(c1, r1, len);
        return s.find_first_not_of(' ') == std::string::npos;
    }
    // Rows are joined with newlines, so a search cannot match text that runs from one row into the
    // next.
    std::string Text() const {
        std::string s;
        for (auto &r : cell) s += std::string(r.begin(), r.end()) + "\n";
        return s;
    }
};

// The characters a line shows, without its colour and cursor sequences.
std::string Visible(const std::string &data) {
    std::string out;
    for (size_t i = 0; i < data.size(); ++i) {
        if (data[i] == 27) {
            size_t j = i + 1;
            if (j < data.size() && data[j] == '[') {
                ++j;
                while (j < data.size() && (std::isdigit(static_cast<unsigned char>(data[j])) || data[j] == ';')) ++j;
            }
            // j is on the command letter, which the loop's step skips: "\x1b[1;33mAB" gives "AB".
            i = j;
            continue;
        }
        out += data[i];
    }
    return out;
}

TEST(ContentFiles, EveryIndexedFileExists) {
    for (const char *n : TextFileNames) EXPECT_TRUE(Exists(n)) << n;
}

TEST(ContentFiles, NoFileHoldsTheIndexEndByte) {
    // The set drops repeated names, so each file is read once.
    std::set<std::string> seen(std::begin(TextFileNames), std::end(TextFileNames));
    for (const auto &n : seen) EXPECT_EQ(ReadFile(n).find('\xEC'), std::string::npos) << n;
}

TEST(ContentFiles, StatisticsPlaceholderIsOneLine) {
    std::string s = ReadFile("QRNZVSTS.D8A");
    EXPECT_EQ(Lines(s).size(), 1u);
    EXPECT_EQ(s.back(), '\n');
}

TEST(ContentScreens, FitTheTerminalAndEndWithAColourReset) {
    for (const auto &n : DistinctScreens()) {
        std::string data = ReadFile(n);
        ASSERT_FALSE(data.empty()) << n;
        EXPECT_LE(data.size(), 8192u) << n << " is too big for a screen";
        Terminal t;
        t.Show(data);
        EXPECT_EQ(t.error, "") << n;
        std::vector<std::string> lines = Lines(data);
        // 23 lines, each with its line feed, leave the cursor on row 24 without scrolling.
        EXPECT_LE(lines.size(), 23u) << n;
        EXPECT_EQ(data.back(), '\n') << n;
        EXPECT_NE(lines.back().rfind("\x1b[0m"), std::string::npos) << n << ": no colour reset at the end";
        // The reset must be the very last thing before the final newline, so that no colour runs
        // on into what the game prints next.
        EXPECT_TRUE(lines.back().size() >= 4 && lines.back().substr(lines.back().size() - 4) == "\x1b[0m") << n;
        // Measured without the colour sequences, which take bytes in the file but no room on the
        // display.
        for (const auto &line : lines) EXPECT_LE(Visible(line).size(), 80u) << n;
    }
}

TEST(ContentScreens, LibraryFilesReadAsPlainText) {
    for (const auto &n : kPlainText) {
        std::string v = Visible(ReadFile(n));
        for (unsigned char b : v) EXPECT_TRUE(b == '\n' || (b >= 32 && b < 127)) << n << " byte " << int(b);
        EXPECT_NE(v.find("  "), std::string::npos) << n;
        EXPECT_NE(v.find_first_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos) << n << ": no caption";
    }
}

TEST(ContentScreens, HelloTextHasNoEscapes) {
    std::string s = ReadFile("ZVHELLO.MSG");
    ASSERT_FALSE(s.empty());
    std::vector<std::string> lines = Lines(s);
    EXPECT_LE(lines.size(), 23u);
    for (unsigned char b : s) EXPECT_TRUE(b == '\n' || (b >= 32 && b < 127)) << int(b);
    for (const auto &l : lines) EXPECT_LE(l.size(), 79u);
}

TEST(ContentScreens, TriCronLeavesTheGamesPlacesEmpty) {
    Terminal t;
    t.Show(ReadFile("TRICRON.ANS"));
    ASSERT_EQ(t.error, "");
    struct Place { int col, row, len; };
    // Each place is a 1-based column, a row and a length where the game writes over the picture;
    // anything drawn there would mix with its text.
    const Place places[] = {
        {19, 9, 3},  {28, 9, 7},  {41, 9, 26},               // round, positions 1 2 3, champion
        {27, 12, 1}, {31, 12, 1}, {35, 12, 1}, {40, 12, 6},   // house positions and total
        {59, 12, 8}, {59, 13, 8},                             // jackpot and best score
        {51, 15, 17}, {51, 16, 17},                           // "Choose Position" and results
        {27, 16, 1}, {31, 16, 1}, {35, 16, 1}, {40, 16, 6},   // player positions and total
        {1, 23, 48},                                          // the prompt line
    };
    for (const auto &p : places) EXPECT_TRUE(t.Blank(p.col, p.row, p.len)) << p.col << "," << p.row;
    // The last three rows must be empty across their whole width, not just along the prompt.
    EXPECT_TRUE(t.Blank(1, 22, 80));
    EXPECT_TRUE(t.Blank(1, 23, 80));
    EXPECT_TRUE(t.Blank(1, 24, 80));
}

TEST(ContentScreens, CinePlexIsTheFilmMenu) {
    std::string data = ReadFile("CINEPLEX.ANS");
    Terminal t;
    t.Show(data);
    ASSERT_EQ(t.error, "");
    EXPECT_TRUE(t.Blank(41, 9, 40));
    EXPECT_TRUE(t.Blank(41, 10, 40));
    // The menu is searched as displayed, so colour changes inside an entry do not hide it.
    std::string text = t.Text();
    for (const char *key : {"<1> Vulcan Thunder", "<2> Ferrengi Nights", "<3> Nova Run XXV",
                            "<4> Lil' Neutron", "<5> Zorine", "<Q>"})
        EXPECT_NE(text.find(key), std::string::npos) << key;
    EXPECT_TRUE(t.Blank(1, 23, 80));
}

TEST(ContentScreens, EmporiumShowsTheItemKeys) {
    std::string v = Visible(ReadFile("EMPOROP.ANS"));
    for (char k : std::string("ABCDEFLMPRSTWY?!Q")) EXPECT_NE(v.find(std::string("<") + k + ">"), std::string::npos) << k;
}

// ---- the player manual ---------------------------------------------------------------------

struct Manual {
    // Must stay declared before lines: members are initialised in order of declaration, and lines
    // is built from text.
    std::string text;
    std::vector<std::string> lines;
    Manual() : text(ReadFile("QRNZVUSR.DOC")), lines(Lines(text)) {}
    // Gives the index of the first matching line at or after from, or -1. The match is
    // case-sensitive.
    int LineWith(const std::string &pat, int from) const {
        for (int i = from; i < static_cast<int>(lines.size()); ++i)
            if (lines[i].find(pat) != std::string::npos) return i;
        return -1;
    }
};

TEST(PlayerManual, IsPlainTextWithinTheLineLimits) {
    Manual m;
    ASSERT_FALSE(m.text.empty());
    EXPECT_EQ(m.text.back(), '\n');
    for (unsigned char b : m.text) EXPECT_TRUE(b == '\n' || (b >= 32 && b < 127)) << "byte " << int(b);
    for (size_t i = 0; i < m.lines.size(); ++i) EXPECT_LE(m.lines[i].size(), 78u) << "line " << i + 1;
}

TEST(PlayerManual, TitlesStandOnceInOrderOnTheirHeadings) {
    Manual m;
    // Capitals throughout, so that a title mentioned in running text counts as a second occurrence
    // whatever its case.
    std::vector<std::string> upper;
    for (const auto &l : m.lines) upper.push_back(Upper(l));
    int prev = -1;
    for (int k = 0; k < 12; ++k) {
        std::string title = DocSectionTitles[k];
        int count = 0, at = -1;
        for (size_t i = 0; i < upper.size(); ++i) {
            size_t p = upper[i].find(title);
            // Goes on from p + 1, so two mentions on one line are both counted.
            for (; p != std::string::npos; p = upper[i].find(title, p + 1)) {
                ++count;
                at = static_cast<int>(i);
            }
        }
        EXPECT_EQ(count, 1) << title << " (in any case)";
        EXPECT_GT(at, prev) << title << " out of order";
        // Has to stop the test here, because at indexes the lines just below.
        ASSERT_GE(at, 0) << title;
        // This heading carries both spellings, because the section before it ends at "AUTO PILOT
        // MENU".
        if (k == 1) {
            EXPECT_EQ(m.lines[at], "AUTOPILOT MENU  (AUTO PILOT MENU)");
        } else {
            EXPECT_EQ(m.lines[at], title) << "heading line of " << title;
        }
        prev = at;
    }
    // Another mention of this pattern could end the first section's help too early.
    int autoPilot = 0;
    for (const auto &u : upper)
        for (size_t p = u.find("AUTO PILOT MENU"); p != std::string::npos; p = u.find("AUTO PILOT MENU", p + 1))
            ++autoPilot;
    EXPECT_EQ(autoPilot, 1);
}

TEST(PlayerManual, EveryHelpTopicShowsItsOwnSection) {
    Manual m;
    int start = 0;
    for (int k = 0; k < 12; ++k) {
        int head = m.LineWith(DocSectionTitles[k], start);
        ASSERT_GE(head, 0) << DocSectionTitles[k];
        int end = m.LineWith(kEndPatterns[k], head);
        // The last pattern occurs nowhere in the manual, so the search gives -1 and the section
        // runs to the last line.
        if (k == 11) {
            EXPECT_EQ(end, -1) << "bank help runs to the end of the manual";
            end = static_cast<int>(m.lines.size());
        }
        // A section needs at least three lines below its heading.
        ASSERT_GT(end, head + 3) << DocSectionTitles[k] << " section is empty or has no end";
        int next = k < 11 ? m.LineWith(DocSectionTitles[k + 1], head + 1) : -1;
        if (k < 11) {
            // The end pattern and the next title must lead to the same line, or help would stop
            // short or run into the next section.
            EXPECT_EQ(end, next) << DocSectionTitles[k] << " help stops at the next heading";
        }
        start = head + 1;
    }
    // Indexes start at 0, so at least 21 lines stand before the first heading.
    EXPECT_GT(m.LineWith("MAIN MENU", 0), 20) << "an introduction comes first";
}

}  // namespace
