// structedit.cpp - the generic record editor: members listed, shown a page at a time, and changed
// one at a time with the value checked before it is stored.
#include "sysop/structedit.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/msgfile.h"
#include "engine/online/hyperspace.h"
#include "host/hchan.h"
#include "host/hinput.h"
#include "host/hout.h"
#include "host/huser.h"
#include "sysop/pro.h"

namespace {

// Lets a sysop view and change the fields of fixed-size items held in memory. AddMember describes
// each field, EditItem selects an item and loops on its prompt, and ShowPage prints the fields
// through Format. A typed number passes the field to CMember::Edit, which asks, checks, writes
// straight into the item and returns 1, so that EditItem marks the member as changed.
// ApplyChangedMembers can then copy just the marked fields into another copy of the item. Members
// have to be added before an item is edited, and all members share the one OldValue buffer.
enum : int {
    MsgListHeader = 151, MsgListRow = 152, MsgListLabelRow = 153, MsgPageItem = 156, MsgPageSingle = 157,
    MsgMemberLine = 158, MsgMemberReadOnly = 159, MsgLabelFormat = 160, MsgFieldPrompt = 161,
    MsgFieldPromptPages = 162, MsgReadOnly = 163, MsgNumberPrompt = 164, MsgCharPrompt = 165,
    MsgTextPrompt = 166, MsgYesNoPrompt = 167, MsgOutOfRange = 168, MsgNowIs = 169, MsgFirstPage = 177,
    MsgLastPage = 178,
};
// The page size that stands for no paging: EditItem puts it in for a PageSize of 0 or less and
// then chooses the prompt without page keys by it.
constexpr int32_t OnePage = 8191;
constexpr int LabelWidth = 30;
constexpr int DefaultInputLimit = 127;

// The previous bytes of the field being changed: wider than any field an editor changes.
uint8_t OldValue[256];

// The limit outlives the question it was set for, so Edit puts DefaultInputLimit back on both ways
// out that follow the prompt. Off a pro channel nothing is set.
void SetInputLimit(int n)
{
    if (IsProChannel()) btumil(usrnum, n);
}

// A numbered text used as a printf format, into a buffer of the caller's.
void FormatMessage(char *text, size_t size, int msgno, ...)
{
    va_list ap;
    va_start(ap, msgno);
    // The arguments must fit the conversions in the message text, which the compiler cannot check
    // here. A result longer than the buffer is cut and still terminated.
    vsnprintf(text, size, OptionFile.GetMsgBlk(msgno), ap);
    va_end(ap);
}

// Copies bytes instead of casting the pointer, because a member's offset may not be aligned for T.
template <typename T> T Read(const char *field)
{
    T v;
    std::memcpy(&v, field, sizeof v);
    return v;
}

template <typename T> void Write(char *field, T v) { std::memcpy(field, &v, sizeof v); }

// A number as the line holds it: digits with an optional leading sign, nothing else after them.
bool ParseNumber(const std::string &line, bool real, double *out)
{
    if (line.empty()) return false;
    // Asking for a digit right after the optional sign refuses "-", leading blanks, and the words
    // "inf" and "nan" that strtod would take.
    size_t digit = (line[0] == '-' || line[0] == '+') ? 1 : 0;
    if (digit >= line.size() || !std::isdigit(static_cast<unsigned char>(line[digit]))) return false;
    const char *start = line.c_str();
    char *end = nullptr;
    errno = 0;
    // Whole numbers stop at the first non-digit, so "12.5" leaves ".5" behind and is refused
    // below. A count too long for strtoll comes back as its limit, which lies outside any 32-bit
    // Min and Max and so fails the caller's range check.
    double v = real ? std::strtod(start, &end) : static_cast<double>(std::strtoll(start, &end, 10));
    while (end && (*end == ' ' || *end == '\t')) ++end;
    // Text after the trailing blanks makes the line no number, and a real too large for a double
    // arrives as infinity and is refused too.
    if (!end || *end != '\0' || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

bool IsNumeric(int32_t type)
{
    return type == MemS16 || type == MemS32 || type == MemU8 || type == MemU16 || type == MemDouble ||
           type == MemFloat;
}

}  // namespace

int32_t MemberDefaultWidth(int32_t type)
{
    switch (type) {
    case MemS16: case MemBool16: case MemU16: return 2;
    case MemChar: case MemU8: case MemBool8: return 1;
    case MemDouble: return 8;
    // Also taken by a string added without a width, which then holds three characters and the
    // terminator. Unknown types get 4 as well.
    default: return 4;
    }
}

// Keeps the name pointer without copying the text, so the name must live as long as the member.
// For a numeric type the width should be the type's own size: Edit writes by type, while the
// bounds check, the saved old bytes and ApplyChangedMembers go by Width.
void CMember::Set(const char *name, int32_t offset, int32_t type, int32_t min, int32_t max, int32_t help,
                  int32_t width, int32_t enumCount)
{
    Name = name ? name : "";
    Offset = offset;
    Type = type;
    Width = width > 0 ? width : MemberDefaultWidth(type);
    // Edit copies Width bytes into OldValue, so a wider field would overrun it. A string of 300
    // bytes is therefore handled as one of 256.
    if (Width > static_cast<int32_t>(sizeof OldValue)) Width = sizeof OldValue;
    Min = min;
    Max = max;
    Help = help;
    EnumCount = enumCount;
    // The mark is not stripped, so the "!" stays part of the name that is shown.
    ReadOnly = Name[0] == '!';
    EnumTable.assign(type == MemEnum && enumCount > 0 ? static_cast<size_t>(enumCount) * 8 : 0, 0);
}

void CMember::Format(char *text, size_t size, const void *item) const
{
    const char *field = static_cast<const char *>(item) + Offset;
    switch (Type) {
    case MemS16: snprintf(text, size, "%d", Read<int16_t>(field)); break;
    case MemS32: snprintf(text, size, "%ld", static_cast<long>(Read<int32_t>(field))); break;
    case MemChar: snprintf(text, size, "%c", *field ? *field : ' '); break;
    case MemU8: snprintf(text, size, "%d", Read<uint8_t>(field)); break;
    case MemBool16: snprintf(text, size, "%s", Read<int16_t>(field) ? "True" : "False"); break;
    case MemBool8: snprintf(text, size, "%s", Read<uint8_t>(field) ? "True" : "False"); break;
    case MemU16: snprintf(text, size, "%u", Read<uint16_t>(field)); break;
    case MemString: {
        // The length stops at the field's width, so a text that fills its field without a
        // terminator is not read past its end.
        int len = static_cast<int>(strnlen(field, static_cast<size_t>(Width)));
        if (Masked)
            snprintf(text, size, "%s", len ? "******** (set)" : "(none)");
        else
            snprintf(text, size, "%.*s", len, field);
        break;
    }
    case MemEnum: snprintf(text, size, "(Can't do enums yet)"); break;
    // Shown without decimals although the field keeps them: 2.6 appears as 3.
    case MemDouble: snprintf(text, size, "%.0f", Read<double>(field)); break;
    case MemFloat: snprintf(text, size, "%.0f", static_cast<double>(Read<float>(field))); break;
    case MemReserved: snprintf(text, size, "(n/a)"); break;
    default: snprintf(text, size, "(!Unknown type: %d!)", Type); break;
    }
}

// Asks until a value is stored or X is typed. A refused value leaves the field as it was and goes
// round again, and the item is written only after every check has passed. Returns 0 for a
// read-only member or X.
int CMember::Edit(void *item, int32_t *modified)
{
    if (ReadOnly) {
        OptionFile.Prf(MsgReadOnly);
        return 0;
    }
    char *field = static_cast<char *>(item) + Offset;
    for (;;) {
        // When LineAnswersNotice() takes the line, it is not used as a value and the question is
        // printed again.
        do {
            if (IsNumeric(Type)) {
                OptionFile.Prf(MsgNumberPrompt, Name, static_cast<int>(Min), static_cast<int>(Max));
            } else if (Type == MemChar) {
                SetInputLimit(2);
                OptionFile.Prf(MsgCharPrompt, Name);
            } else if (Type == MemString) {
                SetInputLimit(Width);
                if (Masked)
                    TextOut.Printf("\r\x1b[0;32mThe password is not shown: type a new one, or a single \x1b[1;33m-\x1b[0;32m to clear it.\r");
                OptionFile.Prf(MsgTextPrompt, Name, static_cast<int>(Width - 1));
            } else if (Type == MemBool16 || Type == MemBool8) {
                OptionFile.Prf(MsgYesNoPrompt, Name);
            } else {
                TextOut.Printf("(Unknown type: %d)", static_cast<int>(Type));
            }
            HSWaitLine();
        } while (LineAnswersNotice());
        std::string line = TypedLine();
        if (sameas(line.c_str(), "X")) {
            SetInputLimit(DefaultInputLimit);
            return 0;
        }
        // "?" is an empty answer: the help, if any, and the question again.
        if (line == "?") line.clear();
        // The loop restarts here, so an empty line can neither blank a string nor reach the
        // line[0] tests below.
        if (line.empty()) {
            if (Help) OptionFile.Prf(Help);
            continue;
        }
        // Must come before any write, since OnChange receives these bytes as the old value. Only
        // the first Width bytes belong to this field, and the next edit overwrites them, so a
        // callback that needs them later has to copy them.
        std::memcpy(OldValue, field, static_cast<size_t>(Width));
        bool stored = false;
        if (IsNumeric(Type)) {
            double v = 0;
            bool real = Type == MemDouble || Type == MemFloat;
            if (!ParseNumber(line, real, &v)) continue;
            // Checked on the double, before the casts below narrow it. Both ends are accepted:
            // with 0 to 100, both 0 and 100 pass and 101 is refused.
            if (v < Min || v > Max) {
                OptionFile.Prf(MsgOutOfRange, static_cast<int>(Min), static_cast<int>(Max));
                continue;
            }
            // Runs while the item still holds the old value, so the callback can compare the new
            // one with the other fields.
            if (Accept && !Accept(item, v)) continue;
            switch (Type) {
            case MemS16: Write<int16_t>(field, static_cast<int16_t>(v)); break;
            case MemS32: Write<int32_t>(field, static_cast<int32_t>(v)); break;
            case MemU8: Write<uint8_t>(field, static_cast<uint8_t>(v)); break;
            case MemU16: Write<uint16_t>(field, static_cast<uint16_t>(v)); break;
            case MemDouble: Write<double>(field, v); break;
            default: Write<float>(field, static_cast<float>(v)); break;
            }
            stored = true;
        } else if (Type == MemChar) {
            *field = line[0];
            stored = true;
        } else if (Type == MemBool16 || Type == MemBool8) {
            char c = static_cast<char>(std::toupper(static_cast<unsigned char>(line[0])));
            // Only the first letter counts, in either case: "true" and "t" both store 1, and "yes"
            // asks again.
            if (c != 'T' && c != 'F') continue;
            if (Type == MemBool16)
                Write<int16_t>(field, c == 'T' ? 1 : 0);
            else
                Write<uint8_t>(field, c == 'T' ? 1 : 0);
            stored = true;
        } else if (Type == MemString) {
            char text[INPSIZ];
            snprintf(text, sizeof text, "%s", line.c_str());
            xltctls(text);
            // An empty line only repeats the question, so a masked text needs this sign to be
            // cleared. In an unmasked text "-" is stored as typed.
            if (Masked && std::strcmp(text, "-") == 0) text[0] = '\0';
            // Zeroing the whole field first ends the new text and removes the tail of a longer old
            // one. With Width 10, at most 9 characters are copied and the last byte stays zero.
            std::memset(field, 0, static_cast<size_t>(Width));
            size_t keep = strnlen(text, static_cast<size_t>(Width - 1));
            std::memcpy(field, text, keep);
            stored = true;
        }
        // A type with no branch above ends here and asks again, so X is the way out of it.
        if (!stored) continue;
        if (OnChange) OnChange(item, field, OldValue);
        char value[100];
        // Formatted from the field after OnChange, so the message shows what is really stored,
        // including a callback's correction, and a masked text stays hidden.
        Format(value, sizeof value, item);
        OptionFile.Prf(MsgNowIs, Name, value);
        if (modified) *modified = 1;
        SetInputLimit(DefaultInputLimit);
        return 1;
    }
}

CStructEdit::CStructEdit(const char *title, int32_t capacity, void *items, int32_t itemCount, int32_t itemSize)
    : Items(static_cast<char *>(items)), Title(title ? title : ""), ItemCount(itemCount), ItemSize(itemSize),
      Members(static_cast<size_t>(capacity > 0 ? capacity : 0)),
      ChangedMark(static_cast<size_t>(capacity > 0 ? capacity : 0), 0), Capacity(capacity > 0 ? capacity : 0)
{
}

// The list was sized in the constructor and does not grow, so the returned pointer stays valid
// while further members are added. Builders use it to set Masked, Accept or OnChange.
CMember *CStructEdit::AddMember(const char *name, int32_t offset, int32_t type, int32_t min, int32_t max, int32_t help,
                                int32_t width, int32_t enumCount)
{
    if (Count >= Capacity) return nullptr;
    CMember &m = Members[static_cast<size_t>(Count++)];
    m.Set(name, offset, type, min, max, help, width, enumCount);
    // A field that would reach past the item is shown and changed as nothing.
    if (m.Offset < 0 || m.Offset + m.Width > ItemSize) {
        m.Type = MemReserved;
        m.ReadOnly = 1;
        m.Offset = 0;
        m.Width = 0;
    }
    return &m;
}

void *CStructEdit::Item(int32_t i) const
{
    if (i < 0 || i >= ItemCount) return nullptr;
    return Items + static_cast<ptrdiff_t>(i) * ItemSize;
}

bool CStructEdit::Changed(int32_t member) const
{
    return member >= 0 && member < Count && ChangedMark[static_cast<size_t>(member)];
}

// A LabelMember below 0 takes the labels from the callback, and a null label prints as empty. An
// index at or past the member count prints the header alone.
void CStructEdit::ListItems()
{
    OptionFile.Prf(MsgListHeader, Title);
    for (int32_t i = 0; i < ItemCount; ++i) {
        if (LabelMember < 0) {
            const char *label = LabelCallback ? LabelCallback(i) : "";
            OptionFile.Prf(MsgListLabelRow, static_cast<int>(i), label ? label : "");
        } else if (LabelMember < Count) {
            const CMember &m = Members[static_cast<size_t>(LabelMember)];
            m.Format(ValueText, sizeof ValueText, Item(i));
            OptionFile.Prf(MsgListRow, static_cast<int>(i), m.Name, ValueText);
        }
    }
}

void CStructEdit::ShowPage()
{
    if (ItemCount == 1)
        OptionFile.Prf(MsgPageSingle, Title);
    else
        OptionFile.Prf(MsgPageItem, Title, static_cast<int>(CurrentIndex));
    int32_t size = PageSize > 0 ? PageSize : OnePage;
    // With 10 members a page, page 2 starts at index 20 and is numbered from 21, because the shown
    // numbers are one above the indexes that EditItem works with.
    int32_t first = CurrentPage * size;
    for (int32_t i = first; i < first + size && i < Capacity && i < Count; ++i) {
        const CMember &m = Members[static_cast<size_t>(i)];
        char label[64];
        FormatMessage(label, sizeof label, MsgLabelFormat, m.Name);
        size_t len = std::strlen(label);
        while (len < LabelWidth && len + 1 < sizeof label) label[len++] = '.';
        label[len] = '\0';
        m.Format(ValueText, sizeof ValueText, CurrentItem);
        OptionFile.Prf(m.ReadOnly ? MsgMemberReadOnly : MsgMemberLine, static_cast<int>(i + 1), label, ValueText);
    }
}

// Starts on the first page of the item and returns on X, or at once for an index outside the
// items. Changes go directly into the item, so leaving does not undo them.
void CStructEdit::EditItem(int32_t i)
{
    if (i < 0 || i >= ItemCount) return;
    CurrentItem = static_cast<char *>(Item(i));
    CurrentIndex = i;
    CurrentPage = 0;
    if (PageSize <= 0) PageSize = OnePage;
    ShowPage();
    for (;;) {
        do {
            OptionFile.Prf(PageSize >= OnePage ? MsgFieldPrompt : MsgFieldPromptPages, static_cast<int>(Capacity));
            HSWaitLine();
        } while (LineAnswersNotice());
        std::string line = TypedLine();
        if (sameas(line.c_str(), "X")) return;
        if (line.empty()) {
            ShowPage();
            continue;
        }
        char first = line[0];
        // A line starting with 0 is no member number and only brings the prompt back. Text after
        // the digits is ignored, so "5a" opens member 5.
        if (first >= '1' && first <= '9') {
            long n = std::strtol(line.c_str(), nullptr, 10);
            if (n >= 1 && n <= Capacity && n <= Count) {
                if (!MayEdit || MayEdit(static_cast<int32_t>(n - 1))) {
                    CMember &m = Members[static_cast<size_t>(n - 1)];
                    // The marks belong to the members, not to the item, and are not cleared when
                    // another item is opened: they gather over the life of the editor.
                    if (m.Edit(CurrentItem, Modified)) ChangedMark[static_cast<size_t>(n - 1)] = 1;
                }
            }
            continue;
        }
        char key = static_cast<char>(std::toupper(static_cast<unsigned char>(first)));
        if (key == 'N') {
            // With 10 members a page and a capacity of 25, page 1 leads to page 2 since 20 is
            // below 25, and page 2 is the last since 30 is not.
            if ((CurrentPage + 1) * PageSize < Capacity) {
                ++CurrentPage;
                ShowPage();
            } else {
                OptionFile.Prf(MsgLastPage);
            }
        } else if (key == 'P') {
            if (CurrentPage > 0) {
                --CurrentPage;
                ShowPage();
            } else {
                OptionFile.Prf(MsgFirstPage);
            }
        }
    }
}

// Both items must have the layout the members were added for. A field that a callback altered on
// the side is copied only if its own member is marked.
void ApplyChangedMembers(const CStructEdit &editor, const void *edited, void *target)
{
    const char *from = static_cast<const char *>(edited);
    char *to = static_cast<char *>(target);
    for (int32_t i = 0; i < editor.MemberCount(); ++i) {
        if (!editor.Changed(i)) continue;
        const CMember &m = editor.Member(i);
        std::memcpy(to + m.Offset, from + m.Offset, static_cast<size_t>(m.Width));
    }
}
