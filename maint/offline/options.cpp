// options.cpp - the option file offline: opened and read over the host's message calls.
#include "engine/msgfile.h"
#include "host/hmsg.h"

MessageFile OptionFile;

uint32_t MessageFile::Open(const char *name)
{
    // An earlier Open's handle is closed first, so opening again does not leave the old message
    // file open.
    Close();
    Handle = opnmsg(name);
    return Handle;
}
void MessageFile::Close()
{
    if (Handle) clsmsg(Handle);
    Handle = 0;
}
void MessageFile::Select()
{
    if (Handle) setmbk(Handle);
}
void MessageFile::SelectIfOpen()
{
    if (SelectFlag) Select();
}
// The host's option readers take only an option number, no file handle, so this file has to be
// made current before each call.
int32_t MessageFile::NumOpt(int optno, int32_t lo, int32_t hi) { SelectIfOpen(); return numopt(optno, lo, hi); }
int MessageFile::YnOpt(int optno) { SelectIfOpen(); return ynopt(optno); }
char *MessageFile::StgOpt(int optno) { SelectIfOpen(); return stgopt(optno); }
int MessageFile::HasMKey(int optno) { SelectIfOpen(); return hasmkey(optno); }
