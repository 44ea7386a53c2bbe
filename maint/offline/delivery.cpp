// delivery.cpp - the frame's delivery to other channels in its offline form: nobody is in the
// game, so no text reaches another player and no game is ended.
#include "engine/delivery.h"

void TellSector(uint16_t, int, int) {}
void DeliverToPlayer(uint16_t) {}
void EndPlayerGame(uint16_t) {}
void FlagPlayerExit(uint16_t) {}
