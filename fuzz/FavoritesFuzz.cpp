// The favourites file. Loading marks the stones the file names up to the first ID the catalog does
// not hold (or the end of the whole IDs) and nothing else; saving writes the marked stones in
// catalog order, and that file loads to the same favourites.
#include "FuzzCatalog.h"

#include "common/CatalogFixtures.h"
#include "rtl/Classes.h"
#include "tools/design-state/GL2Vars.h"
#include "tools/main-window/GL2MainForm.h"

#include "ExchangeFixtures.h"

#include <set>

namespace {

using namespace kespfuzz;

std::set<int32_t> Marked() {
    std::set<int32_t> ids;
    for (const TOneStone& stone : AllStones(*StonesLib))
        if (stone.ShowInFavorite) ids.insert(stone.ID);
    return ids;
}

void ClearMarks() {
    for (int32_t i = 0; i < StonesLib->StonesCount(); ++i) {
        TOneStone stone = StonesLib->GetStone(i);
        stone.ShowInFavorite = false;
        StonesLib->SetStone(i, stone);
    }
}

std::string Ids(const std::vector<int32_t>& ids) {
    cattest::Bytes bytes;
    for (int32_t id : ids) bytes.I32(id);
    return bytes.Str();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    MakeRoot();
    cattest::WriteFactory(cattest::SmallFactory());
    cattest::MakeUserFolder();
    StonesLib = new TGlintorLib;
    StonesLib->LoadFromFile();
    StonesLib->SortCatalog();
    exchtest::AddUserSeries(*StonesLib);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    ClearMarks();
    cattest::WriteUserFile("Favorite.cat", std::string(reinterpret_cast<const char*>(data), size));
    LoadFavorites();

    std::set<int32_t> expected;
    for (std::size_t at = 0; at + 4 <= size; at += 4) {
        const int32_t id = static_cast<int32_t>(
            static_cast<uint32_t>(data[at]) | static_cast<uint32_t>(data[at + 1]) << 8 |
            static_cast<uint32_t>(data[at + 2]) << 16 | static_cast<uint32_t>(data[at + 3]) << 24);
        if (!StonesLib->IsStoneExistsByStoneID(id)) break;
        expected.insert(id);
    }
    KESP_FUZZ_CHECK(Marked() == expected, "the stones marked");

    SaveFavorites();
    std::vector<int32_t> inOrder;
    for (const TOneStone& stone : AllStones(*StonesLib))
        if (stone.ShowInFavorite) inOrder.push_back(stone.ID);
    KESP_FUZZ_CHECK(cattest::ReadUserFile("Favorite.cat") == Ids(inOrder), "the saved file");

    ClearMarks();
    LoadFavorites();
    KESP_FUZZ_CHECK(Marked() == expected, "the saved file loaded");
    return 0;
}
