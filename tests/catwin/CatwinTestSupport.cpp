/*
 * Puts a known catalog in place for the editor tests and works the editor's modal windows from
 * inside their own loops. SetUp loads the module and adds the user series to StonesLib, the global
 * catalog that the editor changes and the look-ups here read. RunEditor and WithDialog hand their
 * body to a ModalHelper before the window opens, because the opening call returns only after the
 * window closes. The bodies then act by clicks on the Qt widgets, while a MessageLog answers
 * message boxes from a timer.
 */
#include "CatwinTestSupport.h"

#include "common/CatalogFixtures.h"
#include "common/TestRoot.h"
#include "rtl/SysUtils.h"
#include "tools/ModuleUnits.h"
#include "ui/KespDialogs.h"
#include "ui/TranslateForm.h"
#include "vcl/Vcl.h"
#include "win/Paths.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QListView>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QtTest/QTest>

#include <filesystem>

using namespace vcl;

namespace catwintest {

void CatwinTest::SetUp() {
    rtl::FormatSettings.DecimalSeparator = u'.';
    kesptest::InstallFactoryCatalog();
    std::filesystem::create_directories(PictureFolderNative());
    ModuleUnits::InitializeModule();
    // The IDs added below follow on from these counts (8 factory sizes, so P3 is 9; 128 stones, so
    // the first new one is 129). Another factory catalog has to stop the set-up here, before IDs
    // clash.
    ASSERT_NE(StonesLib, nullptr);
    ASSERT_EQ(StonesLib->SeriesCount(), 1);
    ASSERT_EQ(StonesLib->SizesCount(), FactorySizes);
    ASSERT_EQ(StonesLib->ColorsCount(), FactoryColors);
    ASSERT_EQ(StonesLib->StonesCount(), FactoryStones);

    StonesLib->AddSeries(cattest::Series(PearlID, "Pearl", 1));
    StonesLib->AddSize(cattest::Size(P3ID, PearlID, "P3", 3.0));
    StonesLib->AddSize(cattest::Size(P5ID, PearlID, "P5", 5.0));
    StonesLib->AddColor(cattest::Color(WhiteID, PearlID, "White", 0xF0F0F0, "JpgImage_2"));
    StonesLib->AddColor(cattest::Color(RoseID, PearlID, "Rose", 0x8080FF, "\\rose.jpg"));
    StonesLib->AddStone(cattest::Stone(129, PearlID, WhiteID, P3ID, 1.5));
    StonesLib->AddStone(cattest::Stone(130, PearlID, RoseID, P5ID, 1.5));
    StonesLib->SortCatalog();
    // Rose names this file as its picture. RGB 255, 128, 128 is the same colour as its 0x8080FF,
    // where red is the low byte.
    WriteJpeg("ini/Glintor/img/rose.jpg", RGBColor(255, 128, 128));
}

void CatwinTest::TearDown() {
    ModuleUnits::FinalizeModule();
}

int32_t RunEditor(const std::function<void(TGL2UserCatFm*)>& body) {
    kesptest::ModalHelper modal;
    bool ran = false;
    modal.Then([&](QWidget* w) {
        auto* editor = dynamic_cast<TGL2UserCatFm*>(kesptest::AsForm(w));
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(GL2UserCatFm, editor);
        Settle();
        ran = true;
        body(editor);
        // A failed ASSERT in the body returns from the body alone, before its closing step;
        // without a result set here the modal loop would run on and hang the test.
        if (editor->ModalResult() == mrNone) {
            ADD_FAILURE() << "the editor was left open";
            editor->SetModalResult(mrCancel);
        }
    });
    const int32_t result = ShowCatalogEditor();
    EXPECT_TRUE(ran);
    EXPECT_EQ(GL2UserCatFm, nullptr);
    return result;
}

void WithDialog(const std::function<void()>& action, const std::function<void(TGL2UserCatAddFm*)>& body) {
    kesptest::ModalHelper modal;
    modal.Then([&](QWidget* w) {
        auto* dialog = dynamic_cast<TGL2UserCatAddFm*>(kesptest::AsForm(w));
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(GL2UserCatAddFm, dialog);
        Settle();
        body(dialog);
        if (dialog->ModalResult() == mrNone) {
            ADD_FAILURE() << "the dialog was left open";
            dialog->SetModalResult(mrCancel);
        }
    });
    // Blocks until the dialog is closed, so the callback has to be registered by now.
    action();
    EXPECT_TRUE(modal.Finished());
}

std::u16string MessageText(TForm* dialog) {
    for (int32_t i = 0; i < dialog->ControlCount(); ++i)
        if (auto* label = dynamic_cast<TLabel*>(dialog->Controls(i))) return label->Caption();
    return {};
}

std::u16string MainSeriesMessage() {
    return ProgressCaptions[32][16];
}

MessageLog::MessageLog(QString press) : FPress(std::move(press)), FTimer(std::make_unique<QTimer>()) {
    FTimer->setInterval(5);
    QObject::connect(FTimer.get(), &QTimer::timeout, [this] {
        TForm* form = kesptest::AsForm(kesptest::TopModal());
        // The editor and its dialog are passed over by class name. A box with a result already set
        // is closing, and taking it again on the next tick would record its text twice.
        if (!form || form->ClassName() != u"TDialogFm" || form->ModalResult() != mrNone) return;
        Texts.push_back(MessageText(form));
        TButton* only = nullptr;
        int32_t buttons = 0;
        for (int32_t i = 0; i < form->ControlCount(); ++i) {
            if (auto* edit = dynamic_cast<TEdit*>(form->Controls(i))) edit->SetText(Input);
            // Keeps the last button found, which is used only when the count is 1; a Yes/No box
            // counts 2 and gets FPress.
            if (auto* button = dynamic_cast<TButton*>(form->Controls(i))) only = button, ++buttons;
        }
        // A message or a prompt has its one button; a question is answered as told.
        kesptest::PressButton(form, buttons == 1 ? QString::fromStdU16String(only->Caption()) : FPress);
    });
    FTimer->start();
}

MessageLog::~MessageLog() = default;

namespace {

QAbstractItemView* ViewOf(TListView* list) {
    // The list has a report view and an icon view; a click has to go to the one its current style
    // uses.
    return list->ViewStyle() == vsReport ? static_cast<QAbstractItemView*>(list->QtReportView())
                                         : static_cast<QAbstractItemView*>(list->QtIconView());
}

} // namespace

void ClickRow(TListView* list, int32_t row, bool ctrl) {
    QAbstractItemView* view = ViewOf(list);
    const QModelIndex index = view->model()->index(row, 0);
    ASSERT_TRUE(index.isValid()) << "no row " << row;
    view->scrollTo(index);
    // Taken after the scroll, since the rectangle is in viewport coordinates and moves with it.
    const QRect r = view->visualRect(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, ctrl ? Qt::ControlModifier : Qt::NoModifier,
                      QPoint(r.left() + 4, r.center().y()));
}

void ClickRows(TListView* list, const std::vector<int32_t>& rows) {
    // The first click is plain and drops the old selection, the others hold Ctrl and add to it. An
    // empty vector clicks nothing and leaves the selection as it was; a repeated row would be
    // switched off again.
    for (std::size_t i = 0; i < rows.size(); ++i) ClickRow(list, rows[i], i > 0);
}

void Press(TSpeedButton* button) {
    // Qt ignores click() on a disabled button, so the press would otherwise be lost without a
    // failure.
    ASSERT_TRUE(button->Enabled());
    button->QtButton()->click();
}

void ClickNode(TTreeView* tree, TTreeNode* node) {
    QTreeWidget* qt = tree->QtTree();
    for (QTreeWidgetItemIterator it(qt); *it; ++it) {
        if (tree->Items()->NodeOf(*it) != node) continue;
        qt->scrollToItem(*it);
        const QRect r = qt->visualItemRect(*it);
        QTest::mouseClick(qt->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(r.center().x(), r.center().y()));
        return;
    }
    ADD_FAILURE() << "the node is not in the tree";
}

void Settle() {
    // Handling one event can post more, so a single pass is not enough.
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QApplication::sendPostedEvents();
    }
}

int32_t RowOf(TListView* list, const std::u16string& caption) {
    for (int32_t i = 0; i < list->Items()->Count(); ++i)
        if (list->Items()->Item(i)->Caption == caption) return i;
    return -1;
}

std::vector<std::u16string> Captions(TListView* list) {
    std::vector<std::u16string> out;
    for (int32_t i = 0; i < list->Items()->Count(); ++i) out.push_back(list->Items()->Item(i)->Caption);
    return out;
}

// Goes by the ID text in the second sub-item, so two series with the same name are still told
// apart.
int32_t SeriesRow(TGL2UserCatFm* editor, int32_t seriesID) {
    for (int32_t i = 0; i < editor->FSeries->Items()->Count(); ++i)
        if (editor->FSeries->Items()->Item(i)->SubItems[1] == rtl::IntToStr(seriesID)) return i;
    return -1;
}

int32_t SeriesIndex(int32_t id) {
    for (int32_t i = 0; i < StonesLib->SeriesCount(); ++i)
        if (StonesLib->GetSeries(i).ID == id) return i;
    return -1;
}

int32_t SizeIndex(int32_t id) {
    for (int32_t i = 0; i < StonesLib->SizesCount(); ++i)
        if (StonesLib->GetSize(i).ID == id) return i;
    return -1;
}

int32_t ColorIndex(int32_t id) {
    for (int32_t i = 0; i < StonesLib->ColorsCount(); ++i)
        if (StonesLib->GetColor(i).ID == id) return i;
    return -1;
}

int32_t CountStones(const std::function<bool(const TOneStone&)>& match) {
    int32_t n = 0;
    for (int32_t i = 0; i < StonesLib->StonesCount(); ++i) n += match(StonesLib->GetStone(i));
    return n;
}

// JPEG loses detail, so a pixel read back may differ a little from the colour given.
void WriteJpeg(const std::string& relative, TColor color, int32_t size) {
    TBitmap bitmap(size, size);
    bitmap.Canvas()->Brush.Color = color;
    bitmap.Canvas()->FillRect(Rect(0, 0, size, size));
    TJPEGImage jpeg;
    jpeg.Assign(bitmap);
    const std::filesystem::path path = std::filesystem::path(kesptest::CaseRoot()) / relative;
    std::filesystem::create_directories(path.parent_path());
    jpeg.SaveToFile(win::ToWindowsPath(path.string()));
}

std::string PictureFolderNative() {
    return kesptest::CaseRoot() + "/ini/Glintor/img";
}

} // namespace catwintest
