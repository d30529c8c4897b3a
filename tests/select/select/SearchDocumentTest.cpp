// Selection by tag on stand-in documents: colours and sizes compared through the catalog records,
// tags in either letter case, and the errors without a document.
#include "SelectTestSupport.h"

#include "illustrator/Document.h"
#include "tools/select/GL2FSelForm.h"
#include "tools/select/GL2FSelFormWindow.h"

namespace {

using namespace edittest;
using namespace selecttest;

// Stones A and B with sizes and colours of their own; C has A's size and B's colour, D B's size
// and A's colour.
class SearchDocument : public SelectTest {
protected:
    void SetUp() override {
        SelectTest::SetUp();
        A = AddCatalogStone(2, 0x0000FF);
        B = AddCatalogStone(3, 0x00FF00);
        C = MixedStone(A, B);
        D = MixedStone(B, A);
    }
    // One unselected stone per tag, in this order.
    std::vector<std::shared_ptr<illustrator::TPageItem>> Stones(const std::vector<std::u16string>& tags) {
        std::vector<std::shared_ptr<illustrator::TPageItem>> out;
        for (size_t k = 0; k < tags.size(); ++k) out.push_back(Stone(10 + 5.0 * k, 30, 2, tags[k], false));
        return out;
    }
    static std::vector<bool> SelectedOf(const std::vector<std::shared_ptr<illustrator::TPageItem>>& items) {
        std::vector<bool> out;
        for (const auto& i : items) out.push_back(i->IsSelected());
        return out;
    }
    int32_t A = 0, B = 0, C = 0, D = 0;
};

TEST_F(SearchDocument, EachModeAgainstTheFirstSelectedStone) {
    struct Case {
        int32_t Mode;
        std::vector<bool> Expected; // of A, A custom colour, A custom size, B, C, D
    };
    const std::vector<Case> cases = {
        {SearchSameColor, {true, false, true, false, false, true}},
        {SearchSameSize, {true, true, false, false, true, false}},
        {SearchIdentical, {true, false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        Doc->DeselectAll();
        Stone(10, 10, 2, Tag(A)); // the reference, selected
        const auto items = Stones({Tag(A), Tag(A, 1), Tag(A, 2), Tag(B), Tag(C), Tag(D)});
        SearchStones(c.Mode);
        EXPECT_EQ(SelectedOf(items), c.Expected) << "mode " << c.Mode;
        for (const auto& i : items) Doc->Delete(*i);
    }
}

TEST_F(SearchDocument, AReferenceWithItsOwnColourSelectsNoneByColour) {
    Stone(10, 10, 2, Tag(A, 1));
    const auto items = Stones({Tag(A), Tag(A, 1), Tag(D)});
    SearchStones(SearchSameColor);
    EXPECT_EQ(SelectedOf(items), (std::vector<bool>{false, false, false}));
}

TEST_F(SearchDocument, TagsAreReadInEitherLetterCase) {
    ASSERT_EQ(Tag(C), u"GL-00C803");
    Stone(10, 10, 2, u"GL-00c803");
    const auto items = Stones({Tag(C), u"GL-00c803", Tag(C, 1)});
    SearchStones(SearchIdentical);
    EXPECT_EQ(SelectedOf(items), (std::vector<bool>{true, true, false}));
}

TEST_F(SearchDocument, AllStonesReachesIntoGroups) {
    auto inside = LooseStone(10, 10, 2, Tag(A));
    auto plain = LooseStone(20, 10, 2, u"Path");
    Group({inside, plain}, u"Row", false);
    SearchStones(SearchAllStones);
    EXPECT_TRUE(inside->IsSelected());
    EXPECT_FALSE(plain->IsSelected());
}

TEST_F(SearchDocument, WithoutADocumentOnlyAllStonesRunsAndFindsNothing) {
    CloseDocument();
    kesptest::ModalHelper modal;
    for (int k = 0; k < 4; ++k) modal.Then(ExpectMessage(u"Select objects!"));
    for (int32_t mode : {SearchSameColor, SearchSameSize, SearchIdentical, SearchStatistics}) SearchStones(mode);
    EXPECT_TRUE(modal.Finished());
    // The window runs, the walk finds no document and gives up without a word.
    bool message = false;
    {
        WhenOnTop any([](vcl::TForm* f) { return f->ClassName() == u"TDialogFm"; },
                      [&](QWidget* w) {
                          message = true;
                          kesptest::PressButton(w, "OK");
                      });
        SearchStones(SearchAllStones);
    }
    EXPECT_FALSE(message);
    EXPECT_EQ(GL2FSelFm, nullptr);
}

} // namespace
