// radio.cpp - the keys every menu of the game accepts: the two radios (' and `) and the host's
// global commands (-).
#include <cstring>

#include "engine/channel.h"
#include "engine/delivery.h"
#include "engine/online/mainmenu.h"
#include "engine/msgfile.h"
#include "engine/output.h"
#include "engine/prompts.h"
#include "engine/textfmt.h"
#include "host/huser.h"

// Tries a key against the two radio keys and the command key, returning 1 when it was used up here
// and 0 when the calling menu must still handle it. The radio path asks for one line, confirms it
// to the sender, then builds the listeners' text and hands over to RadioBroadcast. Sender and
// listeners get their texts through the same output buffer, so the order of sending matters.
int16_t GlobalKeys(uint8_t key) {
    const PlayerRecord &me = pUsers[usrnum]->Player;
    switch (key) {
    case '\'': SendRadioMessage(me.Radio1); return 1;
    case '`': SendRadioMessage(me.Radio2); return 1;
    case '-': GlobalCommandLoop(); return 1;
    default: return 0;
    }
}

// A radio of -1 is switched off, a positive one is a channel number, and 0 falls to the Federation
// Comm-Link.
void SendRadioMessage(int radio) {
    if (radio == -1) {
        TextOut.Printf("\x1b[1;36mYour sub-space radio is off!  Select \x1b[1;33mN\x1b[1;36m from the computer\r");
        TextOut.Printf("menu if you wish to turn it on again.\r");
        return;
    }
    if (radio > 0)
        TextOut.Printf("\x1b[1;36mSend radio message on channel \x1b[0;32m%d\x1b[1;36m.\r: ", radio);
    else
        TextOut.Printf("\x1b[1;36mSend radio message on Federation Comm-Link.\r: ");
    char text[RadioLineSize] = {};
    InputLine(text, sizeof text, 0);
    Trim(text);
    if (!text[0]) {
        TextOut.Printf("\x1b[1;5;31mTransmission aborted!\x1b[0m\r");
        return;
    }
    if (radio > 0)
        TextOut.Printf("\r\x1b[0;35mMessage sent on sub-space channel \x1b[1;36m%d\x1b[0;35m.\r", radio);
    else
        TextOut.Printf("\r\x1b[0;35mMessage sent on Federation Comm-Link.\r");
    // Empties the buffer of the sender's confirmation; otherwise it would go out together with the
    // text for the listeners.
    SendOutput(usrnum);
    const char *name = pUsers[usrnum]->Player.GameName;
    if (radio > 0)
        TextOut.Printf("\r\x1b[0;32mIncoming transmission from \x1b[1;36m%s\x1b[0;32m on channel \x1b[1;36m%d\x1b[0;32m:\r\x1b[1;33m%s\r",
                       name, radio, text);
    else
        TextOut.Printf("\r\x1b[0;32mIncoming transmission from \x1b[1;36m%s\x1b[0;32m on Federation Comm-Link:\r\x1b[1;33m%s\r",
                       name, text);
    RadioBroadcast(radio);
}
