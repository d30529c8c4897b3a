// Selection of stone objects by what their tags say: every stone, or the stones that share the
// catalog colour, the catalog size or everything with a reference stone. The search runs in the
// modal progress window TGL2FSelFm, which also runs the statistics count (GL2StatForm.h).
//
// The reference and the matching rule are plain C++ (GL2FSelFormMatch.cpp); the window and the
// entry are in GL2FSelForm.cpp.
#pragma once

#include "rtl/System.h"

#include <cstdint>

// SearchMode values.
constexpr int32_t SearchStatistics = -1;
constexpr int32_t SearchSameColor = 0;
constexpr int32_t SearchSameSize = 1;
constexpr int32_t SearchIdentical = 2;
constexpr int32_t SearchAllStones = 3;

// What the first selected stone says, for the modes that compare with it.
struct TSearchReference {
    int32_t ID = -1;
    int32_t Flags = -1;
    bool Size = false;  // its tag says the catalog size
    bool Color = false; // its tag says the catalog colour
    int32_t SizesID = 0, ColorsID = 0;
};

// A well-formed tag of a stone the catalog holds; false for anything else.
bool ReadSearchReference(const rtl::UnicodeString& name, TSearchReference& ref);
// Whether the search in `mode` selects an object of that Name. Colours and sizes compare through
// the catalog records, and only between stones whose tags say the catalog colour (size).
bool SearchMatches(int32_t mode, const TSearchReference& ref, const rtl::UnicodeString& name);

extern int32_t SearchMode;

// Selects stone objects of the active document (mode 0 to 3) or counts the selected stones and
// opens the statistics window (-1). Modes other than 3 need a selection ("Select objects!").
void SearchStones(int32_t mode);

void GL2FSelFormInitialization();
void GL2FSelFormFinalization();
