// telnet_input_fuzz.cpp - libFuzzer target: bytes from a telnet peer, then the same bytes typed
// inside the test module, through the telnet layer, line assembly, the host's prompts and menus.
#include "host/server/harness.h"
#include "tests/host/testmod/testmod.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

zvh::Harness *host() {
    static zvh::Harness *h = [] {
        auto *x = new zvh::Harness({.channels = 3});
        testmod_set_safe(1);
        x->start(_init__qrnzv);
        x->waitReady();
        x->createAccount("fuzz", {.password = "fuzzpass"});
        return x;
    }();
    return h;
}

// Pieces of the input in the sizes a network would hand them over.
template <class F> void inPieces(const uint8_t *data, size_t size, F feed) {
    size_t at = 0;
    uint32_t r = static_cast<uint32_t>(size) * 2654435761u;
    while (at < size) {
        r = r * 1103515245u + 12345u;
        size_t n = 1 + (r >> 16) % 97;
        if (n > size - at) n = size - at;
        feed(std::string(reinterpret_cast<const char *>(data) + at, n));
        at += n;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    zvh::Harness &h = *host();
    int peer = h.connectTelnet();
    if (peer >= 0) {
        inPieces(data, size, [&](const std::string &piece) { h.telnet(peer, piece); });
        h.advance(1);
        h.hangup(peer);
    }
    int typist = h.logon("fuzz");
    if (typist >= 0) {
        h.type(typist, "Z");
        inPieces(data, size, [&](const std::string &piece) { h.keys(typist, piece); });
        h.advance(1);
        h.hangup(typist);
    }
    for (int ch = 0; ch < 3; ++ch) h.hangup(ch);
    h.clearAlerts();
    return 0;
}
