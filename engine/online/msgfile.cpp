// msgfile.cpp - the module's output of the message-and-option file: texts go into the host's
// output buffer for the current channel, or to its multi-user output (the file itself and its
// readers are the shared core's, engine/msgfile.cpp).
#include "engine/msgfile.h"

#include <cstring>

#include "engine/format.h"
#include "engine/output.h"
#include "host/hostapi.h"

namespace {

// Text handed to the host's multi-user output is formatted here first.
char MltBuffer[4096];

// A text of n bytes that does not fit in the room left first sends what waits to the current
// channel (when there is a channel and something waits); true when it did.
bool SendToFit(long n)
{
    if (n <= OutputRoom() || prfptr == prfbuf || !IsChannel(usrnum)) return false;
    *prfptr = '\0';
    outprf(usrnum);
    return true;
}

// More than PrintfFlushBytes waiting go to the current channel.
void SendWhenLong()
{
    if (prfptr - prfbuf > PrintfFlushBytes && IsChannel(usrnum))
        outprf(usrnum);
}

// Format at prfptr into the room that is left, cutting the text when it does not fit. With
// mayFlush, a text that does not fit first sends what waits to the current channel.
void AppendFormatted(const char *fmt, va_list ap, bool mayFlush)
{
    va_list again;
    va_copy(again, ap);
    long room = OutputRoom();
    int n = FormatBounded(prfptr, static_cast<size_t>(room) + 1, fmt, ap);
    if (mayFlush && SendToFit(n)) {
        room = OutputRoom();
        n = FormatBounded(prfptr, static_cast<size_t>(room) + 1, fmt, again);
    }
    va_end(again);
    if (n < 0) {
        *prfptr = '\0';
        return;
    }
    prfptr += n < room ? n : room;
}

}  // namespace

void MessageFile::VPrf(int msgno, va_list ap)
{
    SelectIfOpen();
    AppendFormatted(getMsgBlk(msgno), ap, false);
}

void MessageFile::PrfMlt(int msgno, ...)
{
    SelectIfOpen();
    va_list ap;
    va_start(ap, msgno);
    FormatBounded(MltBuffer, sizeof MltBuffer, getMsgBlk(msgno), ap);
    va_end(ap);
    pmlt("%s", MltBuffer);
}

void MessageFile::VPrintf(const char *fmt, va_list ap)
{
    AppendFormatted(fmt, ap, true);
    SendWhenLong();
}

void MessageFile::Puts(const char *text)
{
    // As VPrintf of a bare %s places, cuts and sends it.
    const size_t n = std::strlen(text);
    SendToFit(static_cast<long>(n));
    const long room = OutputRoom();
    const size_t take = n < static_cast<size_t>(room) ? n : static_cast<size_t>(room);
    std::memcpy(prfptr, text, take);
    prfptr += take;
    *prfptr = '\0';
    SendWhenLong();
}

void MessageFile::PrintfMlt(const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    FormatBounded(MltBuffer, sizeof MltBuffer, fmt, ap);
    va_end(ap);
    pmlt("%s", MltBuffer);
}

void MessageFile::PutChar(char c)
{
    if (OutputRoom() == 0)
        return;
    *prfptr++ = c;
    *prfptr = '\0';
}
