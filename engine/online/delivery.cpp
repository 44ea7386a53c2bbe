// delivery.cpp - text for other players: at once at a prompt, else queued; ending a player's game.
#include "engine/delivery.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/access.h"
#include "engine/base.h"
#include "engine/channel.h"
#include "engine/config.h"
#include "engine/debughooks.h"
#include "engine/format.h"
#include "engine/messages.h"
#include "engine/msgfile.h"
#include "engine/online/hyperspace.h"
#include "engine/outgoing.h"
#include "engine/output.h"
#include "engine/postables.h"
#include "engine/route.h"
#include "host/hostapi.h"

const char FederationHeader[] = "\r\r\x1b[0;32mIncoming Transmission from Federation HQ...\x1b[0m\r";
const char HostMessageHeader[] = "\r\r\x1b[0;36mMessage from outside the game:\x1b[0m\r";

namespace {

const char PagingHeader[] = "\a\x1b[0;1;36m***\r\x1b[0;32mIncoming Transmission from Federation HQ...\r";

UserGameBlock *BlockOf(int ch) { return pUsers && IsChannel(ch) ? pUsers[ch] : nullptr; }

// Routines that act on the current channel, run for another one.
template <typename F> void AsChannel(int ch, F work)
{
    int saved = usrnum;
    usrnum = ch;
    work();
    usrnum = saved;
}

// The first channel from `from` on in the game whose trader is in the sector and not landed (on
// a planet or docked), nterms when none. A channel's block is looked at only when the dense flag
// says he is in the game.
int NextInSector(int from, uint16_t sector)
{
    UserGameBlock *const *blocks = pUsers;
    const int16_t *inGame = InGame;
    const int channels = nterms;
#pragma GCC unroll 4
    for (int ch = from; ch < channels; ch++) {
        if (!inGame[ch])
            continue;
        const UserGameBlock *block = blocks[ch];
        if (block && block->Player.Location == sector && block->Player.PlanetID == 0)
            return ch;
    }
    return channels;
}

// The channels a text for a sector reaches, in ascending order.
struct TellerList {
    static constexpr int Most = 32;
    int chans[Most];
    int count = 0;
    bool Add(int ch)
    {
        if (count == Most) return false;
        chans[count++] = ch;
        return true;
    }
};

// The channels of the traders in space in the sector, found through the position table: each
// trader it puts there is looked at on the channel he was last found on. False when that does
// not settle it (a trader there not found that way, who may still be in the game elsewhere, or
// more of them than the list holds): the channels are then walked one by one.
bool ReachedThroughTable(uint16_t sector, TellerList *out)
{
    if (!PlayerLocation) return false;
    for (unsigned n : PlayersIn(sector)) {
        int ch = HintedPlayerChannel(static_cast<uint16_t>(n));
        if (ch < 0) return false;
        const PlayerRecord &p = pUsers[ch]->Player;
        if (p.Location == sector && p.PlanetID == 0 && !out->Add(ch)) return false;
    }
    std::sort(out->chans, out->chans + out->count);
    return true;
}

// Checked builds compare the table's answer with the walk over every channel: a trader whose
// live copy stands in a sector that the position table does not give him would miss the texts.
void CheckReached(uint16_t sector, const TellerList &reached)
{
#ifdef ZV_CHECKED
    int i = 0;
    for (int ch = NextInSector(0, sector); ch < nterms; ch = NextInSector(ch + 1, sector), ++i)
        if (i >= reached.count || reached.chans[i] != ch)
            FatalStop("ZV: CHANNEL %d IS IN SECTOR %u, THE POSITION TABLE SAYS NOT!", ch, unsigned{sector});
#else
    (void)sector;
    (void)reached;
#endif
}

}  // namespace

int PlayerChannel(uint16_t player)
{
    if (player != 0) {
        int ch = -1;
        return LivePlayer(player, &ch) ? ch : -1;
    }
    for (int ch = 0; ch < nterms; ch++) {
        UserGameBlock *block = BlockOf(ch);
        if (InGame[ch] && block && block->Player.GameID == player)
            return ch;
    }
    return -1;
}

int16_t IsPlayerInGame(uint16_t player) { return PlayerChannel(player) >= 0; }

int16_t UsingGame(uint16_t player)
{
    if (player == 0)
        DebugLog("> UsingGame called for player zero!  Look out!");
    int ch = PlayerChannel(player);
    if (ch < 0)
        return 0;
    othusn = ch;
    return 1;
}

void AppendBounded(char *buffer, const char *text, int size)
{
    size_t length = strlen(text);
    if (length + 1 >= static_cast<size_t>(size))
        return;
    size_t held = strlen(buffer);
    if (held + length + 1 < static_cast<size_t>(size))
        memcpy(buffer + held, text, length + 1);
    else
        memcpy(buffer, text, length + 1);
}

void SendToChannel(int chan, int16_t header)
{
    if (!IsChannel(chan))
        return;
    if (AtPrompt[chan]) {
        // The buffer goes out as it stands and stays for the next recipient.
        if (header)
            btuxmn(chan, HostMessageHeader);
        btuxmn(chan, prfbuf);
        if (!NoticePending[chan]) {
            btuinj(chan, StNotice);
            NoticePending[chan] = 1;
        }
        return;
    }
    UserGameBlock *block = BlockOf(chan);
    if (!block)
        return;
    if (header)
        AppendBounded(block->Pending, HostMessageHeader, PendingTextSize);
    AppendBounded(block->Pending, prfbuf, PendingTextSize);
}

void SetAtPrompt(int16_t on)
{
    AtPrompt[usrnum] = on;
    if (on == 1)
        FlushPending();
}

void FlushPending()
{
    UserGameBlock *block = BlockOf(usrnum);
    if (!block || block->Pending[0] == '\0')
        return;
    SendOutput(usrnum);
    AppendOutput(block->Pending);
    outprf(usrnum);
    block->Pending[0] = '\0';
}

void DeliverToPlayer(uint16_t player)
{
    int ch = PlayerChannel(player);
    if (ch >= 0) {
        SendToChannel(ch, 0);
        clrprf();
        return;
    }
    for (int c = 0; c < nterms; c++) {
        usrrec *user = usroff(c);
        if (ChannelStatus[c].GameID != player || !(ChannelStatus[c].Switches & StatusPageOnMessages) ||
            !user || (user->flags & UFL_NOPAGE))
            continue;
        snprintf(vdatmp, static_cast<size_t>(vdasiz), "%s", prfbuf);
        clrprf();
        AppendOutput(PagingHeader);
        AppendOutput(vdatmp);
        AppendOutput("\r");
        othusn = c;
        othusp = user;
        othuap = uacoff(c);
        injoth();
        break;
    }
    clrprf();
}

void RadioBroadcast(int radio)
{
    for (int ch = 0; ch < nterms; ch++) {
        UserGameBlock *block = BlockOf(ch);
        if (ch == usrnum || !InGame[ch] || !block)
            continue;
        bool tuned = block->Player.Radio1 == radio || block->Player.Radio2 == radio;
        if (tuned || (SCRATCH[ch].FlagsC & GodMode))
            SendToChannel(ch, 0);
    }
    clrprf();
}

void TellSector(uint16_t sector, int skip1, int skip2)
{
    TellerList reached;
    if (pUsers && ReachedThroughTable(sector, &reached)) {
        CheckReached(sector, reached);
        for (int i = 0; i < reached.count; ++i)
            if (reached.chans[i] != skip1 && reached.chans[i] != skip2)
                SendToChannel(reached.chans[i], 0);
    } else if (pUsers) {
        for (int ch = NextInSector(0, sector); ch < nterms; ch = NextInSector(ch + 1, sector))
            if (ch != skip1 && ch != skip2)
                SendToChannel(ch, 0);
    }
    clrprf();
}

void EndPlayerGame(uint16_t player)
{
    int ch = PlayerChannel(player);
    if (ch >= 0)
        ExitChannel(ch);
}

void FlagPlayerExit(uint16_t player)
{
    int ch = PlayerChannel(player);
    if (ch >= 0)
        EatStatus[ch] = 1;
}

void ExitChannel(int chan)
{
    acctrec *acct = uacoff(chan);
    btucmd(chan, acct && (acct->ansi & 1) ? "[" : "]");
    ScratchRecord &scratch = SCRATCH[chan];
    if (scratch.HelpFile) {
        fclose(scratch.HelpFile);
        scratch.HelpFile = nullptr;
    }
    UserGameBlock *block = BlockOf(chan);
    uint16_t player = block ? block->Player.GameID : 0;
    if (player != 0) {
        SavePlayer(&block->Player, 1);
        SaveShip(&block->Ship, 1);
    }
    DeleteMessages(player);

    InGame[chan] = 0;
    PortLock[chan] = 0;
    ContextActive[chan] = 0;
    AtPrompt[chan] = 0;
    // The locks and claims a hang-up would free: a dropped coroutine never gives them back.
    AsChannel(chan, [] {
        ReleaseClaims();
        ReleaseTavernLocks();
    });
    ReleaseNavLock(chan);
    if (RankingLock == chan) {
        RankingLock = NoChannel;
        SignalWaiters(RankingLockFreed);
    }
    btutrg(chan, 0);
    echonu(chan);

    // What the buffer holds belongs to the current channel: it goes there first. With no
    // channel current (timer code) it is kept and put back afterwards.
    std::string kept;
    if (IsChannel(usrnum)) {
        SendOutput(usrnum);
    } else {
        kept.assign(prfbuf, static_cast<size_t>(prfptr - prfbuf));
        clrprf();
    }
    if (block && block->Pending[0] != '\0') {
        AppendOutput(block->Pending);
        outprf(chan);
        block->Pending[0] = '\0';
    }
    OptionFile.Prf(59);
    outprf(chan);
    AppendOutput(kept.c_str());

    HSFreeStack(chan);
}

char *TimeLeftString()
{
    int32_t rate = usrptr ? usrptr->chgrate : 0;
    int32_t credits = usaptr ? usaptr->creds : 0;
    if (rate * 60 <= 0 || credits <= 0)
        return spr("00:00:00");
    int32_t hour = 60 * rate;
    const int hours = static_cast<int>(credits / hour), minutes = static_cast<int>((credits % hour) / rate),
              seconds = static_cast<int>((credits % rate) * 60 / rate);
    // Formatted here, the host's buffer holds it. Two digits each is what %02d makes of 0..99,
    // the time left of nearly every caller, and costs the prompt far less than formatting.
    char text[40];
    auto twoDigits = [](int v) { return v >= 0 && v <= 99; };
    if (twoDigits(hours) && twoDigits(minutes) && twoDigits(seconds)) {
        const int parts[] = {hours, minutes, seconds};
        for (int i = 0; i < 3; i++) {
            text[3 * i] = static_cast<char>('0' + parts[i] / 10);
            text[3 * i + 1] = static_cast<char>('0' + parts[i] % 10);
            text[3 * i + 2] = i < 2 ? ':' : '\0';
        }
    } else {
        FormatTo(text, sizeof text, "%02d:%02d:%02d", hours, minutes, seconds);
    }
    return spr("%s", text);
}
