/*
 * Builds catalog stones, artwork and groups for the selection tests and drives the statistics
 * window. Catalog helpers work on StonesLib, while artwork reaches the document only through
 * AddItem.
 */
#include "SelectTestSupport.h"

#include "bridge/IllustratorTLB.h"
#include "catalog/GL2LibClass.h"
#include "illustrator/Document.h"
#include "tools/select/GL2FSelForm.h"
#include "tools/statistics/GL2StatFormWindow.h"

#include <gtest/gtest.h>

namespace selecttest {

// Both source stones must already be in the catalog. Sharing their record IDs is what makes sizes
// or colours compare equal. The first ID, 200, is C8 in the tag GL-00C803.
int32_t SelectTest::MixedStone(int32_t sizeOf, int32_t colorOf, double price) {
    TOneStone stone;
    stone.ID = FNextMixed++;
    stone.SeriesID = 1;
    stone.SizesID = StonesLib->GetStonebyID(sizeOf).SizesID;
    stone.ColorsID = StonesLib->GetStonebyID(colorOf).ColorsID;
    stone.Price = price;
    StonesLib->AddStone(stone);
    StonesLib->SortCatalog();
    return stone.ID;
}

std::shared_ptr<illustrator::TPageItem> SelectTest::LooseStone(double x, double y, double d,
                                                               const std::u16string& name) {
    // Millimetres become points, and y grows upwards: centre (10, 10) with diameter 2 gives top 11
    // and left 9 in millimetres.
    const double r = d / 2 / MMPerPoint;
    auto item = illustrator::TPageItem::NewPath(
        illustrator::EllipseOutline(y / MMPerPoint + r, x / MMPerPoint - r, 2 * r, 2 * r, false, true), true);
    item->Name = name;
    return item;
}

std::shared_ptr<illustrator::TPageItem> SelectTest::Group(
    const std::vector<std::shared_ptr<illustrator::TPageItem>>& members, const std::u16string& name, bool selected) {
    auto group = std::make_shared<illustrator::TPageItem>(illustrator::TItemKind::Group);
    group->Name = name;
    for (const auto& m : members) group->AddMember(m);
    return AddItem(group, selected);
}

void SelectTest::CloseDocument() {
    App->Close(*Doc, illustrator::scDoNotSaveChanges);
    Doc.reset();
}

// The watcher must exist before SearchStones, which returns only after the action has closed the
// modal window.
bool SelectTest::WithStatistics(const std::function<void(TGL2StatFm&, QWidget*)>& action) {
    edittest::WhenOnTop window(edittest::IsA<TGL2StatFm>(), [&](QWidget* w) {
        auto* form = dynamic_cast<TGL2StatFm*>(kesptest::AsForm(w));
        action(*form, w);
    });
    SearchStones(SearchStatistics);
    return window.Done();
}

// Caption "1" with sub-items "a" and "b" gives "1|a|b".
std::u16string RowText(TGL2StatFm& form, int32_t row) {
    const vcl::TListItem* item = form.ListView1->Items()->Item(row);
    std::u16string text = item->Caption;
    for (int32_t k = 0; k < item->SubItems.Count(); ++k) text += u"|" + item->SubItems[k];
    return text;
}

} // namespace selecttest
