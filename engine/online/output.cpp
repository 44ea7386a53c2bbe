// output.cpp - output pacing, cursor placing, yields and the abort key for the current channel.
#include "engine/output.h"

#include "engine/channel.h"
#include "engine/msgfile.h"
#include "engine/online/hyperspace.h"
#include "host/hostapi.h"

// Paces the current channel's output. Text gathers between prfbuf and prfptr until outprf sends
// it, and the waiting functions tell the host what should wake the channel before they hand over
// control with HSCycle. That order matters, since the wake-up must be set before the yield.
void SendOutput(int ch)
{
    if (prfptr > prfbuf)
        outprf(ch);
}

long OutputRoom()
{
    // One byte is held back for the closing zero that AppendOutput writes.
    long room = PRFBUF_SIZE - 1 - (prfptr - prfbuf);
    return room > 0 ? room : 0;
}

void AppendOutput(const char *text)
{
    long room = OutputRoom();
    long n = 0;
    // Text that does not fit is cut off without notice.
    while (n < room && text[n] != '\0') {
        prfptr[n] = text[n];
        n++;
    }
    prfptr += n;
    *prfptr = '\0';
}

void WaitForOutput(int16_t emptyQueue)
{
    int target = 512;
    if (emptyQueue) {
        btucli(usrnum);
        target = outbsz - 1;
    }
    // Checked again after each wake-up, as the channel may resume before there is enough room.
    while (btuoba(usrnum) < target) {
        btuwrm(usrnum, target);
        HSCycle();
    }
}

void SetScreenWidth(int16_t on)
{
    btutsw(usrnum, on && usaptr ? usaptr->scnwid : 0);
}

int InputWaiting() { return btuibw(usrnum); }

int16_t OutputPending() { return static_cast<int16_t>(outbsz - btuoba(usrnum)); }

int OutputFree() { return btuoba(usrnum); }

// The escape sequence wants the row first: GotoXY(5, 2) sends "[2;5H" after the escape character.
void GotoXY(int column, int row) { TextOut.Printf("%c[%d;%dH", 27, row, column); }

void ClearScreen() { TextOut.Printf("%c[2J", 27); }

void GameYield()
{
    if (IsChannel(usrnum))
        HSCycle();
}

void YieldForRoom(int freeBytes)
{
    if (!IsChannel(usrnum))
        return;
    btuwrm(usrnum, freeBytes);
    HSCycle();
}

void YieldForDrain(int pendingBytes)
{
    // Turns bytes still queued into bytes free: with a 4096-byte queue, 96 pending means waiting
    // for 4000 free.
    YieldForRoom(outbsz - pendingBytes);
}

void YieldForSignal(int event)
{
    if (!IsChannel(usrnum))
        return;
    btuwev(usrnum, event);
    HSCycle();
}

void SignalWaiters(int event) { btusig(event); }

int16_t UsesAnsi(int16_t account)
{
    if (account)
        return usaptr ? (usaptr->ansi & 1) : 0;
    UserGameBlock *block = pUsers && IsChannel(usrnum) ? pUsers[usrnum] : nullptr;
    return block ? block->Player.AnsiOK : 0;
}

int16_t CheckAbort()
{
    int waiting = btuibw(usrnum);
    if (waiting <= 0)
        return 0;
    // More keys than the buffer holds are thrown away and do not count as an abort.
    if (waiting > 16) {
        btucli(usrnum);
        return 0;
    }
    char keys[16];
    // The trigger is lowered to the number of waiting keys so they can be read without an Enter,
    // then set back.
    btutrg(usrnum, waiting);
    int got = btuict(usrnum, keys);
    btutrg(usrnum, outbsz);
    btucli(usrnum);
    for (int i = 0; i < got && i < waiting; i++) {
        if (keys[i] == '\r') {
            // Drops the output still queued, so the display stops at once.
            btuclo(usrnum);
            return 1;
        }
    }
    return 0;
}
