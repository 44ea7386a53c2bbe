// structedit.h - the one record editor behind every editor of the sysop's: the fields of one item
// of an array of fixed-size items in memory, described by a list of members (name, place, type,
// range, help), shown a page at a time and changed one field at a time.
//
// The editor knows nothing of records or files: builders add the members, set the callbacks and
// decide from the modified flag (and the members' changed marks) what to store.
//
// Typed values are checked before anything is stored: "?" and an empty line show the member's
// help (if any) and ask again; a numeric member takes only text that is a number (a leading sign
// allowed) inside its range; a string never runs past its field. Values are formatted bounded by
// the field's width, so a record made elsewhere with an unterminated text is shown safely.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/definitions.h"   // the member types (MemberType), as builders pass them

// The default width of a type (bytes of its field).
int32_t MemberDefaultWidth(int32_t type);

struct CMember {
    const char *Name = "";        // shown name; a first "!" marks a read-only member
    int32_t Offset = 0;           // byte offset of the field in the item
    int32_t Type = 0;
    int32_t Width = 0;            // bytes of the field (a string's buffer)
    int32_t Min = 0, Max = 0;     // accepted range of numeric types
    int32_t Help = 0;             // message shown for "?" or an empty answer; 0 none
    int32_t EnumCount = 0;
    int32_t ReadOnly = 0;
    bool Masked = false;          // a password: shown as set or not, only set or cleared
    // After an accepted change: the item, the field and a copy of the field's previous bytes.
    void (*OnChange)(void *item, void *field, const void *old) = nullptr;
    // Asked before a value in range is stored: false refuses it (the callback says why).
    bool (*Accept)(const void *item, double value) = nullptr;
    std::vector<uint8_t> EnumTable;   // type 7: EnumCount x 8 bytes, never filled

    void Set(const char *name, int32_t offset, int32_t type, int32_t min, int32_t max, int32_t help,
             int32_t width, int32_t enumCount);
    // The value as text, at most size-1 characters.
    void Format(char *text, size_t size, const void *item) const;
    // Ask for and store a new value; 1 when one was stored (modified, if given, is then set).
    int Edit(void *item, int32_t *modified);
};

class CStructEdit {
public:
    CStructEdit(const char *title, int32_t capacity, void *items, int32_t itemCount, int32_t itemSize);
    ~CStructEdit() = default;
    CStructEdit(const CStructEdit &) = delete;
    CStructEdit &operator=(const CStructEdit &) = delete;

    // The next member, in display order, at its field's real offset. Width 0 takes the type's
    // default. Ignored once `capacity` members are added. Returns the member (null when ignored).
    CMember *AddMember(const char *name, int32_t offset, int32_t type, int32_t min, int32_t max, int32_t help,
                       int32_t width = 0, int32_t enumCount = 0);
    void *Item(int32_t i) const;   // null outside 0..itemCount-1

    void ListItems();
    void ShowPage();
    void EditItem(int32_t i);

    // Which members a change was accepted for since construction (members by index).
    bool Changed(int32_t member) const;
    int32_t MemberCount() const { return Count; }
    const CMember &Member(int32_t i) const { return Members[static_cast<size_t>(i)]; }
    CMember &Member(int32_t i) { return Members[static_cast<size_t>(i)]; }

    // Set by builders after construction.
    int32_t PageSize = 0;                     // members per page; 0 all on one page
    int32_t *Modified = nullptr;              // set to 1 after every accepted change
    int32_t LabelMember = 0;                  // -1: the label callback names the items
    const char *(*LabelCallback)(int32_t index) = nullptr;
    int (*MayEdit)(int32_t member) = nullptr; // non-zero allows a change

private:
    char *Items;
    char *CurrentItem = nullptr;
    int32_t CurrentIndex = 0;
    const char *Title;
    int32_t ItemCount, ItemSize;
    std::vector<CMember> Members;
    std::vector<uint8_t> ChangedMark;
    int32_t Capacity;
    int32_t Count = 0;
    int32_t CurrentPage = 0;
    char ValueText[100] = {};
};

// Copy the fields of the members marked changed from `edited` into `target` (items of the same
// layout): a saver re-reads the stored record and applies only what the sysop changed.
void ApplyChangedMembers(const CStructEdit &editor, const void *edited, void *target);
