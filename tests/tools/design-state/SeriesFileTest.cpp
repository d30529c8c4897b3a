// The series exchange file: writing, reading with the placing of pictures, damaged and hostile
// files, and taking a series over into a catalog.
#include "ExchangeFixtures.h"

#include "common/SaveFailures.h"
#include "common/TestRoot.h"
#include "tools/design-state/GL2VarsExchange.h"
#include "win/FileUtils.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

using cattest::Bytes;
using cattest::Color;
using cattest::Series;
using cattest::Size;
using cattest::Stone;
using namespace exchtest;

namespace {

const rtl::UnicodeString InFile = u"c:\\kesp\\in.glc";
const rtl::UnicodeString OutFile = u"c:\\kesp\\out.glc";

// Handed to ReadSeriesExchangeFile, which uses it for the folders that a picture's name asks for.
void MakeFolder(const rtl::UnicodeString& folder) {
    win::ForceDirectories(folder);
}

// The import makes these before it reads.
void MakeImportFolders() {
    win::ForceDirectories(GL2PictureFolder);
    win::ForceDirectories(GL2TempFolder);
}

// Puts the bytes in in.glc and reads them into the given catalog. The file stays there afterwards,
// so tests that list the folder have to reckon with it. After a false result the catalog may still
// hold a record read before the failure.
bool ReadBytes(const std::string& bytes, TGlintorLib& into) {
    MakeImportFolders();
    kesptest::WriteNativeFile(Native("in.glc"), bytes);
    return ReadSeriesExchangeFile(InFile, into, MakeFolder);
}

// A file of one series "S" (ID 2) with one colour of that picture name and no sizes or stones.
std::string OneColorFile(const std::string& jpgName, const std::string& picture) {
    // In the order of the file: the series, a zero count of sizes, one colour with the ID 3 in
    // series 2, and a zero count of stones. The byte 1 after the picture's name says that its
    // length and bytes follow; after a 0 there are none. Text writes a four-byte length before the
    // characters.
    return Bytes()
        .Raw("glc")
        .U8(1)
        .I32(2)
        .Text("S")
        .I32(0)
        .I32(0)
        .I32(1)
        .I32(3)
        .I32(2)
        .Text("C")
        .I32(0xFF)
        .Text(jpgName)
        .U8(1)
        .Text(picture)
        .U8(0)
        .I32(0)
        .Str();
}

// Lib is a catalog in memory with Main at index 0, Pearl at 1 and one more user series at 2. It is
// not saved, so the catalog files on disk stay as WriteFactory made them.
class SeriesFile : public testing::Test {
protected:
    void SetUp() override {
        WriteFactory();
        cattest::MakeUserFolder();
        Lib.LoadFromFile();
        Lib.SortCatalog();
        AddUserSeries(Lib);
        WritePearlPicture();
    }

    // Exports Pearl and reads the file back into Imported.
    void ExportAndRead(TGlintorLib& imported) {
        WriteSeriesExchangeFile(Lib, 1, OutFile);
        MakeImportFolders();
        // ASSERT_TRUE leaves only this helper, which is why it returns void; the calling test goes
        // on.
        ASSERT_TRUE(ReadSeriesExchangeFile(OutFile, imported, MakeFolder));
    }

    TGlintorLib Lib;
};

} // namespace

TEST_F(SeriesFile, WritesTheSeriesWithItsPictureByteForByte) {
    // Any of these 5000 bytes left behind would show, so the old content must be replaced whole.
    kesptest::WriteNativeFile(Native("out.glc"), std::string(5000, 'x'));
    WriteSeriesExchangeFile(Lib, 1, OutFile);
    EXPECT_EQ(kesptest::ReadNativeFile(Native("out.glc")), PearlFileBytes());
}

TEST_F(SeriesFile, FactoryPicturesAreNotCarried) {
    WriteSeriesExchangeFile(Lib, 0, OutFile);
    Bytes b;
    b.Raw("glc").U8(1).I32(1).Text("Main").I32(0);
    b.I32(3).I32(1).I32(1).Text("SS6").F64(2.0).I32(2).I32(1).Text("SS10").F64(2.8);
    b.I32(3).I32(1).Text("SS16").F64(3.9);
    b.I32(2).I32(1).I32(1).Text("Crystal").I32(0xF0F0F0).Text("JpgImage1").U8(0).U8(1);
    b.I32(2).I32(1).Text("Siam").I32(0x1020C0).Text("JpgImage2").U8(0).U8(0);
    b.I32(6);
    // Stones run through the sizes within each colour. Stone 5 gives colour (5 - 1) / 3 + 1 = 2
    // and size (5 - 1) % 3 + 1 = 2, so Siam in SS10.
    for (int32_t id = 1; id <= 6; ++id)
        b.I32(id).U8(1).I32(1).I32((id - 1) / 3 + 1).I32((id - 1) % 3 + 1).Text("").F64(0);
    EXPECT_EQ(kesptest::ReadNativeFile(Native("out.glc")), b.Str());
}

TEST_F(SeriesFile, OnlyPicturesInsideThePictureFolderAreCarried) {
    // Names kept in the catalog from an earlier import may point anywhere.
    kesptest::WriteNativeFile(Native("ini/Glintor/secret.txt"), "not a picture");
    Lib.AddSeries(Series(8, "Mixed"));
    Lib.AddColor(Color(9, 8, "Out", 1, "..\\secret.txt"));
    Lib.AddColor(Color(10, 8, "In", 2, "\\pearl\\white.jpg"));
    WriteSeriesExchangeFile(Lib, 3, OutFile);
    const std::string colors = Bytes()
                                   .I32(2)
                                   .I32(9)
                                   .I32(8)
                                   .Text("Out")
                                   .I32(1)
                                   .Text("..\\secret.txt")
                                   .U8(0)
                                   .U8(0)
                                   .I32(10)
                                   .I32(8)
                                   .Text("In")
                                   .I32(2)
                                   .Text("\\pearl\\white.jpg")
                                   .U8(1)
                                   .Text(PearlPicture)
                                   .U8(0)
                                   .I32(0)
                                   .Str();
    const std::string bytes = kesptest::ReadNativeFile(Native("out.glc"));
    // With a shorter file the subtraction below would wrap round and substr would throw.
    ASSERT_GE(bytes.size(), colors.size());
    EXPECT_EQ(bytes.substr(bytes.size() - colors.size()), colors);
}

// An export that fails half way, however it fails, leaves the file that was there whole.
TEST_F(SeriesFile, AFailureRaisesAndKeepsTheOldFile) {
    WriteSeriesExchangeFile(Lib, 1, OutFile);
    const std::string old = kesptest::ReadNativeFile(Native("out.glc"));
    const std::vector<std::string> names = kesptest::FolderNames(kesptest::CaseRoot());
    // There are three series, so index 3 is one past the end.
    EXPECT_THROW(WriteSeriesExchangeFile(Lib, 3, OutFile), rtl::EListError);
    EXPECT_EQ(kesptest::ReadNativeFile(Native("out.glc")), old);
    {
        // With half the size allowed, the write starts and then fails. The old file must survive,
        // and no extra file may stay beside it.
        kesptest::FileSizeLimit limit(old.size() / 2);
        EXPECT_THROW(WriteSeriesExchangeFile(Lib, 1, OutFile), rtl::EInOutError);
    }
    EXPECT_EQ(kesptest::ReadNativeFile(Native("out.glc")), old);
    EXPECT_EQ(kesptest::FolderNames(kesptest::CaseRoot()), names);
    EXPECT_THROW(WriteSeriesExchangeFile(Lib, 1, u"c:\\kesp\\missing\\out.glc"), rtl::EInOutError);
}

TEST_F(SeriesFile, ReadsEveryRecordAsWritten) {
    TGlintorLib imported;
    ExportAndRead(imported);
    ASSERT_EQ(imported.SeriesCount(), 1);
    EXPECT_EQ(imported.GetSeries(0), Series(2, "Pearl", 2));
    ASSERT_EQ(imported.SizesCount(), 2);
    EXPECT_EQ(imported.GetSize(0), Size(4, 2, "P3", 3.0));
    EXPECT_EQ(imported.GetSize(1), Size(5, 2, "P5", 5.25));
    ASSERT_EQ(imported.ColorsCount(), 2);
    EXPECT_EQ(imported.GetColor(0), Color(3, 2, "White", 0xF0F0F0, "pearl\\white.jpg", true));
    EXPECT_EQ(imported.GetColor(1), Color(4, 2, "Cream", 0x80C0E0, "cream.jpg"));
    ASSERT_EQ(imported.StonesCount(), 3);
    EXPECT_EQ(imported.GetStone(0), Stone(7, 2, 3, 4, 0.5, "round"));
    EXPECT_EQ(imported.GetStone(1), Stone(8, 2, 3, 5, 1.25, "", false));
    EXPECT_EQ(imported.GetStone(2), Stone(9, 2, 4, 4, 2, "big"));
}

TEST_F(SeriesFile, ImportIntoTheSameInstallationAddsACopyUnderNewIDs) {
    TGlintorLib imported;
    ExportAndRead(imported);
    // The copy keeps its inner links under new IDs: series 2 becomes 4, sizes 4 and 5 become 7 and
    // 8, colours 3 and 4 become 6 and 7. Stone 9, with colour 4 and size 4, turns into stone 13
    // with colour 7 and size 7.
    MergeImportedSeries(imported, Lib);

    EXPECT_EQ(SeriesNamed(Lib, "Pearl"), std::vector<TOneSeries>{Series(2, "Pearl", 2)});
    const std::vector<TOneSeries> copy = SeriesNamed(Lib, "Pearl_1");
    ASSERT_EQ(copy, std::vector<TOneSeries>{Series(4, "Pearl_1", 2)});
    const std::vector<TOneSize> sizes = SizesOf(Lib, 4);
    ASSERT_EQ(sizes.size(), 2u);
    EXPECT_EQ(sizes[0].ID, 7);
    EXPECT_EQ(sizes[0].Name.Bytes(), "P3");
    EXPECT_EQ(sizes[0].D, 3.0);
    EXPECT_EQ(sizes[1].ID, 8);
    EXPECT_EQ(sizes[1].D, 5.25);
    const std::vector<TOneColor> colors = ColorsOf(Lib, 4);
    ASSERT_EQ(colors.size(), 2u);
    EXPECT_EQ(colors[0].ID, 6);
    EXPECT_EQ(colors[0].Name.Bytes(), "White");
    EXPECT_EQ(colors[0].Color, 0xF0F0F0);
    EXPECT_EQ(colors[0].JPGName.Bytes(), "pearl\\white.jpg");
    EXPECT_TRUE(colors[0].UseToGetColor);
    EXPECT_EQ(colors[1].ID, 7);
    EXPECT_EQ(colors[1].Name.Bytes(), "Cream");

    std::vector<TOneStone> stones = StonesOf(Lib, 4);
    // The catalog builds Name from colour, size and series, and the file does not carry it, so it
    // is cleared before comparing with stones made by hand.
    for (TOneStone& s : stones) s.Name.clear();
    EXPECT_EQ(stones,
              (std::vector<TOneStone>{Stone(11, 4, 6, 7, 0.5, "round"), Stone(12, 4, 6, 8, 1.25, "", false),
                                      Stone(13, 4, 7, 7, 2, "big")}));
    // Sorted, so the new stones are found by ID.
    ASSERT_TRUE(Lib.IsStoneExistsByStoneID(13));
    EXPECT_EQ(Lib.GetStonebyID(13).Name, u"Cream, P3, Pearl_1");
    EXPECT_EQ(StonesOf(Lib, 2).size(), 3u);
    EXPECT_EQ(Lib.StonesCount(), 13);
}

TEST_F(SeriesFile, ASecondImportIsNamedWithTheSameSuffix) {
    for (int i = 0; i < 2; ++i) {
        TGlintorLib imported;
        ExportAndRead(imported);
        MergeImportedSeries(imported, Lib);
    }
    // The suffix does not count up: names may repeat, and only the IDs 4 and 5 tell the copies
    // apart.
    EXPECT_EQ(SeriesNamed(Lib, "Pearl_1"),
              (std::vector<TOneSeries>{Series(4, "Pearl_1", 2), Series(5, "Pearl_1", 2)}));
    EXPECT_EQ(StonesOf(Lib, 5).size(), 3u);
    // Ten stones were there, and two copies of three take the IDs 11 to 16.
    EXPECT_EQ(Lib.StonesListMaxID(), 16);
}

TEST_F(SeriesFile, TheMainSeriesGivesOnlyMemosAndPricesOfStonesTheOtherCatalogHolds) {
    for (int32_t id : {2, 5}) {
        TOneStone s = Lib.GetStonebyID(id);
        s.Memo = rtl::ShortString("memo " + std::to_string(id));
        // Stone 2 gets 3 and stone 5 gets 7.5. Both are also hidden, to see that the import does
        // not take that flag over.
        s.Price = id * 1.5;
        s.ShowInCatalog = false;
        Lib.SetStonebyID(id, s);
    }
    WriteSeriesExchangeFile(Lib, 0, OutFile);

    // Another installation: stone 5 is gone, stone 3 has a price of its own, stone 2 is hidden.
    cattest::LoadedCatalog elsewhere;
    TGlintorLib& other = elsewhere.Lib;
    // Takes an index, not an ID: index 4 holds stone 5.
    other.RemoveStone(4);
    TOneStone s3 = other.GetStonebyID(3);
    s3.Price = 7;
    other.SetStonebyID(3, s3);
    other.SortCatalog();
    const int32_t series = other.SeriesCount(), sizes = other.SizesCount(), colors = other.ColorsCount();

    TGlintorLib imported;
    ASSERT_TRUE(ReadSeriesExchangeFile(OutFile, imported, MakeFolder));
    MergeImportedSeries(imported, other);

    EXPECT_EQ(other.SeriesCount(), series);
    EXPECT_EQ(other.SizesCount(), sizes);
    EXPECT_EQ(other.ColorsCount(), colors);
    // Main has six stones and one was removed; the import must not bring stone 5 back.
    ASSERT_EQ(other.StonesCount(), 5);
    EXPECT_FALSE(other.IsStoneExistsByStoneID(5));
    const TOneStone s2 = other.GetStonebyID(2);
    EXPECT_EQ(s2.Memo.Bytes(), "memo 2");
    EXPECT_EQ(s2.Price, 3.0);
    EXPECT_TRUE(s2.ShowInCatalog);
    // The file's zero replaces the 7, so a price of 0 is taken over like any other.
    EXPECT_EQ(other.GetStonebyID(3).Price, 0.0);
}

TEST_F(SeriesFile, PicturesArePlacedWhileReadingAndExistingOnesStay) {
    WriteSeriesExchangeFile(Lib, 1, OutFile);
    std::filesystem::remove_all(Native("ini/Glintor/img/pearl"));

    TGlintorLib imported;
    ASSERT_TRUE(ReadBytes(kesptest::ReadNativeFile(Native("out.glc")), imported));
    EXPECT_EQ(kesptest::ReadNativeFile(Native("ini/Glintor/img/pearl/white.jpg")), PearlPicture);
    EXPECT_EQ(kesptest::ReadNativeFile(Native("temp/temp.jpg")), PearlPicture);
    // The placed picture must have the time of temp.jpg, as a copy that keeps it does; bytes
    // written a second time could have a later one.
    EXPECT_EQ(std::filesystem::last_write_time(Native("ini/Glintor/img/pearl/white.jpg")),
              std::filesystem::last_write_time(Native("temp/temp.jpg")));

    // A picture already there under that name is kept, though the file brings another one, and the
    // read still succeeds.
    kesptest::WriteNativeFile(Native("ini/Glintor/img/pearl/white.jpg"), "the user's own");
    TGlintorLib again;
    ASSERT_TRUE(ReadBytes(kesptest::ReadNativeFile(Native("out.glc")), again));
    EXPECT_EQ(kesptest::ReadNativeFile(Native("ini/Glintor/img/pearl/white.jpg")), "the user's own");
}

TEST_F(SeriesFile, AShortOrMissingFileReadsNothing) {
    TGlintorLib imported;
    EXPECT_FALSE(ReadSeriesExchangeFile(u"c:\\kesp\\none.glc", imported, MakeFolder));
    for (const std::string bytes : {"", "g", "glc", "glc\x01"}) {
        EXPECT_FALSE(ReadBytes(bytes, imported)) << bytes;
        EXPECT_EQ(imported.SeriesCount(), 0);
    }
}

TEST_F(SeriesFile, EveryCutOfAFileFails) {
    const std::string whole = PearlFileBytes();
    // Each length from 0 to one byte short is tried, so cuts at the border between two records
    // must fail as well as those inside one.
    for (std::size_t n = 0; n < whole.size(); ++n) {
        TGlintorLib imported;
        EXPECT_FALSE(ReadBytes(whole.substr(0, n), imported)) << n;
    }
    TGlintorLib imported;
    EXPECT_TRUE(ReadBytes(whole, imported));
}

TEST_F(SeriesFile, HostileCountsAndLengthsFailWithoutPlacingAnything) {
    // These heads are sound up to one point: head ends before the count of sizes, noSizes before
    // the count of colours, and colorHead before the length of the picture. In the cases built on
    // them the damaged value comes after a good start.
    const std::string head = Bytes().Raw("glc").U8(1).I32(2).Text("S").I32(0).Str();
    const std::string noSizes = head + Bytes().I32(0).Str();
    const std::string colorHead =
        noSizes + Bytes().I32(1).I32(3).I32(2).Text("C").I32(0).Text("huge.jpg").U8(1).Str();
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"series name length", Bytes().Raw("glc").U8(1).I32(2).I32(INT32_MAX).Raw("S").Str()},
        {"negative name length", Bytes().Raw("glc").U8(1).I32(2).I32(-1).Str() + std::string(64, 'a')},
        {"series ID beyond any catalog",
         Bytes().Raw("glc").U8(1).I32(INT32_MAX).Text("S").I32(0).I32(0).Str()},
        {"sizes count", head + Bytes().I32(INT32_MAX).I32(4).I32(2).Text("P").F64(1).Str()},
        {"colours count", noSizes + Bytes().I32(INT32_MAX).Str()},
        {"picture length", colorHead + Bytes().I32(INT32_MAX).Raw("\xFF\xD8").Str()},
        {"negative picture length", colorHead + Bytes().I32(-8).Raw(std::string(16, 'x')).Str()},
        {"stones count",
         noSizes + Bytes().I32(0).I32(INT32_MAX).I32(1).U8(1).I32(2).I32(3).I32(4).Text("").F64(0).Str()},
        {"memo length", noSizes + Bytes().I32(0).I32(1).I32(1).U8(1).I32(2).I32(3).I32(4).I32(1 << 30).Str()},
    };
    const std::vector<std::string> before = FilesInRoot();
    for (const auto& c : cases) {
        TGlintorLib imported;
        EXPECT_FALSE(ReadBytes(c.bytes, imported)) << c.what;
        // A count of INT32_MAX must not create that many entries: only a record whose bytes are
        // there may come in, and no case has more than one.
        EXPECT_LE(imported.SizesCount() + imported.ColorsCount() + imported.StonesCount(), 1) << c.what;
        std::vector<std::string> now = FilesInRoot();
        // ReadBytes itself writes in.glc; any other new file, temp.jpg included, fails the
        // comparison.
        std::erase(now, "in.glc");
        EXPECT_EQ(now, before) << c.what;
    }
}

TEST_F(SeriesFile, PictureNamesThatLeaveThePictureFolderAreNotFollowed) {
    // A picture is not placed when a level of its name is "..", "..." or ". .", when the name has
    // a drive, ends without a file name or holds a zero character. Leading and doubled separators
    // are dropped, so "/top/ok.jpg" lands in top/ok.jpg. "..ok.jpg" passes, as it only begins with
    // dots.
    const struct {
        std::string jpgName;
        const char* placedAt; // below the picture folder; nullptr: nothing is written anywhere
    } cases[] = {
        {"..\\evil.jpg", nullptr},
        {"..\\..\\Stones.cat", nullptr},
        {"sub\\..\\..\\evil.jpg", nullptr},
        {"a/../../evil.jpg", nullptr},
        {"...\\evil.jpg", nullptr},
        {". .\\evil.jpg", nullptr},
        {"..", nullptr},
        {"c:\\kesp\\evil.jpg", nullptr},
        {"c:evil.jpg", nullptr},
        {"z:\\tmp\\evil.jpg", nullptr},
        {"", nullptr},
        {"sub\\", nullptr},
        {"sub/", nullptr},
        {std::string("evil\0.jpg", 9), nullptr},
        {"ok.jpg", "ok.jpg"},
        {"sub\\deeper\\ok.jpg", "sub/deeper/ok.jpg"},
        {"sub\\\\ok.jpg", "sub/ok.jpg"},
        {"..ok.jpg", "..ok.jpg"},
        // As the picture page stores them: one backslash before a picture of the folder itself.
        {"\\ok.jpg", "ok.jpg"},
        {"\\\\server\\share\\ok.jpg", "server/share/ok.jpg"},
        // "/" separates levels as "\\" does, so a leading one stays inside too.
        {"sub/ok.jpg", "sub/ok.jpg"},
        {"sub/deeper\\ok.jpg", "sub/deeper/ok.jpg"},
        {"/top/ok.jpg", "top/ok.jpg"},
    };
    for (const auto& c : cases) {
        // Both folders go before each name, so a picture placed for the one before cannot be
        // counted again.
        std::filesystem::remove_all(Native("temp"));
        std::filesystem::remove_all(Native("ini/Glintor/img"));
        TGlintorLib imported;
        // A refused picture does not fail the read; only the picture is dropped.
        ASSERT_TRUE(ReadBytes(OneColorFile(c.jpgName, "picture"), imported)) << c.jpgName;
        // The colour keeps its name, picture or not.
        ASSERT_EQ(imported.ColorsCount(), 1) << c.jpgName;
        EXPECT_EQ(imported.GetColor(0).JPGName.Bytes(), c.jpgName);

        std::vector<std::string> expected = {"in.glc", "lib/GL64.dll"};
        if (c.placedAt) {
            expected.push_back(std::string("ini/Glintor/img/") + c.placedAt);
            expected.push_back("temp/temp.jpg");
            // expected[2] is the path of the picture just added, so this has to come before the
            // sort.
            EXPECT_EQ(kesptest::ReadNativeFile(Native(expected[2])), "picture");
        }
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(FilesInRoot(), expected) << c.jpgName;
    }
}

TEST_F(SeriesFile, NamesKeepTheLowByteOfEachCharacter) {
    // In the ANSI code page: \x80 is U+20AC, \x9C is U+0153, \xE9 is U+00E9.
    Lib.AddSeries(Series(8, "\x80uro\xE9"));
    // The byte 9C is U+0153, whose low byte 53 is the letter S. In the same way 80 becomes AC
    // through U+20AC, while E9 keeps its value. Reading the file does not bring the first
    // characters back.
    Lib.AddStone(Stone(20, 8, 1, 1, 0, "\x9C"));
    WriteSeriesExchangeFile(Lib, 3, OutFile);
    const std::string bytes = kesptest::ReadNativeFile(Native("out.glc"));
    const std::string head = Bytes().Raw("glc").U8(1).I32(8).Text("\xACuro\xE9").I32(0).Str();
    EXPECT_EQ(bytes.substr(0, head.size()), head);
    // The last 13 bytes are the memo and price of the one stone: four for the length, one for the
    // S and eight for the price.
    EXPECT_EQ(bytes.substr(bytes.size() - 13), Bytes().Text("S").F64(0).Str());

    TGlintorLib imported;
    ASSERT_TRUE(ReadSeriesExchangeFile(OutFile, imported, MakeFolder));
    EXPECT_EQ(imported.GetSeries(0).Name.Bytes(), "\xACuro\xE9");
    EXPECT_EQ(imported.GetStone(0).Memo.Bytes(), "S");

    TGlintorLib longName;
    ASSERT_TRUE(ReadBytes(
        Bytes().Raw("glc").U8(1).I32(2).Text(std::string(300, 'n')).I32(0).I32(0).I32(0).I32(0).Str(),
        longName));
    // The name holds at most 255 characters; the other 45 are read past, so the counts after it
    // are still found.
    EXPECT_EQ(longName.GetSeries(0).Name.Bytes(), std::string(255, 'n'));
}

TEST_F(SeriesFile, AStoneWithoutItsColourOrSizeInTheFileIsLeftOut) {
    Bytes b;
    b.Raw("glc").U8(1).I32(2).Text("S").I32(0);
    b.I32(1).I32(4).I32(2).Text("P").F64(1);
    b.I32(1).I32(3).I32(2).Text("C").I32(0).Text("").U8(0).U8(0);
    b.I32(4);
    // The first stone is complete. The second names colour 9 and the third size 9, which the file
    // does not have, and the fourth has a negative ID.
    b.I32(7).U8(1).I32(2).I32(3).I32(4).Text("whole").F64(1);
    b.I32(8).U8(1).I32(2).I32(9).I32(4).Text("no colour").F64(1);
    b.I32(9).U8(1).I32(2).I32(3).I32(9).Text("no size").F64(1);
    b.I32(-3).U8(1).I32(2).I32(3).I32(4).Text("no ID").F64(1);
    TGlintorLib imported;
    ASSERT_TRUE(ReadBytes(b.Str(), imported));
    MergeImportedSeries(imported, Lib);
    const std::vector<TOneStone> stones = StonesOf(Lib, 4);
    ASSERT_EQ(stones.size(), 1u);
    EXPECT_EQ(stones[0].Memo.Bytes(), "whole");
    // Colour 3 and size 4 of the file have become 6 and 7, the next free IDs in Lib.
    EXPECT_EQ(stones[0].ColorsID, 6);
    EXPECT_EQ(stones[0].SizesID, 7);
}
