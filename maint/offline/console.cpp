// console.cpp - the message file's output in the maintenance program: every text goes to the
// console (a carriage return printed as a line feed), with no output buffer, no channel and no
// multi-user output (the file itself and its readers are the shared core's, engine/msgfile.cpp).
#include <cstdarg>

#include "engine/msgfile.h"
#include "host/hmsg.h"
#include "host/hoffline.h"

void MessageFile::VPrf(int msgno, va_list ap)
{
    SelectIfOpen();
    con_vprintf(getMsgBlk(msgno), ap);
}

void MessageFile::PrfMlt(int msgno, ...)
{
    va_list ap;
    va_start(ap, msgno);
    VPrf(msgno, ap);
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
