// The user catalog files (Series.cat, Sizes.cat, Colors.cat, Stones.cat; one part of the input
// each, a missing part a missing file) loaded beside the small factory catalog. What is loaded,
// saved and loaded again is what was loaded, but for the sizes and colours that the files gave to
// the main series, which the save leaves to the factory; a second save writes the same bytes.
#include "FuzzCatalog.h"

#include "common/CatalogFixtures.h"

#include <array>

namespace {

using namespace kespfuzz;

const std::array<const char*, 4> Files = {"Series.cat", "Sizes.cat", "Colors.cat", "Stones.cat"};
std::size_t gFactorySizes = 0, gFactoryColors = 0;

std::array<std::string, 4> SavedFiles() {
    std::array<std::string, 4> bytes;
    for (std::size_t i = 0; i < Files.size(); ++i) bytes[i] = cattest::ReadUserFile(Files[i]);
    return bytes;
}

// The factory's own items first, then those of the files that a save keeps.
template <class T> std::vector<T> Kept(const std::vector<T>& items, std::size_t factory, int32_t mainID) {
    std::vector<T> kept;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (i < factory || items[i].SeriesID != mainID) kept.push_back(items[i]);
    return kept;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    MakeRoot();
    const cattest::FactoryCatalog factory = cattest::SmallFactory();
    gFactorySizes = factory.Sizes.size();
    gFactoryColors = factory.Colors.size();
    cattest::WriteFactory(factory);
    cattest::MakeUserFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const auto parts = SplitParts(data, size, Files.size());
    for (std::size_t i = 0; i < Files.size(); ++i) {
        if (parts[i])
            cattest::WriteUserFile(Files[i], *parts[i]);
        else
            RemoveAll(cattest::UserFile(Files[i]));
    }

    TGlintorLib first;
    first.LoadFromFile();
    first.SortCatalog();
    CheckLookups(first);
    first.SaveToFile();
    const auto saved = SavedFiles();

    TGlintorLib second;
    second.LoadFromFile();
    second.SortCatalog();
    const int32_t mainID = first.GetSeries(0).ID;
    KESP_FUZZ_CHECK(SameStored(AllSeries(second), AllSeries(first)), "series");
    KESP_FUZZ_CHECK(SameStored(AllSizes(second), Kept(AllSizes(first), gFactorySizes, mainID)), "sizes");
    KESP_FUZZ_CHECK(SameStored(AllColors(second), Kept(AllColors(first), gFactoryColors, mainID)), "colours");
    KESP_FUZZ_CHECK(SameStored(AllStones(second), AllStones(first)), "stones");
    KESP_FUZZ_CHECK(second.SeriesListMaxID() == first.SeriesListMaxID() &&
                        second.SizesListMaxID() == first.SizesListMaxID() &&
                        second.ColorsListMaxID() == first.ColorsListMaxID() &&
                        second.StonesListMaxID() == first.StonesListMaxID(),
                    "highest IDs");
    CheckLookups(second);

    second.SaveToFile();
    KESP_FUZZ_CHECK(SavedFiles() == saved, "a second save");
    return 0;
}
