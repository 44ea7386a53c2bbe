// mcvc.h - the message-file compiler: readable source (.MSG) to the compiled file (.MCV).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mcvc {

struct Result {
    std::vector<uint8_t> bytes;       // the compiled file; empty when there are errors
    std::vector<std::string> errors;  // "FILE:LINE: error: what"
    bool ok() const { return errors.empty(); }
};

// Compiles a whole source; `filename` names it in the errors.
Result Compile(std::string_view source, const std::string &filename);

// The argument signature ("s d") that the printf format `fmt` consumes, one letter per
// argument: d int, u unsigned, c character, s string, f double. False, with the reason in
// `why`, when fmt is not a format our texts may use.
bool FormatSignature(std::string_view fmt, std::string &signature, std::string &why);

}  // namespace mcvc
