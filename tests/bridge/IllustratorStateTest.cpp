// The state probe against the stand-in: no application, no document, empty and non-empty
// selections, the 16-bit count, and the application object kept once created.
#include "BridgeTestSupport.h"

#include "bridge/IllustratorTLB.h"
#include "common/UnitGlobalProbe.h"
#include "ole/OleDispatch.h"

#include <bit>

namespace {

using namespace bridgetest;
using illustrator::TPathPoint;

// The bit patterns are compared because the two values are neighbouring doubles: the constant is
// one unit in the last place above 25.4 / 72. The volatile operands make the division happen at
// run time.
TEST(MMPerPointTest, IsTheStoredConstantNotTheDivision) {
    EXPECT_EQ(std::bit_cast<uint64_t>(MMPerPoint), 0x3FD693E93E93E93Full);
    volatile double inch = 25.4, points = 72;
    EXPECT_EQ(std::bit_cast<uint64_t>(MMPerPoint) - std::bit_cast<uint64_t>(inch / points), 1u);
}

TEST(ClassIdTest, AreTheApplicationsOwn) {
    EXPECT_EQ(CLASS_Application, illustrator::CLASS_Application);
    EXPECT_EQ(CLASS_RGBColor, illustrator::CLASS_RGBColor);
    EXPECT_EQ(CLASS_IllustratorSaveOptions, illustrator::CLASS_IllustratorSaveOptions);
    EXPECT_EQ(ole::GUIDToString(CLASS_Application), u"{63755935-C25A-42DF-87A1-51F144A0C216}");
}

using StateTest = ModuleTest;

void ExpectState(const TIllustratorState& s, bool app, bool document, bool selection, uint16_t count) {
    EXPECT_EQ(s.AppOk, app);
    EXPECT_EQ(s.HasDocument, document);
    EXPECT_EQ(s.HasSelection, selection);
    EXPECT_EQ(s.SelectionCount, count);
}

// A failed creation must leave IllustratorApp empty, since that is what lets the next probe
// succeed once the server is registered.
TEST_F(StateTest, WithoutAnApplicationEverythingIsFalseAndTheNextProbeTriesAgain) {
    ExpectState(IllustratorState(), false, false, false, 0);
    EXPECT_TRUE(IllustratorApp.IsEmpty());

    auto app = std::make_shared<illustrator::TApplication>();
    illustrator::TAutomationServer server(app);
    ExpectState(IllustratorState(), true, false, false, 0);
    EXPECT_TRUE(IllustratorApp.IsObject());
}

TEST_F(StateTest, TheApplicationObjectIsKeptOnceCreatedAndReleasedAtUnload) {
    auto app = std::make_shared<illustrator::TApplication>();
    auto server = std::make_unique<illustrator::TAutomationServer>(app);
    ASSERT_TRUE(IllustratorState().AppOk);
    std::weak_ptr<ole::IDispatchObject> object = IllustratorApp.Object();
    app->NewDocument(1, 100, 100);

    server.reset(); // the class goes away; the object made before stays usable
    ExpectState(IllustratorState(), true, true, false, 0);
    EXPECT_EQ(IllustratorApp.ObjectPtr(), object.lock().get());

    IllustratorTLBFinalization();
    EXPECT_TRUE(kesptest::HoldsNoValue(IllustratorApp));
    EXPECT_TRUE(object.expired());
    SCOPED_TRACE("the flag went with the object");
    ExpectState(IllustratorState(), false, false, false, 0);
}

// Items 0 and 2 of the three are selected, giving a count of 2. Closing the document clears both
// document and selection but leaves AppOk true.
TEST_F(StateTest, DocumentAndSelection) {
    auto app = std::make_shared<illustrator::TApplication>();
    illustrator::TAutomationServer server(app);
    ExpectState(IllustratorState(), true, false, false, 0);

    auto doc = app->NewDocument(1, 100, 100);
    ExpectState(IllustratorState(), true, true, false, 0);

    for (int i = 0; i < 3; ++i) {
        auto path = illustrator::TPageItem::NewPath(
            {TPathPoint::Corner({0, 0}), TPathPoint::Corner({10, double(i)})}, false);
        doc->CurrentLayer()->AddItem(path);
        if (i != 1) doc->SetSelected(*path, true);
    }
    ExpectState(IllustratorState(), true, true, true, 2);

    app->Close(*doc, illustrator::scDoNotSaveChanges);
    SCOPED_TRACE("no document is open any more");
    ExpectState(IllustratorState(), true, false, false, 0);
}

// The count is kept in 16 bits, so 65536 becomes 0, and the selection flag follows the truncated
// count. One more selected item makes 65537, which reads as 1 with the flag set.
TEST_F(StateTest, ASelectionOf65536ItemsCountsAsNone) {
    auto app = std::make_shared<illustrator::TApplication>();
    illustrator::TAutomationServer server(app);
    auto doc = app->NewDocument(1, 100, 100);
    for (int i = 0; i < 65537; ++i) {
        auto path = illustrator::TPageItem::NewPath({TPathPoint::Corner({0, 0})}, false);
        doc->CurrentLayer()->AddItem(path);
        // Set directly on each item, with a single Changed() after the loop to announce the whole
        // selection. The last of the 65537 items stays unselected for the second half.
        path->Selected = i < 65536;
    }
    doc->Changed();
    ExpectState(IllustratorState(), true, true, false, 0);
    doc->CurrentLayer()->Items().back()->Selected = true;
    doc->Changed();
    ExpectState(IllustratorState(), true, true, true, 1);
}

} // namespace
