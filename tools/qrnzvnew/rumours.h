// rumours.h - the old trader's rumours: the authored source, its rules, and the records of
// QRNZVGRM.DAT.
//
// Source format: '#' lines and blank lines between rumours are ignored. A rumour is a header line
//     @ SUBJECT | price | weight | class
// followed by exactly two lines of text (a line holding only "." is an empty line).
#pragma once

#include <string>
#include <vector>

#include "engine/records.h"

// Reads a source; false with "file:line: reason" in *err.
bool ParseRumourSource(const std::string &path, std::vector<RumourRecord> *out, std::string *err);
bool ParseRumourText(const std::string &text, const std::string &label, std::vector<RumourRecord> *out,
                     std::string *err);

// Everything a set of rumours breaks, one text per fault (empty when they are fine).
std::vector<std::string> RumourFaults(const std::vector<RumourRecord> &rumours);

// The subjects that open the old trader's follow-up deals.
extern const char *const DealSubjects[8];

// True when `subject` is caught by one of the conversation's keyword lists (farewell, girls,
// greeting, thanks, rude), which are tested before the rumours: such a subject can never be sold.
bool SubjectShadowedByKeywords(const std::string &subject);
