// The drive mapping: Windows paths to native ones and back, the kesp root from the environment,
// the emulated current folder and relative paths, walking down from "c:\".
#include "WinTestSupport.h"

#include "rtl/Classes.h"
#include "win/FileUtils.h"
#include "win/Paths.h"
#include "win/Windows.h"

#include <dirent.h>
#include <set>

namespace {

using namespace wintest;

// "{R}" stands for the case root.
std::string Expand(const std::string& pattern) {
    // Only the first "{R}" is replaced, which is enough because a pattern names the root once at
    // most. A pattern without it, such as "/tmp/x", comes back unchanged.
    std::string out = pattern;
    const std::size_t at = out.find("{R}");
    if (at != std::string::npos) out.replace(at, 3, Root());
    return out;
}

// The names include "." and "..", which does no harm where two listings are compared. A folder
// that cannot be opened gives an empty set, the same as no entries at all.
std::set<std::string> Entries(const std::string& folder) {
    std::set<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        while (const dirent* e = readdir(d)) names.insert(e->d_name);
        closedir(d);
    }
    return names;
}

// Native is a pattern for Expand, because the root differs from case to case and is not known when
// the parameters are built.
struct MappingCase {
    const char16_t* Windows;
    const char* Native;
};

class ToNativePathTest : public testing::TestWithParam<MappingCase> {};

TEST_P(ToNativePathTest, MapsDrivesAndSeparators) {
    EXPECT_EQ(win::ToNativePath(GetParam().Windows), Expand(GetParam().Native));
}

// The "kesp" folder on c: is the root itself in any case, while the rest of c: and the other
// drives lie in ".drives/<letter>" below it. The folder name must match as a whole, so
// "c:\kespx\a" does not count as being under "kesp". Dots are resolved before the choice is made:
// "c:\kesp\..\..\x" climbs to "c:\", stops there, and ends as ".drives/c/x". Drive z: is the
// native root with its case kept, and a path starting with "/" only loses surplus slashes.
INSTANTIATE_TEST_SUITE_P(
    Drives, ToNativePathTest,
    testing::Values(MappingCase{u"c:\\kesp", "{R}"}, MappingCase{u"C:\\KESP", "{R}"},
                    MappingCase{u"c:\\Kesp\\ini\\Conf.ini", "{R}/ini/Conf.ini"},
                    MappingCase{u"C:\\kEsP\\lib\\GL64.dll", "{R}/lib/GL64.dll"},
                    MappingCase{u"c:\\kesp\\\\ini\\\\\\Glintor\\", "{R}/ini/Glintor"},
                    MappingCase{u"c:\\kesp\\ini\\Glintor\\img\\\\red\\\\a.jpg",
                                "{R}/ini/Glintor/img/red/a.jpg"},
                    MappingCase{u"c:/kesp/temp/temp.ai", "{R}/temp/temp.ai"},
                    MappingCase{u"c:\\kesp\\ini\\..\\temp\\.\\a.txt", "{R}/temp/a.txt"},
                    MappingCase{u"c:\\", "{R}/.drives/c"}, MappingCase{u"C:\\", "{R}/.drives/c"},
                    MappingCase{u"c:\\Program Files\\x.txt", "{R}/.drives/c/Program Files/x.txt"},
                    MappingCase{u"c:\\kespx\\a", "{R}/.drives/c/kespx/a"},
                    MappingCase{u"c:\\kesp\\..\\..\\x", "{R}/.drives/c/x"},
                    MappingCase{u"D:\\data\\y.glc", "{R}/.drives/d/data/y.glc"},
                    MappingCase{u"z:\\home\\ann\\star.glc", "/home/ann/star.glc"},
                    MappingCase{u"Z:\\home\\Ann\\Star.GLC", "/home/Ann/Star.GLC"},
                    MappingCase{u"z:\\\\tmp\\\\\\x\\", "/tmp/x"}, MappingCase{u"z:\\", "/"},
                    MappingCase{u"/tmp/native/file", "/tmp/native/file"},
                    MappingCase{u"/tmp//native/", "/tmp/native"}, MappingCase{u"", ""}));

// All three are Windows texts. Current is set first, Path is resolved against it, and Full is
// compared exactly, including case and a trailing backslash.
struct FullPathCase {
    const char16_t* Current;
    const char16_t* Path;
    const char16_t* Full;
};

class FullWindowsPathTest : public testing::TestWithParam<FullPathCase> {};

TEST_P(FullWindowsPathTest, ResolvesAgainstTheCurrentFolder) {
    // SetCurrentDirectoryW refuses a folder that does not exist, so "ini" has to be there before
    // the next line. The cases on z: use the machine's own /tmp instead.
    WriteFile(Root() + "/ini/Glintor/x");
    ASSERT_TRUE(win::SetCurrentDirectoryW(GetParam().Current));
    EXPECT_EQ(U(win::FullWindowsPath(GetParam().Path)), U(GetParam().Full));
}

// A relative path is joined to the current folder, "\other" keeps only its drive, and "c:Glintor"
// counts from the current folder because the drive is the same. For "d:y" the drive differs, so
// the path starts at that drive's root. Climbing stops at the root: from "c:\kesp\ini" the first
// two ".." use up both levels and the other two change nothing. A trailing backslash stays,
// doubled ones shrink to one, and the drive letter keeps its case.
INSTANTIATE_TEST_SUITE_P(
    Relative, FullWindowsPathTest,
    testing::Values(FullPathCase{u"c:\\kesp\\ini", u"Conf.ini", u"c:\\kesp\\ini\\Conf.ini"},
                    FullPathCase{u"c:\\kesp\\ini", u"Glintor\\img\\", u"c:\\kesp\\ini\\Glintor\\img\\"},
                    FullPathCase{u"c:\\kesp\\ini", u"..\\temp", u"c:\\kesp\\temp"},
                    FullPathCase{u"c:\\kesp\\ini", u"..\\..\\..\\..", u"c:\\"},
                    FullPathCase{u"c:\\kesp\\ini", u"\\other", u"c:\\other"},
                    FullPathCase{u"c:\\kesp\\ini", u"c:Glintor", u"c:\\kesp\\ini\\Glintor"},
                    FullPathCase{u"c:\\kesp\\ini", u"d:y", u"d:\\y"},
                    FullPathCase{u"c:\\kesp\\ini", u"C:\\A\\\\B\\", u"C:\\A\\B\\"},
                    FullPathCase{u"c:\\kesp\\ini", u"z:\\home\\..\\etc", u"z:\\etc"},
                    FullPathCase{u"c:\\", u"kesp", u"c:\\kesp"}, FullPathCase{u"c:\\", u".", u"c:\\"},
                    FullPathCase{u"z:\\tmp", u"a\\b", u"z:\\tmp\\a\\b"},
                    FullPathCase{u"z:\\tmp", u"\\etc", u"z:\\etc"},
                    FullPathCase{u"z:\\tmp", u"/usr/lib", u"z:\\usr\\lib"}));

TEST(CurrentFolder, StartsAtTheDriveRootAndKeepsTheWindowsForm) {
    EXPECT_EQ(U(win::GetCurrentDirectoryW()), "c:\\");
    WriteFile(Root() + "/ini/x");
    // The folder is found whatever the case, but the text is remembered as it was given, less the
    // trailing backslash.
    EXPECT_TRUE(win::SetCurrentDirectoryW(u"C:\\Kesp\\ini\\"));
    EXPECT_EQ(U(win::GetCurrentDirectoryW()), "C:\\Kesp\\ini");
    // A folder that does not exist, or a file, leaves the current folder where it is.
    EXPECT_FALSE(win::SetCurrentDirectoryW(u"missing"));
    // This name does exist in the current folder, so the refusal can only come from its being a
    // file.
    EXPECT_FALSE(win::SetCurrentDirectoryW(u"x"));
    EXPECT_EQ(U(win::GetCurrentDirectoryW()), "C:\\Kesp\\ini");
    // The relative name passes through the current folder first: "x" becomes "C:\Kesp\ini\x", and
    // that maps to "ini/x" below the root.
    EXPECT_EQ(win::ToNativePath(u"x"), Root() + "/ini/x");
    EXPECT_TRUE(win::FileExists(u"x"));
    // The parent is cut from the remembered text, so the capital letters of "C:\Kesp" survive.
    EXPECT_TRUE(win::SetCurrentDirectoryW(u".."));
    EXPECT_EQ(U(win::GetCurrentDirectoryW()), "C:\\Kesp");
    // The current folder is state of the whole process. Without a reset, a folder set by one case
    // would decide how the next one resolves its relative paths.
    win::ResetProcessState();
    EXPECT_EQ(U(win::GetCurrentDirectoryW()), "c:\\");
}

TEST(CurrentFolder, RelativePathsReachFilesAndFolders) {
    ASSERT_TRUE(win::SetCurrentDirectoryW(u"c:\\kesp"));
    EXPECT_TRUE(win::CreateDirectoryW(u"temp"));
    EXPECT_TRUE(win::SetCurrentDirectoryW(u"temp"));
    {
        // The block ends the stream's life before the size is read, so the file is closed and
        // complete by then.
        rtl::TFileStream f(u"scratch.bin", rtl::fmCreate);
        f.WriteUInt32(7);
    }
    EXPECT_EQ(ReadFile(Root() + "/temp/scratch.bin").size(), 4u);
    // The path climbs from "c:\kesp\temp" to "c:\kesp" and comes down again, so it reaches the
    // same four bytes.
    EXPECT_EQ(win::FileSize(u"..\\temp\\scratch.bin"), 4);
}

TEST(DriveRoot, WalkingDownLevelByLevelCreatesOnlyTheMissingLevelsInsideTheRoot) {
    const std::string parent = Root().substr(0, Root().find_last_of('/'));
    // The listing of the folder around the root is taken before the walk and compared at the end.
    // It would show a level created beside the root instead of inside it.
    const std::set<std::string> before = Entries(parent);
    WriteFile(Root() + "/ini/keep.txt");

    // What a folder chain walk does: the drive root first, then each level in turn.
    ASSERT_TRUE(win::SetCurrentDirectoryW(u"c:\\"));
    // The drive root counts as existing although ".drives/c" has not been made. The check near the
    // end shows that asking did not create it either.
    EXPECT_TRUE(win::DirectoryExists(u"c:\\"));
    // Each level is tested and entered relative to the one before, so the order matters. "INI" is
    // found as the existing "ini" and is not created, while "Glintor" and "img" are missing and
    // have to be made.
    for (const char16_t* level : {u"kesp", u"INI", u"Glintor", u"img"}) {
        if (!win::DirectoryExists(level)) {
            EXPECT_TRUE(win::CreateDirectoryW(level)) << U(level);
        }
        ASSERT_TRUE(win::SetCurrentDirectoryW(level)) << U(level);
    }
    // The Windows text keeps "INI" as it was typed, while the native folders stay under "ini". A
    // second folder named "INI" would split the tree in two on a case-sensitive file system.
    EXPECT_EQ(U(win::GetCurrentDirectoryW()), "c:\\kesp\\INI\\Glintor\\img");
    EXPECT_TRUE(NativeExists(Root() + "/ini/Glintor/img"));
    EXPECT_FALSE(NativeExists(Root() + "/INI"));
    EXPECT_FALSE(NativeExists(Root() + "/.drives"));
    EXPECT_EQ(Entries(parent), before);
}

TEST(DriveRoot, AMissingRootIsMadeByItsFirstLevel) {
    EnvGuard env;
    // Neither "deeper" nor "kesp-root" exists yet, so creating "c:\kesp" has to make the parent
    // folder as well.
    const std::string root = Root() + "/deeper/kesp-root";
    env.Set("KESP_ROOT", root);
    ASSERT_TRUE(win::SetCurrentDirectoryW(u"c:\\"));
    EXPECT_FALSE(win::DirectoryExists(u"kesp"));
    EXPECT_TRUE(win::CreateDirectoryW(u"kesp"));
    EXPECT_TRUE(win::SetCurrentDirectoryW(u"kesp"));
    EXPECT_TRUE(win::CreateDirectoryW(u"ini"));
    EXPECT_TRUE(NativeExists(root + "/ini"));
    // Creating a folder that is already there reports failure, so a caller cannot read false as
    // "the folder is missing".
    EXPECT_FALSE(win::CreateDirectoryW(u"c:\\kesp"));
}

TEST(DriveRoot, OtherFoldersOnCLiveInsideTheRoot) {
    // Nothing has made ".drives/c" before this call, so the folder standing for c: is created on
    // the way.
    EXPECT_TRUE(win::CreateDirectoryW(u"c:\\Data"));
    EXPECT_TRUE(NativeExists(Root() + "/.drives/c/Data"));
    EXPECT_TRUE(win::DirectoryExists(u"C:\\DATA"));
    // Another drive exists only once something made its folder.
    EXPECT_FALSE(win::CreateDirectoryW(u"d:\\x"));
    EXPECT_FALSE(NativeExists(Root() + "/.drives/d"));
}

TEST(CaseInsensitiveLookup, ExistingLevelsAreFoundInAnyCase) {
    WriteFile(Root() + "/ini/Glintor/Conf.ini");
    // The last name holds a letter outside ASCII, so the lookup of "bild ä.jpg" succeeds only if
    // case is folded for such letters too.
    WriteFile(Root() + "/ini/Glintor/img/Red/Bild Ä.JPG");
    EXPECT_EQ(win::ToNativePath(u"C:\\KESP\\INI\\glintor\\CONF.INI"), Root() + "/ini/Glintor/Conf.ini");
    EXPECT_EQ(win::ToNativePath(u"c:\\kesp\\ini\\glintor\\IMG\\red\\bild ä.jpg"),
              Root() + "/ini/Glintor/img/Red/Bild Ä.JPG");
    // Missing levels keep the case given.
    EXPECT_EQ(win::ToNativePath(u"c:\\kesp\\Ini\\New\\File.txt"), Root() + "/ini/New/File.txt");
    // The native file system is taken as it is.
    EXPECT_EQ(win::ToNativePath(W("z:" + Root() + "/INI")), Root() + "/INI");
    EXPECT_TRUE(win::FileExists(u"c:\\kesp\\INI\\GLINTOR\\conf.ini"));
}

// An empty optional removes the variable, which is a different case from setting it to an empty
// text.
struct RootCase {
    const char* Name;
    std::optional<std::string> KespRoot, XdgDataHome, Home;
    std::string Expected;
};

class KespRootTest : public testing::TestWithParam<RootCase> {};

TEST_P(KespRootTest, ComesFromTheEnvironmentOnEveryCall) {
    const RootCase& c = GetParam();
    // The guard restores the three variables when the case ends, also after a failed expectation.
    EnvGuard env;
    env.Set("KESP_ROOT", c.KespRoot);
    env.Set("XDG_DATA_HOME", c.XdgDataHome);
    env.Set("HOME", c.Home);
    // The variables change between cases in one process, so a root remembered from an earlier call
    // would fail here. The two mappings below must follow the same root in both directions.
    EXPECT_EQ(win::KespRoot(), c.Expected);
    EXPECT_EQ(win::ToNativePath(u"c:\\kesp\\ini\\LangAI.ini"), c.Expected + "/ini/LangAI.ini");
    EXPECT_EQ(U(win::ToWindowsPath(c.Expected + "/lib/GL64.dll")), "c:\\kesp\\lib\\GL64.dll");
}

// KESP_ROOT comes first and is used as it is, less trailing slashes. Next is XDG_DATA_HOME with
// "/kesp" added, then HOME with "/.local/share/kesp". An empty KESP_ROOT counts as unset, and a
// relative XDG_DATA_HOME is passed over, so "rel/data" with "/home/bob" gives
// "/home/bob/.local/share/kesp".
INSTANTIATE_TEST_SUITE_P(
    Environment, KespRootTest,
    testing::Values(RootCase{"KespRoot", "/srv/k", "/xdg", "/home/ann", "/srv/k"},
                    RootCase{"KespRootTrailingSlash", "/srv/k//", std::nullopt, "/home/ann", "/srv/k"},
                    RootCase{"XdgDataHome", std::nullopt, "/xdg/data", "/home/ann", "/xdg/data/kesp"},
                    RootCase{"EmptyKespRoot", "", "/xdg/data/", "/home/ann", "/xdg/data/kesp"},
                    RootCase{"Home", std::nullopt, std::nullopt, "/home/ann", "/home/ann/.local/share/kesp"},
                    RootCase{"RelativeXdgIgnored", std::nullopt, "rel/data", "/home/bob",
                             "/home/bob/.local/share/kesp"}),
    [](const testing::TestParamInfo<RootCase>& info) { return std::string(info.param.Name); });

struct BackCase {
    const char* Native;
    const char16_t* Windows;
};

class ToWindowsPathTest : public testing::TestWithParam<BackCase> {};

TEST_P(ToWindowsPathTest, NamesNativePathsAsTheSystemDoes) {
    const std::string native = Expand(GetParam().Native);
    EXPECT_EQ(U(win::ToWindowsPath(native)), U(GetParam().Windows));
    // The way back must give the very same native path, so these cases use the plain form without
    // doubled or trailing slashes.
    EXPECT_EQ(win::ToNativePath(win::ToWindowsPath(native)), native);
}

// The narrowest match wins. "{R}/.drives/c" is "c:\" and not a folder below "c:\kesp", and a path
// under the root is named on c: although z: could reach it as well. Whatever lies outside the root
// falls to z:.
INSTANTIATE_TEST_SUITE_P(
    Back, ToWindowsPathTest,
    testing::Values(BackCase{"{R}", u"c:\\kesp"},
                    BackCase{"{R}/ini/Glintor/Conf.ini", u"c:\\kesp\\ini\\Glintor\\Conf.ini"},
                    BackCase{"{R}/.drives/c", u"c:\\"}, BackCase{"{R}/.drives/c/Data/a b", u"c:\\Data\\a b"},
                    BackCase{"{R}/.drives/d/x", u"d:\\x"},
                    BackCase{"/home/ann/star.glc", u"z:\\home\\ann\\star.glc"}, BackCase{"/", u"z:\\"}));

TEST(Resolver, TheRuntimeOpensWindowsPathsThroughTheMapping) {
    // The file does not exist yet, so the levels below the root keep the case given. Once it is
    // written, the load below finds it under capital letters.
    EXPECT_EQ(rtl::NativePath(u"C:\\Kesp\\ini\\Conf.ini"), Root() + "/ini/Conf.ini");
    WriteFile(Root() + "/ini/Conf.ini", "abc");
    rtl::TMemoryStream m;
    m.LoadFromFile(u"c:\\KESP\\INI\\conf.ini");
    EXPECT_EQ(m.Size(), 3);
}

} // namespace
