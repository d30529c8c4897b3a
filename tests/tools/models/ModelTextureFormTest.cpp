// The apparel model and texture windows on the factory catalog, driven inside their modal loops,
// against the drawing application's stand-in.
#include "WindowFixtures.h"
#include "bridge/IllustratorTLB.h"
#include "catalog/GL2LibClass.h"

#include "common/CatalogFixtures.h"
#include "common/ModalHelper.h"
#include "common/TestRoot.h"
#include "illustrator/Application.h"
#include "illustrator/AutomationServer.h"
#include "tools/models/GL2ModelForm.h"
#include "tools/models/GL2ModelFormCore.h"
#include "tools/models/GL2TextureForm.h"
#include "tools/models/GL2TextureFormCore.h"
#include "ui/TranslateForm.h"
#include "vcl/PngImage.h"
#include "vcl/Vcl.h"
#include "win/FileUtils.h"

#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>

using kesptest::AsForm;
using kesptest::PressButton;

namespace {

std::string Native(const std::string& relative) {
    return (std::filesystem::path(kesptest::CaseRoot()) / relative).string();
}

// Uses EXPECT because an ASSERT cannot stand in a function that returns a value. A wrong window
// therefore comes back as null, and callers check with ASSERT_NE before they use the pointer.
template <class Form> Form* As(QWidget* w) {
    auto* form = dynamic_cast<Form*>(AsForm(w));
    EXPECT_NE(form, nullptr);
    return form;
}

// The factory texture as the window draws it: the tile over white.
QImage TileOverWhite(int32_t texture) {
    // Reads the name from StonesLib, so the library must be loaded first. The result is converted
    // to RGB32 because images of different formats compare as unequal even when their pixels
    // match.
    rtl::TMemoryStream stream(ReadFactoryResource(StonesLib->GetTexture(texture).PNGName.ToUnicode()));
    vcl::TPngImage png;
    png.LoadFromStream(stream);
    vcl::TBitmap bitmap(png.Width(), png.Height());
    bitmap.Canvas()->Draw(0, 0, &png);
    return bitmap.Image().convertToFormat(QImage::Format_RGB32);
}

QImage TempPicture() {
    // Goes through the file on disk, so it checks what ImportTexture wrote and not a picture still
    // in memory.
    vcl::TBitmap bitmap;
    bitmap.LoadFromFile(GL2TempBMPFile);
    return bitmap.Image().convertToFormat(QImage::Format_RGB32);
}

class Tools : public testing::Test {
protected:
    // The catalog is installed before GL2LibClassInitialization loads it into StonesLib. A test
    // that rewrites the catalog has to call that initialization again, or the commands would still
    // work on the old contents.
    void SetUp() override {
        kesptest::InstallFactoryCatalog();
        win::ForceDirectories(u"c:\\kesp\\temp\\");
        TranslateFormInitialization();
        GL2LibClassInitialization();
        IllustratorTLBInitialization();
    }
    // Undoes the three initializations in reverse order.
    void TearDown() override {
        IllustratorTLBFinalization();
        GL2LibClassFinalization();
        TranslateFormFinalization();
    }

    std::shared_ptr<illustrator::TDocument> NewDocument() { return App->NewDocument(1, 200, 200); }
    int32_t Documents() const { return static_cast<int32_t>(App->Documents().size()); }
    int32_t Groups() const { return Ai.Get("aiAD").Get("caGP").Get("cnte").AsInteger(); }
    std::string TempAI() const { return kesptest::ReadNativeFile(Native("temp/temp.ai")); }
    // Returns the bytes as a string so that they compare directly with what ReadNativeFile gives.
    static std::string Resource(const char16_t* name) {
        const std::vector<uint8_t> bytes = ReadFactoryResource(name);
        return std::string(bytes.begin(), bytes.end());
    }

    // The declaration order is the construction order: App, then the Server that takes it, then
    // the automation object, which is released first.
    std::shared_ptr<illustrator::TApplication> App = std::make_shared<illustrator::TApplication>();
    illustrator::TAutomationServer Server{App};
    ole::OleVariant Ai = ole::CreateComObject(illustrator::CLASS_Application);
};

} // namespace

// --- apparel models ---------------------------------------------------------------------------------

TEST_F(Tools, ModelsNeedAnOpenDocument) {
    tooltest::NoDialog none;
    OpenApparelModel();
    EXPECT_EQ(Documents(), 0);
    EXPECT_FALSE(std::filesystem::exists(Native("temp/temp.ai")));
}

TEST_F(Tools, ModelsWithoutModelsInTheCatalogShowNothing) {
    // The library loaded in SetUp has models, so the emptied catalog is written and loaded anew. A
    // document is opened as well, which leaves the empty model list as the one reason for showing
    // nothing.
    cattest::FactoryCatalog factory = cattest::SmallFactory();
    factory.Models.clear();
    cattest::WriteFactory(factory);
    GL2LibClassInitialization();
    NewDocument();
    tooltest::NoDialog none;
    OpenApparelModel();
    EXPECT_EQ(Documents(), 1);
}

TEST_F(Tools, TheModelWindowShowsEveryModelAndOpensTheChosenOne) {
    NewDocument();
    // The handler is queued before the command runs, because OpenApparelModel returns only once
    // its modal window has closed.
    kesptest::ModalHelper modal;
    modal.Then([](QWidget* w) {
        TGL2ModelFm* form = As<TGL2ModelFm>(w);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->ClassName(), u"TGL2ModelFm");
        EXPECT_EQ(form->Caption(), u"Glintor");
        // The global points at the form while the window is up, and it must be null again after
        // the command.
        EXPECT_EQ(GL2ModelFm, form);
        const char16_t* names[] = {u"T-shirt", u"Tank top", u"Long sleeve"};
        ASSERT_EQ(form->ListView1->Items()->Count(), 3);
        ASSERT_EQ(form->ImageList1->Count(), 3);
        for (int32_t i = 0; i < 3; ++i) {
            EXPECT_EQ(form->ListView1->Items()->Item(i)->Caption, names[i]);
            EXPECT_EQ(form->ListView1->Items()->Item(i)->ImageIndex, i);
            const QImage preview = form->ImageList1->Image(i);
            EXPECT_EQ(preview.size(), QSize(90, 100));
            // A garment outline, not a blank picture.
            EXPECT_NE(preview.convertToFormat(QImage::Format_RGB32), QImage(90, 100, QImage::Format_RGB32))
                << i;
        }
        // Rows count from 0 and the resources from 1, so row 1, "Tank top", must end as AiModel_2
        // in temp.ai.
        form->ListView1->Items()->Item(1)->SetSelected(true);
        PressButton(w, "OK");
    });
    OpenApparelModel();
    ASSERT_TRUE(modal.Finished());
    EXPECT_EQ(GL2ModelFm, nullptr);

    EXPECT_EQ(TempAI(), Resource(u"AiModel_2"));
    ASSERT_EQ(Documents(), 2);
    EXPECT_TRUE(IsScratchFolderFile(Ai.Get("aiAD").Get("aiFS").AsText()));
    EXPECT_GT(Ai.Get("aiAD").Get("caAT").Get("cnte").AsInteger(), 0);

    // The model's document is still open from the scratch folder: the next run asks to close it.
    tooltest::Shown shown;
    // The second run meets a message instead of the model window; answering it ends the command
    // with the two documents as they were.
    kesptest::ModalHelper again;
    again.Then(tooltest::Answer(shown, "OK"));
    OpenApparelModel();
    ASSERT_TRUE(again.Finished());
    EXPECT_EQ(shown.Text, GL2CloseTempAIMessage);
    EXPECT_EQ(Documents(), 2);
    // temp.ai was deleted before the documents were looked at.
    EXPECT_FALSE(std::filesystem::exists(Native("temp/temp.ai")));
}

TEST_F(Tools, TheModelWindowClosedWithoutAChoiceOpensNothing) {
    NewDocument();
    // OK without a selected row has to behave like Esc: the window closes, no document is added
    // and temp.ai is not written.
    for (const char* how : {"OK", "Esc"}) {
        kesptest::ModalHelper modal;
        modal.Then([how](QWidget* w) {
            if (std::string(how) == "OK")
                PressButton(w, "OK");
            else
                kesptest::PressKey(w, Qt::Key_Escape);
        });
        OpenApparelModel();
        ASSERT_TRUE(modal.Finished()) << how;
        EXPECT_EQ(Documents(), 1) << how;
        EXPECT_FALSE(std::filesystem::exists(Native("temp/temp.ai"))) << how;
    }
}

TEST_F(Tools, ADoubleClickOnAModelOpensIt) {
    NewDocument();
    kesptest::ModalHelper modal;
    modal.Then([](QWidget* w) {
        TGL2ModelFm* form = As<TGL2ModelFm>(w);
        ASSERT_NE(form, nullptr);
        form->ListView1->Items()->Item(2)->SetSelected(true);
        // The handler is called directly, with no mouse event, so the row selected just before is
        // what tells it which model to open. Row 2 stands for AiModel_3.
        form->ListView1->OnDblClick(form->ListView1);
    });
    OpenApparelModel();
    ASSERT_TRUE(modal.Finished());
    EXPECT_EQ(TempAI(), Resource(u"AiModel_3"));
    EXPECT_EQ(Documents(), 2);
}

// --- textures ---------------------------------------------------------------------------------------

TEST_F(Tools, TexturesNeedAnOpenDocumentAndTexturesInTheCatalog) {
    {
        // The block ends the first check before the catalog is changed. Here the catalog has
        // textures and the open document is missing; below it is the other way round.
        tooltest::NoDialog none;
        ImportTexture();
    }
    cattest::FactoryCatalog factory = cattest::SmallFactory();
    factory.Textures.clear();
    cattest::WriteFactory(factory);
    GL2LibClassInitialization();
    NewDocument();
    tooltest::NoDialog none;
    ImportTexture();
    EXPECT_EQ(Groups(), 0);
}

TEST_F(Tools, TheTextureWindowOpensOnTheFirstTextureAtX1WithItsPreview) {
    NewDocument();
    // Both pictures are made before the window opens. The handler holds them by reference, which
    // works because it runs inside ImportTexture, while they still exist.
    const QImage first = TileOverWhite(0), second = TileOverWhite(1);
    kesptest::ModalHelper modal;
    modal.Then([&](QWidget* w) {
        TGL2TextureFm* form = As<TGL2TextureFm>(w);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->ClassName(), u"TGL2TextureFm");
        EXPECT_EQ(form->Caption(), u"Glintor");
        ASSERT_EQ(form->TexturesCB->Items()->Count(), StonesLib->TexturesCount());
        for (int32_t i = 0; i < StonesLib->TexturesCount(); ++i)
            EXPECT_EQ(form->TexturesCB->Items()->Strings(i), StonesLib->GetTexture(i).Name.ToUnicode());
        // The starting state: the first texture and the x1 tiling, with the preview already drawn
        // though no change event has been sent.
        EXPECT_EQ(form->TexturesCB->ItemIndex(), 0);
        EXPECT_EQ(form->TilingCB->Items()->Count(), 5);
        EXPECT_EQ(form->TilingCB->Text(), u"x1");
        ASSERT_NE(form->Image1->Picture()->Graphic(), nullptr);
        EXPECT_EQ(form->Image1->Picture()->Graphic()->ToImage().convertToFormat(QImage::Format_RGB32), first);

        // Another texture picked: the preview follows.
        form->TexturesCB->SetItemIndex(1);
        // The test calls the handler itself after setting the index, and the preview must then
        // show the tile at index 1.
        form->TexturesCB->OnChange(form->TexturesCB);
        EXPECT_EQ(form->Image1->Picture()->Graphic()->ToImage().convertToFormat(QImage::Format_RGB32),
                  second);
        // Leaving by Close after changing the texture must place nothing and write no temp.bmp.
        PressButton(w, "Close");
    });
    ImportTexture();
    ASSERT_TRUE(modal.Finished());
    EXPECT_EQ(Groups(), 0);
    EXPECT_FALSE(std::filesystem::exists(Native("temp/temp.bmp")));
}

TEST_F(Tools, EscClosesTheTextureWindowAndPlacesNothing) {
    NewDocument();
    kesptest::ModalHelper modal;
    modal.Then([](QWidget* w) { kesptest::PressKey(w, Qt::Key_Escape); });
    ImportTexture();
    ASSERT_TRUE(modal.Finished());
    EXPECT_EQ(Groups(), 0);
    // No redraw is requested either, so leaving the window does not touch the document's view.
    EXPECT_EQ(App->RedrawCount(), 0);
}

TEST_F(Tools, ApplyPlacesTheTiledPictureOfEveryChoice) {
    NewDocument();
    const int32_t texture = 2;
    const QImage tile = TileOverWhite(texture);
    const int32_t w = tile.width(), h = tile.height();
    // The same document serves all five rounds, so the counts checked at the end of a round grow
    // with it: after choice 4 there are five groups and five redraws.
    for (int32_t choice = 0; choice < 5; ++choice) {
        kesptest::ModalHelper modal;
        modal.Then([&](QWidget* window) {
            TGL2TextureFm* form = As<TGL2TextureFm>(window);
            ASSERT_NE(form, nullptr);
            form->TexturesCB->SetItemIndex(texture);
            form->TilingCB->SetItemIndex(choice);
            // Apply also ends the window: nothing else in the handler closes it, and ImportTexture
            // returns.
            PressButton(window, "Apply");
        });
        ImportTexture();
        ASSERT_TRUE(modal.Finished()) << choice;

        TTextureTiling tiling;
        // The expected size comes from TextureTiling, whose own numbers are checked in the core
        // tests. Here the question is whether the written picture agrees with it.
        ASSERT_TRUE(TextureTiling(choice, w, h, tiling));
        const QImage picture = TempPicture();
        // Stops on a wrong size, because the pixel loop is only meaningful when the picture has
        // the dimensions the tiling promises.
        ASSERT_EQ(picture.size(), QSize(tiling.Width, tiling.Height)) << choice;
        // Every pixel is the tile's, unscaled, repeated from the top left.
        int32_t wrong = 0;
        // Taking x % w and y % h covers both directions. At half size the picture is the top left
        // quarter of the tile, and at x2 pixel (w, 0) must equal tile pixel (0, 0). Differences
        // are counted so that a wrong picture gives one failure instead of one for each pixel.
        for (int32_t y = 0; y < picture.height(); ++y)
            for (int32_t x = 0; x < picture.width(); ++x)
                if (picture.pixel(x, y) != tile.pixel(x % w, y % h)) ++wrong;
        EXPECT_EQ(wrong, 0) << choice;
        // Each Apply is a new picture in the document.
        EXPECT_EQ(Groups(), choice + 1);
        EXPECT_EQ(App->RedrawCount(), choice + 1);
    }
}

TEST_F(Tools, AMissingPreviewOrTileEndsTheCommandWithAnError) {
    // The small catalog names a model preview and a texture tile that its library does not hold.
    cattest::WriteFactory(cattest::SmallFactory());
    // Reloads StonesLib from the small catalog; without this the commands would find the complete
    // one from SetUp and raise nothing.
    GL2LibClassInitialization();
    // Both commands return early without a document, so one is needed to reach the missing
    // resources.
    NewDocument();
    tooltest::NoDialog none;
    EXPECT_THROW(OpenApparelModel(), win::EResNotFound);
    EXPECT_THROW(ImportTexture(), win::EResNotFound);
    // The exception must leave nothing behind: the form's global is null, no modal window is up
    // and no document was added.
    EXPECT_EQ(GL2ModelFm, nullptr);
    EXPECT_EQ(kesptest::TopModal(), nullptr);
    EXPECT_EQ(Documents(), 1);
}
