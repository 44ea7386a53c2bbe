// speech.cpp - what the town's people say: their words inside double quotation marks.
#include "places/stardock/speech.h"

#include <cstdarg>
#include <cstdio>

#include "engine/msgfile.h"

namespace {

// Four thin variadic functions pass their arguments on to Speak, which formats the words, puts
// them in quotation marks and prints them in a colour. They differ in that colour and in what
// follows the closing quotation mark.
constexpr const char *SpeechColour = "\x1b[1;33m";

void Speak(const char *colour, const char *end, const char *fmt, va_list ap) __attribute__((format(printf, 3, 0)));
void Speak(const char *colour, const char *end, const char *fmt, va_list ap) {
    // Words beyond 511 characters are cut off; the quotation marks and ending are still printed.
    char words[512];
    std::vsnprintf(words, sizeof words, fmt, ap);
    TextOut.Printf("%s\"%s\"%s", colour, words, end);
}

}  // namespace

void Say(const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    Speak(SpeechColour, "\r", fmt, ap);
    va_end(ap);
}

void Ask(const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    Speak(SpeechColour, " ", fmt, ap);
    va_end(ap);
}

void SayIn(const char *colour, const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    Speak(colour, "\r", fmt, ap);
    va_end(ap);
}

void AskIn(const char *colour, const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    Speak(colour, " ", fmt, ap);
    va_end(ap);
}
