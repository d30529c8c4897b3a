// The main road as a designer takes it, through the real entry points: kesp-host's window loads the
// plug-in, the plug-in loads the module library from the kesp root, the Kesp menu opens the main
// window, and every step is a click on a real control of the module's windows.
#include "E2ESupport.h"

namespace {

using namespace e2etest;

// The catalog is read when the plug-in loads the library, from the file names the catalog keeps:
// they stand before the library's load runs the units' initialisation.
TEST_F(MainRoad, TheModuleLoadedByThePluginHasTheFactoryCatalog) {
    vcl::TForm* main = OpenMainWindow();
    ASSERT_NE(main, nullptr);
    auto* series = Part<vcl::TComboBox>(main, u"FSeries");
    ASSERT_EQ(series->Items()->Count(), 1);
    EXPECT_EQ(series->Items()->Strings(0), u"Standard");
    EXPECT_GT(Part<vcl::TListView>(main, u"FList")->Items()->Count(), 10);
}

TEST_F(MainRoad, FromTheKespMenuToQuittingTheHost) {
    UnexpectedModals unexpected;
    const std::set<QWidget*> before = TopLevels();
    const std::string module = kesptest::CaseRoot() + "/KespAICS6_Glintor.dll";
    ASSERT_TRUE(Mapped(module));

    // The wave, an open path, selected by a click on its first point.
    const auto wave = Named(*doc, u"Wave");
    ASSERT_NE(wave, nullptr);
    ClickOnCanvas(wave->Points.front().Anchor);
    ASSERT_TRUE(wave->IsSelected());

    vcl::TForm* main = OpenMainWindow();
    ASSERT_NE(main, nullptr);

    // Two stones of the list chosen by clicking their rows.
    auto* list = Part<vcl::TListView>(main, u"FList");
    ASSERT_NE(list, nullptr);
    ASSERT_GE(list->Items()->Count(), 2);
    ClickRow(list, 0);
    ClickRow(list, 1, Qt::ControlModifier);
    EXPECT_EQ(list->SelCount(), 2);

    // Along the curve: the preview shows the layout, its stones go into the document.
    auto* pages = Part<vcl::TPageControl>(main, u"PageControl2");
    pages->SetActivePage(Part<vcl::TTabSheet>(main, u"ACF_Tab"));
    // The wave is open: its stones go on the line itself, not on contours inside it.
    auto* onLine = Part<vcl::TCheckBox>(main, u"ACF_StoneOnLine");
    Click(onLine->findChild<QAbstractButton*>());
    ASSERT_TRUE(onLine->Checked());
    Click(Part<vcl::TButton>(main, u"ACF_ApplyButton")->QtButton());
    const int32_t alongCurve = CreateStonesFromPreview();
    EXPECT_GT(alongCurve, 5);
    // Laid a second time: every stone of the wave now lies on another one.
    Click(Part<vcl::TButton>(main, u"ACF_ApplyButton")->QtButton());
    EXPECT_EQ(CreateStonesFromPreview(), alongCurve);
    EXPECT_TRUE(unexpected.Seen.empty()) << unexpected.Seen.front();

    // A closed shape filled: the heart, by a click inside it.
    const auto heart = Named(*doc, u"Heart");
    ASSERT_NE(heart, nullptr);
    ClickOnCanvas(illustrator::GeometricBounds(*heart).Centre());
    ASSERT_TRUE(heart->IsSelected());
    // A fill lays one stone: one row chosen.
    ClickRow(list, 0);
    EXPECT_EQ(list->SelCount(), 1);
    pages->SetActivePage(Part<vcl::TTabSheet>(main, u"FLF_Tab"));
    Click(Part<vcl::TButton>(main, u"FLF_ApplyButton")->QtButton());
    const int32_t filled = CreateStonesFromPreview();
    EXPECT_GT(filled, 5);
    EXPECT_TRUE(unexpected.Seen.empty()) << unexpected.Seen.front();

    // Overlaps removed: everything selected, then Fix intersections > Delete (using distance).
    SelectAll();
    const int32_t stonesBefore = StoneObjects(*doc);
    pages->SetActivePage(Part<vcl::TTabSheet>(main, u"EDF_Tab"));
    bool chosen = false;
    ChooseFromNextPopup("Delete (using distance)", &chosen);
    Click(Part<vcl::TSpeedButton>(main, u"EDF_RemoveIntersections")->QtButton());
    ProcessUntil([&] { return chosen && !kesptest::TopModal(); });
    EXPECT_TRUE(chosen);
    EXPECT_EQ(StoneObjects(*doc), stonesBefore - alongCurve);
    EXPECT_TRUE(unexpected.Seen.empty()) << unexpected.Seen.front();

    // The statistics window counts the stones in the document.
    {
        int32_t rows = -1;
        bool shown = false;
        WhenModal(u"TGL2StatFm", [&](vcl::TForm* stats) {
            shown = true;
            rows = Part<vcl::TListView>(stats, u"ListView1")->Items()->Count();
            kesptest::PressButton(stats, "OK");
        });
        SelectAll();
        Click(Part<vcl::TToolButton>(main, u"ToolButton_Statistics")->QtButton());
        EXPECT_TRUE(shown);
        EXPECT_GE(rows, 1);
    }

    // The catalog editor opens and closes; the stone list is filled again. Then the about box.
    EXPECT_EQ(ModalOf(Part<vcl::TToolButton>(main, u"ToolButton_Catalog"), "Close"), u"TGL2UserCatFm");
    EXPECT_GE(list->Items()->Count(), 2);
    EXPECT_EQ(ModalOf(Part<vcl::TToolButton>(main, u"ToolButton_About"), "OK"), u"TConfFm");
    EXPECT_TRUE(unexpected.Seen.empty()) << unexpected.Seen.front();

    // A setting changed, the window closed by its close box and opened again: the setting is kept.
    pages->SetActivePage(Part<vcl::TTabSheet>(main, u"ACF_Tab"));
    auto* dxEdit = Part<vcl::TEdit>(main, u"ACF_dx")->findChild<QLineEdit*>();
    ASSERT_NE(dxEdit, nullptr);
    dxEdit->setFocus();
    QTest::keyClick(dxEdit, Qt::Key_Home);
    QTest::keyClick(dxEdit, Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClicks(dxEdit, "4.5");
    QTest::keyClick(dxEdit, Qt::Key_Tab);
    EXPECT_DOUBLE_EQ(dxEdit->text().toDouble(), 4.5) << dxEdit->text().toStdString();
    EXPECT_TRUE(onLine->Checked());
    kesptest::PressCloseBox(main);
    ProcessUntil([] { return Shown(u"TGL2MainFm") == nullptr; });
    ASSERT_EQ(Shown(u"TGL2MainFm"), nullptr);
    EXPECT_TRUE(std::filesystem::exists(kesptest::CaseRoot() + "/ini/Glintor/Conf.ini"));

    main = OpenMainWindow();
    ASSERT_NE(main, nullptr);
    EXPECT_DOUBLE_EQ(Part<vcl::TEdit>(main, u"ACF_dx")->findChild<QLineEdit*>()->text().toDouble(), 4.5);
    EXPECT_TRUE(Part<vcl::TCheckBox>(main, u"ACF_StoneOnLine")->Checked());
    EXPECT_TRUE(unexpected.Seen.empty()) << unexpected.Seen.front();

    // Quitting the host: the module is unloaded and leaves no window behind; the stones stay.
    const int32_t stones = StoneObjects(*doc);
    host->ShutdownPlugins();
    EXPECT_FALSE(Mapped(module));
    ProcessUntil([&] { return TopLevels() == before; });
    EXPECT_EQ(TopLevels(), before);
    EXPECT_TRUE(vcl::Application->ShownForms().empty());
    EXPECT_EQ(StoneObjects(*doc), stones);
}

} // namespace
