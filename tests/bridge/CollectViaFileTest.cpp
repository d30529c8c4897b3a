// The collector's second mode on the stand-in: the selection copied into a scratch document, saved
// as "c:\kesp\temp\temp.ai", closed, and read back; ReadAIFile's message for a missing file.
#include "BridgeTestSupport.h"

#include "bridge/CollectorForm.h"
#include "bridge/CollectorFormWindow.h"
#include "common/ModalHelper.h"
#include "common/TestRoot.h"

#include <QTimer>

#include <filesystem>

namespace {

using namespace bridgetest;
using illustrator::TItemKind;
using illustrator::TPageItem;
using illustrator::TPathPoint;

class CollectViaFileTest : public DocumentTest {
protected:
    void Collect(bool quiet = false) {
        // Nodes and lengths are both switched off here, yet the tests find nodes: in this mode
        // they come from the file that is read back, not from the automation walk those switches
        // govern.
        SetCollectorOptions(quiet, false, false, false, false);
        RunCollector(2);
    }
};

TEST_F(CollectViaFileTest, TheSelectionByWayOfAnIllustrator8File) {
    AddPath({TPathPoint::Corner({100, 200}), TPathPoint::Corner({300, 400})}, false);
    AddPath({TPathPoint::Corner({0, 0}), TPathPoint::Corner({9, 9})}, false, false);
    auto group = std::make_shared<TPageItem>(TItemKind::Group);
    group->AddMember(TPageItem::NewPath({TPathPoint::Corner({0, 0}), TPathPoint::Corner({5, 5})}, false));
    group->AddMember(TPageItem::NewPath(illustrator::RectangleOutline(100, 100, 50, 20, false), true));
    AddItem(group);
    const auto original = App->ActiveDocument();
    std::vector<int32_t> bar;
    QTimer watch;
    // An interval of zero fires on each pass of the event loop, so the bar is sampled whenever the
    // job lets messages through. The window exists only during the run, hence the test of
    // CollectorFm before it is used.
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (CollectorFm) bar.push_back(CollectorFm->ProgressBar1->Position());
    });
    watch.start();
    Collect();

    ASSERT_EQ(ShapeData.count, 2) << "the unselected path stays out";
    EXPECT_EQ(ShapeData.Shape[0].SbpCount, 1);
    EXPECT_EQ(ShapeData.Shape[1].SbpCount, 2);
    const TSbpData& s = ShapeData.Shape[0].Sbp[0];
    ASSERT_EQ(s.BezierCount, 2);
    // 100 pt arrives as 35.2777, cut to four decimals by the file reader; mode 1 would give the
    // unshortened product.
    EXPECT_EQ(s.Bezier[0].x, 35.2777);
    EXPECT_TRUE(ShapeData.Shape[1].Sbp[1].Closed);
    EXPECT_EQ(ShapeData.NotCurves, 0);

    EXPECT_EQ(App->Documents().size(), 1u) << "the scratch document is closed";
    EXPECT_EQ(App->ActiveDocument(), original);
    EXPECT_TRUE(std::filesystem::exists(kesptest::CaseRoot() + "/temp/temp.ai"));
    ASSERT_FALSE(bar.empty());
    EXPECT_GT(*std::max_element(bar.begin(), bar.end()), 0);
    EXPECT_LE(*std::max_element(bar.begin(), bar.end()), 70);
}

TEST_F(CollectViaFileTest, TheBarIsBackAtZeroWhenTheFileIsRead) {
    kesptest::WriteNativeFile(kesptest::CaseRoot() + "/read.ai", "%!PS-Adobe-3.0\n0 0 m\n1 1 l\nS\n");
    TCollectorFm window(nullptr);
    // ReadAIFile is called without RunCollector, so the test supplies the window whose bar is
    // moved. The pointer has to be cleared again before the local window is destroyed, or it would
    // be left dangling.
    CollectorFm = &window;
    std::vector<int32_t> bar;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] { bar.push_back(window.ProgressBar1->Position()); });
    watch.start();
    ReadAIFile(u"c:\\kesp\\read.ai");
    CollectorFm = nullptr;
    EXPECT_EQ(ShapeData.count, 1);
    ASSERT_FALSE(bar.empty());
    // The last sample is 70 although the bar stands at 0 afterwards: the reset comes after the
    // last pass of the event loop, so the watcher does not see it.
    EXPECT_EQ(bar.back(), 70) << "the bar reached the end of the file's 70 during the read";
    EXPECT_EQ(window.ProgressBar1->Position(), 0);
}

TEST_F(CollectViaFileTest, NothingSelected) {
    // A leftover item is planted so that the run has something to clear. The first run is quiet,
    // because no helper is armed yet to answer a message box; the second needs its helper set up
    // beforehand, since Collect does not return until the box is closed.
    ShapeData.count = 1;
    ShapeData.Shape.resize(1);
    Collect(true);
    EXPECT_EQ(ShapeData.count, 0);
    EXPECT_TRUE(ShapeData.Shape.empty());

    kesptest::ModalHelper modal;
    modal.Then([&](QWidget* w) { kesptest::PressButton(w, "OK"); });
    Collect();
    EXPECT_TRUE(modal.Finished());
    EXPECT_EQ(App->Documents().size(), 1u) << "no scratch document made";
}

TEST_F(CollectViaFileTest, AFailingSaveLeavesNoScratchDocumentOpen) {
    AddPath({TPathPoint::Corner({100, 200}), TPathPoint::Corner({300, 400})}, false);
    // "temp" is a file, so nothing can be saved below it
    kesptest::WriteNativeFile(kesptest::CaseRoot() + "/temp", "x");
    // The save fails after the scratch document has been made, so the single document counted
    // below shows that it is closed on the failing path too.
    Collect();
    EXPECT_EQ(ShapeData.count, 0);
    EXPECT_EQ(App->Documents().size(), 1u);
}

TEST_F(CollectViaFileTest, AMissingFileShowsThePlainMessageBox) {
    QString text;
    kesptest::ModalHelper modal;
    modal.Then([&](QWidget* w) {
        EXPECT_EQ(kesptest::AsForm(w), nullptr) << "the platform's box, not a form of the module";
        // The text has to be taken before OK is pressed, while the box still exists.
        text = kesptest::DialogText(w);
        kesptest::PressButton(w, "OK");
    });
    ReadAIFile(u"c:\\kesp\\temp\\none.ai");
    EXPECT_TRUE(modal.Finished());
    EXPECT_EQ(text, QString::fromUtf8("Ошибка открытия файла"));
    EXPECT_EQ(ShapeData.count, 0);
}

} // namespace
