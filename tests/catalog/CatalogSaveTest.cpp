// Saving: the four user catalog files byte for byte, what survives a save and a load, and saves
// that fail.
#include "common/CatalogFixtures.h"

#include "common/SaveFailures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <map>

using namespace cattest;

namespace {

// Tests compare this list as a whole with UserFolderNames(), so its order matters as much as its
// names, and any further file a save leaves in the folder makes them unequal.
const std::vector<std::string> CatalogFiles = {"Colors.cat", "Series.cat", "Sizes.cat", "Stones.cat"};

// Each test starts with the small factory library written and the user folder made. Tests that
// need the folder gone, or something in a file's place, arrange that themselves after SetUp.
class CatalogSave : public ::testing::Test {
protected:
    void SetUp() override {
        WriteFactory(SmallFactory());
        MakeUserFolder();
    }

    // The factory catalog with its six default stones, and a user series with its own sizes and
    // a colour, two stones of it, and a size added to the main series.
    static void AddUserPart(TGlintorLib& lib) {
        lib.AddSeries(Series(2, "Cr\xE8me", 3));
        // Both user diameters are exact in binary and end in half a thousandth, so they are true
        // ties: 5062.5 must go down to 5062 and 6187.5 up to 6188. Size 9 belongs to the main
        // series and has the highest ID, which tells apart what the file's header keeps and what
        // its entries keep.
        lib.AddSize(Size(4, 2, "C5", 5.0625));
        lib.AddSize(Size(9, 1, "extra main", 1.0));
        lib.AddSize(Size(5, 2, "C6", 6.1875));
        lib.AddColor(Color(3, 2, "Noir", 0x000000, "sub\\noir.jpg", true));
        lib.AddStone(Stone(7, 2, 3, 4, 1.239, "m\xFC"));
        // In doubles 0.29 * 100 comes out just below 29, as 0.58 * 100 does below 58, so these
        // prices show a save that merely cuts the product: it would store 28 and 57.
        lib.AddStone(Stone(8, 2, 3, 5, 0.29, "", false));
        // The stone is a copy, so the new price and memo reach the catalog only through SetStone.
        TOneStone first = lib.GetStone(0);
        first.Price = 0.58;
        first.Memo = rtl::ShortString("first");
        lib.SetStone(0, first);
    }

    static std::string ReadAll() {
        std::string all;
        for (const std::string& name : CatalogFiles) all += ReadUserFile(name);
        return all;
    }
};

// The builder comes in by value, so the caller must assign the result or the stone is lost. The
// flag after the ID (shown) and the series are both fixed at 1, and the price is given in
// hundredths.
Bytes DefaultStone(Bytes b, int32_t id, int32_t color, int32_t size, int32_t cents, std::string_view memo) {
    return b.I32(id).U8(1).I32(1).I32(color).I32(size).I32(cents).Text(memo);
}

// The stored value of a diameter and a price, read back from the files of a one-stone catalog.
std::pair<int32_t, int32_t> StoredValues(double d, double price) {
    TGlintorLib lib;
    lib.AddSeries(Series(1, "Main"));
    // The second series is needed because sizes of the main series are not written: with the size
    // in series 1, Sizes.cat would hold no diameter to read back.
    lib.AddSeries(Series(2, "User"));
    lib.AddSize(Size(1, 2, "s", d));
    lib.AddStone(Stone(1, 2, 1, 1, price));
    lib.SaveToFile();
    const std::string sizes = ReadUserFile("Sizes.cat");
    const std::string stones = ReadUserFile("Stones.cat");
    // Reads four bytes with the lowest first, starting from the highest one: 3E 00 00 00 gives 62,
    // and C2 FF FF FF gives -62 through the cast. A file that is too short makes s.at throw
    // instead of reading past the end.
    auto at = [](const std::string& s, std::size_t pos) {
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(s.at(pos + i));
        return static_cast<int32_t>(v);
    };
    // The diameter is the last field of Sizes.cat. In Stones.cat the price starts at byte 22,
    // after the leading byte, the stone count, the stone's ID, its flag and three IDs of four
    // bytes each. Both offsets hold only for a catalog with one user size and one stone.
    return {at(sizes, sizes.size() - 4), at(stones, 1 + 4 + 4 + 1 + 12)};
}

} // namespace

TEST_F(CatalogSave, FilesAreWrittenByteForByte) {
    LoadedCatalog c;
    AddUserPart(c.Lib);
    c.Lib.SaveToFile();

    // After the leading byte come the highest ID, the number of entries and the entries. The main
    // series is not written, so two series in the catalog give a count of 1.
    EXPECT_EQ(ReadUserFile("Series.cat"), Bytes().U8(1).I32(2).I32(1).I32(2).Text("Cr\xE8me").I32(3).Str());
    // Sizes of the main series, even one the user added, are left out; D in thousandths, halves
    // to the even neighbour.
    EXPECT_EQ(ReadUserFile("Sizes.cat"), Bytes()
                                             .U8(1)
                                             .I32(9)
                                             .I32(2)
                                             .I32(4)
                                             .I32(2)
                                             .Text("C5")
                                             .I32(5062)
                                             .I32(5)
                                             .I32(2)
                                             .Text("C6")
                                             .I32(6188)
                                             .Str());
    // The factory's two colours are left out, so the count is 1 while the highest ID is 3.
    EXPECT_EQ(
        ReadUserFile("Colors.cat"),
        Bytes().U8(1).I32(3).I32(1).I32(3).I32(2).Text("Noir").I32(0).Text("sub\\noir.jpg").U8(1).Str());
    // Stones.cat starts with the number of stones, not the highest ID, and keeps the stones of the
    // main series too. The six default stones are two colours by three sizes with the size running
    // fastest, so stone 4 is colour 2 in size 1.
    Bytes stones;
    stones.U8(1).I32(8);
    stones = DefaultStone(stones, 1, 1, 1, 58, "first");
    stones = DefaultStone(stones, 2, 1, 2, 0, "");
    stones = DefaultStone(stones, 3, 1, 3, 0, "");
    stones = DefaultStone(stones, 4, 2, 1, 0, "");
    stones = DefaultStone(stones, 5, 2, 2, 0, "");
    stones = DefaultStone(stones, 6, 2, 3, 0, "");
    stones.I32(7).U8(1).I32(2).I32(3).I32(4).I32(123).Text("m\xFC");
    stones.I32(8).U8(0).I32(2).I32(3).I32(5).I32(29).Text("");
    EXPECT_EQ(ReadUserFile("Stones.cat"), stones.Str());
    EXPECT_EQ(UserFolderNames(), CatalogFiles); // nothing left beside them
}

TEST_F(CatalogSave, ACatalogWithoutSeriesWritesCountMinusOne) {
    TGlintorLib lib;
    // Nothing was loaded here, so there is no main series whose sizes are left out, and this size
    // of series 1 is written.
    lib.AddSize(Size(3, 1, "loose", 1));
    lib.SaveToFile();
    // The count is the number of series less the main one, which for an empty list gives 0 - 1 =
    // -1.
    EXPECT_EQ(ReadUserFile("Series.cat"), Bytes().U8(1).I32(0).I32(-1).Str());
    EXPECT_EQ(ReadUserFile("Sizes.cat"),
              Bytes().U8(1).I32(3).I32(1).I32(3).I32(1).Text("loose").I32(1000).Str());
    EXPECT_EQ(ReadUserFile("Colors.cat"), Bytes().U8(1).I32(0).I32(0).Str());
    EXPECT_EQ(ReadUserFile("Stones.cat"), Bytes().U8(1).I32(0).Str());
}

TEST_F(CatalogSave, SaveAndLoadKeepsTheUserCatalog) {
    {
        // This catalog goes out of scope before the next one loads, so what the second one shows
        // can only have come from the files.
        LoadedCatalog c;
        AddUserPart(c.Lib);
        c.Lib.SaveToFile();
    }
    LoadedCatalog c;
    TGlintorLib& lib = c.Lib;
    ASSERT_EQ(lib.SeriesCount(), 2);
    EXPECT_EQ(lib.GetSeries(1), Series(2, "Cr\xE8me", 3));
    ASSERT_EQ(lib.SizesCount(), 5); // the user's size of the main series is not kept
    EXPECT_EQ(lib.GetSize(3).ID, 4);
    EXPECT_EQ(lib.GetSize(3).D, 5.062);
    EXPECT_EQ(lib.GetSize(4).ID, 5);
    EXPECT_EQ(lib.GetSize(4).D, 6.188);
    // Size 9 itself was not written, but the header of Sizes.cat still holds its ID, so 9 is not
    // given out again.
    EXPECT_EQ(lib.SizesListMaxID(), 9);
    ASSERT_EQ(lib.ColorsCount(), 3);
    TOneColor noir = Color(3, 2, "Noir", 0, "sub\\noir.jpg", true);
    noir.Index = 2;
    EXPECT_EQ(lib.GetColor(2), noir);
    ASSERT_EQ(lib.StonesCount(), 8);
    EXPECT_EQ(lib.GetStonebyID(1).Price, 0.58);
    EXPECT_EQ(lib.GetStonebyID(1).Memo.Bytes(), "first");
    EXPECT_EQ(lib.GetStonebyID(7).Price, 1.23); // truncated to hundredths
    EXPECT_EQ(lib.GetStonebyID(7).Memo.Bytes(), "m\xFC");
    EXPECT_EQ(lib.GetStonebyID(7).Name, u"Noir, C5, Crème");
    EXPECT_EQ(lib.GetStonebyID(8).Price, 0.29);
    EXPECT_FALSE(lib.GetStonebyID(8).ShowInCatalog);
    // The first save has already rounded every diameter and cut every price, so saving the loaded
    // values must give the same bytes: 5.062 is stored as 5062 again.
    const std::string first = ReadAll();
    lib.SaveToFile();
    EXPECT_EQ(ReadAll(), first);
}

TEST_F(CatalogSave, StoredDiametersAndPrices) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double Value;
        int32_t Thousandths; // as a diameter
        int32_t Hundredths;  // as a price
    };
    // Diameters round to the nearest thousandth with ties to even (62.5 to 62, 187.5 to 188),
    // while prices are cut towards zero (18.75 to 18, -6.25 to -6). Values beyond 32 bits stop at
    // the nearest limit, and NaN becomes 0. The last case is the highest price that fits exactly,
    // yet as a diameter it is ten times too large.
    const Case cases[] = {
        {0.0625, 62, 6},
        {0.1875, 188, 18},
        {2.0004, 2000, 200},
        {2.0006, 2001, 200},
        {1.239, 1239, 123},
        {0.29, 290, 29},
        {0.58, 580, 58},
        {1.005, 1005, 100},
        {0.999, 999, 99},
        {-0.0625, -62, -6},
        {-0.29, -290, -29},
        {0, 0, 0},
        {1e12, INT32_MAX, INT32_MAX},
        {-1e12, INT32_MIN, INT32_MIN},
        {nan, 0, 0},
        {21474836.47, INT32_MAX, 2147483647},
    };
    for (const Case& c : cases) {
        const auto [d, price] = StoredValues(c.Value, c.Value);
        EXPECT_EQ(d, c.Thousandths) << c.Value;
        EXPECT_EQ(price, c.Hundredths) << c.Value;
    }
}

// Whole cents come back as they were however often the catalog is saved and loaded.
TEST_F(CatalogSave, WholeCentsDoNotDriftOverSaves) {
    std::vector<int32_t> cents;
    for (int32_t n = 0; n <= 100000; ++n) cents.push_back(n);
    for (int32_t n : {-1, -29, -58, 2147483600, 2147483645, 2147483646, 2147483647, -2147483647})
        cents.push_back(n);
    {
        TGlintorLib lib;
        lib.AddSeries(Series(1, "Main"));
        for (std::size_t i = 0; i < cents.size(); ++i)
            lib.AddStone(Stone(static_cast<int32_t>(i + 1), 1, 1, 1, cents[i] / 100.0));
        lib.SaveToFile();
    }
    // Each round loads what the round before saved, so a price that lost one cent per save would
    // move further off each time. The stones are compared by list index, which relies on the load
    // keeping the order of the file.
    for (int round = 0; round < 3; ++round) {
        LoadedCatalog c;
        ASSERT_EQ(c.Lib.StonesCount(), static_cast<int32_t>(cents.size()));
        int32_t wrong = 0;
        for (std::size_t i = 0; i < cents.size(); ++i)
            if (c.Lib.GetStone(static_cast<int32_t>(i)).Price != cents[i] / 100.0) {
                // Only the first five wrong prices are printed, but the count still covers all
                // 100009 stones.
                if (wrong++ < 5) ADD_FAILURE() << "round " << round << ": " << cents[i] << " cents";
            }
        EXPECT_EQ(wrong, 0);
        c.Lib.SaveToFile();
    }
}

TEST_F(CatalogSave, RemovedHighestIDsAfterARestart) {
    {
        LoadedCatalog c;
        // The highest ID is read afresh for each new series, so the second one gets 3 and not 2
        // again.
        c.Lib.AddSeries(Series(c.Lib.SeriesListMaxID() + 1, "U1"));
        c.Lib.AddSeries(Series(c.Lib.SeriesListMaxID() + 1, "U2"));
        c.Lib.AddStone(Stone(c.Lib.StonesListMaxID() + 1, 1, 1, 1));
        c.Lib.SaveToFile();
    }
    {
        LoadedCatalog c;
        EXPECT_EQ(c.Lib.SeriesListMaxID(), 3);
        EXPECT_EQ(c.Lib.StonesListMaxID(), 7);
        c.Lib.RemoveSeriesBySeriesID(3);
        c.Lib.RemoveStone(c.Lib.StonesCount() - 1);
        c.Lib.SaveToFile();
    }
    // Series.cat stores the highest ID in its header, so 3 outlives its series. Stones.cat stores
    // only a count, so after a load the highest ID is that of the stones present, 6.
    LoadedCatalog c;
    ASSERT_EQ(c.Lib.SeriesCount(), 2);
    EXPECT_EQ(c.Lib.SeriesListMaxID(), 3); // a new series gets 4, never the removed 3
    EXPECT_EQ(c.Lib.StonesListMaxID(), 6); // the removed stone's ID can be given again
}

// The four files are one catalog: a save that fails on any of them keeps the whole old set, so the
// next start never meets new series with old stones.
TEST_F(CatalogSave, AFailedSaveKeepsTheWholeOldSetAndRaises) {
    LoadedCatalog c;
    AddUserPart(c.Lib);
    c.Lib.SaveToFile();
    std::map<std::string, std::string> old;
    for (const std::string& name : CatalogFiles) old[name] = ReadUserFile(name);
    ASSERT_LT(old["Stones.cat"].size(), 1024u);
    // The new name makes Series.cat differ from its old content, so replacing that small file
    // alone would show in the comparison below.
    TOneSeries s = c.Lib.GetSeries(1);
    s.Name = rtl::ShortString("renamed");
    c.Lib.SetSeries(1, s);
    // These 3000 stones take 31 bytes each, about 93000 in all, far above the limit set below.
    for (int32_t id = 100; id < 3100; ++id) c.Lib.AddStone(Stone(id, 2, 3, 4, 1.5, "a memo"));

    // Files may grow to 4 KiB: the three small files could be written, Stones.cat fails half way.
    bool raised = false;
    {
        // The limit lives only in this block, so the checks and the fresh load run after it has
        // ended.
        kesptest::FileSizeLimit limit(4096);
        try {
            c.Lib.SaveToFile();
        } catch (const rtl::EInOutError&) {
            raised = true;
        }
    }

    EXPECT_TRUE(raised);
    for (const std::string& name : CatalogFiles) EXPECT_EQ(ReadUserFile(name), old[name]) << name;
    EXPECT_EQ(UserFolderNames(), CatalogFiles);
    LoadedCatalog again;
    EXPECT_EQ(again.Lib.StonesCount(), 8);
    EXPECT_EQ(again.Lib.GetSeries(1).Name, rtl::ShortString("Cr\xE8me"));
}

TEST_F(CatalogSave, AFileThatCannotBeReplacedRaisesAndChangesNoFile) {
    const std::string inTheWay[] = {"Series.cat", "Sizes.cat", "Stones.cat"};
    for (const std::string& name : inTheWay) {
        SCOPED_TRACE(name);
        // The round before leaves a folder in the place of a catalog file, so each round starts
        // with the user folder made anew.
        std::filesystem::remove_all(std::filesystem::path(UserFile(name)).parent_path());
        MakeUserFolder();
        // The catalog is loaded before the obstacle is made, so only the save meets it.
        LoadedCatalog c;
        AddUserPart(c.Lib);
        // A folder that is not empty cannot be replaced by a file of the same name, so this file
        // fails at the point where the new one takes its place.
        std::filesystem::create_directories(UserFile(name) + "/in the way");
        EXPECT_THROW(c.Lib.SaveToFile(), rtl::EInOutError);
        EXPECT_TRUE(std::filesystem::is_directory(UserFile(name) + "/in the way"));
        // No catalog file existed before, so none may exist now: files already put in place must
        // be gone again, and so must any temporary ones.
        EXPECT_EQ(UserFolderNames(), std::vector<std::string>{name});
    }
}

TEST_F(CatalogSave, WithoutTheFolderTheSaveRaises) {
    // The load manages without the folder, working from the factory library alone. The save must
    // raise instead of making the folder.
    std::filesystem::remove_all(std::filesystem::path(UserFile("x")).parent_path());
    LoadedCatalog c;
    EXPECT_THROW(c.Lib.SaveToFile(), rtl::EInOutError);
}
