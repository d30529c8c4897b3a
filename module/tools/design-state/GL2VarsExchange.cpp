// The catalog menu's exchange commands on StonesLib: series exchange file and price list.
#include "tools/design-state/GL2Vars.h"

#include "catalog/GL2LibClass.h"
#include "rtl/Classes.h"
#include "tools/design-state/GL2VarsExchange.h"
#include "ui/KespDialogs.h"
#include "ui/ParametersLoader.h"
#include "ui/TranslateForm.h"
#include "win/FileUtils.h"

#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace {

// The catalog as at start-up, from the files, keeping the favourites the main window has marked:
// they live only in memory until the window writes them, so a rebuild must not drop them.
void RebuildStonesLib() {
    std::vector<int32_t> favorites;
    if (StonesLib)
        for (int32_t i = 0; i < StonesLib->StonesCount(); ++i) {
            const TOneStone stone = StonesLib->GetStone(i);
            if (stone.ShowInFavorite) favorites.push_back(stone.ID);
        }

    auto fresh = std::make_unique<TGlintorLib>();
    try {
        fresh->LoadFromFile();
    } catch (const std::exception&) {
    }
    fresh->SortCatalog();
    for (int32_t id : favorites) {
        if (!fresh->IsStoneExistsByStoneID(id)) continue;
        TOneStone stone = fresh->GetStonebyID(id);
        stone.ShowInFavorite = true;
        fresh->SetStonebyID(id, stone);
    }
    delete StonesLib;
    StonesLib = fresh.release();
}

} // namespace

void ExportSeries(int32_t seriesIndex, const rtl::UnicodeString& fileName) {
    try {
        WriteSeriesExchangeFile(*StonesLib, seriesIndex, fileName);
    } catch (const std::exception&) {
        // The file may hold only part of the series: the user must not take it for a whole one.
        DialogMessage(ProgressCaptions[32][21]);
    }
}

void ImportSeries(const rtl::UnicodeString& fileName) {
    ForceDirectoryChain(GL2PictureFolder);
    ForceDirectoryChain(GL2TempFolder);

    TGlintorLib imported;
    if (!ReadSeriesExchangeFile(fileName, imported, ForceDirectoryChain)) return;

    const rtl::UnicodeString question =
        ProgressCaptions[32][20] + u" \"" + imported.GetSeries(0).Name.ToUnicode() + u"\" ?";
    if (DialogAsk(question, u"Glintor", 2) != 6) return;

    MergeImportedSeries(imported, *StonesLib);
    StonesLib->SaveToFile();
}

void ExportPricesCsv(const rtl::UnicodeString& fileName) {
    try {
        const std::string text = PriceListText(*StonesLib);
        rtl::SaveBytesToFile(fileName, text.data(), text.size());
    } catch (const std::exception&) {
        DialogMessage(u"ERROR saving catalog");
    }
}

void ImportPricesCsv(const rtl::UnicodeString& fileName) {
    if (!win::FileExists(fileName)) return;
    rtl::TStringList lines;
    try {
        lines.LoadFromFile(fileName);
    } catch (const std::exception&) {
        DialogMessage(u"ERROR loading catalog");
        RebuildStonesLib();
        return;
    }
    ApplyPriceList(lines, *StonesLib);
    StonesLib->SaveToFile();
}
