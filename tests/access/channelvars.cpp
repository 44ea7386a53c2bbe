// channelvars.cpp - the host's channel variables of a program with one channel, current.
int nterms = 1;
int usrnum = 0;
