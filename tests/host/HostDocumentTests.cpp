// The window and its documents: it follows every change whoever makes it (drawing once per turn of
// the event loop), shows the active document, switches documents through the Window menu, zooms,
// fits and scrolls, draws pictures, asks before a modified document goes, and saves with the
// chosen format's extension from the folder last used.
#include "HostTestSupport.h"

#include "common/ModalHelper.h"
#include "illustrator/Pictures.h"
#include "illustrator/SvgFile.h"
#include "ole/OleDispatch.h"
#include "win/Paths.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QWheelEvent>

namespace {

using namespace hosttest;
using illustrator::TDocument;
using illustrator::TItemKind;
using illustrator::TPageItem;
using ole::OleVariant;

// Compares each coordinate on its own, so the tolerance bounds a square around the expected point,
// not a circle.
void ExpectNear(illustrator::TPointD expected, illustrator::TPointD actual, double tolerance) {
    EXPECT_NEAR(actual.X, expected.X, tolerance);
    EXPECT_NEAR(actual.Y, expected.Y, tolerance);
}

// A picture file of one colour (the format from the name's extension).
void WritePicture(const std::string& nativePath, QColor colour, QSize size = QSize(40, 30)) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(QString::fromStdString(nativePath)));
}

// Keeps the order of AllItems, which callers rely on when they take index 0 for the picture that
// was added first.
std::vector<std::shared_ptr<TPageItem>> Pictures(const TDocument& doc) {
    std::vector<std::shared_ptr<TPageItem>> out;
    for (const auto& item : doc.AllItems())
        if (item->Kind == TItemKind::Raster || item->Kind == TItemKind::Placed) out.push_back(item);
    return out;
}

// Reaches the application in two ways: directly through `app` and `window`, and through the
// automation object `Ai` as an outside client would. Tests make a change on one side and check it
// on the other.
class HostDocuments : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        Ai = ole::CreateComObject(illustrator::CLASS_Application);
    }
    void TearDown() override {
        // Released before the base class takes the host down, so that the automation reference
        // does not outlive what it refers to.
        Ai = OleVariant();
        HostTest::TearDown();
    }
    // A drawing of one filled square on a 200 x 100 artboard, saved in the case's root.
    std::string SquareDrawing(const std::string& name, QColor colour) {
        // A document of its own, not one of the application's, so making the file opens nothing in
        // the window. Top 80, left 50 and a size of 100 x 60 put the square's centre at (100, 50),
        // the point whose colour the tests read.
        TDocument doc(200, 100);
        doc.AddRectangle(*doc.CurrentLayer(), 80, 50, 100, 60, false)->FillColor =
            illustrator::TColorValue::RGB(colour.red(), colour.green(), colour.blue());
        const std::string path = kesptest::CaseRoot() + "/" + name;
        // The file is saved under its Windows path, but the native path is returned, since that is
        // what OpenFile and the file helpers take.
        illustrator::SaveSvgFile(doc, win::ToWindowsPath(path));
        return path;
    }
    void Settle() {
        // The condition never comes true, so the event loop runs for the whole wait and queued
        // redraws and title updates get their turn.
        ProcessUntil([] { return false; }, 10);
    }
    kesphost::TCanvas* Canvas() { return window->Canvas(); }

    OleVariant Ai;
};

TEST_F(HostDocuments, ChangesMadeThroughAutomationAreDrawnOncePerTurn) {
    ASSERT_TRUE(window->OpenFile(Sample(), true));
    Settle();
    const int32_t before = window->RefreshCount();
    // A thousand stones made in one go by a client, as a tool makes them.
    OleVariant paths = Ai.Get("aiAD").Get("aiCL").Get("caPA");
    // Property names are four characters long, so the blank at the end of "RED " is part of the
    // name.
    OleVariant red = ole::CreateComObject(illustrator::CLASS_RGBColor);
    red.Put("RED ", 255.0);
    red.Put("GREN", 0.0);
    red.Put("BLUE", 0.0);
    const illustrator::TRectD board = app->ActiveDocument()->Artboards[0].Rect;
    OleVariant last;
    for (int i = 0; i < 1000; ++i) {
        // Integer division makes a grid of 40 columns 2 points apart and 25 rows 3 points apart.
        // The last stone, i = 999, sits in row 24 and column 39: 77 points below the board's top
        // and 178 from its left edge.
        last = paths.Call(
            "scOV", {board.Top - 5 - i / 40 * 3, board.Left + 100 + i % 40 * 2, 10.0, 10.0, false, true});
        last.Put("FillColor", red);
        last.Put("Name", u"GL-000103");
    }
    // Read before any events are processed: the changes may only have queued a redraw so far. One
    // pass of the event loop then has to raise the count by exactly one.
    EXPECT_EQ(window->RefreshCount(), before) << "nothing is drawn while the client runs";
    QApplication::processEvents();
    EXPECT_EQ(window->RefreshCount(), before + 1);
    Settle();
    // The extra wait would bring out a second redraw still in the queue.
    EXPECT_EQ(window->RefreshCount(), before + 1) << "one drawing for all those changes";
    // The thousand new stones and the five objects the sample already holds.
    EXPECT_EQ(StatusText(*window), "1005 objects, 0 selected");
    EXPECT_EQ(window->windowTitle(), "motif.svg* - kesp-host");
    const illustrator::TRectD box = illustrator::GeometricBounds(*illustrator::ItemOf(last));
    EXPECT_EQ(ScreenPixel(Canvas(), box.Centre()), QColor(255, 0, 0));

    // A selection made by a client shows as well.
    last.Put("Selected", true);
    Settle();
    EXPECT_EQ(StatusText(*window), "1005 objects, 1 selected");
}

TEST_F(HostDocuments, TheWindowShowsTheDocumentAClientOpensAndTheWindowMenuSwitches) {
    ASSERT_TRUE(window->OpenFile(SquareDrawing("first.svg", QColor(0, 0, 255)), true));
    auto first = app->ActiveDocument();
    const std::string second = SquareDrawing("second.svg", QColor(0, 200, 0));
    // Opened by a client, as the module opens an apparel model.
    Ai.Call("AiCO", {win::ToWindowsPath(second), 1, OleVariant()});
    auto model = app->ActiveDocument();
    // Opening by the client has to add a document and make it active, not replace the first; the
    // rest of the test switches between the two.
    ASSERT_NE(model, first);
    Settle();
    EXPECT_EQ(window->windowTitle(), "second.svg - kesp-host");
    EXPECT_EQ(StatusText(*window), "1 objects, 0 selected");
    // Both drawings have their square in the same place, so the colour at this one point tells
    // which document is on the canvas.
    const illustrator::TPointD square{100, 50};
    EXPECT_EQ(ScreenPixel(Canvas(), square), QColor(0, 200, 0));

    // Reads the menu afresh on each call, because its entries and tick marks change with the
    // documents. Comparing whole lists also checks the order and that no closed document is left
    // over.
    auto entries = [&] {
        std::vector<std::pair<std::string, bool>> out;
        for (QAction* a : window->FindAction({"Window"})->menu()->actions())
            out.push_back({a->text().toStdString(), a->isChecked()});
        return out;
    };
    EXPECT_EQ(entries(),
              (std::vector<std::pair<std::string, bool>>{{"first.svg", false}, {"second.svg", true}}));

    window->FindAction({"Window", "first.svg"})->trigger();
    Settle();
    EXPECT_EQ(app->ActiveDocument(), first);
    EXPECT_EQ(window->windowTitle(), "first.svg - kesp-host");
    EXPECT_EQ(ScreenPixel(Canvas(), square), QColor(0, 0, 255));
    EXPECT_EQ(entries(),
              (std::vector<std::pair<std::string, bool>>{{"first.svg", true}, {"second.svg", false}}));

    // Closed by a client: the window falls back to the one active before.
    Ai.Get("aiAD").Call("clos", {2});
    Settle();
    EXPECT_EQ(app->ActiveDocument(), model);
    EXPECT_EQ(window->windowTitle(), "second.svg - kesp-host");
    EXPECT_EQ(entries(), (std::vector<std::pair<std::string, bool>>{{"second.svg", true}}));
}

TEST_F(HostDocuments, DocumentsOfTheSameNameAreNumberedInTheWindowMenu) {
    app->NewDocument(1, 100, 100);
    app->NewDocument(1, 100, 100);
    Settle();
    // The first document keeps the plain name and the second gets the number. The tick shows that
    // the newest one is active.
    QAction* second = window->FindAction({"Window", "Untitled (2)"});
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->isChecked());
    window->FindAction({"Window", "Untitled"})->trigger();
    EXPECT_EQ(app->ActiveDocument(), app->Documents().front());
}

TEST_F(HostDocuments, ZoomStepsKeepTheMiddleAndFitAllReachesArtOutsideThePage) {
    ASSERT_TRUE(window->OpenFile(Sample(), true));
    auto doc = app->ActiveDocument();
    // Stones above the artboard, as the picture tool leaves them.
    const illustrator::TRectD board = doc->Artboards[0].Rect;
    // Placed 900 points above and 300 to the left of the board, far enough that fitting the page
    // alone leaves it out of sight.
    auto far = doc->AddEllipse(*doc->CurrentLayer(), board.Top + 900, board.Left - 300, 40, 40, false, true);
    Settle();
    const double fitted = Canvas()->Scale();
    // The page fills the canvas but for a margin.
    const QPointF topLeft = Canvas()->ToWidget({board.Left, board.Top});
    const QPointF bottomRight = Canvas()->ToWidget({board.Right, board.Bottom});
    EXPECT_GE(topLeft.x(), -1);
    EXPECT_GE(topLeft.y(), -1);
    EXPECT_LE(bottomRight.x(), Canvas()->width() + 1);
    EXPECT_LE(bottomRight.y(), Canvas()->height() + 1);
    // Only the tighter direction fills 90 percent of the canvas, and which one that is depends on
    // the shapes of page and canvas, so either may match. One pixel is allowed for rounding.
    EXPECT_TRUE(std::abs(bottomRight.x() - topLeft.x() - Canvas()->width() * 0.9) < 1 ||
                std::abs(bottomRight.y() - topLeft.y() - Canvas()->height() * 0.9) < 1);
    const QRectF visible(QPointF(0, 0), QSizeF(Canvas()->size()));
    const illustrator::TRectD farBox = illustrator::GeometricBounds(*far);
    EXPECT_FALSE(visible.contains(Canvas()->ToWidget(farBox.Centre())));

    struct Step {
        const char* Command;
        double Zoom; // 0: the fitted zoom
        const char* Label;
    };
    const QPointF middle(Canvas()->width() / 2.0, Canvas()->height() / 2.0);
    // Taken once, before any zoom, and compared after every step, so small shifts that add up from
    // step to step would show too.
    const illustrator::TPointD centre = Canvas()->ToDocument(middle);
    // Sets the zoom to 1, the starting point the table of steps relies on: 1, 1.5, 2 and back down
    // through 1.5 and 1 to 2/3.
    window->FindAction({"View", "Actual Size"})->trigger();
    for (const Step& s :
         {Step{"Zoom In", 1.5, "150%"}, Step{"Zoom In", 2, "200%"}, Step{"Zoom Out", 1.5, "150%"},
          Step{"Zoom Out", 1, "100%"}, Step{"Zoom Out", 2.0 / 3, "66.7%"}}) {
        window->FindAction({"View", s.Command})->trigger();
        Settle();
        // The canvas scale, the document's view and the label are checked together, since a
        // command has to move all three.
        EXPECT_DOUBLE_EQ(Canvas()->Scale(), s.Zoom) << s.Command;
        EXPECT_DOUBLE_EQ(doc->Views[0].Zoom, s.Zoom) << "the view's own zoom";
        EXPECT_EQ(window->ZoomLabel()->text(), s.Label);
        ExpectNear(centre, Canvas()->ToDocument(middle), 1e-6);
    }

    window->FindAction({"View", "Fit All in Window"})->trigger();
    Settle();
    EXPECT_LT(Canvas()->Scale(), fitted);
    // Two opposite corners are enough for each box: when both lie in the visible rectangle, so
    // does everything between them.
    for (illustrator::TPointD corner : {illustrator::TPointD{board.Left, board.Bottom},
                                        {board.Right, board.Top},
                                        {farBox.Left, farBox.Top},
                                        {farBox.Right, farBox.Bottom}})
        EXPECT_TRUE(visible.contains(Canvas()->ToWidget(corner))) << corner.X << ", " << corner.Y;
    EXPECT_EQ(ScreenPixel(Canvas(), farBox.Centre()), QColor(255, 255, 255)) << "new paths are white";

    window->FindAction({"View", "Fit Artboard in Window"})->trigger();
    Settle();
    EXPECT_DOUBLE_EQ(Canvas()->Scale(), fitted);
}

TEST_F(HostDocuments, TheScrollBarsAndTheWheelMoveTheView) {
    ASSERT_TRUE(window->OpenFile(Sample(), true));
    auto doc = app->ActiveDocument();
    Settle();
    QScrollBar* across = window->CanvasArea()->HorizontalBar();
    QScrollBar* down = window->CanvasArea()->VerticalBar();
    // The fitted page is all there is: nothing to scroll, yet the bars hold the view still.
    EXPECT_EQ(across->value(), std::lround(doc->Views[0].Centre.X * Canvas()->Scale()));
    window->FindAction({"View", "Zoom In"})->trigger();
    window->FindAction({"View", "Zoom In"})->trigger();
    Settle();
    // Turns bar values into points below: the bars count pixels, the view's centre is kept in
    // document units.
    const double s = Canvas()->Scale();
    ASSERT_TRUE(across->isEnabled());
    ASSERT_TRUE(down->isEnabled());
    const illustrator::TPointD before = doc->Views[0].Centre;
    across->setValue(across->minimum());
    EXPECT_NEAR(doc->Views[0].Centre.X, across->minimum() / s, 1e-9);
    EXPECT_LT(doc->Views[0].Centre.X, before.X);
    down->setValue(down->maximum());
    // The sign is turned round because document Y grows upwards while the bar's value grows
    // downwards.
    EXPECT_NEAR(doc->Views[0].Centre.Y, -down->maximum() / s, 1e-9);
    EXPECT_LT(doc->Views[0].Centre.Y, before.Y) << "down the page is down in points";
    Settle();
    // The page's bottom-left corner can be brought into view.
    const QPointF corner = Canvas()->ToWidget({doc->Artboards[0].Rect.Left, doc->Artboards[0].Rect.Bottom});
    EXPECT_TRUE(QRectF(QPointF(0, 0), QSizeF(Canvas()->size())).contains(corner));
    EXPECT_EQ(across->value(), across->minimum()) << "the bars stay where they were put";

    // Ctrl and the wheel zoom about the pointer; the wheel alone scrolls.
    const QPointF at(100, 120);
    // Remembered before the zoom: the same document point has to be under the pointer afterwards,
    // while the view's centre is free to move.
    const illustrator::TPointD under = Canvas()->ToDocument(at);
    // An angle delta of 120 is one notch of an ordinary wheel. With Ctrl held, one notch up
    // multiplies the scale by 1.25.
    QWheelEvent zoom(at, Canvas()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                     Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(Canvas(), &zoom);
    EXPECT_DOUBLE_EQ(Canvas()->Scale(), s * 1.25);
    ExpectNear(under, Canvas()->ToDocument(at), 1e-6);
    // Taken after the zoom, because zooming about the pointer has already moved the centre.
    const illustrator::TPointD c = doc->Views[0].Centre;
    QWheelEvent scroll(at, Canvas()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, false);
    QApplication::sendEvent(Canvas(), &scroll);
    // One notch scrolls 40 pixels whatever the zoom, so the distance in points shrinks as the
    // scale grows: at a scale of 2 it is 20 points.
    EXPECT_NEAR(doc->Views[0].Centre.Y, c.Y - 40 / Canvas()->Scale(), 1e-9);
    EXPECT_DOUBLE_EQ(doc->Views[0].Centre.X, c.X);

    // The wheel goes past everything there is; the bars then follow the view, not the other way.
    for (int i = 0; i < 100; ++i) QApplication::sendEvent(Canvas(), &scroll);
    // A hundred more notches of 40 pixels have carried the centre 4000 pixels further down by now.
    const illustrator::TPointD away = doc->Views[0].Centre;
    Settle();
    // Compared exactly: bringing the bars up to date must not push the view back into their old
    // range.
    EXPECT_EQ(doc->Views[0].Centre.Y, away.Y);
    EXPECT_EQ(down->value(), std::lround(-away.Y * Canvas()->Scale()));
    // The value is the view's position and the maximum at once, so the range has stretched to
    // reach the view.
    EXPECT_EQ(down->value(), down->maximum());
}

TEST_F(HostDocuments, ADocumentOpenedBeforeTheWindowShowsIsFittedWhenItIsFirstDrawn) {
    // Hidden before the file is opened, so there is no canvas size yet that a fit could be based
    // on.
    window->hide();
    ASSERT_TRUE(window->OpenFile(Sample(), true));
    auto doc = app->ActiveDocument();
    EXPECT_DOUBLE_EQ(doc->Views[0].Zoom, 1) << "not fitted to a window that is not there";
    window->show();
    Settle();
    const illustrator::TRectD board = doc->Artboards[0].Rect;
    // The smaller ratio decides, so the page fits both ways, and 0.9 leaves the margin. A canvas
    // of 800 x 600 and a page of 200 x 100 give ratios of 4 and 6, hence a zoom of 3.6.
    const double fit = 0.9 * std::min(Canvas()->width() / board.Width(), Canvas()->height() / board.Height());
    EXPECT_NEAR(doc->Views[0].Zoom, fit, 1e-9);
    // Rounded to a tenth of a percent: a zoom of 2/3 gives 667 / 10 and reads 66.7%, while a whole
    // percentage shows no decimals.
    EXPECT_EQ(window->ZoomLabel()->text(), QString::number(std::round(fit * 1000) / 10) + "%");
    ExpectNear(board.Centre(), doc->Views[0].Centre, 1e-9);
}

TEST_F(HostDocuments, EmbeddedPicturesSurviveTheNextImportAndASaveAndReopen) {
    ASSERT_TRUE(window->OpenFile(Sample(), true));
    auto doc = app->ActiveDocument();
    // The native name of the file that the client calls C:\kesp\temp\temp.bmp below.
    const std::string scratch = kesptest::CaseRoot() + "/temp/temp.bmp";
    std::filesystem::create_directories(kesptest::CaseRoot() + "/temp");
    // Imported twice through the same scratch file, as the texture command does.
    WritePicture(scratch, QColor(255, 0, 0));
    OleVariant first = Ai.Get("aiAD").Get("caGP").Call("EmFc", {u"C:\\kesp\\temp\\temp.bmp"});
    // Moved aside so that the second picture does not cover it and both centres can be read.
    first.Call("Translate", {-150.0, 0.0});
    // Overwrites the file the first picture came from. If that picture still read from the file,
    // it would turn blue.
    WritePicture(scratch, QColor(0, 0, 255));
    Ai.Get("aiAD").Get("caGP").Call("EmFc", {u"C:\\kesp\\temp\\temp.bmp"});
    // Removed before the first drawing, so the colours checked below can only come from what the
    // document itself holds.
    std::filesystem::remove(scratch);
    Settle();
    auto pictures = Pictures(*doc);
    ASSERT_EQ(pictures.size(), 2u);
    // Kept as plain points, because the document they come from is closed in the loop. The
    // reopened pictures have to show at the same places.
    const illustrator::TPointD red = pictures[0]->Box.Centre(), blue = pictures[1]->Box.Centre();
    EXPECT_EQ(ScreenPixel(Canvas(), red), QColor(255, 0, 0));
    EXPECT_EQ(ScreenPixel(Canvas(), blue), QColor(0, 0, 255));

    // The rounds build on each other: the second saves the document reopened from saved.svg, so
    // its pictures have been through both formats by the end.
    for (const char* name : {"saved.svg", "saved.ai"}) {
        const std::string saved = kesptest::CaseRoot() + "/" + name;
        app->SaveAs(*app->ActiveDocument(), win::ToWindowsPath(saved));
        app->Close(*app->ActiveDocument(), illustrator::scDoNotSaveChanges);
        ASSERT_TRUE(window->OpenFile(saved, true)) << name;
        Settle();
        ASSERT_EQ(Pictures(*app->ActiveDocument()).size(), 2u) << name;
        EXPECT_EQ(ScreenPixel(Canvas(), red), QColor(255, 0, 0)) << name;
        EXPECT_EQ(ScreenPixel(Canvas(), blue), QColor(0, 0, 255)) << name;
    }
}

TEST_F(HostDocuments, LinkedPicturesAreDrawnFromTheirFileAndAMissingOneIsMarked) {
    std::filesystem::create_directories(kesptest::CaseRoot() + "/art");
    // Lies in the same folder as the drawing, which names it without a path, so the link has to be
    // resolved from the drawing's own folder.
    WritePicture(kesptest::CaseRoot() + "/art/tile.png", QColor(0, 160, 0), QSize(20, 20));
    const std::string svg = kesptest::CaseRoot() + "/art/linked.svg";
    kesptest::WriteNativeFile(svg,
                              "<svg xmlns=\"http://www.w3.org/2000/svg\" "
                              "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"200pt\" height=\"100pt\" "
                              "viewBox=\"0 0 200 100\">"
                              "<image x=\"10\" y=\"10\" width=\"60\" height=\"60\" xlink:href=\"tile.png\"/>"
                              "<image x=\"110\" y=\"10\" width=\"60\" height=\"60\" xlink:href=\"gone.png\"/>"
                              "</svg>");
    ASSERT_TRUE(window->OpenFile(svg, true));
    Settle();
    auto pictures = Pictures(*app->ActiveDocument());
    // The picture without a file still has to become an item, or there would be no box to mark.
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(ScreenPixel(Canvas(), pictures[0]->Box.Centre()), QColor(0, 160, 0));
    // The missing one: its box crossed, over the white page.
    const illustrator::TRectD gone = pictures[1]->Box;
    // A quarter of the way across at half height lies off both diagonals: in a box of 60 they pass
    // 15 and 45 down at that point, and this one is 30 down.
    EXPECT_EQ(ScreenPixel(Canvas(), {gone.Left + gone.Width() / 4, gone.Top - gone.Height() / 2}),
              QColor(255, 255, 255));
    // The centre is where the two diagonals meet, so a crossed box cannot be white there.
    EXPECT_NE(ScreenPixel(Canvas(), gone.Centre()), QColor(255, 255, 255));
}

// --- asking before a modified document goes ------------------------------------------------------

TEST_F(HostDocuments, AModifiedDocumentIsClosedOnlyWhenTheAnswerLetsIt) {
    // What each answer must lead to: whether the document goes and whether its file changes. Only
    // Save does both.
    struct Case {
        const char* Answer;
        bool Closed;
        bool Saved;
    };
    for (const Case& c :
         {Case{"Cancel", false, false}, Case{"Discard", true, false}, Case{"Save", true, true}}) {
        // Written anew in every round, so each answer starts from a file with one object.
        const std::string path = SquareDrawing("asked.svg", QColor(0, 0, 255));
        ASSERT_TRUE(window->OpenFile(path, true));
        auto doc = app->ActiveDocument();
        doc->AddEllipse(*doc->CurrentLayer(), 50, 10, 20, 20, false, true);
        QString asked;
        // Has to be in place before Close is triggered, because the command waits inside the
        // question until it is answered.
        kesptest::ModalHelper modal;
        modal.Then([&](QWidget* w) {
            asked = kesptest::DialogText(w);
            kesptest::PressButton(w, c.Answer);
        });
        window->FindAction({"File", "Close"})->trigger();
        EXPECT_TRUE(modal.Finished()) << c.Answer;
        EXPECT_EQ(asked, "Save the changes to \"asked.svg\" before closing?") << c.Answer;
        EXPECT_EQ(doc->IsClosed(), c.Closed) << c.Answer;
        // Read back from disk rather than from the document: two objects mean that the added
        // ellipse was saved, one that the file was left alone.
        auto reread = illustrator::ReadSvg(kesptest::ReadNativeFile(path));
        EXPECT_EQ(reread->AllItems().size(), c.Saved ? 2u : 1u) << c.Answer;
        // After Cancel the document is still open and modified. It is closed here without a
        // question so that the next round starts clean.
        if (!doc->IsClosed()) app->Close(*doc, illustrator::scDoNotSaveChanges);
    }
}

TEST_F(HostDocuments, AnUnchangedDocumentClosesWithoutAQuestion) {
    ASSERT_TRUE(window->OpenFile(Sample(), true));
    auto doc = app->ActiveDocument();
    // Selecting and zooming change nothing in the document.
    doc->SetSelected(*doc->AllItems().front(), true);
    window->FindAction({"View", "Zoom In"})->trigger();
    // Stops the test here if the document counts as modified, since nothing is set up to answer
    // the question that Close would then ask.
    ASSERT_FALSE(doc->IsModified());
    window->FindAction({"File", "Close"})->trigger();
    EXPECT_TRUE(doc->IsClosed());
    EXPECT_EQ(window->windowTitle(), "kesp-host");
    EXPECT_EQ(StatusText(*window), "No document");
}

TEST_F(HostDocuments, QuittingAsksAboutEveryModifiedDocumentAndCancelKeepsTheWindow) {
    ASSERT_TRUE(window->OpenFile(SquareDrawing("one.svg", QColor(0, 0, 255)), true));
    auto one = app->ActiveDocument();
    one->AddEllipse(*one->CurrentLayer(), 50, 10, 20, 20, false, true);
    // The second document is unmodified and active when the window closes, so the question has to
    // skip it and bring the first one forward.
    ASSERT_TRUE(window->OpenFile(SquareDrawing("two.svg", QColor(0, 0, 255)), true));
    QString asked;
    kesptest::ModalHelper modal;
    modal.Then([&](QWidget* w) {
        asked = kesptest::DialogText(w);
        // The document asked about is the one shown.
        EXPECT_EQ(app->ActiveDocument(), one);
        kesptest::PressButton(w, "Cancel");
    });
    // One refusal is enough to call off the whole closing: close() returns false and the window
    // stays.
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(modal.Finished());
    EXPECT_EQ(asked, "Save the changes to \"one.svg\" before closing?");
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(one->IsClosed());
}

TEST_F(HostDocuments, AClientClosingWithAPromptIsAskedAndMayBeRefused) {
    ASSERT_TRUE(window->OpenFile(Sample(), true));
    Ai.Get("aiAD").Get("aiCL").Get("caPA").Call("scOV", {50.0, 10.0, 20.0, 20.0, false, true});
    kesptest::ModalHelper modal;
    modal.Then([](QWidget* w) { kesptest::PressButton(w, "Cancel"); });
    // Starts as success, so a close that raises nothing would fail the comparison below.
    ole::HRESULT code = ole::S_OK;
    try {
        // The refusal reaches the client as an exception that carries the error code, while the
        // document stays open.
        Ai.Get("aiAD").Call("clos"); // the prompting way
    } catch (const ole::EOleSysError& e) {
        code = e.ErrorCode();
    }
    EXPECT_TRUE(modal.Finished());
    EXPECT_EQ(code, illustrator::AIERR_REFUSED);
    EXPECT_EQ(app->Documents().size(), 1u);
    // Without a prompt a client closes at once, as the module does.
    Ai.Get("aiAD").Call("clos", {2});
    EXPECT_TRUE(app->Documents().empty());
}

// --- file dialogs ----------------------------------------------------------------------------------

TEST(HostWindowNames, SaveAsAddsTheChosenFormatsExtensionToANameWithout) {
    // An extension already typed wins over the filter, a dot in a folder's name does not count as
    // one, and neither the filter for all files nor an empty name gets anything added.
    struct Case {
        const char* File;
        const char* Filter;
        const char* Expected;
    };
    for (const Case& c :
         {Case{"/tmp/a/drawing", "SVG (*.svg)", "/tmp/a/drawing.svg"},
          Case{"/tmp/a/drawing", "Illustrator 8 (*.ai)", "/tmp/a/drawing.ai"},
          Case{"/tmp/a/drawing.svg", "Illustrator 8 (*.ai)", "/tmp/a/drawing.svg"},
          Case{"/tmp/a.b/drawing", "SVG (*.svg)", "/tmp/a.b/drawing.svg"},
          Case{"/tmp/a/drawing", "All files (*)", "/tmp/a/drawing"}, Case{"", "SVG (*.svg)", ""}})
        EXPECT_EQ(kesphost::THostWindow::WithExtension(c.File, c.Filter).toStdString(), c.Expected)
            << c.File << " " << c.Filter;
}

// Types a name into the file dialog on top, picks its filter as a user does and presses the button.
kesptest::ModalHelper::Action AnswerFileDialog(QString* folder, const QString& name, int filterDown,
                                               const char* button) {
    // Captures copies, since the step runs later, inside the dialog's loop. `folder` is copied as
    // a pointer, so the string behind it has to live until the dialog has been answered.
    return [=](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        *folder = dialog->directory().absolutePath();
        // These are the object names inside Qt's own file dialog; a native dialog of the platform
        // would have no such children.
        auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
        ASSERT_NE(types, nullptr);
        // Each press moves on by one filter, so 0 keeps the one the dialog starts with.
        for (int i = 0; i < filterDown; ++i) QTest::keyClick(types, Qt::Key_Down);
        auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        // Selected so that typing replaces a name the dialog suggests. With an empty name no key
        // is sent and the text stays.
        edit->selectAll();
        QTest::keyClicks(edit, name);
        kesptest::PressButton(w, button);
    };
}

TEST_F(HostDocuments, SaveAsWritesTheChosenFormatWithItsExtensionFromTheLastFolder) {
    // `Head` is how the written file must begin, so the content is checked as well as the name.
    // The last case types .svg under the Illustrator filter, and the typed extension has to decide
    // both.
    struct Case {
        const char* Typed;
        int FilterDown; // 0 SVG, 1 Illustrator 8
        const char* Written;
        const char* Head;
    };
    const std::string out = kesptest::CaseRoot() + "/out";
    std::filesystem::create_directories(out);
    ASSERT_TRUE(window->OpenFile(Sample(), true));
    // Opening the sample counts as using its folder, so the first Save As has to start there.
    QString expectedFolder = QString::fromStdString(kesptest::SourceDir() + "/host/samples");
    for (const Case& c : {Case{"plain", 0, "plain.svg", "<?xml"}, Case{"old", 1, "old.ai", "%!PS-Adobe"},
                          Case{"named.svg", 1, "named.svg", "<?xml"}}) {
        QString folder;
        kesptest::ModalHelper modal;
        modal.Then(
            AnswerFileDialog(&folder, QString::fromStdString(out + "/") + c.Typed, c.FilterDown, "Save"));
        window->FindAction({"File", "Save As..."})->trigger();
        ASSERT_TRUE(modal.Finished()) << c.Typed;
        // Canonical paths settle links and dots, so two spellings of the same folder compare
        // equal.
        EXPECT_EQ(QDir(folder).canonicalPath(), QDir(expectedFolder).canonicalPath()) << c.Typed;
        const std::string written = out + "/" + c.Written;
        ASSERT_TRUE(std::filesystem::exists(written)) << c.Typed;
        // A match at position 0 means the file starts with the expected text.
        EXPECT_EQ(kesptest::ReadNativeFile(written).rfind(c.Head, 0), 0u) << c.Typed;
        EXPECT_EQ(win::ToNativePath(app->ActiveDocument()->FilePath), written);
        EXPECT_EQ(window->windowTitle().toStdString(), std::string(c.Written) + " - kesp-host");
        // From the second round on, the dialog has to start in the folder just saved to.
        expectedFolder = QString::fromStdString(out);
    }
    // The open dialog starts where the last file went.
    QString folder;
    kesptest::ModalHelper modal;
    // Types nothing and cancels; the dialog is opened only to learn which folder it starts in.
    modal.Then(AnswerFileDialog(&folder, "", 0, "Cancel"));
    window->FindAction({"File", "Open..."})->trigger();
    ASSERT_TRUE(modal.Finished());
    EXPECT_EQ(QDir(folder).canonicalPath(), QDir(expectedFolder).canonicalPath());
}

} // namespace
