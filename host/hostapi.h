/* hostapi.h - everything of the host's interface that the game module calls. */
#ifndef HOST_HOSTAPI_H
#define HOST_HOSTAPI_H

#include "host/hmodule.h"
#include "host/huser.h"
#include "host/hout.h"
#include "host/hinput.h"
#include "host/hmsg.h"
#include "host/hdfa.h"
#include "host/htime.h"
#include "host/hchan.h"
#include "host/hmail.h"

#endif
