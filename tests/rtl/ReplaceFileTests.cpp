// Saves by replacement: every writer of the runtime either puts a whole new file in the target's
// place or leaves the old file byte for byte as it was, says so, and leaves no temporary behind.
#include "RtlTestSupport.h"

#include "common/SaveFailures.h"
#include "rtl/IniFiles.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace rtl;
using rtltest::RtlTest;
namespace fs = std::filesystem;

namespace {

// The writers take drive paths and reach the disk through the resolver that the base SetUp
// installs, while the checks look at the same files by native path through Native.
class ReplaceFileTest : public RtlTest {
protected:
    void SetUp() override {
        RtlTest::SetUp();
        fs::create_directories(Native(u"data"));
    }
    static std::string Folder() { return Native(u"data"); }
    static std::string Read(const UnicodeString& name) { return kesptest::ReadNativeFile(Native(name)); }
};

// A settings file of 4035 bytes, as a user's Conf.ini grows to.
std::string OldSettings() {
    std::string text = "[Form]\r\nLeft=10\r\n";
    // Whole lines are added until the text reaches 4035 bytes, then the surplus is cut: the line
    // for Key294 brings it to 4037, so the resize drops its line break.
    for (int i = 0; text.size() < 4035; ++i) text += "Key" + std::to_string(i) + "=value\r\n";
    text.resize(4035);
    return text;
}

// Each writer of the runtime, writing a file of `size` bytes (about) over `path`.
struct Writer {
    const char* Name;
    std::function<void(const UnicodeString& path, std::size_t size)> Save;
};

// Each entry must finish its save before it returns, because the tests inspect the folder straight
// afterwards. Sizes are approximate: the string list and the ini file may write more than asked,
// so checks compare with a lower bound.
const Writer Writers[] = {
    {"Stream",
     [](const UnicodeString& path, std::size_t size) {
         TReplacingFileStream file(path);
         for (std::size_t i = 0; i < size; ++i) file.WriteUInt8(static_cast<uint8_t>('a' + i % 26));
         // Without this call the destructor would drop the new content and leave the old file in
         // place.
         file.Commit();
     }},
    {"Bytes",
     [](const UnicodeString& path, std::size_t size) {
         const std::string bytes(size, 'b');
         SaveBytesToFile(path, bytes.data(), bytes.size());
     }},
    {"MemoryStream",
     [](const UnicodeString& path, std::size_t size) {
         TMemoryStream memory(std::vector<uint8_t>(size, 'm'));
         memory.SaveToFile(path);
     }},
    {"StringList",
     [](const UnicodeString& path, std::size_t size) {
         TStringList lines;
         // Each string counts as 12 bytes, ten digits and a two-byte line break, so 6000 bytes
         // take 500 strings and 8000 take 667.
         for (std::size_t n = 0; n < size; n += 12) lines.Add(u"0123456789");
         lines.SaveToFile(path);
     }},
    {"IniFile",
     [](const UnicodeString& path, std::size_t size) {
         // The old settings already hold a Form section, so this save changes an existing file,
         // and the value alone accounts for the requested size.
         TIniFile(path).WriteString(u"Form", u"Long", UnicodeString(size, u'i'));
     }},
};

// A save that fails, however it fails, leaves the old file whole, raises, and leaves nothing else.
TEST_F(ReplaceFileTest, AFailedSaveKeepsTheOldFileAndRaises) {
    struct Failure {
        const char* Name;
        std::function<void()> Arrange; // makes the next save of data\file fail
        std::size_t Size;              // bytes the save writes
        bool Limit;                    // under a file-size limit of 1024 bytes
    };
    // The limit of 1024 lies below the 8000 bytes written, so that save breaks off part way. The
    // read-only case needs a refusal by the writer itself: a rename asks for write permission on
    // the folder, not on the file it replaces.
    const Failure failures[] = {
        {"FileSizeLimit", [] {}, 8000, true},
        {"ReadOnlyFile", [] { ASSERT_EQ(chmod(Native(u"data\\file").c_str(), 0444), 0); }, 100, false},
    };
    for (const Writer& writer : Writers)
        for (const Failure& failure : failures) {
            SCOPED_TRACE(std::string(writer.Name) + ", " + failure.Name);
            // Starting from an empty place removes the read-only file of the case before, and
            // WriteNativeFile then has to make the folder again.
            fs::remove_all(Folder());
            kesptest::WriteNativeFile(Native(u"data\\file"), OldSettings());
            failure.Arrange();
            bool raised = false;
            try {
                // The limit lives inside the try block, so unwinding ends it before a handler or
                // any of the checks below runs.
                std::optional<kesptest::FileSizeLimit> limit;
                if (failure.Limit) limit.emplace(1024);
                writer.Save(Path(u"data\\file"), failure.Size);
            } catch (const EInOutError&) {
                raised = true;
            } catch (const EIniFileException& e) {
                // The ini file's own exception counts only with exactly this text, which carries
                // the path as the caller gave it.
                raised = e.Message() == u"Unable to write to " + Path(u"data\\file");
            }
            EXPECT_TRUE(raised);
            EXPECT_EQ(Read(u"data\\file"), OldSettings());
            EXPECT_EQ(kesptest::FolderNames(Folder()), std::vector<std::string>{"file"});
        }
}

// The folder in the way is not empty, so both a replaced folder and a temporary dropped into it
// would show in the name lists.
TEST_F(ReplaceFileTest, AFolderInTheWayIsNeitherReplacedNorFilled) {
    for (const Writer& writer : Writers) {
        SCOPED_TRACE(writer.Name);
        fs::remove_all(Folder());
        fs::create_directories(Native(u"data\\file\\inside"));
        EXPECT_ANY_THROW(writer.Save(Path(u"data\\file"), 100));
        EXPECT_TRUE(fs::is_directory(Native(u"data\\file\\inside")));
        EXPECT_EQ(kesptest::FolderNames(Folder()), std::vector<std::string>{"file"});
        EXPECT_EQ(kesptest::FolderNames(Native(u"data\\file")), std::vector<std::string>{"inside"});
    }
}

// A save must not create the folders on the way to its target. Since nothing is made, the folder
// is still missing for the next writer.
TEST_F(ReplaceFileTest, AMissingFolderRaisesAndMakesNothing) {
    for (const Writer& writer : Writers) {
        SCOPED_TRACE(writer.Name);
        EXPECT_ANY_THROW(writer.Save(Path(u"nowhere\\file"), 10));
        EXPECT_FALSE(fs::exists(Native(u"nowhere")));
    }
}

TEST_F(ReplaceFileTest, ASavePutsTheWholeNewFileInPlace) {
    for (const Writer& writer : Writers) {
        SCOPED_TRACE(writer.Name);
        fs::remove_all(Folder());
        kesptest::WriteNativeFile(Native(u"data\\file"), OldSettings());
        writer.Save(Path(u"data\\file"), 6000);
        const std::string now = Read(u"data\\file");
        EXPECT_GE(now.size(), 6000u);
        EXPECT_NE(now, OldSettings());
        EXPECT_EQ(kesptest::FolderNames(Folder()), std::vector<std::string>{"file"});
        // Here there is no old file, so the save must also work with nothing to replace or to copy
        // attributes from.
        writer.Save(Path(u"data\\new"), 10);
        EXPECT_TRUE(fs::is_regular_file(Native(u"data\\new")));
        EXPECT_EQ(kesptest::FolderNames(Folder()), (std::vector<std::string>{"file", "new"}));
    }
}

// A replacement is a new file with a mode of its own and no extended attributes, so the save has
// to carry both over from the old one.
TEST_F(ReplaceFileTest, TheNewFileKeepsPermissionsAndExtendedAttributes) {
    const std::string file = Native(u"data\\file");
    kesptest::WriteNativeFile(file, "old");
    ASSERT_EQ(chmod(file.c_str(), 0640), 0);
    // The three bytes are stored without a terminating null; the zeroed buffer below supplies it
    // for the string comparison.
    ASSERT_EQ(setxattr(file.c_str(), "user.DOSATTRIB", "0x2", 3, 0), 0);
    SaveBytesToFile(Path(u"data\\file"), "new", 3);
    EXPECT_EQ(Read(u"data\\file"), "new");
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    char value[8] = {};
    EXPECT_EQ(getxattr(file.c_str(), "user.DOSATTRIB", value, sizeof value), 3);
    EXPECT_STREQ(value, "0x2");
}

// Renaming over the link would turn it into a plain file, so the save must follow it first. The
// link text is relative to the data folder, not to the working directory.
TEST_F(ReplaceFileTest, ALinkStaysALinkAndTheFileItNamesIsReplaced) {
    kesptest::WriteNativeFile(Native(u"elsewhere\\real.ini"), "old");
    fs::create_symlink("../elsewhere/real.ini", Native(u"data\\link.ini"));
    SaveBytesToFile(Path(u"data\\link.ini"), "new", 3);
    EXPECT_TRUE(fs::is_symlink(Native(u"data\\link.ini")));
    EXPECT_EQ(Read(u"elsewhere\\real.ini"), "new");
    EXPECT_EQ(kesptest::FolderNames(Native(u"elsewhere")), std::vector<std::string>{"real.ini"});
}

TEST_F(ReplaceFileTest, NothingChangesBeforeTheCommit) {
    kesptest::WriteNativeFile(Native(u"data\\file"), "old");
    {
        TReplacingFileStream file(Path(u"data\\file"));
        file.WriteBuffer("new", 3);
        // Prepare puts the content into the temporary and leaves the target alone; only Commit
        // makes the exchange.
        file.Prepare();
        EXPECT_EQ(Read(u"data\\file"), "old");
        EXPECT_EQ(kesptest::FolderNames(Folder()).size(), 2u); // the prepared temporary beside it
        file.Commit();
        EXPECT_EQ(Read(u"data\\file"), "new");
    }
    {
        // Given up without a commit, as when a writer raises half way.
        TReplacingFileStream file(Path(u"data\\file"));
        file.WriteBuffer("half", 4);
    }
    {
        // Giving up after Prepare is the harder case, since the destructor then has a finished
        // temporary to remove.
        TReplacingFileStream file(Path(u"data\\file"));
        file.WriteBuffer("half", 4);
        file.Prepare();
    }
    EXPECT_EQ(Read(u"data\\file"), "new");
    EXPECT_EQ(kesptest::FolderNames(Folder()), std::vector<std::string>{"file"});
}

TEST_F(ReplaceFileTest, ErrorsNameTheFileAsGiven) {
    fs::create_directories(Native(u"data\\folder"));
    try {
        // The constructor itself must raise, before anything is written, and quote the drive path
        // rather than the native one.
        TReplacingFileStream file(Path(u"data\\folder"));
        ADD_FAILURE() << "a folder was opened for replacement";
    } catch (const EInOutError& e) {
        EXPECT_NE(e.Message().find(u"\"" + Path(u"data\\folder") + u"\""), UnicodeString::npos);
    }
    kesptest::WriteNativeFile(Native(u"data\\file"), "old");
    // The limit comes after the old file is written, because even its three bytes would exceed
    // two.
    kesptest::FileSizeLimit limit(2);
    try {
        SaveBytesToFile(Path(u"data\\file"), "longer", 6);
        ADD_FAILURE() << "no error past the file-size limit";
    } catch (const EInOutError& e) {
        EXPECT_NE(e.Message().find(u"\"" + Path(u"data\\file") + u"\""), UnicodeString::npos);
    }
}

} // namespace
