// The series exchange file. Reading it places the colours' pictures: nothing may appear or change
// outside the picture folder and the scratch picture, and a picture already in the folder stays as
// it was. A series read whole, written and read again is the same series (with the items the
// writer takes: those of the series), and the second file is the first byte for byte. Taken over
// into a catalog, it leaves that catalog whole: the new stones name the new sizes and colours.
#include "FuzzCatalog.h"

#include "common/CatalogFixtures.h"
#include "common/TestRoot.h"
#include "rtl/Classes.h"
#include "tools/design-state/GL2VarsExchange.h"
#include "win/FileUtils.h"

#include "ExchangeFixtures.h"

#include <filesystem>
#include <map>
#include <type_traits>

namespace fs = std::filesystem;

namespace {

using namespace kespfuzz;

const rtl::UnicodeString InFile = u"c:\\kesp\\in\\series.glc";
const rtl::UnicodeString OutFile = u"c:\\kesp\\out\\first.glc";
const rtl::UnicodeString AgainFile = u"c:\\kesp\\out\\again.glc";
// Written like the keys of Tree, relative to the root and with forward slashes. The slash at the
// end matters to Below, which compares prefixes: without it a neighbour such as
// ini/Glintor/img2/a.jpg would pass as lying in the folder.
const std::string PictureFolder = "ini/Glintor/img/";
const std::string TempPicture = "temp/temp.jpg";
// A picture the user has, under a name the seeds use too.
const std::string KeptPicture = "ini/Glintor/img/pearl/white.jpg";

// Handed to the reader as the way to make folders. What it makes shows up in Tree as an entry of
// its own, so CheckPlacing judges the folders as well as the files.
void MakeFolder(const rtl::UnicodeString& folder) {
    win::ForceDirectories(folder);
}

// Compares text alone and resolves nothing, which is enough for the names from Tree. A name
// shorter than the folder does not match.
bool Below(const std::string& relative, const std::string& folder) {
    return relative.compare(0, folder.size(), folder) == 0;
}

// Every entry below the root: a file with its bytes, a folder or a link with a mark of its own.
std::map<std::string, std::string> Tree() {
    std::map<std::string, std::string> tree;
    const fs::path root = Native("");
    // The iterator reports a link to a folder but does not walk into it, so the map stays within
    // the root.
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const std::string relative = fs::relative(it->path(), root).string();
        // Asked before is_directory, which follows links: a link to a folder would otherwise be
        // marked as a plain folder and slip past CheckPlacing.
        if (it->is_symlink())
            tree[relative] = "<link>";
        else if (it->is_directory())
            tree[relative + "/"] = "<folder>";
        else
            tree[relative] = kesptest::ReadNativeFile(it->path().string());
    }
    return tree;
}

// Compares two results of Tree, the first loop going through what was there and the second through
// what is new. A file replaced by a folder of the same name counts as removed, since a folder's
// key ends in a slash.
void CheckPlacing(const std::map<std::string, std::string>& before,
                  const std::map<std::string, std::string>& after) {
    for (const auto& [name, contents] : before) {
        const auto found = after.find(name);
        KESP_FUZZ_CHECK(found != after.end(), name + " was removed");
        KESP_FUZZ_CHECK(found->second == contents || name == TempPicture, name + " was changed");
    }
    for (const auto& [name, contents] : after) {
        if (before.count(name)) continue;
        // Refused even in the picture folder, because whatever is written through a link lands
        // where the link points.
        KESP_FUZZ_CHECK(contents != "<link>", name + " is a link");
        KESP_FUZZ_CHECK(Below(name, PictureFolder) || name == TempPicture, name + " was made");
    }
}

template <class T> std::vector<T> OfSeries(const std::vector<T>& items, int32_t seriesID) {
    std::vector<T> found;
    for (const T& item : items)
        if (item.SeriesID == seriesID) found.push_back(item);
    return found;
}

// The file holds one series, the one at index 0, so sizes, colours and stones in the first library
// that name another series are filtered out before the comparison. The library read back is then
// written a second time, which compares the two files as bytes and not just as items.
void CheckWrittenAgain(const TGlintorLib& first) {
    WriteSeriesExchangeFile(first, 0, OutFile);
    TGlintorLib second;
    KESP_FUZZ_CHECK(ReadSeriesExchangeFile(OutFile, second, MakeFolder), "the written file reads");
    const int32_t seriesID = first.GetSeries(0).ID;
    KESP_FUZZ_CHECK(SameStored(AllSeries(second), {first.GetSeries(0)}), "series");
    KESP_FUZZ_CHECK(SameStored(AllSizes(second), OfSeries(AllSizes(first), seriesID)), "sizes");
    KESP_FUZZ_CHECK(SameStored(AllColors(second), OfSeries(AllColors(first), seriesID)), "colours");
    KESP_FUZZ_CHECK(SameStored(AllStones(second), OfSeries(AllStones(first), seriesID)), "stones");
    WriteSeriesExchangeFile(second, 0, AgainFile);
    rtl::TMemoryStream once, again;
    once.LoadFromFile(OutFile);
    again.LoadFromFile(AgainFile);
    KESP_FUZZ_CHECK(once.Data() == again.Data(), "the file written again");
}

void CheckTakenOver(TGlintorLib& imported) {
    TGlintorLib target;
    target.LoadFromFile();
    target.SortCatalog();
    exchtest::AddUserSeries(target);
    const auto series = AllSeries(target);
    const auto sizes = AllSizes(target);
    const auto colors = AllColors(target);
    const auto stones = AllStones(target);
    const int32_t seriesMax = target.SeriesListMaxID(), sizesMax = target.SizesListMaxID(),
                  colorsMax = target.ColorsListMaxID(), stonesMax = target.StonesListMaxID();
    // Chooses between the two outcomes of the merge: series 1 updates stones the catalog has, any
    // other ID is added as a new series. This and the stones are taken before the merge, so the
    // checks below use the file's own values whatever happens to the imported library.
    const bool mainSeries = imported.GetSeries(0).ID == 1;
    const auto importedStones = AllStones(imported);

    MergeImportedSeries(imported, target);
    CheckLookups(target);

    // Copies the first n items. There must be at least n of them, so the counts are checked before
    // it is used.
    auto prefix = [](const auto& items, std::size_t n) {
        return std::remove_cvref_t<decltype(items)>(items.begin(),
                                                    items.begin() + static_cast<std::ptrdiff_t>(n));
    };
    const auto nowSeries = AllSeries(target);
    const auto nowSizes = AllSizes(target);
    const auto nowColors = AllColors(target);
    const auto nowStones = AllStones(target);
    if (mainSeries) {
        // Only the memos and prices of stones the catalog holds, the last of the file's for an ID.
        std::map<int32_t, TOneStone> byID;
        for (const TOneStone& stone : importedStones) byID[stone.ID] = stone;
        std::vector<TOneStone> expected = stones;
        for (TOneStone& stone : expected)
            if (const auto it = byID.find(stone.ID); it != byID.end()) {
                // Just these two fields are carried into the expected stone; a size, colour or
                // name that differs in the file must not reach the catalog.
                stone.Memo = it->second.Memo;
                stone.Price = it->second.Price;
            }
        KESP_FUZZ_CHECK(SameStored(nowSeries, series) && SameStored(nowSizes, sizes) &&
                            SameStored(nowColors, colors),
                        "the main series changes only stones");
        KESP_FUZZ_CHECK(SameStored(nowStones, expected), "memos and prices");
        return;
    }

    // Sizes and colours must all arrive, while stones have a range: some of the file's may be left
    // out, but none of the catalog's may go.
    KESP_FUZZ_CHECK(
        nowSeries.size() == series.size() + 1 && nowSizes.size() == sizes.size() + imported.SizesCount() &&
            nowColors.size() == colors.size() + imported.ColorsCount() && nowStones.size() >= stones.size() &&
            nowStones.size() <= stones.size() + importedStones.size(),
        "what was added");
    KESP_FUZZ_CHECK(SameStored(prefix(nowSeries, series.size()), series) &&
                        SameStored(prefix(nowSizes, sizes.size()), sizes) &&
                        SameStored(prefix(nowColors, colors.size()), colors) &&
                        SameStored(prefix(nowStones, stones.size()), stones),
                    "the catalog's own items");
    const TOneSeries added = nowSeries.back();
    KESP_FUZZ_CHECK(added.ID == seriesMax + 1 && added.Type_ == imported.GetSeries(0).Type_,
                    "the new series");
    // New IDs run on from the highest one before the merge, without gaps and in list order: with a
    // highest size ID of 12, two new sizes are 13 and 14.
    for (std::size_t i = sizes.size(); i < nowSizes.size(); ++i)
        KESP_FUZZ_CHECK(nowSizes[i].SeriesID == added.ID &&
                            nowSizes[i].ID == sizesMax + 1 + static_cast<int32_t>(i - sizes.size()),
                        "a new size");
    for (std::size_t i = colors.size(); i < nowColors.size(); ++i)
        KESP_FUZZ_CHECK(nowColors[i].SeriesID == added.ID &&
                            nowColors[i].ID == colorsMax + 1 + static_cast<int32_t>(i - colors.size()),
                        "a new colour");
    for (std::size_t i = stones.size(); i < nowStones.size(); ++i) {
        const TOneStone& stone = nowStones[i];
        KESP_FUZZ_CHECK(stone.SeriesID == added.ID &&
                            stone.ID == stonesMax + 1 + static_cast<int32_t>(i - stones.size()),
                        "a new stone");
        // Goes through the catalog's lookups and not the raw fields: a stone still holding a size
        // or colour ID from the file would not lead to an item of the new series.
        KESP_FUZZ_CHECK(target.GetColorByStoneID(stone.ID).SeriesID == added.ID &&
                            target.GetSizeByStoneID(stone.ID).SeriesID == added.ID,
                        "the new stone " + std::to_string(stone.ID) + " names the new colours and sizes");
    }
}

} // namespace

// Runs once for the whole process. The factory catalog and the settings file stay for all inputs,
// and a reader that touched either would be caught by CheckPlacing.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    MakeRoot();
    cattest::WriteFactory(cattest::SmallFactory());
    kesptest::WriteNativeFile(Native("ini/Glintor/Conf.ini"), "[Form]\r\nLeft=1\r\n");
    return 0;
}

// Clears the folders that a run fills, since a picture placed for the last input would otherwise
// count as one that was there before.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    RemoveAll(Native("ini/Glintor/img"));
    RemoveAll(Native("temp"));
    RemoveAll(Native("out"));
    // As the import makes them before it reads.
    win::ForceDirectories(GL2PictureFolder);
    win::ForceDirectories(GL2TempFolder);
    win::ForceDirectories(u"c:\\kesp\\out");
    // The added bytes make this picture differ from the plain PearlPicture, so overwriting it with
    // that one is noticed too.
    kesptest::WriteNativeFile(Native(KeptPicture), exchtest::PearlPicture + "kept");
    kesptest::WriteNativeFile(Native("in/series.glc"),
                              std::string(reinterpret_cast<const char*>(data), size));

    const auto before = Tree();
    TGlintorLib first;
    const bool read = ReadSeriesExchangeFile(InFile, first, MakeFolder);
    // Done before the result is looked at, because a refused file must not leave anything outside
    // the folders either, and before CheckWrittenAgain puts its own files into out.
    CheckPlacing(before, Tree());
    KESP_FUZZ_CHECK(size > 3 || (!read && first.SeriesCount() == 0),
                    "a file of 3 bytes or fewer is not read");
    if (!read) return 0;

    // Comes first because it takes the library as const; CheckTakenOver gets it open to change.
    CheckWrittenAgain(first);
    CheckTakenOver(first);
    return 0;
}
