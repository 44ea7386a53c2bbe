// courseplot.h - the ship's computer's course plot: the shortest path between two sectors,
// avoiding the player's avoided sectors, shown hop by hop and kept for the autopilot.
#pragma once

#include <cstdint>

// destination 0 asks for both ends (terse mode asks "FM >" and "  TO >"); otherwise the course
// runs from the player's sector to the destination.
void PlotCourse(uint16_t destination);
