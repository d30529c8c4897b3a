// The picture folder page of the colour dialog: the folder tree, the pictures of a folder, picking,
// adding and removing pictures and folders.
#include "CatwinTestSupport.h"

#include "common/SaveFailures.h"
#include "common/TestRoot.h"
#include "rtl/SysUtils.h"
#include "tools/design-state/GL2VarsExchange.h"
#include "ui/ParametersLoader.h"
#include "ui/TranslateForm.h"
#include "vcl/Vcl.h"
#include "win/FileUtils.h"
#include "win/Windows.h"

#include <QFileDialog>
#include <QLineEdit>

#include <algorithm>
#include <filesystem>

using namespace vcl;
using namespace catwintest;
using kesptest::PressButton;
namespace fs = std::filesystem;

namespace {

using PictureFolderTest = CatwinTest;

// Gives a native path with forward slashes, for std::filesystem and the native helpers; program
// code gets the c:\\kesp form instead. An empty argument gives the folder itself without a
// trailing slash, and "red/a.jpg" is appended after exactly one.
std::string Img(const std::string& relative = "") {
    return PictureFolderNative() + (relative.empty() ? "" : "/" + relative);
}

// Sorted by code unit, so the checks on names don't depend on the order in which the folder was
// read. The result says nothing about row numbers: tests that need a row look it up with RowOf.
std::vector<std::u16string> SortedCaptions(TListView* list) {
    std::vector<std::u16string> c = Captions(list);
    std::sort(c.begin(), c.end());
    return c;
}

// Looks at direct children only and wants the exact text; nullptr means no such child. Since
// children are read on expansion, the caller must expand the node first, or a folder that is on
// the disk is not found.
TTreeNode* Child(TTreeNode* node, const std::u16string& text) {
    for (int32_t i = 0; i < node->Count(); ++i)
        if (node->Item(i)->Text() == text) return node->Item(i);
    return nullptr;
}

// Runs the colour dialog of a new colour of the Pearl series with `body` on it.
void InColourDialog(const std::function<void(TGL2UserCatAddFm*)>& body) {
    // The first function opens the dialog, the second acts on it while it is open.
    WithDialog([] { AddColorDialog(PearlID); },
               [&](TGL2UserCatAddFm* d) {
                   body(d);
                   // A failed ASSERT in `body` returns from `body` alone, so control still gets
                   // here and the dialog is closed. A body that pressed OK itself has already set
                   // a result, and Cancel is not pressed on top of it.
                   if (d->ModalResult() == mrNone) PressButton(d, "Cancel");
               });
}

} // namespace

TEST_F(PictureFolderTest, ListsTheJpegFilesOfTheChosenFolder) {
    WriteJpeg("ini/Glintor/img/a.jpg", clRed);
    // The extension is matched without regard to case, but only as "jpg": b.JPG gets a row and
    // c.jpeg does not.
    WriteJpeg("ini/Glintor/img/b.JPG", clBlue);
    WriteJpeg("ini/Glintor/img/c.jpeg", clGreen);
    kesptest::WriteNativeFile(Img("d.txt"), "text");
    kesptest::WriteNativeFile(Img("broken.jpg"), "no picture"); // skipped, adds no row
    WriteJpeg("ini/Glintor/img/red/dark.jpg", clMaroon);
    WriteJpeg("ini/Glintor/img/red/deep/x.jpg", clMaroon);
    // An empty folder, to be told apart from red, which has a subfolder.
    fs::create_directories(Img("blue"));
    InColourDialog([](TGL2UserCatAddFm* d) {
        EXPECT_EQ(d->TabSheet2->Caption(), u"C:\\kesp\\ini\\Glintor\\img");
        TTreeNode* root = d->TreeView1->Items()->GetFirstNode();
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->Text(), u"USER");
        EXPECT_EQ(d->TreeView1->Items()->Count(), 1); // read from the disk only on expansion
        // The root reports children while the tree holds one node, so it can be expanded before
        // anything below it has been read.
        EXPECT_TRUE(root->HasChildren());
        EXPECT_EQ(d->ImageList3->Count(), 2);
        // The folder shown when the dialog opens: the picture folder itself.
        EXPECT_EQ(SortedCaptions(d->ListView2),
                  (std::vector<std::u16string>{u"a.jpg", u"b.JPG", u"rose.jpg"}));
        // One thumbnail for each listed picture: a.jpg, b.JPG and rose.jpg, which is in the folder
        // before the test adds its own files.
        EXPECT_EQ(d->ImageList2->Count(), 3);
        const int32_t a = RowOf(d->ListView2, u"a.jpg");
        // The hidden column holds the selected folder's path, a backslash and the file name. The
        // root's path is empty, which leaves the leading backslash in "\\a.jpg".
        EXPECT_EQ(d->ListView2->Items()->Item(a)->SubItems[0], u"\\a.jpg");
        EXPECT_EQ(d->ListView2->Items()->Item(a)->ImageIndex, a);

        root->Expand(false);
        // Only the folders red and blue become nodes; the files beside them do not count.
        ASSERT_EQ(root->Count(), 2);
        TTreeNode* red = Child(root, u"red");
        TTreeNode* blue = Child(root, u"blue");
        ASSERT_TRUE(red && blue);
        // red holds the folder deep, blue holds nothing, and this is known before either is
        // expanded.
        EXPECT_TRUE(red->HasChildren());
        EXPECT_FALSE(blue->HasChildren());
        // The two indexes point at the two pictures of ImageList3, one for a plain node and one
        // for the selected node.
        EXPECT_EQ(red->ImageIndex(), 0);
        EXPECT_EQ(red->SelectedIndex(), 1);
        ClickNode(d->TreeView1, red);
        EXPECT_EQ(d->SelectedFolderPath(), u"red\\");
        ASSERT_EQ(Captions(d->ListView2), std::vector<std::u16string>{u"dark.jpg"});
        // The folder path "red\\" already ends in a backslash and another is put before the name,
        // so two stand in the middle. This doubled form is also what a colour stores.
        EXPECT_EQ(d->ListView2->Items()->Item(0)->SubItems[0], u"red\\\\dark.jpg");
        // Without this expansion Child would not find deep, as expanding the root reads one level
        // only.
        red->Expand(false);
        TTreeNode* deep = Child(red, u"deep");
        ASSERT_NE(deep, nullptr);
        ClickNode(d->TreeView1, deep);
        EXPECT_EQ(d->SelectedFolderPath(), u"red\\deep\\");
        EXPECT_EQ(Captions(d->ListView2), std::vector<std::u16string>{u"x.jpg"});
        ClickNode(d->TreeView1, blue);
        // Choosing a folder without pictures must clear the rows of the folder shown before; x.jpg
        // would otherwise remain.
        EXPECT_EQ(d->ListView2->Items()->Count(), 0);
        // A node's children are read again at every expansion.
        fs::create_directories(Img("green"));
        // Collapsed first so that the next Expand is a new expansion. A count of 3 shows both that
        // green was found and that the old nodes were dropped; keeping them would give 2 + 3 = 5.
        root->Collapse(false);
        root->Expand(false);
        EXPECT_EQ(root->Count(), 3);
    });
}

TEST_F(PictureFolderTest, PickingStoresTheNameRelativeToThePictureFolder) {
    WriteJpeg("ini/Glintor/img/a.jpg", clRed);
    // Both files have the same name and differ in colour, so the preview tells which of the two
    // was picked.
    WriteJpeg("ini/Glintor/img/red/a.jpg", clBlue);
    struct Case {
        const char16_t* Folder; // empty: the picture folder itself
        const char16_t* Stored;
        TColor Color;
    } cases[] = {{u"", u"\\a.jpg", clRed}, {u"red", u"red\\\\a.jpg", clBlue}};
    for (const Case& c : cases) {
        InColourDialog([&](TGL2UserCatAddFm* d) {
            TTreeNode* root = d->TreeView1->Items()->GetFirstNode();
            root->Expand(false);
            ClickNode(d->TreeView1, *c.Folder ? Child(root, c.Folder) : root);
            const int32_t row = RowOf(d->ListView2, u"a.jpg");
            ASSERT_GE(row, 0);
            ClickRow(d->ListView2, row);
            EXPECT_EQ(EditedColor.JPGName.ToUnicode(), c.Stored);
            const TColor shown = d->Image1->Picture()->Bitmap()->Canvas()->Pixels(60, 60);
            // A TColor holds red in its low byte and blue in bits 16 to 23: clRed gives 255 and 0
            // here, clBlue 0 and 255. JPEG is lossy, hence the tolerance of 8.
            EXPECT_NEAR(shown & 0xFF, c.Color & 0xFF, 8);
            EXPECT_NEAR((shown >> 16) & 0xFF, (c.Color >> 16) & 0xFF, 8);
            // OK adds the new colour at the end of StonesLib, so the last index below is this
            // case's colour in the second round too.
            PressButton(d, "OK");
        });
        // Readers put the picture folder in front of the stored name and reach the file.
        const rtl::UnicodeString stored =
            StonesLib->GetColor(StonesLib->ColorsCount() - 1).JPGName.ToUnicode();
        EXPECT_EQ(stored, c.Stored);
        TJPEGImage picture;
        EXPECT_TRUE(ReadFolderPicture(stored, picture));
        // The folder ends in a backslash and the first stored name begins with one, giving
        // "img\\\\a.jpg"; the doubled separator must still lead to the file.
        EXPECT_TRUE(win::FileExists(u"c:\\kesp\\ini\\Glintor\\img\\" + stored));
    }
}

TEST_F(PictureFolderTest, NamesThatLeaveThePictureFolderAreNotRead) {
    // The file really exists, so the refusals below come from the name and not from a missing
    // picture.
    WriteJpeg("ini/Glintor/outside.jpg", clRed);
    TJPEGImage picture;
    EXPECT_FALSE(ReadFolderPicture(u"\\..\\outside.jpg", picture));
    EXPECT_FALSE(ReadFolderPicture(u"c:\\kesp\\ini\\Glintor\\outside.jpg", picture));
    EXPECT_TRUE(ReadFolderPicture(u"\\rose.jpg", picture));
    EXPECT_TRUE(ReadFolderPicture(u"rose.jpg", picture));
}

// The picture page and the series exchange file read a colour's picture name by one rule: a
// picture the page shows travels with its series and comes back where the page finds it, and a
// name the page refuses carries nothing and places nothing.
TEST_F(PictureFolderTest, ThePageAndTheSeriesFileAgreeOnEveryPictureName) {
    const struct {
        const char16_t* name;
        const char* file; // where the name leads, below the kesp root
        // False when the parts of the name climb out of the picture folder. In the last case "sub"
        // goes one down, ".. " with its trailing space still counts as one up, and the next ".."
        // goes above img.
        bool inside;
    } cases[] = {
        {u"a.jpg", "ini/Glintor/img/a.jpg", true},
        {u"\\a.jpg", "ini/Glintor/img/a.jpg", true},
        {u"sub\\\\a.jpg", "ini/Glintor/img/sub/a.jpg", true},
        {u"sub/a.jpg", "ini/Glintor/img/sub/a.jpg", true},
        {u"\\sub/deeper\\a.jpg", "ini/Glintor/img/sub/deeper/a.jpg", true},
        {u"..\\a.jpg", "ini/Glintor/a.jpg", false},
        {u"sub/../../a.jpg", "ini/Glintor/a.jpg", false},
        {u"sub\\.. \\..\\a.jpg", "ini/Glintor/a.jpg", false},
    };
    const rtl::UnicodeString exchangeFile = u"c:\\kesp\\pearl.glc";
    fs::create_directories(kesptest::CaseRoot() + "/temp"); // the scratch folder of the import
    for (const auto& c : cases) {
        SCOPED_TRACE(rtl::ToUtf8(c.name));
        // Each case starts with its own picture alone. The file beside the folder is removed
        // separately, since an earlier refused case may have left it there and it would spoil the
        // check after the import.
        fs::remove_all(Img());
        fs::remove(kesptest::CaseRoot() + "/ini/Glintor/a.jpg");
        WriteJpeg(c.file, clRed);
        const int32_t rose = ColorIndex(RoseID);
        // `color` is a copy, so the changed name reaches the library only through SetColor.
        TOneColor color = StonesLib->GetColor(rose);
        color.JPGName = rtl::ShortString::FromUnicode(c.name);
        StonesLib->SetColor(rose, color);

        TJPEGImage picture;
        EXPECT_EQ(ReadFolderPicture(c.name, picture), c.inside);
        WriteSeriesExchangeFile(*StonesLib, SeriesIndex(PearlID), exchangeFile);
        // With the picture gone after the export, a file found after the import can only have come
        // out of the exchange file.
        fs::remove(kesptest::CaseRoot() + "/" + c.file);
        TGlintorLib imported;
        ASSERT_TRUE(ReadSeriesExchangeFile(exchangeFile, imported, ForceDirectoryChain));
        EXPECT_EQ(fs::exists(kesptest::CaseRoot() + "/" + c.file), c.inside);
        EXPECT_EQ(ReadFolderPicture(c.name, picture), c.inside);
    }
}

TEST_F(PictureFolderTest, RemovingAPictureAsksOnlyWhenAColourUsesIt) {
    WriteJpeg("ini/Glintor/img/spare.jpg", clRed);
    // spare.jpg is given the answer "No" on purpose: had a question been asked, the file would
    // have stayed. The two rose.jpg cases must keep their order, because "Yes" deletes the file
    // that the "No" case needs.
    struct Case {
        const char16_t* File;
        const char* Answer;
        bool Asked;
        bool Deleted;
    } cases[] = {{u"spare.jpg", "No", false, true},
                 {u"rose.jpg", "No", true, false},
                 {u"rose.jpg", "Yes", true, true}};
    for (const Case& c : cases) {
        InColourDialog([&](TGL2UserCatAddFm* d) {
            const int32_t rows = d->ListView2->Items()->Count();
            const int32_t row = RowOf(d->ListView2, c.File);
            ASSERT_GE(row, 0);
            ClickRow(d->ListView2, row);
            MessageLog log(c.Answer);
            Press(d->RemImg);
            Settle();
            EXPECT_EQ(log.Texts.size(), c.Asked ? 1u : 0u);
            if (c.Asked) {
                EXPECT_EQ(log.Texts.front(), ProgressCaptions[32][22]);
            }
            EXPECT_EQ(d->ListView2->Items()->Count(), rows - (c.Deleted ? 1 : 0));
            // Rows refer to thumbnails by index, so taking one out of the list would shift the
            // pictures of the rows after it.
            EXPECT_EQ(d->ImageList2->Count(), rows); // the thumbnail stays
        });
        // The name is narrowed one code unit at a time, which is right only for ASCII names such
        // as these.
        EXPECT_EQ(fs::exists(Img(
                      std::string(std::u16string_view(c.File).begin(), std::u16string_view(c.File).end()))),
                  !c.Deleted)
            << c.Answer;
    }
    // The check in the loop compares with the same table entry, so the wording itself is pinned
    // here.
    EXPECT_EQ(ProgressCaptions[32][22], u"This image is used! Continue?");
}

TEST_F(PictureFolderTest, RemovingAFolderTakesEverythingInIt) {
    WriteJpeg("ini/Glintor/img/red/a.jpg", clRed);
    WriteJpeg("ini/Glintor/img/red/deep/b.jpg", clRed);
    kesptest::WriteNativeFile(Img("red/locked.txt"), "x");
    // A read-only file does not stop the removal of the folder around it, whereas a read-only
    // picture removed by itself stays, as the next test shows.
    win::SetFileAttributesW(u"c:\\kesp\\ini\\Glintor\\img\\red\\locked.txt", win::FILE_ATTRIBUTE_READONLY);
    InColourDialog([](TGL2UserCatAddFm* d) {
        TTreeNode* root = d->TreeView1->Items()->GetFirstNode();
        // The root stands for the picture folder itself: nothing is asked, nothing removed.
        ClickNode(d->TreeView1, root);
        MessageLog log("No");
        d->Removefolder1->Click();
        Settle();
        EXPECT_TRUE(log.Texts.empty());
        root->Expand(false);
        ClickNode(d->TreeView1, Child(root, u"red"));
        d->Removefolder1->Click(); // No
        Settle();
        EXPECT_EQ(log.Texts, std::vector<std::u16string>{ProgressCaptions[32][24]});
        EXPECT_TRUE(fs::exists(Img("red/a.jpg")));
        log.SetAnswer("Yes");
        ClickNode(d->TreeView1, Child(root, u"red"));
        d->Removefolder1->Click();
        Settle();
        // The log keeps the first question, so 2 means one question for each attempt on red and no
        // message about a file that could not be deleted.
        EXPECT_EQ(log.Texts.size(), 2u);
        EXPECT_EQ(root->Count(), 0); // the parent is read again
    });
    EXPECT_FALSE(fs::exists(Img("red")));
    EXPECT_TRUE(fs::exists(Img("rose.jpg")));
    EXPECT_EQ(ProgressCaptions[32][24], u"Remove folder?");
}

TEST_F(PictureFolderTest, FilesThatCannotBeDeletedAreNamed) {
    // A read-only picture cannot be removed by itself: it is named, and its row stays.
    WriteJpeg("ini/Glintor/img/locked.jpg", clRed);
    win::SetFileAttributesW(u"c:\\kesp\\ini\\Glintor\\img\\locked.jpg", win::FILE_ATTRIBUTE_READONLY);
    // A name with a backslash in it cannot be reached by any path: the folder that holds it stays.
    WriteJpeg("ini/Glintor/img/red/a.jpg", clRed);
    WriteJpeg("ini/Glintor/img/red/deep/b.jpg", clRed);
    // In the native file system the backslash is an ordinary character, so this is one file in
    // red. Seen as a kesp path, the same text means name.txt in a folder odd, which does not
    // exist.
    kesptest::WriteNativeFile(Img("red/odd\\name.txt"), "x");
    InColourDialog([](TGL2UserCatAddFm* d) {
        MessageLog log("Yes");
        const int32_t rows = d->ListView2->Items()->Count();
        const int32_t row = RowOf(d->ListView2, u"locked.jpg");
        ASSERT_GE(row, 0);
        ClickRow(d->ListView2, row);
        Press(d->RemImg);
        Settle();
        // The path that the row's relative name, "\\locked.jpg", gives after the picture folder.
        EXPECT_EQ(log.Texts,
                  std::vector<std::u16string>{u"Could NOT delete c:\\kesp\\ini\\Glintor\\img\\\\locked.jpg"});
        EXPECT_EQ(d->ListView2->Items()->Count(), rows);

        // Emptied so that the list compared below holds only the messages of the folder removal.
        log.Clear();
        TTreeNode* root = d->TreeView1->Items()->GetFirstNode();
        root->Expand(false);
        ClickNode(d->TreeView1, Child(root, u"red"));
        d->Removefolder1->Click();
        Settle();
        // The question comes first, then one message for the one file that failed. Nothing is said
        // about red itself, though it stays too.
        EXPECT_EQ(log.Texts, (std::vector<std::u16string>{
                                 ProgressCaptions[32][24],
                                 u"Could NOT delete c:\\kesp\\ini\\Glintor\\img\\red\\odd\\name.txt"}));
    });
    EXPECT_TRUE(fs::exists(Img("locked.jpg")));
    EXPECT_TRUE(fs::exists(Img("red/odd\\name.txt")));
    // The removal goes on past the file it cannot delete: the rest of red, deep included, is gone.
    EXPECT_FALSE(fs::exists(Img("red/a.jpg")));
    EXPECT_FALSE(fs::exists(Img("red/deep")));
}

TEST_F(PictureFolderTest, AddingFolders) {
    struct Case {
        const char16_t* Answer;
        const char* Made; // below the picture folder, or "" for nothing
        bool Refused;
    } cases[] = {{u"x\\y", "x/y", false}, {u"", "", false}, {u"..\\escape", "", true}};
    for (const Case& c : cases) {
        InColourDialog([&](TGL2UserCatAddFm* d) {
            TTreeNode* root = d->TreeView1->Items()->GetFirstNode();
            ClickNode(d->TreeView1, root);
            MessageLog log;
            log.Input = c.Answer;
            d->Addcatalog1->Click();
            Settle();
            // An ASSERT, because front() on an empty list would be undefined.
            ASSERT_GE(log.Texts.size(), 1u);
            EXPECT_EQ(log.Texts.front(), u"Input folder name");
            EXPECT_EQ(log.Texts.size(), c.Refused ? 2u : 1u);
            if (*c.Made) {
                EXPECT_NE(Child(root, u"x"), nullptr); // the node read again
            }
        });
        if (*c.Made) {
            EXPECT_TRUE(fs::is_directory(Img(c.Made)));
        }
    }
    EXPECT_FALSE(fs::exists(kesptest::CaseRoot() + "/ini/Glintor/escape"));
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(Img())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    // The whole content is compared, so a folder made by mistake under another name would show up
    // as well.
    EXPECT_EQ(names, (std::vector<std::string>{"rose.jpg", "x"}));
}

TEST_F(PictureFolderTest, AddingAPictureCopiesItWithItsDate) {
    const std::string source = kesptest::CaseRoot() + "/outside/new.jpg";
    WriteJpeg("outside/new.jpg", clYellow);
    // Two days back, so a copy that merely got the current time would miss the check on the date
    // by far.
    const auto stamp = fs::file_time_type::clock::now() - std::chrono::hours(48);
    fs::last_write_time(source, stamp);
    fs::create_directories(Img("red"));
    // Cancelling comes first, while red is still empty; after the other round new.jpg would be
    // there in any case.
    for (bool choose : {false, true}) {
        InColourDialog([&](TGL2UserCatAddFm* d) {
            TTreeNode* root = d->TreeView1->Items()->GetFirstNode();
            root->Expand(false);
            ClickNode(d->TreeView1, Child(root, u"red"));
            bool hidden = false;
            kesptest::ModalHelper files;
            // This step runs inside the modal loop of the file dialog, while Press(d->AddImg)
            // below has not yet returned. The colour dialog is expected to be hidden for just that
            // time.
            files.Then([&](QWidget* w) {
                hidden = !d->isVisible();
                auto* dialog = qobject_cast<QFileDialog*>(w);
                ASSERT_NE(dialog, nullptr);
                EXPECT_EQ(dialog->nameFilters(), QStringList{"JPG image (*.jpg)"});
                if (!choose) return dialog->reject();
                // The directory is set first, as the bare name typed next is resolved against it.
                dialog->setDirectory(QString::fromStdString(fs::path(source).parent_path().string()));
                dialog->findChild<QLineEdit*>("fileNameEdit")->setText("new.jpg");
                // QFileDialog makes accept() protected while QDialog has it public; the cast gets
                // past that, and the virtual call still runs the file dialog's own version.
                static_cast<QDialog*>(dialog)->accept();
            });
            Press(d->AddImg);
            EXPECT_TRUE(files.Finished());
            EXPECT_TRUE(hidden);
            EXPECT_TRUE(d->isVisible());
            EXPECT_EQ(Captions(d->ListView2),
                      choose ? std::vector<std::u16string>{u"new.jpg"} : std::vector<std::u16string>{});
        });
        EXPECT_EQ(fs::exists(Img("red/new.jpg")), choose);
    }
    // The date as the platform's date type carries it: to well within a second.
    const auto drift = fs::last_write_time(Img("red/new.jpg")) - fs::last_write_time(source);
    EXPECT_LT(std::chrono::abs(drift), std::chrono::seconds(1));
    EXPECT_EQ(kesptest::ReadNativeFile(Img("red/new.jpg")), kesptest::ReadNativeFile(source));
}

TEST_F(PictureFolderTest, CopyFileWithDateOverwritesAndRaisesOnAMissingSource) {
    // The length is given because the text holds a zero byte: 3 + 1 + 5 = 9 bytes. Without it the
    // string would end after "new".
    kesptest::WriteNativeFile(kesptest::CaseRoot() + "/a.bin", std::string("new\0bytes", 9));
    // Longer than the source, so bytes left over from the old content would show in the
    // comparison.
    kesptest::WriteNativeFile(kesptest::CaseRoot() + "/b.bin", "an older and longer content");
    CopyFileWithDate(u"c:\\kesp\\a.bin", u"c:\\kesp\\b.bin");
    EXPECT_EQ(kesptest::ReadNativeFile(kesptest::CaseRoot() + "/b.bin"), std::string("new\0bytes", 9));
    EXPECT_THROW(CopyFileWithDate(u"c:\\kesp\\missing.bin", u"c:\\kesp\\c.bin"), std::exception);
    // A file copied onto itself keeps its bytes.
    CopyFileWithDate(u"c:\\kesp\\a.bin", u"c:\\kesp\\a.bin");
    EXPECT_EQ(kesptest::ReadNativeFile(kesptest::CaseRoot() + "/a.bin").size(), 9u);
}

// Links inside the picture folder may lead anywhere: removing a folder removes each link itself
// and never what it leads to, whether the link stands inside the folder or is the folder.
TEST_F(PictureFolderTest, RemovingAFolderNeverFollowsLinks) {
    const std::string outside = kesptest::CaseRoot() + "/outside";
    struct Case {
        const char* Name;
        std::function<void()> Arrange;
        rtl::UnicodeString Removed; // below the picture folder
        const char* Gone;           // what must be gone after the removal
    } cases[] = {
        {"LinksInside",
         [&] {
             WriteJpeg("ini/Glintor/img/red/own.jpg", clRed);
             // One link to a folder and one to a file, since a removal that walks the tree meets
             // the two kinds differently.
             fs::create_directory_symlink(outside, Img("red/out"));
             fs::create_symlink(outside + "/keep.jpg", Img("red/shared.jpg"));
         },
         u"red", "red"},
        {"TheFolderIsALink", [&] { fs::create_directory_symlink(outside, Img("linked")); }, u"linked",
         "linked"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The targets are made anew for each case and before Arrange, so every link leads to
        // something that could be lost.
        fs::remove_all(outside);
        WriteJpeg("outside/keep.jpg", clYellow);
        WriteJpeg("outside/deep/keep.jpg", clYellow);
        c.Arrange();
        MessageLog log;
        DeleteFolderTree(GL2PictureFolder + c.Removed);
        EXPECT_TRUE(log.Texts.empty());
        // symlink_status looks at the link itself. A plain exists() follows it, and would report a
        // link still in place as gone if its target were missing.
        EXPECT_FALSE(fs::exists(fs::symlink_status(Img(c.Gone))));
        EXPECT_TRUE(fs::is_regular_file(outside + "/keep.jpg"));
        EXPECT_TRUE(fs::is_regular_file(outside + "/deep/keep.jpg"));
        EXPECT_TRUE(fs::exists(Img("rose.jpg")));
    }
}

// A picture copied over one of the same name replaces it only when the copy is whole.
TEST_F(PictureFolderTest, AFailedCopyKeepsThePictureItWouldReplace) {
    const std::string target = Img("red/a.jpg");
    WriteJpeg("ini/Glintor/img/red/a.jpg", clRed);
    const std::string before = kesptest::ReadNativeFile(target);
    // Four times the old picture's size against a limit of twice that size: with 1000 bytes
    // before, the copy needs 4000 and fails at 2000, after part of it could have been written.
    kesptest::WriteNativeFile(kesptest::CaseRoot() + "/big.jpg", std::string(before.size() * 4, 'x'));
    {
        // The inner block ends the limit before the checks that follow.
        kesptest::FileSizeLimit limit(before.size() * 2);
        EXPECT_THROW(CopyFileWithDate(u"c:\\kesp\\big.jpg", u"c:\\kesp\\ini\\Glintor\\img\\red\\a.jpg"),
                     rtl::EInOutError);
    }
    EXPECT_EQ(kesptest::ReadNativeFile(target), before);
    // a.jpg must be the only name left, so a partly written copy may not remain beside it either.
    EXPECT_EQ(kesptest::FolderNames(Img("red")), std::vector<std::string>{"a.jpg"});
}
