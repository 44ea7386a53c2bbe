// msgfile.cpp - the message-and-option file object's part that is the same in every program: the
// file opened, closed and selected over the host's message calls, the option and text readers,
// and the variadic calls over their va_list forms. Where the text goes (VPrf, VPrintf, the
// multi-user forms, PutChar) is each program's own: the module's output buffer
// (engine/online/msgfile.cpp) or the maintenance program's console (maint/offline/console.cpp).
#include "engine/msgfile.h"

#include <cstdlib>

#include "engine/random.h"
#include "host/hmodule.h"
#include "host/hmsg.h"

MessageFile OptionFile;
MessageFile TextOut;

MessageFile::MessageFile(int select) : SelectFlag(static_cast<int16_t>(select)) {}

MessageFile::MessageFile(const char *name, int select) : SelectFlag(static_cast<int16_t>(select))
{
    Open(name);
}

// At the end of the program (the module's unload) the host's own tables may be gone already: a
// file still open then is the host's to release. Shutdown closes the files in good order.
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

void MessageFile::Printf(const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    VPrintf(fmt, ap);
    va_end(ap);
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
