// msgfile.h - the message-and-option file object: numbered texts, options and printf-style output.
//
// The shared core (engine/msgfile.cpp) opens, selects and reads the file over the host's message
// calls and holds the variadic calls; where the text goes is each program's own: VPrf, VPrintf,
// PrfMlt, PrintfMlt and PutChar are defined by the module over the host's output buffer
// (engine/online/msgfile.cpp) and by the maintenance program over its console. Every read of a
// file with the select flag set first makes that file the current message file.
#pragma once

#include <cstdarg>
#include <cstdint>

// Printf-style output that stays in the output buffer sends it to the current channel once more
// than this many bytes wait.
constexpr int PrintfFlushBytes = 4096;

class MessageFile {
public:
    explicit MessageFile(int select = 1);
    MessageFile(const char *name, int select);
    ~MessageFile();                    // forgets an open file; Close releases it
    MessageFile(const MessageFile &) = delete;
    MessageFile &operator=(const MessageFile &) = delete;

    uint32_t Open(const char *name);   // closes an open file first; the handle, 0 = none
    void Close();
    void Select();                     // make it the current message file when one is open

    // Numbered texts formatted with the arguments, appended to the output buffer; never sent.
    void Prf(int msgno, ...);
    void VPrf(int msgno, va_list ap);
    // Message msgno holds a count c; one of the texts msgno+1 .. msgno+c, drawn at random.
    void PrfRandom(int msgno, ...);
    // To the host's multi-user output.
    void PrfMlt(int msgno, ...);

    // A format of the code's own; sends to the current channel when more than PrintfFlushBytes
    // wait afterwards.
    void Printf(const char *fmt, ...) __attribute__((format(printf, 2, 3)));
    void VPrintf(const char *fmt, va_list ap) __attribute__((format(printf, 2, 0)));
    void PrintfMlt(const char *fmt, ...) __attribute__((format(printf, 2, 3)));
    void PutChar(char c);
    // A text as it stands, placed, cut and sent as Printf("%s", text) does it, without the
    // formatting (the module's own: its prompt and sector display use it).
    void Puts(const char *text);

    int32_t NumOpt(int optno, int32_t lo, int32_t hi);
    int32_t LngOpt(int optno, int32_t lo, int32_t hi);
    uint32_t HexOpt(int optno, uint32_t lo, uint32_t hi);
    int YnOpt(int optno);
    char ChrOpt(int optno);
    char *StgOpt(int optno);
    int HasMKey(int optno);            // does the current user hold the key the option names
    char *GetMsgBlk(int msgno);
    char *RawMsg(int msgno);

    uint32_t Handle = 0;               // the open file, 0 when none
    int16_t SelectFlag = 1;            // select before every read

private:
    void SelectIfOpen();
};

// QRNZV.MCV: every numbered text and option of the game.
extern MessageFile OptionFile;
// Never opened; the object the printf-style calls are made on.
extern MessageFile TextOut;
