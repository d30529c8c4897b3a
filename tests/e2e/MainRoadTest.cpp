// The main road as a designer takes it, through the real entry points: kesp-host's window loads the
// plug-in, the plug-in loads the module library from the kesp root, the Kesp menu opens the main
// window, and every step is a click on a real control of the module's windows.
#include "host/HostTestSupport.h"

#include "common/ModalHelper.h"
#include "rtl/IniFiles.h"
#include "vcl/Vcl.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <filesystem>
#include <set>

namespace {

using namespace hosttest;

vcl::TForm* Shown(const char16_t* className) {
    for (vcl::TForm* f : vcl::Application->ShownForms())
        if (f->ClassName() == className && f->Visible()) return f;
    return nullptr;
}

template <class T> T* Part(vcl::TForm* form, const char16_t* name) {
    auto* c = dynamic_cast<T*>(form ? form->FindComponent(name) : nullptr);
    EXPECT_NE(c, nullptr) << rtl::ToUtf8(name);
    return c;
}

// A click on a vcl button's own Qt button, as the mouse gives it. A tool button with a drop-down
// arrow is clicked on its face, away from the arrow.
void Click(QAbstractButton* button) {
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible());
    ASSERT_TRUE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(4, button->height() / 2));
}

QAbstractItemView* ShownView(vcl::TListView* list) {
    if (list->QtReportView()->isVisible()) return list->QtReportView();
    return list->QtIconView();
}

// A click on a row of a list, with Ctrl to add it to the rows already selected.
void ClickRow(vcl::TListView* list, int32_t row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QAbstractItemView* view = ShownView(list);
    const QModelIndex index = view->model()->index(row, 0);
    ASSERT_TRUE(index.isValid()) << row;
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, view->visualRect(index).center());
}

QString Plain(QString text) {
    return text.remove('&');
}

// Chooses an item of the drop-down menu that the next command pops up, with the keyboard.
void ChooseFromNextPopup(const QString& text, bool* chosen) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, text, chosen] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        timer->stop();
        timer->deleteLater();
        for (QAction* a : menu->actions())
            if (Plain(a->text()) == text && a->isVisible()) {
                menu->setActiveAction(a);
                QTest::keyClick(menu, Qt::Key_Return);
                *chosen = true;
                return;
            }
        menu->close();
    });
    timer->start(20);
}

// Runs `action` on the first modal window of this class that comes on top (progress windows
// before it are left alone).
void WhenModal(const char16_t* className, std::function<void(vcl::TForm*)> action) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, cls = std::u16string(className), action] {
        vcl::TForm* form = kesptest::AsForm(kesptest::TopModal());
        if (!form || form->ClassName() != cls) return;
        timer->stop();
        timer->deleteLater();
        action(form);
    });
    timer->start(20);
}

// The class of the modal window a toolbar button opens, closed again by its button `press`.
std::u16string ModalOf(vcl::TToolButton* button, const char* press) {
    std::u16string shown;
    kesptest::ModalHelper modal;
    modal.Then([&](QWidget* w) {
        if (vcl::TForm* f = kesptest::AsForm(w)) shown = f->ClassName();
        kesptest::PressButton(w, press);
    });
    Click(button->QtButton());
    EXPECT_TRUE(modal.Finished());
    return shown;
}

// Records and closes a modal window that stays on top longer than a user would wait for a progress
// window: a message nobody asked for ends the test's road instead of hanging it.
class UnexpectedModals {
public:
    UnexpectedModals() {
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            QWidget* top = kesptest::TopModal();
            if (top != FTop) {
                FTop = top;
                FRounds = 0;
                return;
            }
            if (top && ++FRounds > 150) {
                vcl::TForm* form = kesptest::AsForm(top);
                std::string seen = form ? rtl::ToUtf8(form->ClassName() + u" " + form->Caption()) : "dialog";
                for (auto* label : top->findChildren<QWidget*>())
                    if (auto* l = dynamic_cast<vcl::TLabel*>(vcl::TControl::FromWidget(label)))
                        seen += " | " + rtl::ToUtf8(l->Caption());
                seen += " " + kesptest::DialogText(top).toStdString();
                Seen.push_back(seen);
                kesptest::PressCloseBox(top);
                FRounds = 0;
            }
        });
        FTimer.start(20);
    }
    std::vector<std::string> Seen;

private:
    QTimer FTimer;
    QWidget* FTop = nullptr;
    int FRounds = 0;
};

int32_t StoneObjects(const illustrator::TDocument& doc) {
    int32_t n = 0;
    for (const auto& item : doc.AllItems())
        if (item->Name.rfind(u"GL-", 0) == 0 && item->Name.size() == 9) ++n;
    return n;
}

std::shared_ptr<illustrator::TPageItem> Named(const illustrator::TDocument& doc, const char16_t* name) {
    for (const auto& item : doc.AllItems())
        if (item->Name == name) return item;
    return nullptr;
}

// The stones the preview window counts over its checked rows.
int32_t PreviewCount(vcl::TForm* preview) {
    auto* list = Part<vcl::TListView>(preview, u"PList");
    int32_t n = 0;
    for (int32_t i = 0; list && i < list->Items()->Count(); ++i) {
        vcl::TListItem* row = list->Items()->Item(i);
        if (row->Checked() && row->SubItems.Count() > 0) n += std::stoi(rtl::ToUtf8(row->SubItems[0]));
    }
    return n;
}

// The windows nobody owns (the host's menus belong to its window).
std::set<QWidget*> TopLevels() {
    std::set<QWidget*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!w->parentWidget()) out.insert(w);
    return out;
}

class MainRoad : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        kesptest::InstallFactoryCatalog();
        InstallModule(kesptest::StageRoot() + "/KespAICS6_Glintor.dll");
        Start();
        ASSERT_TRUE(window->OpenFile(Sample(), true));
        doc = app->ActiveDocument();
        ASSERT_NE(doc, nullptr);
    }

    // Effect > Kesp > Glintor.
    vcl::TForm* OpenMainWindow() {
        QAction* glintor = window->FindAction({"Effect", "Kesp", "Glintor"});
        EXPECT_NE(glintor, nullptr);
        if (!glintor) return nullptr;
        glintor->trigger();
        ProcessUntil([] { return Shown(u"TGL2MainFm") != nullptr; });
        return Shown(u"TGL2MainFm");
    }

    void ClickOnCanvas(const illustrator::TPointD& at, bool extend = false) {
        const QPointF p = window->Canvas()->ToWidget(at);
        const auto mods = extend ? Qt::ShiftModifier : Qt::NoModifier;
        Mouse(window->Canvas(), QEvent::MouseButtonPress, p, Qt::LeftButton, mods);
        Mouse(window->Canvas(), QEvent::MouseButtonRelease, p, Qt::NoButton, mods);
    }

    // Edit > Select All of the host.
    void SelectAll() {
        QAction* all = window->FindAction({"Edit", "Select All"});
        ASSERT_NE(all, nullptr);
        all->trigger();
    }

    // Waits for the preview window and creates its stones in the document; how many.
    int32_t CreateStonesFromPreview() {
        EXPECT_TRUE(ProcessUntil([] { return Shown(u"TGL2PreviewFm") != nullptr; }, 500));
        vcl::TForm* preview = Shown(u"TGL2PreviewFm");
        if (!preview) return -1;
        // The runs shown before stay in the list, their stones already made: unchecked, so that
        // only the newest run becomes stones.
        auto* runs = Part<vcl::TListView>(preview, u"PList");
        for (int32_t i = 0; runs && i + 1 < runs->Items()->Count(); ++i)
            if (runs->Items()->Item(i)->Checked()) {
                ClickRow(runs, i);
                QTest::keyClick(ShownView(runs), Qt::Key_Space);
                EXPECT_FALSE(runs->Items()->Item(i)->Checked()) << i;
            }
        const int32_t counted = PreviewCount(preview);
        EXPECT_GT(counted, 0);
        const int32_t before = StoneObjects(*doc);
        Click(Part<vcl::TButton>(preview, u"Button1")->QtButton());
        ProcessUntil([] { return Shown(u"TGL2PreviewFm") == nullptr; });
        EXPECT_EQ(Shown(u"TGL2PreviewFm"), nullptr);
        EXPECT_EQ(StoneObjects(*doc) - before, counted);
        return counted;
    }

    std::shared_ptr<illustrator::TDocument> doc;
};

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
