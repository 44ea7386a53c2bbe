// portmenu.h - the port menu of the player's sector and the StarDock menu behind it.
#pragma once

// Main prompt P: one command at the sector's port (attack, negotiate, rob, dock, trade) under
// the channel's port claim, released when the menu ends.
void PortMenu();
// Port menu S at the StarDock's port: landing (one turn), then the StarDock's places until the
// player blasts off. The port claim is free while he is on the StarDock.
void StarDockMenu();
