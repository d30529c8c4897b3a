// File search: masks in the last level, the attribute filter, the entries' details.
#include "WinTestSupport.h"

#include "win/FileUtils.h"
#include "win/Windows.h"

namespace {

using namespace wintest;

// Names keep the order the search gives them, and the tests compare that order too. firstResult
// receives the code of FindFirst alone, which tells a missing folder from a mask without matches
// when the list is empty.
std::vector<std::string> Search(const UnicodeString& mask, int32_t attr, int32_t* firstResult = nullptr) {
    std::vector<std::string> names;
    win::TSearchRec rec;
    int32_t r = win::FindFirst(mask, attr, rec);
    if (firstResult) *firstResult = r;
    while (r == 0) {
        names.push_back(U(rec.Name));
        r = win::FindNext(rec);
    }
    win::FindClose(rec);
    return names;
}

// The picture folder of the colour dialog, with a hidden picture and a sub-folder.
void MakePictureFolder() {
    const std::string img = Root() + "/ini/Glintor/img";
    WriteFile(img + "/a.jpg", "aa");
    // The three bytes are the size GivesSizeAttributesAndDate expects, and the upper-case
    // extension lets *.jpg show that masks ignore case.
    WriteFile(img + "/b.JPG", "bbb");
    WriteFile(img + "/c.jpeg");
    WriteFile(img + "/d.txt");
    WriteFile(img + "/h.jpg");
    WriteFile(img + "/red/r.jpg");
    // A failed ASSERT leaves this helper alone; the test that called it goes on.
    ASSERT_TRUE(win::SetFileAttributesW(u"c:\\kesp\\ini\\Glintor\\img\\h.jpg",
                                        win::FILE_ATTRIBUTE_HIDDEN | win::FILE_ATTRIBUTE_ARCHIVE));
}

struct SearchCase {
    const char* Name;
    const char16_t* Mask;
    int32_t Attr;
    // A name in parentheses is a hidden entry the search should leave out; it is expected only
    // where the hidden bit cannot be kept.
    std::vector<std::string> Found;
};

class FindTest : public testing::TestWithParam<SearchCase> {};

TEST_P(FindTest, FindsTheEntriesTheMaskAndAttributesSelect) {
    MakePictureFolder();
    std::vector<std::string> expected = GetParam().Found;
    // Where the file system keeps no hidden bit, the hidden picture is an ordinary one.
    if (!XattrsKept()) {
        for (std::size_t i = 0; i < expected.size(); ++i)
            if (expected[i] == "(h.jpg)") expected[i] = "h.jpg";
    }
    // A name still in parentheses means the hidden bit was kept, so the picture must be missing.
    // PlainFilesOnly then expects four names; without the bit h.jpg is the fifth.
    std::erase(expected, "(h.jpg)");
    EXPECT_EQ(Search(GetParam().Mask, GetParam().Attr), expected);
}

using win::faAnyFile, win::faArchive, win::faDirectory, win::faHidden, win::faSymLink;

INSTANTIATE_TEST_SUITE_P(
    Masks, FindTest,
    testing::Values(
        SearchCase{"Everything",
                   u"c:\\kesp\\ini\\Glintor\\img\\*",
                   faAnyFile,
                   {".", "..", "a.jpg", "b.JPG", "c.jpeg", "d.txt", "h.jpg", "red"}},
        SearchCase{"PlainFilesOnly",
                   u"c:\\kesp\\ini\\Glintor\\img\\*",
                   0,
                   {"a.jpg", "b.JPG", "c.jpeg", "d.txt", "(h.jpg)"}},
        SearchCase{"Folders",
                   u"C:\\KESP\\INI\\GLINTOR\\IMG\\*.*",
                   faDirectory,
                   {".", "..", "a.jpg", "b.JPG", "c.jpeg", "d.txt", "(h.jpg)", "red"}},
        SearchCase{
            "Extension", u"c:\\kesp\\ini\\Glintor\\img\\*.jpg", faAnyFile, {"a.jpg", "b.JPG", "h.jpg"}},
        SearchCase{
            "HiddenAsked", u"c:\\kesp\\ini\\Glintor\\img\\?.jpg", faHidden, {"a.jpg", "b.JPG", "h.jpg"}},
        SearchCase{
            "QuestionMark", u"c:\\kesp\\ini\\Glintor\\img\\?.???", 0, {"a.jpg", "b.JPG", "d.txt", "(h.jpg)"}},
        SearchCase{
            "DoubledSeparators", u"c:\\kesp\\ini\\\\Glintor\\img\\\\red\\*", faAnyFile, {".", "..", "r.jpg"}},
        SearchCase{"OneName", u"c:\\kesp\\ini\\Glintor\\img\\D.TXT", 0, {"d.txt"}},
        SearchCase{"DriveRoot", u"c:\\*", faAnyFile, {"kesp"}},
        SearchCase{"KespRoot", u"c:\\kesp\\*", faDirectory, {".", "..", "ini"}},
        SearchCase{"NoMatch", u"c:\\kesp\\ini\\Glintor\\img\\*.png", faAnyFile, {}}),
    [](const testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.Name); });

TEST(Find, ReportsMissingFoldersAndTheEnd) {
    MakePictureFolder();
    int32_t first = 0;
    EXPECT_TRUE(Search(u"c:\\kesp\\missing\\*", faAnyFile, &first).empty());
    // A folder that does not exist gives 3; an existing one without a match gives 2 below.
    EXPECT_EQ(first, 3);
    EXPECT_TRUE(Search(u"c:\\kesp\\ini\\*.png", faAnyFile, &first).empty());
    EXPECT_EQ(first, 2);
    win::TSearchRec rec;
    ASSERT_EQ(win::FindFirst(u"c:\\kesp\\ini\\Glintor\\img\\a.jpg", 0, rec), 0);
    // The mask is one full name, so the second step is already the end. The 18 repeats on a
    // further call and after FindClose.
    EXPECT_EQ(win::FindNext(rec), 18);
    EXPECT_EQ(win::FindNext(rec), 18);
    win::FindClose(rec);
    EXPECT_EQ(win::FindNext(rec), 18);
}

TEST(Find, GivesSizeAttributesAndDate) {
    MakePictureFolder();
    ASSERT_TRUE(win::SetFileAttributesW(u"c:\\kesp\\ini\\Glintor\\img\\b.JPG", win::FILE_ATTRIBUTE_READONLY));
    // Read-only is set first, so this also requires that a read-only file can be given a date.
    ASSERT_TRUE(win::FileSetDate(u"c:\\kesp\\ini\\Glintor\\img\\b.JPG", 43000.5));
    win::TSearchRec rec;
    ASSERT_EQ(win::FindFirst(u"c:\\kesp\\ini\\Glintor\\img\\b.*", faAnyFile, rec), 0);
    EXPECT_EQ(U(rec.Name), "b.JPG");
    EXPECT_EQ(rec.Size, 3);
    EXPECT_NE(rec.Attr & win::faReadOnly, 0);
    EXPECT_EQ(rec.Attr & win::faDirectory, 0);
    EXPECT_NEAR(rec.Time, 43000.5, 1e-9);
    win::FindClose(rec);
    ASSERT_EQ(win::FindFirst(u"c:\\kesp\\ini\\Glintor\\img\\red", faDirectory, rec), 0);
    EXPECT_EQ(rec.Attr & win::faDirectory, win::faDirectory);
    win::FindClose(rec);
}

// A link is reported as one, beside what it leads to, so that a walk can decide not to follow it;
// removing a link to a folder removes the link alone.
TEST(Find, LinksAreMarkedAndRemovedThemselves) {
    MakePictureFolder();
    const std::string img = Root() + "/ini/Glintor/img";
    WriteFile(Root() + "/elsewhere/kept.jpg");
    std::filesystem::create_directory_symlink(Root() + "/elsewhere", img + "/linked");
    std::filesystem::create_symlink(Root() + "/elsewhere/kept.jpg", img + "/link.jpg");
    struct Case {
        const char16_t* Mask;
        int32_t Attr; // expected, of the first entry found
    } cases[] = {{u"linked", faDirectory | faSymLink},
                 {u"link.jpg", faArchive | faSymLink},
                 {u"red", faDirectory},
                 {u"a.jpg", faArchive}};
    for (const Case& c : cases) {
        win::TSearchRec rec;
        ASSERT_EQ(win::FindFirst(u"c:\\kesp\\ini\\Glintor\\img\\" + UnicodeString(c.Mask), faAnyFile, rec),
                  0);
        // The whole value is compared, so an extra bit fails too, and GetFileAttributesW has to
        // agree with the search.
        EXPECT_EQ(rec.Attr, c.Attr) << U(c.Mask);
        EXPECT_EQ(win::GetFileAttributesW(u"c:\\kesp\\ini\\Glintor\\img\\" + UnicodeString(c.Mask)),
                  static_cast<win::DWORD>(c.Attr))
            << U(c.Mask);
        win::FindClose(rec);
    }
    EXPECT_FALSE(win::RemoveDirectoryW(u"c:\\kesp\\ini\\Glintor\\img\\link.jpg")); // not a folder
    EXPECT_TRUE(win::RemoveDirectoryW(u"c:\\kesp\\ini\\Glintor\\img\\linked"));
    // NativeExists uses lstat, which looks at the link itself and not at its target.
    EXPECT_FALSE(NativeExists(img + "/linked"));
    EXPECT_TRUE(NativeExists(img + "/link.jpg"));
    EXPECT_EQ(ReadFile(Root() + "/elsewhere/kept.jpg"), "x");
}

TEST(Find, RelativeMasksUseTheCurrentFolder) {
    MakePictureFolder();
    ASSERT_TRUE(win::SetCurrentDirectoryW(u"c:\\kesp\\ini\\Glintor\\img"));
    EXPECT_EQ(Search(u"*.txt", 0), std::vector<std::string>{"d.txt"});
    EXPECT_EQ(Search(u"red\\*.jpg", 0), std::vector<std::string>{"r.jpg"});
}

TEST(Find, TheDriveRootListsWhatWasMadeBesideTheKespFolder) {
    ASSERT_TRUE(win::CreateDirectoryW(u"c:\\Data"));
    WriteFile(Root() + "/.drives/c/boot.ini");
    // The order ignores case: by character code Data would come before boot.ini.
    EXPECT_EQ(Search(u"c:\\*", faAnyFile), (std::vector<std::string>{"boot.ini", "Data", "kesp"}));
}

} // namespace
