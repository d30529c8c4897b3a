// Damaged user catalog files: truncated, with counts and lengths beyond the file, with impossible
// IDs, or garbage. What is whole is loaded, nothing is reported, and a save afterwards keeps it.
#include "common/CatalogFixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>

using namespace cattest;

namespace {

// Writes user catalog files with a known kind of damage, loads them, and compares the IDs and the
// MaxID the catalog ends up with. Cases supplies one damaged file per row, and Held reads back the
// items of that file's kind without the factory ones. The first test then saves, loads again and
// expects the same result, so anything lost or altered on the way through a save shows up. The
// other tests try an overlong text and files of random bytes. The files must be written before the
// catalog is loaded.
struct DamageCase {
    const char* What;
    std::string File;
    std::string Bytes;
    // What the catalog then holds of that file: user series, user sizes, user colours or stones.
    std::vector<int32_t> IDs;
    int32_t MaxID; // of the file's kind after the load
};

Bytes SeriesHeader(int32_t maxID, int32_t count) {
    return Bytes().U8(1).I32(maxID).I32(count);
}

std::vector<DamageCase> Cases() {
    const std::string twoSeries =
        SeriesHeader(8, 2).I32(4).Text("Pearl").I32(1).I32(6).Text("Onyx").I32(0).Str();
    // An ID, the series ID, the name and the diameter in thousandths, so 4000 stands for 4.0.
    const std::string oneSize = Bytes().I32(5).I32(4).Text("P4").I32(4000).Str();
    const std::string oneColor = Bytes().I32(3).I32(4).Text("Cream").I32(0).Text("c.jpg").U8(1).Str();
    // An ID, the catalog flag, then series, colour and size IDs, the price in hundredths and the
    // memo. 150 stands for 1.50.
    const std::string oneStone = Bytes().I32(20).U8(1).I32(1).I32(1).I32(1).I32(150).Text("memo").Str();
    // An entry counts only if all its fields are there: one byte less at the end of twoSeries
    // drops the whole of Onyx. The header is taken field by field. Cut after 3 bytes, the MaxID is
    // incomplete and the factory's 1 stands; cut after 7, the MaxID of 8 has been read and stays,
    // though the count is broken. An impossible stored MaxID gives up the entire file.
    return {
        {"empty file", "Series.cat", "", {}, 1},
        {"version byte only", "Series.cat", "\x01", {}, 1},
        {"cut in the stored MaxID", "Series.cat", twoSeries.substr(0, 3), {}, 1},
        {"cut in the count", "Series.cat", twoSeries.substr(0, 7), {}, 8},
        {"cut in the last field", "Series.cat", twoSeries.substr(0, twoSeries.size() - 1), {4}, 8},
        {"whole", "Series.cat", twoSeries, {4, 6}, 8},
        {"trailing bytes", "Series.cat", twoSeries + "\xFF\xFF", {4, 6}, 8},
        {"huge count", "Series.cat", SeriesHeader(8, INT32_MAX).Str() + twoSeries.substr(9), {4, 6}, 8},
        {"negative count", "Series.cat", SeriesHeader(8, -5).Str() + twoSeries.substr(9), {}, 8},
        {"fewer entries than counted",
         "Series.cat",
         SeriesHeader(8, 3).Str() + twoSeries.substr(9),
         {4, 6},
         8},
        {"huge text length",
         "Series.cat",
         SeriesHeader(8, 2).I32(4).I32(INT32_MAX).Raw("Pearl").Str(),
         {},
         8},
        {"negative text length",
         "Series.cat",
         SeriesHeader(8, 1).I32(4).I32(-2).Raw("Pearl").I32(0).Str(),
         {},
         8},
        {"text length past the end",
         "Series.cat",
         SeriesHeader(8, 1).I32(4).I32(6).Raw("Pearl").Str(),
         {},
         8},
        {"text longer than 255",
         "Series.cat",
         SeriesHeader(8, 2).I32(4).Text(std::string(300, 'x')).I32(0).I32(6).Text("Onyx").I32(0).Str(),
         {4, 6},
         8},
        {"impossible stored MaxID",
         "Series.cat",
         SeriesHeader(INT32_MAX, 2).Str() + twoSeries.substr(9),
         {},
         1},
        {"impossible ID",
         "Series.cat",
         SeriesHeader(8, 2).I32(4).Text("Pearl").I32(1).I32(GL2MaxCatalogID + 1).Text("Far").I32(0).Str(),
         {4},
         8},
        {"negative ID", "Series.cat", SeriesHeader(8, 1).I32(-3).Text("Neg").I32(0).Str(), {-3}, 8},
        {"sizes cut", "Sizes.cat", SeriesHeader(5, 2).Str() + oneSize + oneSize.substr(0, 10), {5}, 5},
        {"sizes huge count", "Sizes.cat", SeriesHeader(5, 1 << 30).Str() + oneSize, {5}, 5},
        {"colours cut before the flag",
         "Colors.cat",
         SeriesHeader(3, 2).Str() + oneColor + oneColor.substr(0, oneColor.size() - 1),
         {3},
         3},
        {"colours huge JPGName length",
         "Colors.cat",
         SeriesHeader(3, 1).I32(3).I32(4).Text("Cream").I32(0).I32(1 << 30).Str(),
         {},
         3},
        {"stones cut",
         "Stones.cat",
         Bytes().U8(1).I32(2).Str() + oneStone + oneStone.substr(0, 20),
         {20},
         20},
        {"stones huge count", "Stones.cat", Bytes().U8(1).I32(INT32_MAX).Str() + oneStone, {20}, 20},
        {"stones negative count", "Stones.cat", Bytes().U8(1).I32(-1).Str() + oneStone, {}, 0},
        {"stones cut in the count", "Stones.cat", "\x01\x02", {}, 0},
        {"stones impossible ID",
         "Stones.cat",
         Bytes().U8(1).I32(2).Str() + oneStone +
             Bytes().I32(INT32_MAX).U8(1).I32(1).I32(1).I32(1).I32(0).Text("").Str(),
         {20},
         20},
    };
}

// The IDs the catalog holds of one file's kind, beyond the factory catalog, and that kind's MaxID.
std::pair<std::vector<int32_t>, int32_t> Held(const TGlintorLib& lib, const std::string& file) {
    // The loops below start after the factory items: one series, three sizes and two colours.
    // These numbers must follow SmallFactory if it changes. Stones start at 0, because all of them
    // come from Stones.cat.
    std::vector<int32_t> ids;
    if (file == "Series.cat") {
        for (int32_t i = 1; i < lib.SeriesCount(); ++i) ids.push_back(lib.GetSeries(i).ID);
        return {ids, lib.SeriesListMaxID()};
    }
    if (file == "Sizes.cat") {
        for (int32_t i = 3; i < lib.SizesCount(); ++i) ids.push_back(lib.GetSize(i).ID);
        return {ids, lib.SizesListMaxID()};
    }
    if (file == "Colors.cat") {
        for (int32_t i = 2; i < lib.ColorsCount(); ++i) ids.push_back(lib.GetColor(i).ID);
        return {ids, lib.ColorsListMaxID()};
    }
    for (int32_t i = 0; i < lib.StonesCount(); ++i) ids.push_back(lib.GetStone(i).ID);
    return {ids, lib.StonesListMaxID()};
}

} // namespace

TEST(CatalogDamage, WhatIsWholeIsLoadedAndKeptByTheNextSave) {
    for (const DamageCase& c : Cases()) {
        SCOPED_TRACE(c.What);
        WriteFactory(SmallFactory());
        MakeUserFolder();
        // Clears what the previous row wrote and saved, so each row faces only its own damaged
        // file.
        for (const char* name : {"Series.cat", "Sizes.cat", "Colors.cat", "Stones.cat"})
            std::remove(UserFile(name).c_str());
        // Stones.cat is there in every case, so no default stones are made.
        if (c.File != "Stones.cat") WriteUserFile("Stones.cat", Bytes().U8(1).I32(0).Str());
        WriteUserFile(c.File, c.Bytes);

        // Declared outside the block because it has to outlive the first catalog, which is gone
        // before the second load starts.
        std::pair<std::vector<int32_t>, int32_t> first;
        {
            LoadedCatalog loaded;
            first = Held(loaded.Lib, c.File);
            EXPECT_EQ(first.first, c.IDs);
            EXPECT_EQ(first.second, c.MaxID);
            loaded.Lib.SaveToFile();
        }
        LoadedCatalog again;
        // The MaxID is compared as well as the IDs: a stored 8 above the highest surviving ID 4
        // must come back as 8.
        EXPECT_EQ(Held(again.Lib, c.File), first);
    }
}

TEST(CatalogDamage, LongTextsKeepTheirFirst255Characters) {
    WriteFactory(SmallFactory());
    MakeUserFolder();
    // The stored text is 258 characters long. The reader must keep 255 and still step over "bcd",
    // or Type_ would be read from those letters instead of the 2 after them.
    WriteUserFile("Series.cat", SeriesHeader(4, 1).I32(4).Text(std::string(255, 'a') + "bcd").I32(2).Str());
    LoadedCatalog c;
    ASSERT_EQ(c.Lib.SeriesCount(), 2);
    EXPECT_EQ(c.Lib.GetSeries(1).Name.Bytes(), std::string(255, 'a'));
    EXPECT_EQ(c.Lib.GetSeries(1).Type_, 2);
}

// Garbage of every size in every file: the load never fails, the start-up steps that follow work,
// and a second load of what the first one saved holds the same.
TEST(CatalogDamage, GarbageFilesNeverBreakTheLoad) {
    // The seed is fixed and the standard defines this generator's sequence, so a failing round can
    // be repeated.
    std::mt19937 random(20240611);
    for (int round = 0; round < 40; ++round) {
        WriteFactory(SmallFactory());
        MakeUserFolder();
        for (const char* name : {"Series.cat", "Sizes.cat", "Colors.cat", "Stones.cat"}) {
            // The first 20 rounds make files of 0 to 63 bytes, which often end inside the header
            // or the first entry; the others go up to 4095.
            std::string bytes(random() % (round < 20 ? 64 : 4096), '\0');
            for (char& b : bytes) b = static_cast<char>(random());
            // Small numbers in the headers reach the entries more often.
            if (bytes.size() > 9 && round % 2 == 0) {
                // In the files with a stored MaxID this keeps it below 256 and clears the upper
                // half of the count. In Stones.cat bytes 1 to 4 are the count itself. The size
                // check above keeps index 8 inside the string.
                bytes[4] = bytes[3] = bytes[2] = bytes[7] = bytes[8] = 0;
                bytes[5] &= 0x0F;
            }
            WriteUserFile(name, bytes);
        }
        // Filled from the first catalog and compared after it is gone.
        std::vector<int32_t> seriesIDs, stoneIDs;
        std::vector<std::u16string> names;
        {
            TGlintorLib lib;
            ASSERT_NO_THROW(lib.LoadFromFile());
            ASSERT_NO_THROW(lib.SortCatalog());
            for (int32_t i = 0; i < lib.SeriesCount(); ++i) seriesIDs.push_back(lib.GetSeries(i).ID);
            for (int32_t i = 0; i < lib.StonesCount(); ++i) {
                stoneIDs.push_back(lib.GetStone(i).ID);
                names.push_back(lib.GetStone(i).Name);
            }
            // Random bytes can hold any ID, but none above the limit may get into the catalog
            // through a load.
            EXPECT_LE(lib.StonesListMaxID(), GL2MaxCatalogID);
            EXPECT_LE(lib.SeriesListMaxID(), GL2MaxCatalogID);
            ASSERT_NO_THROW(lib.SaveToFile());
        }
        LoadedCatalog again;
        std::vector<int32_t> seriesAgain, stonesAgain;
        std::vector<std::u16string> namesAgain;
        for (int32_t i = 0; i < again.Lib.SeriesCount(); ++i)
            seriesAgain.push_back(again.Lib.GetSeries(i).ID);
        for (int32_t i = 0; i < again.Lib.StonesCount(); ++i) {
            stonesAgain.push_back(again.Lib.GetStone(i).ID);
            namesAgain.push_back(again.Lib.GetStone(i).Name);
        }
        // The factory items are included on both sides, so a save that wrote them into the user
        // files would show as doubled series.
        EXPECT_EQ(seriesAgain, seriesIDs) << round;
        EXPECT_EQ(stonesAgain, stoneIDs) << round;
        EXPECT_EQ(namesAgain, names) << round;
    }
}
