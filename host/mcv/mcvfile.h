// mcvfile.h - the compiled message-and-option file (.MCV): layout, encoding and checking.
//
// A file is a 32-byte header, one 40-byte entry per number in ascending order, then a pool of
// zero-terminated strings. All integers are little-endian.
//   header: magic[8] "ZVMCV\r\n\x1a", u32 version, u32 entry count, u32 pool size,
//           u32 checksum (FNV-1a over everything after the header), u32 file size, u32 0
//   entry:  u16 number, u8 kind, u8 0, u32 value offset, u32 value length, u32 aux offset,
//           u32 aux length, u32 0, s64 low, s64 high   (offsets into the pool)
// The value is the text or the option's value as text; aux is a text's argument signature
// ("s d") or a token option's token list ("NORMAL DOUBLE"); low and high the declared range.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mcv {

inline constexpr char kMagic[8] = {'Z', 'V', 'M', 'C', 'V', '\r', '\n', '\x1a'};
inline constexpr uint32_t kVersion = 1;
inline constexpr size_t kHeaderSize = 32;
inline constexpr size_t kEntrySize = 40;
inline constexpr int kMaxNumber = 65535;
inline constexpr size_t kMaxText = 8191;  // the longest text: it must fit a message buffer

enum class Kind : uint8_t {
    Key = 1,          // option: a key name (hasmkey)
    Number = 2,       // option: a decimal number with a range (numopt)
    Long = 3,         // option: a decimal number with a range (lngopt)
    Hex = 4,          // option: a hexadecimal number with a range (hexopt)
    YesNo = 5,        // option: YES or NO (ynopt)
    Char = 6,         // option: one character (chropt)
    String = 7,       // option: a text (stgopt)
    Token = 8,        // option: one of a list of tokens (tokopt)
    Format = 9,       // text used as a printf format; aux holds its argument signature
    Raw = 10,         // text never used as a format
    Placeholder = 11, // a number no feature uses yet: "(text N)"
    Random = 12,      // the count of a random group; the group's texts follow it
};

bool KindIsOption(Kind k);
const char *KindName(Kind k);

struct Entry {
    uint16_t number = 0;
    Kind kind = Kind::Raw;
    std::string_view value;
    std::string_view aux;
    int64_t low = 0;
    int64_t high = 0;
};

uint32_t Checksum(const uint8_t *p, size_t n);

// The file's bytes for entries given in strictly ascending number order.
std::vector<uint8_t> Encode(const std::vector<Entry> &entries);

// Checks a whole file and lists its entries (views into `bytes`, which must outlive them).
// False with the reason in `why` when the file is not a valid compiled message file.
bool Decode(const std::vector<uint8_t> &bytes, std::vector<Entry> &entries, std::string &why);

}  // namespace mcv
