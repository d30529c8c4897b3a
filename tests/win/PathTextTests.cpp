// Path texts cut at "\" and ":" as the platform's routines cut them.
#include "WinTestSupport.h"

#include "win/FileUtils.h"

namespace {

using namespace wintest;

// Folder and Name together give back Path unchanged, since the delimiter stays with the folder
// part.
struct CutCase {
    const char16_t* Path;
    const char16_t* Folder;
    const char16_t* Name;
    const char16_t* Ext;
    const char16_t* WithBak; // ChangeFileExt(path, ".bak")
};

class PathCutTest : public testing::TestWithParam<CutCase> {};

TEST_P(PathCutTest, CutsAtTheLastDelimiter) {
    const CutCase& c = GetParam();
    EXPECT_EQ(U(win::ExtractFilePath(c.Path)), U(c.Folder));
    EXPECT_EQ(U(win::ExtractFileName(c.Path)), U(c.Name));
    EXPECT_EQ(U(win::ExtractFileExt(c.Path)), U(c.Ext));
    EXPECT_EQ(U(win::ChangeFileExt(c.Path, u".bak")), U(c.WithBak));
}

// A drive colon ends the folder part just as a backslash does, so "c:Conf.ini" cuts into "c:" and
// "Conf.ini". Only a dot in the name starts an extension: "c:\my.folder\readme" has none, and
// ".bak" is appended instead of replacing ".folder\readme". With several dots the last one counts,
// so "archive.tar.gz" loses only ".gz".
INSTANTIATE_TEST_SUITE_P(
    Paths, PathCutTest,
    testing::Values(CutCase{u"c:\\kesp\\ini\\Glintor\\Stones.cat", u"c:\\kesp\\ini\\Glintor\\", u"Stones.cat",
                            u".cat", u"c:\\kesp\\ini\\Glintor\\Stones.bak"},
                    CutCase{u"c:\\kesp\\ini\\", u"c:\\kesp\\ini\\", u"", u"", u"c:\\kesp\\ini\\.bak"},
                    CutCase{u"c:Conf.ini", u"c:", u"Conf.ini", u".ini", u"c:Conf.bak"},
                    CutCase{u"archive.tar.gz", u"", u"archive.tar.gz", u".gz", u"archive.tar.bak"},
                    CutCase{u"c:\\my.folder\\readme", u"c:\\my.folder\\", u"readme", u"",
                            u"c:\\my.folder\\readme.bak"},
                    CutCase{u"\\red\\\\a.jpg", u"\\red\\\\", u"a.jpg", u".jpg", u"\\red\\\\a.bak"},
                    CutCase{u"", u"", u"", u"", u".bak"}));

struct DelimiterCase {
    const char16_t* Path;
    const char16_t* Included;
    const char16_t* Excluded;
};

class TrailingDelimiterTest : public testing::TestWithParam<DelimiterCase> {};

TEST_P(TrailingDelimiterTest, AddsOrRemovesOneBackslash) {
    EXPECT_EQ(U(win::IncludeTrailingPathDelimiter(GetParam().Path)), U(GetParam().Included));
    EXPECT_EQ(U(win::ExcludeTrailingPathDelimiter(GetParam().Path)), U(GetParam().Excluded));
}

// Adding does nothing where a backslash already ends the text, and removing takes one at most: two
// at the end leave one. An empty text becomes a lone "\" when the delimiter is added, which then
// names the root of the current drive.
INSTANTIATE_TEST_SUITE_P(Paths, TrailingDelimiterTest,
                         testing::Values(DelimiterCase{u"c:\\kesp", u"c:\\kesp\\", u"c:\\kesp"},
                                         DelimiterCase{u"c:\\kesp\\", u"c:\\kesp\\", u"c:\\kesp"},
                                         DelimiterCase{u"c:\\kesp\\\\", u"c:\\kesp\\\\", u"c:\\kesp\\"},
                                         DelimiterCase{u"", u"\\", u""}));

} // namespace
