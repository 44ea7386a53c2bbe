// msgfile.cpp - the message-and-option file over the host's message calls and its output buffer.
#include "engine/msgfile.h"

#include <cstdio>
#include <cstdlib>

#include "engine/output.h"
#include "engine/random.h"
#include "host/hostapi.h"

MessageFile OptionFile;
MessageFile TextOut;

namespace {

// Text handed to the host's multi-user output is formatted here first.
char MltBuffer[4096];

// Format at prfptr into the room that is left, cutting the text when it does not fit. With
// mayFlush, a text that does not fit first sends what waits to the current channel.
void AppendFormatted(const char *fmt, va_list ap, bool mayFlush)
{
    va_list again;
    va_copy(again, ap);
    long room = OutputRoom();
    int n = vsnprintf(prfptr, room + 1, fmt, ap);
    if (n > room && mayFlush && prfptr > prfbuf && IsChannel(usrnum)) {
        *prfptr = '\0';
        outprf(usrnum);
        room = OutputRoom();
        n = vsnprintf(prfptr, room + 1, fmt, again);
    }
    va_end(again);
    if (n < 0) {
        *prfptr = '\0';
        return;
    }
    prfptr += n < room ? n : room;
}

}  // namespace

MessageFile::MessageFile(int select) : SelectFlag(static_cast<int16_t>(select)) {}

MessageFile::MessageFile(const char *name, int select) : SelectFlag(static_cast<int16_t>(select))
{
    Open(name);
}

// At unload the host's own tables may be gone already: a file still open then is the host's to
// release. Shutdown closes the module's files in good order.
MessageFile::~MessageFile() { Handle = 0; }

uint32_t MessageFile::Open(const char *name)
{
    Close();
    Handle = opnmsg(name);
    return Handle;
}

void MessageFile::Close()
{
    if (Handle != 0)
        clsmsg(Handle);
    Handle = 0;
}

void MessageFile::Select()
{
    if (Handle != 0)
        setmbk(Handle);
}

void MessageFile::SelectIfOpen()
{
    if (SelectFlag)
        Select();
}

void MessageFile::Prf(int msgno, ...)
{
    va_list ap;
    va_start(ap, msgno);
    VPrf(msgno, ap);
    va_end(ap);
}

void MessageFile::VPrf(int msgno, va_list ap)
{
    SelectIfOpen();
    AppendFormatted(getMsgBlk(msgno), ap, false);
}

void MessageFile::PrfRandom(int msgno, ...)
{
    SelectIfOpen();
    int count = atoi(rawmsg(msgno));
    if (count <= 0)
        catastro("ZERO COUNT IN RANDOM MSG NO. %d", msgno);
    int chosen = msgno + 1 + RandMod(count);
    va_list ap;
    va_start(ap, msgno);
    VPrf(chosen, ap);
    va_end(ap);
}

void MessageFile::PrfMlt(int msgno, ...)
{
    SelectIfOpen();
    va_list ap;
    va_start(ap, msgno);
    vsnprintf(MltBuffer, sizeof MltBuffer, getMsgBlk(msgno), ap);
    va_end(ap);
    pmlt("%s", MltBuffer);
}

void MessageFile::Printf(const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    VPrintf(fmt, ap);
    va_end(ap);
}

void MessageFile::VPrintf(const char *fmt, va_list ap)
{
    AppendFormatted(fmt, ap, true);
    if (prfptr - prfbuf > PrintfFlushBytes && IsChannel(usrnum))
        outprf(usrnum);
}

void MessageFile::PrintfMlt(const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(MltBuffer, sizeof MltBuffer, fmt, ap);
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

int32_t MessageFile::NumOpt(int optno, int32_t lo, int32_t hi)
{
    SelectIfOpen();
    return numopt(optno, lo, hi);
}

int32_t MessageFile::LngOpt(int optno, int32_t lo, int32_t hi)
{
    SelectIfOpen();
    return lngopt(optno, lo, hi);
}

uint32_t MessageFile::HexOpt(int optno, uint32_t lo, uint32_t hi)
{
    SelectIfOpen();
    return hexopt(optno, lo, hi);
}

int MessageFile::YnOpt(int optno)
{
    SelectIfOpen();
    return ynopt(optno);
}

char MessageFile::ChrOpt(int optno)
{
    SelectIfOpen();
    return chropt(optno);
}

char *MessageFile::StgOpt(int optno)
{
    SelectIfOpen();
    return stgopt(optno);
}

int MessageFile::HasMKey(int optno)
{
    SelectIfOpen();
    return hasmkey(optno);
}

char *MessageFile::GetMsgBlk(int msgno)
{
    SelectIfOpen();
    return getMsgBlk(msgno);
}

char *MessageFile::RawMsg(int msgno)
{
    SelectIfOpen();
    return rawmsg(msgno);
}
