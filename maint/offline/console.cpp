// console.cpp - the message file's output and its other option readers in the maintenance
// program: every text goes to the console (a carriage return printed as a line feed), with no
// output buffer, no channel and no multi-user output.
#include <cstdarg>
#include <cstdlib>

#include "engine/msgfile.h"
#include "engine/random.h"
#include "host/hmodule.h"
#include "host/hmsg.h"
#include "host/hoffline.h"

MessageFile TextOut;

MessageFile::MessageFile(int select) : SelectFlag(static_cast<int16_t>(select)) {}
MessageFile::MessageFile(const char *name, int select) : SelectFlag(static_cast<int16_t>(select)) { Open(name); }
MessageFile::~MessageFile() { Handle = 0; }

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
    con_vprintf(getMsgBlk(msgno), ap);
}

void MessageFile::PrfRandom(int msgno, ...)
{
    SelectIfOpen();
    int count = std::atoi(rawmsg(msgno));
    if (count <= 0) catastro("ZERO COUNT IN RANDOM MSG NO. %d", msgno);
    int chosen = msgno + 1 + RandMod(count);
    va_list ap;
    va_start(ap, msgno);
    VPrf(chosen, ap);
    va_end(ap);
}

void MessageFile::PrfMlt(int msgno, ...)
{
    va_list ap;
    va_start(ap, msgno);
    VPrf(msgno, ap);
    va_end(ap);
}

void MessageFile::Printf(const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    VPrintf(fmt, ap);
    va_end(ap);
}

void MessageFile::VPrintf(const char *fmt, va_list ap) { con_vprintf(fmt, ap); }

void MessageFile::PrintfMlt(const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    VPrintf(fmt, ap);
    va_end(ap);
}

void MessageFile::PutChar(char c) { con_putchar(static_cast<unsigned char>(c)); }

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

char MessageFile::ChrOpt(int optno)
{
    SelectIfOpen();
    return chropt(optno);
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
