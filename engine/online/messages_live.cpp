// messages_live.cpp - shows a message just stored to its recipient on line (module only).
#include "engine/access.h"
#include "engine/delivery.h"
#include "engine/messages.h"
#include "engine/msgfile.h"
#include "engine/output.h"
#include "engine/textfmt.h"

void ShowMessageAtOnce(const MessageRecord &m) {
    // What the current channel has waiting goes to it first, so that the buffer holds only the
    // message. Timers have no channel: there is nothing of theirs to send.
    if (IsChannel(usrnum)) SendOutput(usrnum);
    if (m.Sender == IdNoSender)
        TextOut.Printf("\r\x1b[1;37;44m>\x1b[0m %s\r", m.Text);
    else
        TextOut.Printf("\r\x1b[0;35mReceived from \x1b[1;36m%s \x1b[0;35mat \x1b[1;33m%s\x1b[0;35m S.D \x1b[1;33m%s\x1b[0;35m:\r\x1b[1;37;44m>\x1b[0m %s\r",
                       OwnerName(m.Sender), FormatTime12(static_cast<uint16_t>(m.Time)),
                       FormatDate(m.Date), m.Text);
    DeliverToPlayer(m.Recipient);
}
