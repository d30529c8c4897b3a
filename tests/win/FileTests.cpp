// Files and folders: creation and removal, copy, move, delete, attributes and dates.
#include "WinTestSupport.h"

#include "win/FileUtils.h"
#include "win/Paths.h"
#include "win/Windows.h"

#include <cmath>
#include <ctime>
#include <fcntl.h>

namespace {

using namespace wintest;

// Returns the last write time of a host path. The helper returns a value, so it can't use ASSERT.
// A failed stat is only recorded, and the zeroed struct then gives the time 0.
timespec MTime(const std::string& nativePath) {
    struct stat st {};
    EXPECT_EQ(stat(nativePath.c_str(), &st), 0) << nativePath;
    return st.st_mtim;
}

// utimensat takes the access time first and the write time second, and both get the same value
// here. A failed ASSERT leaves only this helper, so the calling test still goes on.
void SetMTime(const std::string& nativePath, time_t seconds, long nanoseconds) {
    const timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    ASSERT_EQ(utimensat(AT_FDCWD, nativePath.c_str(), times, 0), 0);
}

// The mask drops the file type bits from st_mode and leaves the permission bits, so the result can
// be compared directly with values such as 0444.
mode_t Mode(const std::string& nativePath) {
    struct stat st {};
    EXPECT_EQ(stat(nativePath.c_str(), &st), 0);
    return st.st_mode & 07777;
}

// The steps build on each other: every call depends on the folders that the earlier ones left
// behind, so they can't be reordered.
TEST(Folders, CreateAndRemoveOneLevelAtATime) {
    EXPECT_FALSE(win::CreateDirectoryW(u"c:\\kesp\\a\\b")); // parent missing
    EXPECT_TRUE(win::CreateDirectoryW(u"c:\\kesp\\a"));
    EXPECT_FALSE(win::CreateDirectoryW(u"C:\\KESP\\A")); // exists, in another case
    // A separator at the end is accepted and adds no level.
    EXPECT_TRUE(win::CreateDirectoryW(u"c:\\kesp\\a\\b\\"));
    EXPECT_TRUE(win::DirectoryExists(u"c:\\kesp\\a\\b"));
    EXPECT_FALSE(win::FileExists(u"c:\\kesp\\a\\b"));
    EXPECT_FALSE(win::RemoveDirectoryW(u"c:\\kesp\\a")); // not empty
    EXPECT_TRUE(win::RemoveDirectoryW(u"c:\\kesp\\A\\B"));
    EXPECT_TRUE(win::RemoveDirectoryW(u"c:\\kesp\\a"));
    EXPECT_FALSE(win::DirectoryExists(u"c:\\kesp\\a"));
    // The drive root can be neither removed nor created, even when c:\kesp\a has just gone.
    EXPECT_FALSE(win::RemoveDirectoryW(u"c:\\"));
    EXPECT_FALSE(win::CreateDirectoryW(u"c:\\"));
}

TEST(Folders, ForceDirectoriesMakesEveryMissingLevel) {
    // Several levels are made in one call. The native check then proves that the new folders carry
    // the spelling of the request.
    EXPECT_TRUE(win::ForceDirectories(u"c:\\kesp\\ini\\Glintor\\img\\red\\"));
    EXPECT_TRUE(NativeExists(Root() + "/ini/Glintor/img/red"));
    // A folder that is already there counts as success, in any case and for the root too, whereas
    // CreateDirectoryW returns false for it.
    EXPECT_TRUE(win::ForceDirectories(u"C:\\KESP\\INI"));
    EXPECT_TRUE(win::ForceDirectories(u"c:\\"));
    WriteFile(Root() + "/file");
    // A file in the middle of the path can't hold a folder, so the call must fail and not replace
    // it.
    EXPECT_FALSE(win::ForceDirectories(u"c:\\kesp\\file\\sub"));
}

// A path with the two expected answers. Both are false where nothing exists, and no case has both
// true.
struct ExistsCase {
    const char16_t* Path;
    bool File, Folder;
};

class ExistsTest : public testing::TestWithParam<ExistsCase> {};

// The same file is written for every case, so the paths differ only in how they name it, its
// folders or something absent. No step makes the ini folder first; the test relies on WriteFile
// for that.
TEST_P(ExistsTest, TellsFilesFromFolders) {
    WriteFile(Root() + "/ini/Conf.ini");
    EXPECT_EQ(win::FileExists(GetParam().Path), GetParam().File) << U(GetParam().Path);
    EXPECT_EQ(win::DirectoryExists(GetParam().Path), GetParam().Folder) << U(GetParam().Path);
}

// The less obvious rows: a name in another case still matches, a separator at the end still names
// the folder, a path that goes on below a file is neither file nor folder, and so is the empty
// path.
INSTANTIATE_TEST_SUITE_P(
    Paths, ExistsTest,
    testing::Values(ExistsCase{u"c:\\kesp\\ini\\Conf.ini", true, false},
                    ExistsCase{u"c:\\kesp\\ini\\conf.INI", true, false},
                    ExistsCase{u"c:\\kesp\\ini", false, true}, ExistsCase{u"c:\\kesp\\ini\\", false, true},
                    ExistsCase{u"c:\\kesp", false, true}, ExistsCase{u"c:\\", false, true},
                    ExistsCase{u"c:\\kesp\\missing", false, false},
                    ExistsCase{u"c:\\kesp\\ini\\Conf.ini\\x", false, false}, ExistsCase{u"", false, false}));

TEST(Copy, KeepsContentsAndTheLastWriteDate) {
    const std::string source = Root() + "/ini/Glintor/Stones.cat";
    // The length 11 is needed because of the zero byte inside: 6 letters, the zero and 4 letters.
    // Without it the string would end after "stones" and the test would miss a copy that stops at
    // a zero.
    WriteFile(source, std::string("stones\0data", 11));
    SetMTime(source, 1262304000, 123456789); // 2010-01-01, with a fraction of a second
    ASSERT_TRUE(
        win::CopyFileW(u"c:\\kesp\\ini\\Glintor\\Stones.cat", u"c:\\kesp\\ini\\Glintor\\Stones.bak", true));
    const std::string target = Root() + "/ini/Glintor/Stones.bak";
    EXPECT_EQ(ReadFile(target), std::string("stones\0data", 11));
    EXPECT_EQ(MTime(target).tv_sec, 1262304000);
    // 123456789 is no whole number of 100 ns steps, so a date that passed through the platform's
    // 100 ns file times would come back as 123456700 and fail here.
    EXPECT_EQ(MTime(target).tv_nsec, 123456789);
    // Both dates come from equal time stamps through the same conversion, so exact equality of the
    // doubles is right.
    EXPECT_EQ(win::FileAgeDateTime(u"c:\\kesp\\ini\\Glintor\\Stones.bak"),
              win::FileAgeDateTime(u"c:\\kesp\\ini\\Glintor\\Stones.cat"));
}

TEST(Copy, FailIfExistsLeavesTheTargetUntouched) {
    const std::string source = Root() + "/a.txt", target = Root() + "/b.txt";
    WriteFile(source, "new");
    WriteFile(target, "old");
    // An old date makes any write to the target visible, even one that would leave the same
    // contents.
    SetMTime(target, 1000000000, 0);
    // The target is named in another case than the file on disk. It must still be found as
    // existing, or the copy would make a second file beside it.
    EXPECT_FALSE(win::CopyFileW(u"c:\\kesp\\a.txt", u"c:\\kesp\\B.TXT", true));
    EXPECT_EQ(ReadFile(target), "old");
    EXPECT_EQ(MTime(target).tv_sec, 1000000000);
    EXPECT_TRUE(win::CopyFileW(u"c:\\kesp\\a.txt", u"c:\\kesp\\B.TXT", false));
    EXPECT_EQ(ReadFile(target), "new");
    // The new contents went into the existing b.txt, which keeps its spelling.
    EXPECT_FALSE(NativeExists(Root() + "/B.TXT"));
}

TEST(Copy, RefusesWhatThePlatformRefuses) {
    WriteFile(Root() + "/a.txt", "a");
    WriteFile(Root() + "/ro.txt", "read-only");
    ASSERT_TRUE(win::SetFileAttributesW(u"c:\\kesp\\ro.txt", win::FILE_ATTRIBUTE_READONLY));
    // The read-only attribute protects the target even though overwriting is allowed by the last
    // argument.
    EXPECT_FALSE(win::CopyFileW(u"c:\\kesp\\a.txt", u"c:\\kesp\\ro.txt", false));
    EXPECT_EQ(ReadFile(Root() + "/ro.txt"), "read-only");
    EXPECT_FALSE(win::CopyFileW(u"c:\\kesp\\missing.txt", u"c:\\kesp\\c.txt", false));
    // Missing folders of the target are not made on the way.
    EXPECT_FALSE(win::CopyFileW(u"c:\\kesp\\a.txt", u"c:\\kesp\\no\\such\\folder.txt", false));
    EXPECT_FALSE(win::CopyFileW(u"c:\\kesp\\a.txt", u"c:\\kesp\\A.TXT", false)); // onto itself
    // The contents are checked because a copy that opened its target for writing first would have
    // emptied the source before noticing that both are one file.
    EXPECT_EQ(ReadFile(Root() + "/a.txt"), "a");
    EXPECT_FALSE(win::CopyFileW(u"c:\\kesp", u"c:\\kesp\\x", false));
    // A copy of a read-only file is read-only, as the platform copies attributes.
    EXPECT_TRUE(win::CopyFileW(u"c:\\kesp\\ro.txt", u"c:\\kesp\\ro2.txt", true));
    // Only the one bit is tested, since the archive bit may be set as well, depending on whether
    // the file system keeps extended attributes.
    EXPECT_NE(win::GetFileAttributesW(u"c:\\kesp\\ro2.txt") & win::FILE_ATTRIBUTE_READONLY, 0u);
}

TEST(Delete, RemovesFilesButNotFoldersOrReadOnlyFiles) {
    WriteFile(Root() + "/temp/temp.jpg");
    WriteFile(Root() + "/temp/locked.jpg");
    ASSERT_TRUE(win::SetFileAttributesW(u"c:\\kesp\\temp\\locked.jpg", win::FILE_ATTRIBUTE_READONLY));
    // Both the folder and the file name are given in another case than on disk.
    EXPECT_TRUE(win::DeleteFileW(u"c:\\kesp\\TEMP\\temp.JPG"));
    EXPECT_FALSE(NativeExists(Root() + "/temp/temp.jpg"));
    EXPECT_FALSE(win::DeleteFileW(u"c:\\kesp\\temp\\temp.jpg"));
    EXPECT_FALSE(win::DeleteFileW(u"c:\\kesp\\temp"));
    // On Linux, removing a file depends on the permissions of its folder and not on those of the
    // file, so this refusal has to come from the library's own check of the attribute.
    EXPECT_FALSE(win::DeleteFile(u"c:\\kesp\\temp\\locked.jpg"));
    EXPECT_TRUE(NativeExists(Root() + "/temp/locked.jpg"));
    // Setting attributes replaces the whole set, so asking for archive alone drops read-only and
    // the delete then succeeds.
    ASSERT_TRUE(win::SetFileAttributesW(u"c:\\kesp\\temp\\locked.jpg", win::FILE_ATTRIBUTE_ARCHIVE));
    EXPECT_TRUE(win::DeleteFile(u"c:\\kesp\\temp\\locked.jpg"));
}

TEST(Move, ReplacesOnlyWhenAsked) {
    WriteFile(Root() + "/ini/Stones.tmp", "new");
    WriteFile(Root() + "/ini/Stones.cat", "old");
    EXPECT_FALSE(win::MoveFileExW(u"c:\\kesp\\ini\\Stones.tmp", u"c:\\kesp\\ini\\Stones.cat", false));
    // RenameFile has no argument for replacing and refuses an existing target, here one that
    // exists in another case.
    EXPECT_FALSE(win::RenameFile(u"c:\\kesp\\ini\\Stones.tmp", u"c:\\kesp\\ini\\stones.CAT"));
    EXPECT_EQ(ReadFile(Root() + "/ini/Stones.cat"), "old");
    // The target is replaced under the name it has on disk: the next line reads the new contents
    // from Stones.cat, not from stones.CAT.
    EXPECT_TRUE(win::MoveFileExW(u"c:\\kesp\\ini\\Stones.tmp", u"c:\\kesp\\ini\\stones.CAT", true));
    EXPECT_EQ(ReadFile(Root() + "/ini/Stones.cat"), "new");
    EXPECT_FALSE(NativeExists(Root() + "/ini/Stones.tmp"));
    EXPECT_TRUE(win::RenameFile(u"c:\\kesp\\ini\\Stones.cat", u"c:\\kesp\\ini\\Series.cat"));
    EXPECT_EQ(ReadFile(Root() + "/ini/Series.cat"), "new");
    // Only the case of the name changes.
    EXPECT_TRUE(win::RenameFile(u"c:\\kesp\\ini\\Series.cat", u"c:\\kesp\\ini\\SERIES.cat"));
    // The new name also matches the old file when case is ignored, so the rename must not take the
    // source for an existing target. Both spellings are checked, since a call that did nothing
    // would otherwise pass.
    EXPECT_TRUE(NativeExists(Root() + "/ini/SERIES.cat"));
    EXPECT_FALSE(NativeExists(Root() + "/ini/Series.cat"));
}

// One setting of attributes with what must be read back. There are two expected values because,
// without extended attributes, only a file's read-only state survives, and the other bits fall
// back to defaults.
struct AttributeCase {
    const char* Name;
    bool Folder;
    win::DWORD Set;
    win::DWORD Expected;        // where extended attributes are kept
    win::DWORD ExpectedWithout; // where they are not
    // The text expected in the extended attribute, or nullopt if none may be there. It is compared
    // only where such attributes are kept.
    std::optional<std::string> Stored;
};

class AttributeTest : public testing::TestWithParam<AttributeCase> {};

TEST_P(AttributeTest, AreKeptAsTheFileServersKeepThem) {
    const AttributeCase& c = GetParam();
    const std::string native = Root() + "/img/entry";
    if (c.Folder)
        ASSERT_TRUE(win::ForceDirectories(u"c:\\kesp\\img\\entry"));
    else
        WriteFile(native);
    // The attributes are set through a path in another case than the one used to read them, so
    // both must reach the same entry.
    ASSERT_TRUE(win::SetFileAttributesW(u"c:\\kesp\\IMG\\Entry", c.Set));
    const bool kept = XattrsKept();
    EXPECT_EQ(win::GetFileAttributesW(u"c:\\kesp\\img\\entry"), kept ? c.Expected : c.ExpectedWithout);
    if (kept) {
        EXPECT_EQ(DosAttrib(native), c.Stored);
    }
    // A file's read-only state shows in its mode, with all three write bits off. A folder keeps
    // its write bits, and its read-only state goes only into the extended attribute.
    const bool readOnly = (c.Set & win::FILE_ATTRIBUTE_READONLY) && !c.Folder;
    EXPECT_EQ((Mode(native) & 0222) == 0, readOnly);
}

using win::FILE_ATTRIBUTE_ARCHIVE, win::FILE_ATTRIBUTE_HIDDEN, win::FILE_ATTRIBUTE_SYSTEM,
    win::FILE_ATTRIBUTE_READONLY, win::FILE_ATTRIBUTE_NORMAL, win::FILE_ATTRIBUTE_DIRECTORY;

// Defaults are not stored: a file without a record reads as archive, a folder as a plain
// directory. A file set to normal therefore needs "0x0" to say that archive is off. Read-only on a
// file also stores "0x0", as the mode holds that bit, while on a folder it is stored as "0x1".
// Hidden and archive give 0x02 + 0x20 = "0x22", hidden and system 0x02 + 0x04 = "0x6".
INSTANTIATE_TEST_SUITE_P(
    Files, AttributeTest,
    testing::Values(
        AttributeCase{"Archive", false, FILE_ATTRIBUTE_ARCHIVE, FILE_ATTRIBUTE_ARCHIVE,
                      FILE_ATTRIBUTE_ARCHIVE, std::nullopt},
        AttributeCase{"Normal", false, FILE_ATTRIBUTE_NORMAL, FILE_ATTRIBUTE_NORMAL, FILE_ATTRIBUTE_ARCHIVE,
                      "0x0"},
        AttributeCase{"ReadOnly", false, FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_READONLY,
                      FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE, "0x0"},
        AttributeCase{"ReadOnlyArchive", false, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE,
                      FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE,
                      FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE, std::nullopt},
        AttributeCase{"HiddenSystem", false, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM,
                      FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM, FILE_ATTRIBUTE_ARCHIVE, "0x6"},
        AttributeCase{"HiddenArchive", false, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE,
                      FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE, FILE_ATTRIBUTE_ARCHIVE, "0x22"},
        AttributeCase{"Folder", true, FILE_ATTRIBUTE_NORMAL, FILE_ATTRIBUTE_DIRECTORY,
                      FILE_ATTRIBUTE_DIRECTORY, std::nullopt},
        AttributeCase{"HiddenFolder", true, FILE_ATTRIBUTE_HIDDEN,
                      FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_DIRECTORY, "0x2"},
        AttributeCase{"ReadOnlyFolder", true, FILE_ATTRIBUTE_READONLY,
                      FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_DIRECTORY, "0x1"}),
    [](const testing::TestParamInfo<AttributeCase>& info) { return std::string(info.param.Name); });

TEST(Attributes, ClearingReadOnlyGivesTheWriteBitBack) {
    const std::string native = Root() + "/a.txt";
    WriteFile(native);
    // The start mode is fixed so that the umask of the test run has no say in the results below.
    ASSERT_EQ(chmod(native.c_str(), 0644), 0);
    ASSERT_TRUE(win::SetFileAttributesW(u"c:\\kesp\\a.txt", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
    EXPECT_EQ(Mode(native), 0444u);
    ASSERT_TRUE(win::SetFileAttributesW(u"c:\\kesp\\a.txt", FILE_ATTRIBUTE_ARCHIVE));
    // 0644 became 0444 and is 0644 again: the owner's write bit returns, but the group and others
    // gain none.
    EXPECT_EQ(Mode(native), 0644u);
    EXPECT_EQ(win::GetFileAttributesW(u"c:\\kesp\\a.txt"), FILE_ATTRIBUTE_ARCHIVE);
    // Archive alone is the default for a file, so the stored attribute is removed and not
    // rewritten.
    EXPECT_EQ(DosAttrib(native), std::nullopt);
}

TEST(Attributes, ReadTheBinaryFormWrittenByFileServers) {
    // Without extended attributes there is nothing to read, so only the plain answer for a folder
    // is checked.
    if (!XattrsKept()) {
        EXPECT_EQ(win::GetFileAttributesW(u"c:\\kesp"), FILE_ATTRIBUTE_DIRECTORY);
        return;
    }
    const std::string native = Root() + "/served.txt";
    WriteFile(native);
    // The explicit length keeps the zero bytes, at which the constructor would otherwise stop. It
    // counts the 13 bytes written out and the literal's closing zero.
    const std::string blob("0x22\0\3\0\3\0\x22\0\0\0", 14);
    // The attribute is written directly, so the reading is tested without help from
    // SetFileAttributesW.
    ASSERT_EQ(setxattr(native.c_str(), "user.DOSATTRIB", blob.data(), blob.size(), 0), 0);
    EXPECT_EQ(win::GetFileAttributesW(u"c:\\kesp\\served.txt"),
              FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);
}

TEST(Attributes, OfTheDriveRootAndMissingFiles) {
    EXPECT_EQ(win::GetFileAttributesW(u"c:\\"), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(win::GetFileAttributesW(u"c:\\kesp"), FILE_ATTRIBUTE_DIRECTORY);
    // A missing file gives the special marker and not 0. Setting attributes on it fails.
    EXPECT_EQ(win::GetFileAttributesW(u"c:\\kesp\\missing"), win::INVALID_FILE_ATTRIBUTES);
    EXPECT_FALSE(win::SetFileAttributesW(u"c:\\kesp\\missing", FILE_ATTRIBUTE_HIDDEN));
}

TEST(Dates, SetAndReadInLocalTime) {
    WriteFile(Root() + "/temp/temp.bmp", "12345");
    tm when{};
    // tm counts years from 1900 and months from 0, so 120 and 5 mean June 2020.
    when.tm_year = 2020 - 1900;
    when.tm_mon = 5;
    when.tm_mday = 15;
    when.tm_hour = 12;
    when.tm_min = 30;
    when.tm_sec = 15;
    // 2020-06-15 12:30:15 is day 43997 after 1899-12-30.
    const double value = 43997 + (12 * 3600 + 30 * 60 + 15) / 86400.0;
    ASSERT_TRUE(win::FileSetDate(u"c:\\kesp\\temp\\temp.bmp", value));
    const timespec ts = MTime(Root() + "/temp/temp.bmp");
    tm local{};
    // The value is a local time. Converting the stored time back with localtime_r gives the same
    // fields whatever zone the test runs in.
    localtime_r(&ts.tv_sec, &local);
    EXPECT_EQ(local.tm_year, when.tm_year);
    EXPECT_EQ(local.tm_mon, when.tm_mon);
    EXPECT_EQ(local.tm_mday, when.tm_mday);
    EXPECT_EQ(local.tm_hour, when.tm_hour);
    EXPECT_EQ(local.tm_min, when.tm_min);
    EXPECT_EQ(local.tm_sec, when.tm_sec);
    // The tolerance is in days: 1e-9 of a day is about 0.09 ms, enough for rounding but far below
    // a second.
    EXPECT_NEAR(win::FileAgeDateTime(u"c:\\kesp\\temp\\temp.bmp"), value, 1e-9);
    EXPECT_EQ(win::FileSize(u"c:\\kesp\\temp\\temp.bmp"), 5);
}

TEST(Dates, MissingFilesHaveNone) {
    EXPECT_EQ(win::FileAgeDateTime(u"c:\\kesp\\missing"), -1);
    EXPECT_FALSE(win::FileSetDate(u"c:\\kesp\\missing", 40000));
    WriteFile(Root() + "/a.txt");
    const double before = win::FileAgeDateTime(u"c:\\kesp\\a.txt");
    // 2958466 is the first day of the year 10000, just past the last date allowed. NaN needs its
    // own case because every ordered comparison with it is false, so a check for too small or too
    // large would let it through.
    for (double outOfRange : {1e300, -1e300, 2958466.0, std::nan("")})
        EXPECT_FALSE(win::FileSetDate(u"c:\\kesp\\a.txt", outOfRange)) << outOfRange;
    // The refused calls must leave the date exactly as it was, so no tolerance is given.
    EXPECT_EQ(win::FileAgeDateTime(u"c:\\kesp\\a.txt"), before);
    EXPECT_EQ(win::FileSize(u"c:\\kesp\\missing"), -1);
    // A folder has no size here and gives the same -1 as a missing file.
    EXPECT_EQ(win::FileSize(u"c:\\kesp"), -1);
}

} // namespace
