// Shared set-up of the tests of the selection tools and the statistics window: the edit tools'
// document and catalog (edittest::EditTest), stones that share a size or a colour record, groups,
// and the statistics window reached on its modal path.
#pragma once

#include "EditTestSupport.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TGL2StatFm;

namespace selecttest {

class SelectTest : public edittest::EditTest {
protected:
    // A catalog stone with the size record of stone `sizeOf` and the colour record of `colorOf`.
    int32_t MixedStone(int32_t sizeOf, int32_t colorOf, double price = 0);
    // A round stone (not on a layer) for a group: centre (x, y) mm, diameter d mm.
    static std::shared_ptr<illustrator::TPageItem> LooseStone(double x, double y, double d, const std::u16string& name);
    // A group of the given members on the current layer, named `name`, selected unless told otherwise.
    std::shared_ptr<illustrator::TPageItem> Group(const std::vector<std::shared_ptr<illustrator::TPageItem>>& members,
                                                  const std::u16string& name, bool selected = true);
    void CloseDocument();
    // Runs the statistics command (SearchStones(-1)) and acts on its window once it is on top; the
    // action closes it. False when the window never came.
    bool WithStatistics(const std::function<void(TGL2StatFm& form, QWidget* window)>& action);

private:
    int32_t FNextMixed = 200;
};

// The texts of a report row: its caption and sub-items joined by "|".
std::u16string RowText(TGL2StatFm& form, int32_t row);

} // namespace selecttest
