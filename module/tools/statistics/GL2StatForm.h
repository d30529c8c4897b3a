// Statistics of the selected stones: counted by catalog stone, priced, and shown in the modal
// window TGL2StatFm with a surcharge, a labour price per stone and a fixed design price.
//
// The count and the prices are plain C++ (GL2StatFormCount.cpp); the window is in GL2StatForm.cpp.
#pragma once

#include "tools/edit/GL2FEditForm.h"

#include <cstdint>
#include <vector>

// One row of the statistics: a catalog stone, or ID 0 for every stone that is not a plain catalog
// stone (its tag lacks a catalog flag).
struct TListData {
    int32_t ID = 0;
    int32_t Count = 0;
    double Price = 0; // unit price; the user may change it for this calculation
};

// The last count, kept until the next one.
extern std::vector<int32_t>& StatStoneIds; // sorted ascending
extern std::vector<TListData>& StatRows;   // one per distinct ID, ascending
extern int32_t StatStoneCount;

// Counts the stones among the items of ShapeData by their tags and groups them into StatRows.
// A selected group is one item with the group's Name. Progress runs from 0 to 100.
void CountStatisticsStones(const TProgressProc& progress = {});
// The stones' cost with a surcharge in percent, and the total with the labour price per stone and
// the fixed design price.
double StatStonesCost(double markUpPercent);
double StatTotalPrice(double stonesCost, double laborPerStone, double designPrice);

// The count (show 0: with progress on the selection window, then the statistics window).
void StatisticsCount(int32_t show);

void GL2StatFormInitialization();
void GL2StatFormFinalization();
