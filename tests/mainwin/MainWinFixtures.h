// Shared set-up of the main window's tests: the module loaded as the host loads it (every unit's
// initialisation) over a small factory catalog, a second series added in code, and helpers that
// open, close and inspect the window.
#pragma once

#include "catalog/GL2LibClass.h"
#include "tools/main-window/GL2MainForm.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mainwintest {

// Series 2 "Second": sizes 10 "Big" (3 mm) and 11 "Small" (2 mm), colours 20 "Red" (picture file
// red.jpg in the picture folder) and 21 "Blue"; stones 101 Red Big, 102 Red Small, 103 Blue Big,
// 104 Blue Small, and 105 Blue Big hidden from the catalog. Series 3 "Empty" has no sizes or colours
// and one stone (106) of series 3.
constexpr int32_t RedBig = 101, RedSmall = 102, BlueBig = 103, BlueSmall = 104, HiddenStone = 105;

class MainWinTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // ShowMainWindow; fails the test when no window opened.
    TGL2MainFm* Open();
    // Closes the window as its close box does.
    void CloseWindow();
    // Selects the series by its text and runs the series change, as a user's pick does.
    void PickSeries(const std::u16string& name);
    // Selects exactly these rows of a list.
    static void SelectRows(vcl::TListView* list, const std::vector<int32_t>& rows);
    // The stone IDs of a list's rows, in row order.
    static std::vector<int32_t> RowIDs(vcl::TListView* list);
};

// Adds series 2 and 3 to StonesLib and sorts it.
void AddSecondSeries();
// Writes a file below the case's kesp root ("ini/Glintor/Conf.ini").
void WriteKespFile(const std::string& relative, const std::string& bytes);
std::string ReadKespFile(const std::string& relative);
bool KespPathExists(const std::string& relative);
// A key of Conf.ini as text ("" when missing).
std::u16string ConfValue(const std::u16string& section, const std::u16string& key);
// Favorite.cat holding these IDs.
std::string FavoriteBytes(const std::vector<int32_t>& ids);
void Settle();

} // namespace mainwintest

namespace mainwintest {
// The captions of a form's labels, joined by line breaks (the text of a message dialog).
std::u16string LabelTexts(QWidget* modal);
} // namespace mainwintest
