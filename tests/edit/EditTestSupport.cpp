/*
 * Gives the edit tool tests their fixture, drawn stones and ways to answer modal windows. The
 * fixture brings up the document first, then the design state and the tools' forms, then the
 * catalog, and takes them down in reverse. Tests draw stones in millimetres, which are converted
 * to points on the way in and back again when a centre is read. Tool calls block in modal loops,
 * so a watcher or message step has to be in place before the call that opens the window.
 */
#include "EditTestSupport.h"

#include "ToolFixtures.h"

#include "bridge/IllustratorTLB.h"
#include "catalog/GL2LibClass.h"
#include "illustrator/Document.h"
#include "tools/design-state/GL2Vars.h"
#include "tools/edit/GL2FEditForm.h"
#include "tools/statistics/GL2StatForm.h"
#include "ui/KespDialogs.h"
#include "vcl/Vcl.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace edittest {

void EditTest::SetUp() {
    DocumentTest::SetUp();
    GL2VarsInitialization();
    GL2FEditFormInitialization();
    GL2StatFormInitialization();
    tools::MakeTestCatalog();
}

void EditTest::TearDown() {
    tools::FreeTestCatalog();
    GL2StatFormFinalization();
    GL2FEditFormFinalization();
    GL2VarsFinalization();
    DocumentTest::TearDown();
}

int32_t EditTest::AddCatalogStone(double d, int32_t color, double price) {
    // IDs run 1, 2, 3 in the order of the calls and start again with each test, since each test
    // gets a new fixture object.
    return tools::AddCatalogStone(FNextID++, d, color, price);
}

std::shared_ptr<illustrator::TPageItem> EditTest::Stone(double x, double y, double d, const std::u16string& name,
                                                        bool selected) {
    // The radius in points: d = 2 gives the points in 1 mm. AddEllipse takes top and left, so y
    // gains r and x loses r to put the centre on (x, y).
    const double r = d / 2 / MMPerPoint;
    std::shared_ptr<illustrator::TPageItem> item =
        Doc->AddEllipse(Layer(), y / MMPerPoint + r, x / MMPerPoint - r, 2 * r, 2 * r, false, true);
    item->Name = name;
    if (selected) Doc->SetSelected(*item, true);
    return item;
}

std::u16string EditTest::Tag(int32_t stoneId, int32_t flags) {
    return StoneNameTag(stoneId, flags);
}

void EditTest::ChooseStones(const std::vector<int32_t>& stoneIDs) {
    tools::ChooseFilterStones(stoneIDs);
}

illustrator::TPathPoint At(double xmm, double ymm) {
    return illustrator::TPathPoint::Corner({xmm / MMPerPoint, ymm / MMPerPoint});
}

std::pair<double, double> EditTest::CentreMM(const illustrator::TPageItem& item) {
    const illustrator::TRectD box = illustrator::GeometricBounds(item);
    return {(box.Left + box.Right) / 2 * MMPerPoint, (box.Top + box.Bottom) / 2 * MMPerPoint};
}

kesptest::ModalHelper::Action ExpectMessage(const std::u16string& text) {
    return [text](QWidget* w) {
        vcl::TForm* form = kesptest::AsForm(w);
        ASSERT_NE(form, nullptr);
        bool found = false;
        for (int i = 0; i < form->ControlCount(); ++i)
            if (auto* label = dynamic_cast<vcl::TLabel*>(form->Controls(i))) found = found || label->Caption() == text;
        // A failed expectation does not end the step, so OK is still pressed and the dialog does
        // not keep the test waiting.
        EXPECT_TRUE(found) << "the message shows the expected text";
        kesptest::PressButton(w, "OK");
    };
}

WhenOnTop::WhenOnTop(std::function<bool(vcl::TForm*)> accept, std::function<void(QWidget*)> action, int timeoutMs)
    : FTimer(std::make_unique<QTimer>()) {
    FTimer->setInterval(10);
    auto waited = std::make_shared<int>(0);
    QObject::connect(FTimer.get(), &QTimer::timeout, [this, accept, action, timeoutMs, waited] {
        QWidget* top = kesptest::TopModal();
        vcl::TForm* form = top ? kesptest::AsForm(top) : nullptr;
        if (form && accept(form)) {
            // Stopped before the action runs, so an event loop started inside the action cannot
            // set it off a second time.
            FTimer->stop();
            FDone = true;
            action(top);
            return;
        }
        // Counts ticks of 10 ms, not clock time: with 5000 the failure comes on tick 501.
        if ((*waited += 10) > timeoutMs) {
            FTimer->stop();
            ADD_FAILURE() << "the expected window did not come";
            if (form) form->SetModalResult(2);
        }
    });
    FTimer->start();
}

WhenOnTop::~WhenOnTop() = default;

} // namespace edittest
