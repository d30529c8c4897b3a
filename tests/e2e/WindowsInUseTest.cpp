// The module's windows used as a person uses them: clicks and keys at the places of the real
// controls, through the application's event filter, in kesp-host with the plug-in and the module
// library loaded from the kesp root. The screen is the tests' 1280 x 1000 offscreen screen.
#include "E2ESupport.h"

#include "illustrator/Geometry.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace {

using namespace e2etest;

constexpr double MMPerPoint = 25.4 / 72;

illustrator::TPointD Centre(const illustrator::TPageItem& item) {
    return illustrator::GeometricBounds(item).Centre();
}

// The distance in mm from p (points) to the path's curve, sampled finely along its segments.
double DistanceToPathMM(const illustrator::TPageItem& path, illustrator::TPointD p) {
    double best = 1e300;
    const auto& points = path.Points;
    const std::size_t segments = path.Closed ? points.size() : points.size() - 1;
    for (std::size_t i = 0; i < segments; ++i) {
        const auto& a = points[i];
        const auto& b = points[(i + 1) % points.size()];
        for (int k = 0; k <= 2000; ++k) {
            const double t = k / 2000.0, u = 1 - t;
            const double x = u * u * u * a.Anchor.X + 3 * u * u * t * a.RightDirection.X +
                             3 * u * t * t * b.LeftDirection.X + t * t * t * b.Anchor.X;
            const double y = u * u * u * a.Anchor.Y + 3 * u * u * t * a.RightDirection.Y +
                             3 * u * t * t * b.LeftDirection.Y + t * t * t * b.Anchor.Y;
            best = std::min(best, std::hypot(x - p.X, y - p.Y));
        }
    }
    return best * MMPerPoint;
}

std::vector<std::shared_ptr<illustrator::TPageItem>> Stones(const illustrator::TDocument& doc) {
    std::vector<std::shared_ptr<illustrator::TPageItem>> out;
    for (const auto& item : doc.AllItems())
        if (item->Name.rfind(u"GL-", 0) == 0 && item->Name.size() == 9) out.push_back(item);
    return out;
}

QRect ScreenArea() {
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// The text of the first message dialog that comes on top, closed with its OK button.
void ReadNextMessage(std::u16string* said) {
    WhenModal(u"TDialogFm", [said](vcl::TForm* message) {
        for (int i = 0; i < message->ControlCount(); ++i)
            if (auto* l = dynamic_cast<vcl::TLabel*>(message->Controls(i))) *said = l->Caption();
        kesptest::PressButton(message, "OK");
    });
}

class WindowsInUse : public MainRoad {
protected:
    // The wave selected by a click on its first point, the main window opened from the Kesp menu,
    // the first two stones of the list chosen by clicks on their rows.
    vcl::TForm* OpenWithTheWaveAndTwoStones() {
        wave = Named(*doc, u"Wave");
        EXPECT_NE(wave, nullptr);
        if (!wave) return nullptr;
        ClickOnCanvas(wave->Points.front().Anchor);
        EXPECT_TRUE(wave->IsSelected());
        vcl::TForm* main = OpenMainWindow();
        EXPECT_NE(main, nullptr);
        if (!main) return nullptr;
        auto* list = Part<vcl::TListView>(main, u"FList");
        ClickRow(list, 0);
        ClickRow(list, 1, Qt::ControlModifier);
        EXPECT_EQ(list->SelCount(), 2);
        return main;
    }

    // "Stones on line" ticked and Apply clicked on the along-curve page: the preview window opens.
    void ApplyAlongTheCurve(vcl::TForm* main) {
        Part<vcl::TPageControl>(main, u"PageControl2")->SetActivePage(Part<vcl::TTabSheet>(main, u"ACF_Tab"));
        auto* onLine = Part<vcl::TCheckBox>(main, u"ACF_StoneOnLine");
        if (!onLine->Checked()) Click(onLine->findChild<QAbstractButton*>());
        ASSERT_TRUE(onLine->Checked());
        Click(Part<vcl::TButton>(main, u"ACF_ApplyButton")->QtButton());
        ASSERT_TRUE(ProcessUntil([] { return Shown(u"TGL2PreviewFm") != nullptr; }, 500));
    }

    // The preview's runs: their captions and whether they are checked.
    static std::vector<std::pair<std::u16string, bool>> PreviewRuns() {
        std::vector<std::pair<std::u16string, bool>> runs;
        auto* list = Part<vcl::TListView>(Shown(u"TGL2PreviewFm"), u"PList");
        for (int32_t i = 0; list && i < list->Items()->Count(); ++i)
            runs.emplace_back(list->Items()->Item(i)->Caption, list->Items()->Item(i)->Checked());
        return runs;
    }

    // Stones laid on the wave by the along-curve page and made, then each moved offsetMM up (as the
    // user would drag it): the stones with their centres after the move. The wave stays selected.
    std::vector<std::pair<std::shared_ptr<illustrator::TPageItem>, illustrator::TPointD>>
    StonesOffTheWave(vcl::TForm* main, double offsetMM) {
        std::vector<std::pair<std::shared_ptr<illustrator::TPageItem>, illustrator::TPointD>> out;
        ApplyAlongTheCurve(main);
        ClickCreate();
        for (const auto& stone : Stones(*doc)) {
            illustrator::TranslateItem(*stone, 0, offsetMM / MMPerPoint);
            out.emplace_back(stone, Centre(*stone));
        }
        EXPECT_TRUE(wave->IsSelected());
        EXPECT_EQ(doc->Selection().size(), 1u);
        return out;
    }

    // "Align along curve" from the drop-down of "Align stones on curve" on the edit page; with
    // `said`, the text of the message it shows is read and the message closed.
    static void AlignAlongTheCurve(vcl::TForm* main, std::u16string* said) {
        Part<vcl::TPageControl>(main, u"PageControl2")->SetActivePage(Part<vcl::TTabSheet>(main, u"EDF_Tab"));
        if (said) ReadNextMessage(said);
        bool chosen = false;
        ChooseFromNextPopup("Align along curve", &chosen);
        Click(Part<vcl::TSpeedButton>(main, u"EDF_SetSpacing")->QtButton());
        ProcessUntil([&] { return chosen && (!said || !said->empty()) && !kesptest::TopModal(); });
        EXPECT_TRUE(chosen);
    }

    // "Show preview window" from the drop-down of the statistics button's arrow.
    static void ShowPreviewFromTheToolbar(vcl::TForm* main) {
        bool chosen = false;
        ChooseFromNextPopup("Show preview window", &chosen);
        auto* statistics = Part<vcl::TToolButton>(main, u"ToolButton_Statistics")->QtButton();
        QTest::mouseClick(statistics, Qt::LeftButton, Qt::NoModifier,
                          QPoint(statistics->width() - 3, statistics->height() / 2));
        ASSERT_TRUE(ProcessUntil([] { return Shown(u"TGL2PreviewFm") != nullptr; }, 500));
        EXPECT_TRUE(chosen);
    }

    // "Create stones and close window" clicked; waits for the preview to close.
    static void ClickCreate() {
        vcl::TForm* preview = Shown(u"TGL2PreviewFm");
        ASSERT_NE(preview, nullptr);
        Click(Part<vcl::TButton>(preview, u"Button1")->QtButton());
        ProcessUntil([] { return Shown(u"TGL2PreviewFm") == nullptr && !kesptest::TopModal(); });
    }

    std::shared_ptr<illustrator::TPageItem> wave;
};

// --- the preview and "Create stones" -----------------------------------------------------------------

TEST_F(WindowsInUse, TwoRoundsOfApplyAndCreateMakeEachStoneOnce) {
    UnexpectedModals unexpected;
    vcl::TForm* main = OpenWithTheWaveAndTwoStones();
    ASSERT_NE(main, nullptr);
    ApplyAlongTheCurve(main);
    const int32_t row = PreviewCount(Shown(u"TGL2PreviewFm"));
    ASSERT_GT(row, 5);
    ClickCreate();
    ASSERT_EQ(StoneObjects(*doc), row);

    // The second round lists only its own run, and Create adds only its stones.
    ApplyAlongTheCurve(main);
    EXPECT_EQ(PreviewRuns(), (std::vector<std::pair<std::u16string, bool>>{{u"AlongCurve", true}}));
    ClickCreate();
    EXPECT_EQ(StoneObjects(*doc), 2 * row);
    EXPECT_TRUE(unexpected.Seen.empty()) << unexpected.Seen.front();
}

TEST_F(WindowsInUse, CreateMakesOnlyTheRunsOfTheActiveDrawing) {
    vcl::TForm* main = OpenWithTheWaveAndTwoStones();
    ASSERT_NE(main, nullptr);
    ApplyAlongTheCurve(main);
    const int32_t row = PreviewCount(Shown(u"TGL2PreviewFm"));
    ASSERT_GT(row, 5);
    const auto first = doc;

    // File > Open of another drawing, its wave selected and laid on too.
    ASSERT_TRUE(window->OpenFile(Sample(), true));
    doc = app->ActiveDocument();
    ASSERT_NE(doc, first);
    wave = Named(*doc, u"Wave");
    ASSERT_NE(wave, nullptr);
    ClickOnCanvas(wave->Points.front().Anchor);
    ASSERT_TRUE(wave->IsSelected());
    ApplyAlongTheCurve(main);
    ASSERT_EQ(PreviewRuns().size(), 2u);

    std::u16string said;
    ReadNextMessage(&said);
    ClickCreate();
    EXPECT_EQ(said, u"1 layout was laid on another document and stays in the list.");
    EXPECT_EQ(StoneObjects(*doc), row);
    EXPECT_EQ(StoneObjects(*first), 0);

    // The run of the first drawing waits in the list for its own drawing.
    ShowPreviewFromTheToolbar(main);
    EXPECT_EQ(PreviewRuns(), (std::vector<std::pair<std::u16string, bool>>{{u"AlongCurve", true}}));
}

// --- the main window ---------------------------------------------------------------------------------

TEST_F(WindowsInUse, TheKespMenuBringsTheOpenWindowToTheFrontWhereItIs) {
    vcl::TForm* main = OpenMainWindow();
    ASSERT_NE(main, nullptr);
    const QSize size = main->frameGeometry().size();
    main->move(350, 260); // the user drags it there
    QApplication::processEvents();
    // Another window of the module comes on top of it.
    ShowPreviewFromTheToolbar(main);
    ProcessUntil([] { return vcl::Application->ActiveForm() == Shown(u"TGL2PreviewFm"); });
    ASSERT_EQ(vcl::Application->ActiveForm(), Shown(u"TGL2PreviewFm"));

    ASSERT_EQ(OpenMainWindow(), main);
    ProcessUntil([&] { return vcl::Application->ActiveForm() == main; });
    EXPECT_EQ(vcl::Application->ActiveForm(), main);
    EXPECT_EQ(main->frameGeometry().topLeft(), QPoint(350, 260));
    EXPECT_EQ(main->frameGeometry().size(), size);
}

// Stones a little off the wave, the wave alone selected, "Align along curve" from the drop-down of
// "Align stones on curve": the stones go onto the wave.
TEST_F(WindowsInUse, AlignStonesOnCurveMovesTheStonesNearThePathOntoIt) {
    UnexpectedModals unexpected;
    vcl::TForm* main = OpenWithTheWaveAndTwoStones();
    ASSERT_NE(main, nullptr);
    // Every stone 0.4 mm above the wave, closer than a third of its size.
    const auto stones = StonesOffTheWave(main, 0.4);
    ASSERT_GT(stones.size(), 5u);
    for (const auto& [stone, before] : stones) ASSERT_GT(DistanceToPathMM(*wave, before), 0.2);
    AlignAlongTheCurve(main, nullptr);
    EXPECT_TRUE(unexpected.Seen.empty()) << unexpected.Seen.front();
    for (const auto& [stone, before] : stones) {
        const illustrator::TPointD now = Centre(*stone);
        EXPECT_LT(DistanceToPathMM(*wave, now), 0.05);
        EXPECT_GT(std::hypot(now.X - before.X, now.Y - before.Y), 0.1);
    }
    // Nothing clicked meanwhile: the canvas shows the stones where they now are.
    ProcessUntil([] { return false; }, 5);
    ExpectScreenIsCurrent(window->Canvas());
}

// Stones farther from the path than a third of their size are not taken: the command says so
// instead of doing nothing without a word.
TEST_F(WindowsInUse, AlignStonesOnCurveSaysWhenNoStoneIsNearThePath) {
    vcl::TForm* main = OpenWithTheWaveAndTwoStones();
    ASSERT_NE(main, nullptr);
    const auto stones = StonesOffTheWave(main, 1.5);
    ASSERT_GT(stones.size(), 5u);
    std::u16string said;
    AlignAlongTheCurve(main, &said);
    EXPECT_EQ(said, u"No stones near the path! A stone is aligned when its centre is closer to the path "
                    u"than a third of its size.");
    for (const auto& [stone, before] : stones) {
        EXPECT_EQ(Centre(*stone).X, before.X);
        EXPECT_EQ(Centre(*stone).Y, before.Y);
    }
}

// On the edit and search pages each command is one captioned button: a click on its caption
// presses it as a click on its picture does.
TEST_F(WindowsInUse, TheCaptionOfAnEditCommandPressesItsButton) {
    vcl::TForm* main = OpenMainWindow();
    ASSERT_NE(main, nullptr);
    auto* pages = Part<vcl::TPageControl>(main, u"PageControl2");
    const struct {
        const char16_t* Page;
        std::vector<const char16_t*> Buttons;
    } groups[] = {
        {u"EDF_Tab",
         {u"EDF_SetStones", u"EDF_SetCircles", u"EDF_RemoveIntersections", u"EDF_ReplaceShapeWithStone",
          u"EDF_ReplaceShapeWithMasterShape", u"EDF_SetSpacing", u"EDF_ConnectStones"}},
        {u"SRF_Tab",
         {u"SRF_SelAllStones", u"SRF_SelBySize", u"SRF_SelByColor", u"SRF_SelSimilarStones",
          u"EDF_ReplaceStones", u"EDF_ReplaceColor", u"EDF_ReplaceSize", u"EDF_ReplaceUnderOutline",
          u"EDF_ReplaceUnderFill"}},
    };
    for (const auto& group : groups) {
        auto* page = Part<vcl::TTabSheet>(main, group.Page);
        pages->SetActivePage(page);
        QApplication::processEvents();
        for (const char16_t* name : group.Buttons) {
            SCOPED_TRACE(rtl::ToUtf8(name));
            auto* button = Part<vcl::TSpeedButton>(main, name);
            ASSERT_FALSE(button->Caption().empty());
            int clicks = 0;
            button->OnClick = [&](vcl::TObject*) { ++clicks; };
            // Over the caption, well to the right of the picture, on the row's middle line.
            const QRect picture(8, button->Top(), 36, 28);
            const QPoint onCaption(picture.right() + 60, picture.center().y());
            QWidget* under = page->childAt(onCaption);
            ASSERT_NE(under, nullptr);
            QTest::mouseClick(under, Qt::LeftButton, Qt::NoModifier, under->mapFrom(page, onCaption));
            QApplication::processEvents();
            EXPECT_EQ(clicks, 1);
        }
    }
}

// Esc on an open drop-down closes the drop-down, not the main window.
TEST_F(WindowsInUse, EscOnAnOpenDropDownClosesOnlyTheDropDown) {
    vcl::TForm* main = OpenMainWindow();
    ASSERT_NE(main, nullptr);
    for (const char16_t* name :
         {u"ToolButton_Catalog", u"ToolButton_Statistics", u"ToolButton_ToggleWindow"}) {
        SCOPED_TRACE(rtl::ToUtf8(name));
        QToolButton* button = Part<vcl::TToolButton>(main, name)->QtButton();
        bool escaped = false;
        auto* timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [timer, &escaped] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) return;
            timer->stop();
            timer->deleteLater();
            QTest::keyClick(menu, Qt::Key_Escape);
            escaped = true;
        });
        timer->start(20);
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier,
                          QPoint(button->width() - 3, button->height() / 2));
        ProcessUntil([&] { return escaped && !QApplication::activePopupWidget(); });
        EXPECT_TRUE(escaped);
        EXPECT_EQ(Shown(u"TGL2MainFm"), main);
    }
    // A combo box's open list.
    auto* series = Part<vcl::TComboBox>(main, u"FSeries")->QtComboBox();
    // Its arrow, at the right end: the box takes typed text too.
    QTest::mousePress(series, Qt::LeftButton, Qt::NoModifier,
                      QPoint(series->width() - 6, series->height() / 2));
    ASSERT_TRUE(ProcessUntil([&] { return series->view()->isVisible(); }));
    QTest::keyClick(series->view(), Qt::Key_Escape);
    ProcessUntil([&] { return !series->view()->isVisible(); });
    EXPECT_FALSE(series->view()->isVisible());
    EXPECT_EQ(Shown(u"TGL2MainFm"), main);
    // Esc on the window itself still closes it.
    QTest::keyClick(series, Qt::Key_Escape);
    ProcessUntil([] { return Shown(u"TGL2MainFm") == nullptr; });
    EXPECT_EQ(Shown(u"TGL2MainFm"), nullptr);
}

// A window restored from Conf.ini, or laid out anew by a view switch, stands on the screen with its
// Apply button within reach.
TEST_F(WindowsInUse, TheMainWindowStandsOnTheScreenAfterARestartAndAViewSwitch) {
    ASSERT_EQ(ScreenArea(), QRect(0, 0, 1280, 1000)) << "the tests' screen";
    rtl::TIniFile conf(u"c:\\kesp\\ini\\Glintor\\Conf.ini");
    auto onScreen = [](QWidget* w) {
        const QRect frame =
            w->isWindow() ? w->frameGeometry() : QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
        return ScreenArea().contains(frame);
    };
    // The vertical view saved at y = 292: 794 pixels high, it ran past the bottom.
    std::filesystem::create_directories(kesptest::CaseRoot() + "/ini/Glintor");
    conf.WriteInteger(u"Form", u"Left", 100);
    conf.WriteInteger(u"Form", u"Top", 292);
    conf.WriteBool(u"Form", u"GLFormPortrait", false);
    vcl::TForm* main = OpenMainWindow();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->ClientHeight(), 794);
    EXPECT_TRUE(onScreen(main)) << main->frameGeometry().bottom();
    auto* apply = Part<vcl::TButton>(main, u"ACF_ApplyButton")->QtButton();
    EXPECT_TRUE(onScreen(apply));
    EXPECT_EQ(main->frameGeometry().left(), 100);
    kesptest::PressCloseBox(main);
    ProcessUntil([] { return Shown(u"TGL2MainFm") == nullptr; });

    // The horizontal view low on the screen, then "Vertical view" from the toggle's drop-down.
    conf.WriteInteger(u"Form", u"Top", 560);
    conf.WriteBool(u"Form", u"GLFormPortrait", true);
    main = OpenMainWindow();
    ASSERT_NE(main, nullptr);
    ASSERT_EQ(main->frameGeometry().top(), 560);
    ASSERT_TRUE(onScreen(main));
    bool chosen = false;
    ChooseFromNextPopup("Vertical view", &chosen);
    QToolButton* toggle = Part<vcl::TToolButton>(main, u"ToolButton_ToggleWindow")->QtButton();
    QTest::mouseClick(toggle, Qt::LeftButton, Qt::NoModifier,
                      QPoint(toggle->width() - 3, toggle->height() / 2));
    ProcessUntil([&] { return chosen && main->ClientHeight() == 794; });
    ASSERT_TRUE(chosen);
    EXPECT_EQ(main->ClientHeight(), 794);
    EXPECT_TRUE(onScreen(main)) << main->frameGeometry().bottom();
    EXPECT_TRUE(onScreen(Part<vcl::TButton>(main, u"ACF_ApplyButton")->QtButton()));
}

} // namespace
