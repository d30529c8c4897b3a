// Driving the whole system as a designer does: kesp-host's window with the plug-in, which loads the
// module library from the kesp root, and clicks on the real controls of the module's windows.
#pragma once

#include "host/HostTestSupport.h"

#include "common/ModalHelper.h"
#include "rtl/IniFiles.h"
#include "vcl/Vcl.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <filesystem>
#include <set>

namespace e2etest {

using namespace hosttest;

inline vcl::TForm* Shown(const char16_t* className) {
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
inline void Click(QAbstractButton* button) {
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible());
    ASSERT_TRUE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(4, button->height() / 2));
}

inline QAbstractItemView* ShownView(vcl::TListView* list) {
    if (list->QtReportView()->isVisible()) return list->QtReportView();
    return list->QtIconView();
}

// A click on a row of a list, with Ctrl to add it to the rows already selected.
inline void ClickRow(vcl::TListView* list, int32_t row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QAbstractItemView* view = ShownView(list);
    const QModelIndex index = view->model()->index(row, 0);
    ASSERT_TRUE(index.isValid()) << row;
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, view->visualRect(index).center());
}

inline QString Plain(QString text) {
    return text.remove('&');
}

// Chooses an item of the drop-down menu that the next command pops up, with the keyboard.
inline void ChooseFromNextPopup(const QString& text, bool* chosen) {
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
inline void WhenModal(const char16_t* className, std::function<void(vcl::TForm*)> action) {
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
inline std::u16string ModalOf(vcl::TToolButton* button, const char* press) {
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

// The canvas on the screen is what painting the active document now gives.
inline void ExpectScreenIsCurrent(kesphost::TCanvas* canvas) {
    const QImage shown = OnScreen(canvas).convertToFormat(QImage::Format_RGB32);
    const QImage current = canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown.size(), current.size());
    EXPECT_TRUE(shown == current) << "the window shows something else than the active document";
}

inline int32_t StoneObjects(const illustrator::TDocument& doc) {
    int32_t n = 0;
    for (const auto& item : doc.AllItems())
        if (item->Name.rfind(u"GL-", 0) == 0 && item->Name.size() == 9) ++n;
    return n;
}

inline std::shared_ptr<illustrator::TPageItem> Named(const illustrator::TDocument& doc,
                                                     const char16_t* name) {
    for (const auto& item : doc.AllItems())
        if (item->Name == name) return item;
    return nullptr;
}

// The stones the preview window counts over its checked rows.
inline int32_t PreviewCount(vcl::TForm* preview) {
    auto* list = Part<vcl::TListView>(preview, u"PList");
    int32_t n = 0;
    for (int32_t i = 0; list && i < list->Items()->Count(); ++i) {
        vcl::TListItem* row = list->Items()->Item(i);
        if (row->Checked() && row->SubItems.Count() > 0) n += std::stoi(rtl::ToUtf8(row->SubItems[0]));
    }
    return n;
}

// The windows nobody owns (the host's menus belong to its window).
inline std::set<QWidget*> TopLevels() {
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
        // The runs made into stones before are gone from the list: only the newest one is there.
        auto* runs = Part<vcl::TListView>(preview, u"PList");
        EXPECT_EQ(runs ? runs->Items()->Count() : 0, 1);
        const int32_t counted = PreviewCount(preview);
        EXPECT_GT(counted, 0);
        const int32_t before = StoneObjects(*doc);
        Click(Part<vcl::TButton>(preview, u"Button1")->QtButton());
        ProcessUntil([] { return Shown(u"TGL2PreviewFm") == nullptr; });
        EXPECT_EQ(Shown(u"TGL2PreviewFm"), nullptr);
        EXPECT_EQ(StoneObjects(*doc) - before, counted);
        ExpectStonesShown(counted);
        return counted;
    }

    // With no input meanwhile, the host's window shows what the module made: its status line
    // counts the new objects, the canvas on the screen is the document as it now stands, and the
    // new stones are there in their colours (but for the few a selected outline runs over).
    void ExpectStonesShown(int32_t made) {
        const QString objects = QString("%1 objects, ").arg(TopLevelCount(*doc));
        EXPECT_TRUE(ProcessUntil([&] { return StatusText(*window).startsWith(objects); }))
            << StatusText(*window).toStdString() << " instead of " << objects.toStdString();
        ProcessUntil([] { return false; }, 5);
        ExpectScreenIsCurrent(window->Canvas());
        std::vector<std::shared_ptr<illustrator::TPageItem>> stones;
        for (const auto& item : doc->AllItems())
            if (item->Name.rfind(u"GL-", 0) == 0) stones.push_back(item);
        ASSERT_GE(stones.size(), static_cast<std::size_t>(made));
        // Colours go through the painter's floating point: a unit either way is the same colour.
        const auto near = [](QColor a, QColor b) {
            return std::abs(a.red() - b.red()) <= 1 && std::abs(a.green() - b.green()) <= 1 &&
                   std::abs(a.blue() - b.blue()) <= 1;
        };
        const QImage screen = OnScreen(window->Canvas());
        int32_t shown = 0;
        for (std::size_t i = stones.size() - static_cast<std::size_t>(made); i < stones.size(); ++i) {
            double r = 0, g = 0, b = 0;
            stones[i]->FillColor.ToRGB(r, g, b);
            const QColor colour(int(std::lround(r)), int(std::lround(g)), int(std::lround(b)));
            const QPoint centre =
                window->Canvas()->ToWidget(illustrator::GeometricBounds(*stones[i]).Centre()).toPoint();
            bool seen = false;
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx)
                    seen = seen || near(screen.pixelColor(centre + QPoint(dx, dy)), colour);
            shown += seen;
        }
        EXPECT_GE(shown * 10, made * 8) << shown << " of " << made << " stones shown";
    }

    std::shared_ptr<illustrator::TDocument> doc;
};

} // namespace e2etest
