// The catalog menu's exchange commands on StonesLib, with their questions and messages answered
// inside the real modal loop.
#include "ExchangeFixtures.h"
#include "WindowFixtures.h"

#include "common/ModalHelper.h"
#include "common/SaveFailures.h"
#include "common/TestRoot.h"
#include "rtl/SysUtils.h"
#include "tools/design-state/GL2Vars.h"
#include "tools/design-state/GL2VarsExchange.h"
#include "ui/TranslateForm.h"
#include "vcl/Vcl.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

using kesptest::AsForm;
using kesptest::PressButton;
using namespace exchtest;
using tooltest::Answer;
using tooltest::NoDialog;
using tooltest::Shown;

namespace {

const rtl::UnicodeString SeriesFile = u"c:\\kesp\\pearl.glc";
const rtl::UnicodeString PriceFile = u"c:\\kesp\\prices.csv";

// Runs the series import, answering its question with that button; what the question showed.
Shown ImportAnswering(const char* button) {
    Shown question;
    kesptest::ModalHelper modal;
    // The answer is queued before the import starts, because ImportSeries does not return until
    // its question is closed.
    modal.Then(Answer(question, button));
    ImportSeries(SeriesFile);
    // Catches an import that returned without asking.
    EXPECT_TRUE(modal.Finished());
    return question;
}

// These tests work on the global StonesLib and on the user's catalog files together. Several read
// a file's text before a command and again after it, to tell a change in memory from one that was
// saved.
class ExchangeCommands : public testing::Test {
protected:
    void SetUp() override {
        // The price list's text depends on this global, so the tests pin it to the point.
        rtl::FormatSettings.DecimalSeparator = u'.';
        WriteFactory();
        cattest::MakeUserFolder();
        TranslateFormInitialization();
        GL2LibClassInitialization();
        AddUserSeries(*StonesLib);
        // Saved at once, so that the user's files exist and match the catalog in memory when a
        // test begins.
        StonesLib->SaveToFile();
        WritePearlPicture();
    }
    void TearDown() override {
        GL2LibClassFinalization();
        TranslateFormFinalization();
    }

    // Changes the catalog in memory only; Stones.cat keeps the old price until something saves.
    // The stone is edited as a copy, so it has to be handed back.
    static void SetPrice(int32_t id, double price) {
        TOneStone s = StonesLib->GetStonebyID(id);
        s.Price = price;
        StonesLib->SetStonebyID(id, s);
    }
    static std::string UserFile(const std::string& name) { return cattest::ReadUserFile(name); }
};

} // namespace

TEST_F(ExchangeCommands, ImportSeriesAsksThenAddsAndSavesTheSeries) {
    {
        // Ends with its block, before ImportAnswering brings up the question it expects.
        NoDialog none;
        ExportSeries(1, SeriesFile);
    }
    const Shown question = ImportAnswering("Yes");
    EXPECT_EQ(question.Text, u"Import series: \"Pearl\" ?");
    EXPECT_EQ(question.Caption, u"Glintor");

    ASSERT_EQ(SeriesNamed(*StonesLib, "Pearl_1").size(), 1u);
    EXPECT_EQ(StonesOf(*StonesLib, 4).size(), 3u);
    // Read afresh from the files, so this shows what was saved and not what StonesLib holds.
    cattest::LoadedCatalog saved;
    ASSERT_EQ(SeriesNamed(saved.Lib, "Pearl_1").size(), 1u);
    EXPECT_EQ(StonesOf(saved.Lib, 4).size(), 3u);
    EXPECT_EQ(ColorsOf(saved.Lib, 4).size(), 2u);
}

TEST_F(ExchangeCommands, AnsweringNoChangesNothingButThePicturesStayPlaced) {
    ExportSeries(1, SeriesFile);
    // Removed after the export, which needs the picture. Its return after a "No" shows that
    // placing the pictures does not depend on the answer.
    std::filesystem::remove_all(Native("ini/Glintor/img/pearl"));
    const std::string series = UserFile("Series.cat"), stones = UserFile("Stones.cat");
    const int32_t count = StonesLib->SeriesCount();

    ImportAnswering("No");

    EXPECT_EQ(kesptest::ReadNativeFile(Native("ini/Glintor/img/pearl/white.jpg")), PearlPicture);
    EXPECT_EQ(StonesLib->SeriesCount(), count);
    EXPECT_EQ(UserFile("Series.cat"), series);
    EXPECT_EQ(UserFile("Stones.cat"), stones);
}

TEST_F(ExchangeCommands, TheMainSeriesGivesBackItsMemosAndPrices) {
    SetPrice(2, 4.5);
    ExportSeries(0, SeriesFile);
    // The file holds 4.5 for stone 2, so the import must undo this zero. Stone 7 belongs to Pearl
    // and is not in the file, so its 8 stays.
    SetPrice(2, 0);
    SetPrice(7, 8);

    const Shown question = ImportAnswering("Yes");
    EXPECT_EQ(question.Text, u"Import series: \"Main\" ?");

    EXPECT_EQ(StonesLib->GetStonebyID(2).Price, 4.5);
    EXPECT_EQ(StonesLib->GetStonebyID(7).Price, 8);
    // No copy of Main is added, unlike an import of Pearl.
    EXPECT_EQ(StonesLib->SeriesCount(), 3);
    cattest::LoadedCatalog saved;
    EXPECT_EQ(saved.Lib.GetStonebyID(2).Price, 4.5);
}

TEST_F(ExchangeCommands, AFileThatIsMissingShortOrUnopenableDoesNothing) {
    kesptest::WriteNativeFile(Native("short.glc"), "glc");
    MakeUnopenable("socket.glc");
    const std::string series = UserFile("Series.cat");
    NoDialog none;
    for (const rtl::UnicodeString file :
         {u"c:\\kesp\\none.glc", u"c:\\kesp\\short.glc", u"c:\\kesp\\socket.glc"}) {
        ImportSeries(file);
        EXPECT_EQ(StonesLib->SeriesCount(), 3);
        EXPECT_EQ(UserFile("Series.cat"), series);
    }
    // The folders are made before the file is looked at.
    EXPECT_TRUE(std::filesystem::is_directory(Native("temp")));
    EXPECT_TRUE(std::filesystem::is_directory(Native("ini/Glintor/img")));
}

TEST_F(ExchangeCommands, AFailedSeriesExportIsReported) {
    // Three series have the indexes 0 to 2, so 3 and -1 are just outside; the last case has a good
    // index but a folder that does not exist.
    const struct {
        int32_t index;
        rtl::UnicodeString file;
    } cases[] = {{3, SeriesFile}, {-1, SeriesFile}, {1, u"c:\\kesp\\missing\\pearl.glc"}};
    {
        NoDialog none;
        ExportSeries(1, SeriesFile);
    }
    const std::string old = kesptest::ReadNativeFile(Native("pearl.glc"));
    for (const auto& c : cases) {
        Shown message;
        kesptest::ModalHelper modal;
        modal.Then(Answer(message, "OK"));
        ExportSeries(c.index, c.file);
        ASSERT_TRUE(modal.Finished());
        EXPECT_EQ(message.Text, u"Error series import/export!");
    }
    // The two index cases name the same file as the good export, so they must fail without
    // touching it.
    EXPECT_EQ(kesptest::ReadNativeFile(Native("pearl.glc")), old);
}

TEST_F(ExchangeCommands, PriceListExportWritesTheFileOrReportsTheFailure) {
    {
        NoDialog none;
        ExportPricesCsv(PriceFile);
    }
    const std::string old = kesptest::ReadNativeFile(Native("prices.csv"));
    EXPECT_EQ(old, PriceListText(*StonesLib));

    // A list that cannot be written whole leaves the one before it as it was.
    TOneStone stone = StonesLib->GetStone(0);
    // The new price makes the text differ from the old one, so even a full overwrite would be
    // noticed below.
    stone.Price = 12345.67;
    StonesLib->SetStone(0, stone);
    for (bool limited : {false, true}) {
        Shown message;
        kesptest::ModalHelper modal;
        modal.Then(Answer(message, "OK"));
        {
            std::optional<kesptest::FileSizeLimit> limit;
            // Half the old length lets the write begin and then fail part way. The limit ends with
            // the block, before the checks run.
            if (limited) limit.emplace(old.size() / 2);
            ExportPricesCsv(limited ? PriceFile : u"c:\\kesp\\missing\\prices.csv");
        }
        ASSERT_TRUE(modal.Finished());
        EXPECT_EQ(message.Text, u"ERROR saving catalog");
    }
    EXPECT_EQ(kesptest::ReadNativeFile(Native("prices.csv")), old);
}

TEST_F(ExchangeCommands, PriceListImportSetsPricesAndRewritesTheCatalogFiles) {
    NoDialog none;
    ExportPricesCsv(PriceFile);
    SetPrice(7, 3);
    // Both files are removed so that finding them again proves the import saved the whole catalog,
    // not only the prices.
    std::filesystem::remove(cattest::UserFile("Stones.cat"));
    std::filesystem::remove(cattest::UserFile("Series.cat"));

    ImportPricesCsv(PriceFile);
    EXPECT_EQ(StonesLib->GetStonebyID(7).Price, 0.5);
    cattest::LoadedCatalog saved;
    EXPECT_EQ(saved.Lib.GetStonebyID(7).Price, 0.5);
    EXPECT_EQ(SeriesNamed(saved.Lib, "Pearl").size(), 1u);
}

TEST_F(ExchangeCommands, AMissingPriceListDoesNothing) {
    SetPrice(7, 3);
    // Stone 7 has 3 in memory and 0.5 in the file, so a save would change this text.
    const std::string stones = UserFile("Stones.cat");
    NoDialog none;
    ImportPricesCsv(PriceFile);
    EXPECT_EQ(StonesLib->GetStonebyID(7).Price, 3);
    EXPECT_EQ(UserFile("Stones.cat"), stones);
}

TEST_F(ExchangeCommands, APriceListThatCannotBeReadRebuildsTheCatalogAndKeepsFavourites) {
    MakeUnopenable("prices.csv");
    SetPrice(7, 3);
    TOneStone favourite = StonesLib->GetStonebyID(8);
    favourite.ShowInFavorite = true;
    StonesLib->SetStonebyID(8, favourite);
    // Kept only to compare. After a failed import StonesLib points to another object, so code that
    // holds the pointer must fetch it again.
    const TGlintorLib* before = StonesLib;
    const std::string stones = UserFile("Stones.cat");

    Shown message;
    kesptest::ModalHelper modal;
    modal.Then(Answer(message, "OK"));
    ImportPricesCsv(PriceFile);
    ASSERT_TRUE(modal.Finished());
    EXPECT_EQ(message.Text, u"ERROR loading catalog");

    ASSERT_NE(StonesLib, nullptr);
    EXPECT_NE(StonesLib, before);
    // The 3 was never saved, so the rebuild from the files brings back 0.5. The favourite mark was
    // not saved either, yet it is carried over to the new catalog.
    EXPECT_EQ(StonesLib->GetStonebyID(7).Price, 0.5);
    EXPECT_TRUE(StonesLib->GetStonebyID(8).ShowInFavorite);
    EXPECT_FALSE(StonesLib->GetStonebyID(9).ShowInFavorite);
    EXPECT_EQ(StonesLib->GetStonebyID(9).Name, u"Cream, P3, Pearl");
    EXPECT_EQ(UserFile("Stones.cat"), stones);
}

TEST_F(ExchangeCommands, ImportsRewriteStonesCatButLeaveStonesBakAsItWas) {
    // A restart with the saved catalog makes Stones.bak once.
    GL2LibClassFinalization();
    GL2LibClassInitialization();
    ASSERT_TRUE(cattest::UserFileExists("Stones.bak"));
    const std::string bak = UserFile("Stones.bak");
    ASSERT_EQ(bak, UserFile("Stones.cat"));

    ExportSeries(1, SeriesFile);
    ImportAnswering("Yes");
    EXPECT_NE(UserFile("Stones.cat"), bak);
    EXPECT_EQ(UserFile("Stones.bak"), bak);

    // Only the ID and the fifth field count here: a, b and c are not the stone's names, and stone
    // 7 still gets 6.5.
    kesptest::WriteNativeFile(Native("prices.csv"), "7;a;b;c;6.5;\r\n");
    const std::string afterSeries = UserFile("Stones.cat");
    ImportPricesCsv(PriceFile);
    EXPECT_EQ(StonesLib->GetStonebyID(7).Price, 6.5);
    EXPECT_NE(UserFile("Stones.cat"), afterSeries);
    EXPECT_EQ(UserFile("Stones.bak"), bak);
}
