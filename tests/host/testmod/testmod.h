// testmod.h - a tiny game module that exercises the host boundary, and what in-process tests read of it.
#ifndef TESTS_HOST_TESTMOD_H
#define TESTS_HOST_TESTMOD_H

extern "C" {
void _init__qrnzv(void);
const char *testmod_log(int chan);   // statuses and events the module saw on chan, "," separated
void testmod_clear_log(int chan);
int testmod_ticks(void);             // runs of the 5-second timer
int testmod_logon_class(int chan);   // the class word the logon routine saw
void testmod_set_safe(int on);       // P and C (the overrun and the fatal stop) do nothing
}

#endif
