// The module's catalog StonesLib: made, loaded and sorted at the module's load, released at its
// unload, with the one-time copy Stones.bak; nothing escapes the load.
#include "common/CatalogFixtures.h"

#include "common/TestRoot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using namespace cattest;

namespace {

// The tests call the module's initialization and finalization functions directly, so one test can
// go through several runs of the program. Between the two calls the global StonesLib points to the
// loaded catalog, and after the second it is null. ModuleLoad ties the calls to a scope: a run
// ends with its block, and what it saved is on disk for the next run to load.
struct ModuleLoad {
    ModuleLoad() { GL2LibClassInitialization(); }
    ~ModuleLoad() { GL2LibClassFinalization(); }
};

} // namespace

TEST(StonesLib, FirstRunHoldsTheFactoryCatalogAndItsDefaultStones) {
    WriteFactory(SmallFactory());
    {
        ModuleLoad load;
        ASSERT_NE(StonesLib, nullptr);
        EXPECT_EQ(StonesLib->SeriesCount(), 1);
        EXPECT_EQ(StonesLib->TexturesCount(), 1);
        ASSERT_EQ(StonesLib->StonesCount(), 6);
        EXPECT_TRUE(StonesLib->IsStoneExistsByStoneID(6));
        // Stone 4 is the first of the second colour, after three sizes of colour 1.
        EXPECT_EQ(StonesLib->GetStonebyID(4).Name, u"Siam, SS6, Main");
    }
    EXPECT_EQ(StonesLib, nullptr);
    // There was no Stones.cat to copy when the module loaded.
    EXPECT_FALSE(UserFileExists("Stones.bak"));
}

TEST(StonesLib, StonesBakIsMadeOnceAndNeverRewritten) {
    WriteFactory(SmallFactory());
    MakeUserFolder();
    {
        ModuleLoad load;
        TOneStone s = StonesLib->GetStonebyID(1);
        s.Price = 2.5;
        StonesLib->SetStonebyID(1, s);
        StonesLib->SaveToFile();
        // Saving does not make the backup; the copy is taken at a load that finds Stones.cat.
        EXPECT_FALSE(UserFileExists("Stones.bak"));
    }
    const std::string firstStones = ReadUserFile("Stones.cat");
    {
        ModuleLoad load; // the second run meets Stones.cat
        EXPECT_EQ(StonesLib->GetStonebyID(1).Price, 2.5);
        ASSERT_TRUE(UserFileExists("Stones.bak"));
        EXPECT_EQ(ReadUserFile("Stones.bak"), firstStones);
        // Stones.cat must now differ from the backup, or the third run could not show whether the
        // copy was made again.
        StonesLib->RemoveStone(0);
        StonesLib->SaveToFile();
    }
    ModuleLoad load;
    // The removed default stone does not come back, since Stones.cat exists.
    EXPECT_EQ(StonesLib->StonesCount(), 5);
    EXPECT_NE(ReadUserFile("Stones.cat"), firstStones);
    EXPECT_EQ(ReadUserFile("Stones.bak"), firstStones);
}

TEST(StonesLib, NothingEscapesTheLoad) {
    struct Case {
        const char* What;
        std::function<void()> Prepare;
        int32_t Stones;
    };
    const Case cases[] = {
        {"no factory library", [] {}, 0},
        {"a factory library that cannot be opened",
         [] { kesptest::WriteNativeFile(kesptest::CaseRoot() + "/lib/GL64.dll", "garbage"); }, 0},
        {"stones naming sizes lost with a cut Sizes.cat",
         [] {
             WriteFactory(SmallFactory());
             MakeUserFolder();
             // The header promises two sizes, but after size 5 the file ends one byte into the
             // next record.
             WriteUserFile("Sizes.cat",
                           Bytes().U8(1).I32(6).I32(2).I32(5).I32(1).Text("X").I32(100).Str() + "\x06");
             Bytes stones;
             stones.U8(1).I32(3);
             // Stone and size share an ID here: size 5 was read, 6 was cut off and 7 was never in
             // the file.
             for (int32_t size : {5, 6, 7}) stones.I32(size).U8(1).I32(1).I32(1).I32(size).I32(0).Text("");
             WriteUserFile("Stones.cat", stones.Str());
         },
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // The cases share one root, so the files of the previous one have to go first.
        std::filesystem::remove_all(kesptest::CaseRoot());
        std::filesystem::create_directories(kesptest::CaseRoot());
        c.Prepare();
        ASSERT_NO_THROW(GL2LibClassInitialization());
        ASSERT_NE(StonesLib, nullptr);
        EXPECT_EQ(StonesLib->StonesCount(), c.Stones);
        if (c.Stones == 3) {
            EXPECT_EQ(StonesLib->GetStonebyID(5).Name, u"Crystal, X, Main");
            // A stone whose size is missing is kept, and its name leaves the size out.
            EXPECT_EQ(StonesLib->GetStonebyID(6).Name, u"Crystal, Main");
            EXPECT_TRUE(UserFileExists("Stones.bak"));
        }
        GL2LibClassFinalization();
        EXPECT_EQ(StonesLib, nullptr);
    }
}
