// The window with a drawing: opening it, selecting by click and rubber band, and running the
// plug-in's commands from the menus.
#include "HostTestSupport.h"

#include "HubroEvents.h"

#include <QLabel>
#include <QSpinBox>
#include <QStatusBar>

namespace {

using namespace hosttest;

// Returns the first match in the order of AllItems, or null when no item has the name. Tests that
// dereference the result at once rely on the name being in the sample drawing.
std::shared_ptr<illustrator::TPageItem> Named(const illustrator::TDocument& doc, const char16_t* name) {
    for (const auto& item : doc.AllItems())
        if (item->Name == name) return item;
    return nullptr;
}

// Looks only at items directly on a layer, so a selected item nested deeper is not reported. The
// names come in layer and item order, not in the order of selection, and the expected lists below
// depend on that.
std::vector<std::u16string> SelectedNames(const illustrator::TDocument& doc) {
    std::vector<std::u16string> names;
    for (const auto& layer : doc.Layers())
        for (const auto& item : layer->Items())
            if (item->IsSelected()) names.push_back(item->Name);
    return names;
}

// Takes the centre of the item's bounding box in drawing coordinates and maps it to canvas
// coordinates, ready for Mouse. The point need not lie on the item: for the ring it falls in the
// hole.
QPointF CentreOf(const kesphost::TCanvas& canvas, const illustrator::TPageItem& item) {
    return canvas.ToWidget(illustrator::GeometricBounds(item).Centre());
}

using HostWindowTest = HostTest;

TEST_F(HostWindowTest, OpensADrawingAndDrawsItsPaths) {
    ASSERT_TRUE(window->OpenFile(Sample(), true));
    auto doc = app->ActiveDocument();
    ASSERT_NE(doc, nullptr);
    for (const char16_t* name : {u"Frame", u"Heart", u"Star", u"Ring", u"Wave"})
        EXPECT_NE(Named(*doc, name), nullptr) << rtl::ToUtf8(name);
    // The title carries the bare file name, although Sample() gives a path with folders.
    EXPECT_EQ(window->windowTitle(), "motif.svg - kesp-host");
    // The heart is filled with its own pink where it is drawn.
    const QImage picture = window->Canvas()->grab().toImage();
    const QPointF centre = CentreOf(*window->Canvas(), *Named(*doc, u"Heart"));
    // The centre is in widget units and the picture in image pixels, so the two agree only at a
    // device pixel ratio of 1.
    const QColor pixel = picture.pixelColor(centre.toPoint());
    // The comparison has no tolerance: blending or an overlay at this one pixel would fail it.
    EXPECT_EQ(pixel, QColor(0xe8, 0x4a, 0x6f)) << pixel.name().toStdString();
}

TEST_F(HostWindowTest, AMissingDrawingOpensNothing) {
    EXPECT_FALSE(window->OpenFile(kesptest::CaseRoot() + "/absent.svg", true));
    // The fixture builds a new application for each test, so null here means the failed open left
    // no document behind.
    EXPECT_EQ(app->ActiveDocument(), nullptr);
}

TEST_F(HostWindowTest, ClickSelectsTheItemUnderThePointerAndShiftAddsOrRemoves) {
    ASSERT_TRUE(window->OpenFile(Sample(), true));
    auto doc = app->ActiveDocument();
    kesphost::TCanvas* canvas = window->Canvas();
    const QPointF heart = CentreOf(*canvas, *Named(*doc, u"Heart"));
    const QPointF star = CentreOf(*canvas, *Named(*doc, u"Star"));

    Mouse(canvas, QEvent::MouseButtonPress, heart, Qt::LeftButton);
    // A Qt mouse event gives the buttons still held after it happened, hence none on release,
    // while Mouse passes the left button as the one that changed.
    Mouse(canvas, QEvent::MouseButtonRelease, heart, Qt::NoButton);
    EXPECT_EQ(SelectedNames(*doc), std::vector<std::u16string>{u"Heart"});

    Mouse(canvas, QEvent::MouseButtonPress, star, Qt::LeftButton, Qt::ShiftModifier);
    Mouse(canvas, QEvent::MouseButtonRelease, star, Qt::NoButton, Qt::ShiftModifier);
    EXPECT_EQ(SelectedNames(*doc), (std::vector<std::u16string>{u"Heart", u"Star"}));

    // The same gesture that added the star now removes the heart, because the heart is already
    // selected.
    Mouse(canvas, QEvent::MouseButtonPress, heart, Qt::LeftButton, Qt::ShiftModifier);
    Mouse(canvas, QEvent::MouseButtonRelease, heart, Qt::NoButton, Qt::ShiftModifier);
    EXPECT_EQ(SelectedNames(*doc), std::vector<std::u16string>{u"Star"});

    // The empty middle of the ring is not the ring; a click there clears the selection.
    const QPointF ring = CentreOf(*canvas, *Named(*doc, u"Ring"));
    // The star is still selected at this point, so the empty result below shows that the plain
    // click cleared it.
    Mouse(canvas, QEvent::MouseButtonPress, ring, Qt::LeftButton);
    Mouse(canvas, QEvent::MouseButtonRelease, ring, Qt::NoButton);
    EXPECT_TRUE(SelectedNames(*doc).empty());
    EXPECT_EQ(window->statusBar()->findChild<QLabel*>()->text(), "5 objects, 0 selected");
}

TEST_F(HostWindowTest, ARubberBandSelectsWhatItMeets) {
    ASSERT_TRUE(window->OpenFile(Sample(), true));
    auto doc = app->ActiveDocument();
    kesphost::TCanvas* canvas = window->Canvas();
    // From above left of the star to the middle of the ring: the band meets the frame's box too.
    const illustrator::TRectD star = illustrator::GeometricBounds(*Named(*doc, u"Star"));
    // Drawing coordinates grow upwards, so adding 10 to Top moves above the star, and taking 10
    // from Left moves to its left.
    const QPointF from = canvas->ToWidget({star.Left - 10, star.Top + 10});
    const QPointF to = CentreOf(*canvas, *Named(*doc, u"Ring"));
    Mouse(canvas, QEvent::MouseButtonPress, from, Qt::LeftButton);
    // A halfway move with the button held makes this a drag in steps rather than a jump from press
    // to release.
    Mouse(canvas, QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
    Mouse(canvas, QEvent::MouseMove, to, Qt::LeftButton);
    Mouse(canvas, QEvent::MouseButtonRelease, to, Qt::NoButton);
    // The frame comes first because of its place in the drawing, though the band starts beside the
    // star. The heart and the wave must stay out.
    EXPECT_EQ(SelectedNames(*doc), (std::vector<std::u16string>{u"Frame", u"Star", u"Ring"}));
}

TEST_F(HostWindowTest, TheKespMenuRunsTheModuleCommand) {
    // The module is copied into the case folder before Start loads and starts the plug-in. Start
    // also rebuilds the menus, which FindAction searches below.
    InstallModule(PLUGIN_TEST_MODULE);
    Start();
    ASSERT_TRUE(window->OpenFile(Sample(), true));
    auto doc = app->ActiveDocument();
    kesphost::TCanvas* canvas = window->Canvas();
    const QPointF heart = CentreOf(*canvas, *Named(*doc, u"Heart"));
    Mouse(canvas, QEvent::MouseButtonPress, heart, Qt::LeftButton);
    Mouse(canvas, QEvent::MouseButtonRelease, heart, Qt::NoButton);

    QAction* glintor = window->FindAction({"Effect", "Kesp", "Glintor"});
    ASSERT_NE(glintor, nullptr);
    EXPECT_TRUE(glintor->isEnabled());
    glintor->trigger();
    // The whole log is compared, so a second load or a second run of the command would fail as
    // well.
    EXPECT_EQ(ModuleLog(), (std::vector<std::string>{"KespAICS6_Glintor.dll load",
                                                     "KespAICS6_Glintor.dll Kesp_Glintor 19 -1"}));
    // Running the command must leave the selection as the click made it.
    EXPECT_EQ(SelectedNames(*doc), std::vector<std::u16string>{u"Heart"});
    ASSERT_NE(window->FindAction({"Help", "About Kesp Plug-ins", "Kesp..."}), nullptr);
}

TEST_F(HostWindowTest, TheFilterPanelGivesTheParametersAndTheFilterDraws) {
    Start();
    ASSERT_TRUE(window->OpenFile(Sample(), true));
    auto doc = app->ActiveDocument();
    const std::size_t before = doc->AllItems().size();
    // The leading spaces belong to the menu texts being looked up.
    QAction* filter = window->FindAction({"Filter", " SDK", " Hubro..."});
    ASSERT_NE(filter, nullptr);
    filter->trigger();
    kesphost::TFilterPanel* panel = window->FilterPanel();
    // The panel opens and gets the plug-in's ranges once it said it is ready.
    ASSERT_TRUE(ProcessUntil([&] { return panel->isVisible() && panel->Corners()->maximum() == 100; }));
    EXPECT_EQ(panel->Corners()->value(), 7);
    EXPECT_EQ(panel->Corners()->minimum(), 1);
    EXPECT_EQ(panel->Size()->value(), 72);
    EXPECT_EQ(panel->Size()->maximum(), 7200);
    // Opening the panel alone adds no item; the count may change only after Apply.
    EXPECT_EQ(doc->AllItems().size(), before);

    panel->Corners()->setValue(5);
    panel->Size()->setValue(150);
    panel->Apply();
    // The drawing arrives while events are processed, so the test waits for the count instead of
    // checking it straight after Apply.
    ASSERT_TRUE(ProcessUntil([&] { return doc->AllItems().size() == before + 1; }));
    const auto& path = *doc->AllItems().back();
    // One point for each corner: 5 was entered, while the untouched default would have given 7.
    EXPECT_EQ(path.Points.size(), 5u);
    EXPECT_TRUE(path.Closed);
    EXPECT_TRUE(path.Selected);
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(HostWindowTest, ClosingThePanelCancelsTheFilter) {
    Start();
    ASSERT_TRUE(window->OpenFile(Sample(), true));
    auto doc = app->ActiveDocument();
    const std::size_t before = doc->AllItems().size();
    window->FindAction({"Filter", " SDK", " Hubro..."})->trigger();
    kesphost::TFilterPanel* panel = window->FilterPanel();
    ASSERT_TRUE(ProcessUntil([&] { return panel->isVisible() && panel->Corners()->maximum() == 100; }));
    panel->close();
    ASSERT_TRUE(ProcessUntil([&] { return !host->ExtensionLoaded(kHubroExtensionId); }));
    // The wait above ends as soon as the extension is gone. These extra rounds give a late drawing
    // the chance to appear before the count is checked.
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    EXPECT_EQ(doc->AllItems().size(), before);
}

} // namespace

namespace {

using namespace hosttest;

TEST_F(HostTest, TheActionsMenuRecordsTheFilterAndPlaysItBack) {
    Start();
    ASSERT_TRUE(window->OpenFile(Sample(), true));
    auto doc = app->ActiveDocument();
    const std::size_t before = doc->AllItems().size();
    window->FindAction({"Actions", "Start Recording"})->trigger();
    window->FindAction({"Filter", " SDK", " Hubro..."})->trigger();
    kesphost::TFilterPanel* panel = window->FilterPanel();
    ASSERT_TRUE(ProcessUntil([&] { return panel->isVisible() && panel->Corners()->maximum() == 100; }));
    panel->Corners()->setValue(4);
    panel->Size()->setValue(150);
    panel->Apply();
    ASSERT_TRUE(ProcessUntil([&] { return doc->AllItems().size() == before + 1; }));
    // Recording stops only after the item has appeared, so the filter has finished by then.
    window->FindAction({"Actions", "Stop Recording"})->trigger();
    ASSERT_EQ(host->RecordedSteps().size(), 1u);

    window->FindAction({"Actions", "Play"})->trigger();
    // Playing without dialogs is checked with no wait: the item must be there when trigger
    // returns. The count is now the recorded run plus this one.
    ASSERT_EQ(doc->AllItems().size(), before + 2);
    // Four points show that the recorded value was used, not the default of 7.
    EXPECT_EQ(doc->AllItems().back()->Points.size(), 4u);
    // With its dialog the step opens the panel and draws only when it is answered.
    // From the menu the panel opens at its defaults; cancelled, it draws nothing.
    window->FindAction({"Filter", " SDK", " Hubro..."})->trigger();
    ASSERT_TRUE(ProcessUntil([&] { return panel->isVisible() && panel->Corners()->value() == 7; }));
    panel->Cancel();
    // The panel must be hidden first, or the visibility test after the next trigger could be met
    // by this opening. Having shown 7 here, it can show 4 later only if the recorded values were
    // put in.
    ASSERT_TRUE(ProcessUntil([&] { return !panel->isVisible(); }));
    window->FindAction({"Actions", "Play with Dialogs"})->trigger();
    // The panel shows the recorded values, not its defaults.
    ProcessUntil([&] { return panel->isVisible() && panel->Corners()->value() == 4; });
    // The result of the wait is not used; these separate expectations show which part did not come
    // true.
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->Corners()->value(), 4);
    EXPECT_EQ(panel->Size()->value(), 150);
    EXPECT_EQ(doc->AllItems().size(), before + 2);
    panel->Apply();
    // The third item is the answered dialog's; the cancelled run added none.
    ASSERT_TRUE(ProcessUntil([&] { return doc->AllItems().size() == before + 3; }));
    QAction* again = window->FindAction({"Filter", "Apply Last Filter"});
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->isEnabled());
}

} // namespace
