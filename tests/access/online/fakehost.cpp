// fakehost.cpp - the host's channel and user state for the module's own tests; the offline
// library supplies the rest (fatal stop, alerts, dates, record manager, message files).
#include "tests/access/online/fakehost.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/messages.h"
#include "engine/online/module.h"
#include "host/hinput.h"
#include "host/hout.h"
#include "host/huser.h"

int32_t ModuleState = 0;
int16_t Aggressive = 0;
int nterms = 1;
int usrnum = -1;
int status = 0;
char *vdaptr = nullptr;
char input[INPSIZ];
int (*globs[MAXGLOBS])(void);
int nglobs = 0;
char *prfbuf = nullptr;
char *prfptr = nullptr;

namespace {
std::vector<usrrec> gUsers;
std::vector<acctrec> gAccounts;
std::vector<char *> gAreas;
int gDeclared = 0;
} // namespace

void FakeChannels(int count)
{
    nterms = count;
    gUsers.assign(static_cast<size_t>(count), usrrec{});
    gAccounts.assign(static_cast<size_t>(count), acctrec{});
    gAreas.assign(static_cast<size_t>(count), nullptr);
    if (!prfbuf) prfbuf = static_cast<char *>(std::calloc(PRFBUF_SIZE, 1));
    prfptr = prfbuf;
}

void FakeUser(int chan, int state, const char *userid)
{
    gUsers[static_cast<size_t>(chan)].state = state;
    stzcpy(gAccounts[static_cast<size_t>(chan)].userid, userid, sizeof gAccounts[0].userid);
}

void FakeOutput(const std::string &text)
{
    std::strcpy(prfbuf, text.c_str());
    prfptr = prfbuf + text.size();
}

void FakeReuseArea(int chan)
{
    if (char *area = vdaoff(chan)) std::memset(area, 0xEE, static_cast<size_t>(gDeclared));
}

extern "C" {

struct usrrec *usroff(int chan) { return chan >= 0 && chan < nterms ? &gUsers[static_cast<size_t>(chan)] : nullptr; }
struct acctrec *uacoff(int chan) { return chan >= 0 && chan < nterms ? &gAccounts[static_cast<size_t>(chan)] : nullptr; }

void dclvda(int size) { gDeclared = size; }

char *vdaoff(int chan)
{
    if (chan < 0 || chan >= nterms || gDeclared <= 0) return nullptr;
    char *&area = gAreas[static_cast<size_t>(chan)];
    if (!area) {
        area = static_cast<char *>(std::aligned_alloc(16, (static_cast<size_t>(gDeclared) + 15) / 16 * 16));
        std::memset(area, 0, static_cast<size_t>(gDeclared));
    }
    return area;
}

}  // extern "C"

// The module shows a stored message to a recipient on line; these tests have nobody on line.
void ShowMessageAtOnce(const MessageRecord &) {}
