// fatal.h - the fatal stop of the test programs that link the host's libraries without a host or
// the offline library (the record store's and the option files' tests): catastro() prints its
// text and a line end on standard error and ends the process with this status.
#pragma once

constexpr int kFatalStubStatus = 3;
