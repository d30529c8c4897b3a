// The module's commands that make or change documents, seen through the host's window: an apparel
// model opened in a new document is what the window shows, and imported textures are copied into
// the drawing, so the next import and a save and reopen leave them as they were.
#include "E2ESupport.h"

#include "win/Paths.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QWidget>

namespace {

using namespace e2etest;

// How far two pictures of the same size differ, 0 to 1 (the mean of the channels' differences).
double Difference(const QImage& a, const QImage& b) {
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    if (x.size() != y.size() || x.isNull()) return 1;
    double sum = 0;
    for (int j = 0; j < x.height(); ++j)
        for (int i = 0; i < x.width(); ++i) {
            const QColor p = x.pixelColor(i, j), q = y.pixelColor(i, j);
            sum +=
                std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) + std::abs(p.blue() - q.blue());
        }
    return sum / (3.0 * 255 * x.width() * x.height());
}

// The part of the screen a picture item covers, brought to the picture's own size.
QImage PictureOnScreen(kesphost::TCanvas* canvas, const illustrator::TPageItem& item, QSize size) {
    const QRectF box = QRectF(canvas->ToWidget({item.Box.Left, item.Box.Top}),
                              canvas->ToWidget({item.Box.Right, item.Box.Bottom}))
                           .normalized();
    return OnScreen(canvas)
        .copy(box.toAlignedRect())
        .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

std::vector<std::shared_ptr<illustrator::TPageItem>> Pictures(const illustrator::TDocument& doc) {
    std::vector<std::shared_ptr<illustrator::TPageItem>> out;
    for (const auto& item : doc.AllItems())
        if (item->Kind == illustrator::TItemKind::Raster) out.push_back(item);
    return out;
}

class Documents : public MainRoad {
protected:
    // Tools > a command of the main window's tools menu, whose modal window `then` answers.
    void RunTool(vcl::TForm* main, const QString& command, const char16_t* windowClass,
                 std::function<void(vcl::TForm*)> then) {
        bool chosen = false, answered = false;
        ChooseFromNextPopup(command, &chosen);
        WhenModal(windowClass, [&, then](vcl::TForm* form) {
            then(form);
            answered = true;
        });
        Click(Part<vcl::TToolButton>(main, u"ToolButton_Tools")->QtButton());
        ProcessUntil([&] { return chosen && answered && !kesptest::TopModal(); }, 1000);
        EXPECT_TRUE(chosen) << command.toStdString();
        EXPECT_TRUE(answered) << command.toStdString();
    }
};

TEST_F(Documents, AnApparelModelOpensInANewDocumentThatTheWindowShows) {
    UnexpectedModals unexpected;
    vcl::TForm* main = OpenMainWindow();
    ASSERT_NE(main, nullptr);
    RunTool(main, "Open apparel model (in new document)", u"TGL2ModelFm", [](vcl::TForm* models) {
        auto* list = Part<vcl::TListView>(models, u"ListView1");
        ClickRow(list, 0);
        Click(Part<vcl::TButton>(models, u"Button1")->QtButton());
    });
    ASSERT_EQ(app->Documents().size(), 2u);
    auto model = app->ActiveDocument();
    ASSERT_NE(model, doc);
    ASSERT_GT(TopLevelCount(*model), 0);

    // Nothing clicked meanwhile: the title, the status line and the canvas are the model's.
    EXPECT_TRUE(ProcessUntil([&] { return window->windowTitle() == "temp.ai - kesp-host"; }))
        << window->windowTitle().toStdString();
    ProcessUntil([] { return false; }, 5);
    EXPECT_EQ(StatusText(*window), QString("%1 objects, 0 selected").arg(TopLevelCount(*model)));
    ExpectScreenIsCurrent(window->Canvas());
    QAction* shown = window->FindAction({"Window", "temp.ai"});
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isChecked());

    // Its Save As starts where the user's own drawing came from, not in the scratch folder.
    QString folder, name;
    kesptest::ModalHelper modal;
    modal.Then([&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        folder = dialog->directory().absolutePath();
        if (!dialog->selectedFiles().isEmpty()) name = QFileInfo(dialog->selectedFiles().front()).fileName();
        kesptest::PressButton(w, "Cancel");
    });
    window->FindAction({"File", "Save As..."})->trigger();
    ASSERT_TRUE(modal.Finished());
    EXPECT_EQ(QDir(folder).canonicalPath(),
              QDir(QString::fromStdString(kesptest::SourceDir() + "/host/samples")).canonicalPath());
    EXPECT_EQ(name, "Untitled.ai") << "in the format it came in";

    // Nor does Save write into the scratch file: it asks where to.
    const std::string scratch = kesptest::ReadNativeFile(kesptest::CaseRoot() + "/temp/temp.ai");
    bool asked = false;
    kesptest::ModalHelper save;
    save.Then([&](QWidget* w) {
        asked = qobject_cast<QFileDialog*>(w) != nullptr;
        kesptest::PressButton(w, "Cancel");
    });
    window->FindAction({"File", "Save"})->trigger();
    ASSERT_TRUE(save.Finished());
    EXPECT_TRUE(asked);
    EXPECT_EQ(kesptest::ReadNativeFile(kesptest::CaseRoot() + "/temp/temp.ai"), scratch);

    // Back to the drawing through the Window menu.
    window->FindAction({"Window", "motif.svg"})->trigger();
    ProcessUntil([] { return false; }, 5);
    EXPECT_EQ(app->ActiveDocument(), doc);
    EXPECT_EQ(window->windowTitle(), "motif.svg - kesp-host");
    ExpectScreenIsCurrent(window->Canvas());
    EXPECT_TRUE(unexpected.Seen.empty()) << unexpected.Seen.front();
}

TEST_F(Documents, ImportedTexturesAreCopiedIntoTheDrawing) {
    UnexpectedModals unexpected;
    vcl::TForm* main = OpenMainWindow();
    ASSERT_NE(main, nullptr);
    RunTool(main, "Import texture", u"TGL2TextureFm",
            [](vcl::TForm* textures) { Click(Part<vcl::TButton>(textures, u"Button1")->QtButton()); });
    ASSERT_EQ(Pictures(*doc).size(), 1u);
    const std::string firstBytes = Pictures(*doc)[0]->Picture->Bytes;
    // Moved aside, then the next texture of the list imported through the same scratch file.
    doc->SetPosition(*Pictures(*doc)[0]->Parent(), doc->Artboards[0].Rect.Left + 10,
                     doc->Artboards[0].Rect.Top - 10);
    RunTool(main, "Import texture", u"TGL2TextureFm", [](vcl::TForm* textures) {
        auto* list = Part<vcl::TComboBox>(textures, u"TexturesCB");
        auto* combo = list->findChild<QComboBox*>();
        ASSERT_NE(combo, nullptr);
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Down);
        EXPECT_EQ(list->ItemIndex(), 1);
        Click(Part<vcl::TButton>(textures, u"Button1")->QtButton());
    });
    auto pictures = Pictures(*doc);
    ASSERT_EQ(pictures.size(), 2u);
    const std::string secondBytes = pictures[1]->Picture->Bytes;
    EXPECT_EQ(pictures[0]->Picture->Bytes, firstBytes) << "the first import keeps its own picture";
    EXPECT_NE(secondBytes, firstBytes);
    EXPECT_EQ(kesptest::ReadNativeFile(kesptest::CaseRoot() + "/temp/temp.bmp"), secondBytes);
    EXPECT_TRUE(pictures[0]->File.empty()) << "nothing links the scratch file";

    const std::vector<QImage> expected = {QImage::fromData(QByteArray::fromStdString(firstBytes)),
                                          QImage::fromData(QByteArray::fromStdString(secondBytes))};
    ASSERT_FALSE(expected[0].isNull());
    auto expectDrawn = [&](const illustrator::TDocument& d, const char* when) {
        ProcessUntil([] { return false; }, 5);
        ExpectScreenIsCurrent(window->Canvas());
        const auto shown = Pictures(d);
        ASSERT_EQ(shown.size(), 2u) << when;
        for (std::size_t i = 0; i < 2; ++i)
            EXPECT_LT(
                Difference(PictureOnScreen(window->Canvas(), *shown[i], expected[i].size()), expected[i]),
                0.08)
                << when << " picture " << i;
    };
    expectDrawn(*doc, "imported");

    // Saved, the scratch file gone, and opened again.
    const std::string saved = kesptest::CaseRoot() + "/with-textures.svg";
    app->SaveAs(*doc, win::ToWindowsPath(saved));
    std::filesystem::remove(kesptest::CaseRoot() + "/temp/temp.bmp");
    app->Close(*doc, illustrator::scDoNotSaveChanges);
    ASSERT_TRUE(window->OpenFile(saved, true));
    auto reopened = app->ActiveDocument();
    const auto again = Pictures(*reopened);
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[0]->Picture->Bytes, firstBytes);
    EXPECT_EQ(again[1]->Picture->Bytes, secondBytes);
    expectDrawn(*reopened, "reopened");
    EXPECT_TRUE(unexpected.Seen.empty()) << unexpected.Seen.front();
}

} // namespace
