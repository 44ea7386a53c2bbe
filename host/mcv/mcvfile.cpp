// mcvfile.cpp - encoding and checking of the compiled message-and-option file.
#include "host/mcv/mcvfile.h"

#include <cstring>

namespace mcv {

namespace {

// Turns a list of entries into the bytes of a compiled message file and back again. Encode gathers
// the strings in a pool and the fixed-size entries in a table, then puts a header with the sizes
// and a checksum in front. Decode checks from the outside in: magic, version, sizes, checksum,
// then entry by entry, so that each step may index what the step before has proved to be there.
// The Put and Get helpers fix the byte order, low byte first, whatever the machine's own order is.
void Put16(std::vector<uint8_t> &b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t> &b, uint32_t v) {
    Put16(b, v & 0xffff);
    Put16(b, v >> 16);
}

void Put64(std::vector<uint8_t> &b, int64_t v) {
    uint64_t u = static_cast<uint64_t>(v);
    Put32(b, static_cast<uint32_t>(u));
    Put32(b, static_cast<uint32_t>(u >> 32));
}

uint32_t Get16(const uint8_t *p) { return p[0] | (p[1] << 8); }
uint32_t Get32(const uint8_t *p) { return Get16(p) | (Get16(p + 2) << 16); }
int64_t Get64(const uint8_t *p) {
    return static_cast<int64_t>(Get32(p) | (static_cast<uint64_t>(Get32(p + 4)) << 32));
}

// A pool string at [off, off+len) followed by its terminating zero, with no zero inside.
bool PoolString(const uint8_t *pool, uint32_t poolSize, uint32_t off, uint32_t len,
                std::string_view &out) {
    // The offset is tested first so that poolSize - off cannot wrap, and len must leave room for
    // the terminator. With a pool of 10 bytes and an offset of 7, a length of 2 passes with its
    // zero at index 9, while 3 is refused.
    if (off > poolSize || len >= poolSize - off) return false;
    const char *s = reinterpret_cast<const char *>(pool + off);
    if (s[len] != '\0' || std::memchr(s, '\0', len) != nullptr) return false;
    out = std::string_view(s, len);
    return true;
}

}  // namespace

// Relies on the option kinds being numbered without a gap from Key to Token; an option kind added
// after Random would not be recognised.
bool KindIsOption(Kind k) { return k >= Kind::Key && k <= Kind::Token; }

const char *KindName(Kind k) {
    switch (k) {
    case Kind::Key: return "key option";
    case Kind::Number: return "number option";
    case Kind::Long: return "long option";
    case Kind::Hex: return "hex option";
    case Kind::YesNo: return "yes/no option";
    case Kind::Char: return "char option";
    case Kind::String: return "text option";
    case Kind::Token: return "token option";
    case Kind::Format: return "text";
    case Kind::Raw: return "raw text";
    case Kind::Placeholder: return "placeholder";
    case Kind::Random: return "random group";
    }
    return "unknown";
}

uint32_t Checksum(const uint8_t *p, size_t n) {
    uint32_t h = 2166136261u;  // FNV-1a
    for (size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 16777619u;
    }
    return h;
}

std::vector<uint8_t> Encode(const std::vector<Entry> &entries) {
    std::vector<uint8_t> pool;
    std::vector<uint8_t> table;
    auto addString = [&pool](std::string_view s) {
        uint32_t off = static_cast<uint32_t>(pool.size());
        pool.insert(pool.end(), s.begin(), s.end());
        pool.push_back(0);
        return off;
    };
    for (const Entry &e : entries) {
        uint32_t valOff = addString(e.value);
        uint32_t auxOff = addString(e.aux);
        Put16(table, e.number);
        table.push_back(static_cast<uint8_t>(e.kind));
        table.push_back(0);
        Put32(table, valOff);
        Put32(table, static_cast<uint32_t>(e.value.size()));
        Put32(table, auxOff);
        Put32(table, static_cast<uint32_t>(e.aux.size()));
        // This word brings the entry to 2 + 1 + 1 + 5 * 4 = 24 bytes, the place where Decode reads
        // low; the two 8-byte bounds then make up the 40 of kEntrySize.
        Put32(table, 0);
        Put64(table, e.low);
        Put64(table, e.high);
    }
    // The table comes before the pool, and string offsets count from the pool's start, so they
    // hold whatever the number of entries.
    std::vector<uint8_t> body(table);
    body.insert(body.end(), pool.begin(), pool.end());

    std::vector<uint8_t> out(kMagic, kMagic + sizeof kMagic);
    Put32(out, kVersion);
    Put32(out, static_cast<uint32_t>(entries.size()));
    Put32(out, static_cast<uint32_t>(pool.size()));
    Put32(out, Checksum(body.data(), body.size()));
    Put32(out, static_cast<uint32_t>(kHeaderSize + body.size()));
    Put32(out, 0);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

bool Decode(const std::vector<uint8_t> &bytes, std::vector<Entry> &entries, std::string &why) {
    entries.clear();
    if (bytes.size() < kHeaderSize || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        why = "not a compiled message file";
        return false;
    }
    const uint8_t *h = bytes.data();
    uint32_t version = Get32(h + 8), count = Get32(h + 12), poolSize = Get32(h + 16);
    uint32_t sum = Get32(h + 20), size = Get32(h + 24);
    if (version != kVersion) {
        why = "version " + std::to_string(version) + ", this reader knows version " +
              std::to_string(kVersion);
        return false;
    }
    // The sum is done in 64 bits because a damaged count times 40 could wrap in 32 and seem to
    // fit. Two entries and a 10-byte pool need 80 + 10 + 32 = 122 bytes exactly.
    if (size != bytes.size() ||
        static_cast<uint64_t>(count) * kEntrySize + poolSize + kHeaderSize != size) {
        why = "truncated or wrong size";
        return false;
    }
    if (Checksum(h + kHeaderSize, size - kHeaderSize) != sum) {
        why = "checksum mismatch";
        return false;
    }
    const uint8_t *pool = h + kHeaderSize + static_cast<size_t>(count) * kEntrySize;
    entries.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t *p = h + kHeaderSize + static_cast<size_t>(i) * kEntrySize;
        Entry e;
        e.number = static_cast<uint16_t>(Get16(p));
        uint8_t kind = p[2];
        // Tested before the cast, so that no entry carries a kind outside the enum; the reader's
        // Option counts on kind 0 never occurring.
        if (kind < static_cast<uint8_t>(Kind::Key) || kind > static_cast<uint8_t>(Kind::Random)) {
            why = "entry " + std::to_string(e.number) + " has an unknown kind";
            return false;
        }
        e.kind = static_cast<Kind>(kind);
        if (!PoolString(pool, poolSize, Get32(p + 4), Get32(p + 8), e.value) ||
            !PoolString(pool, poolSize, Get32(p + 12), Get32(p + 16), e.aux)) {
            why = "entry " + std::to_string(e.number) + " points outside the file";
            return false;
        }
        e.low = Get64(p + 24);
        e.high = Get64(p + 32);
        // Equal numbers are refused too: 5, 9, 9 fails at the second 9. The reader takes the last
        // entry's number as the highest.
        if (!entries.empty() && e.number <= entries.back().number) {
            why = "entries out of order at " + std::to_string(e.number);
            return false;
        }
        entries.push_back(e);
    }
    return true;
}

}  // namespace mcv
