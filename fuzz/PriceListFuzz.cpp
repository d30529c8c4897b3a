// The price list, read as a text file into lines and applied to a catalog. Only stones that a line
// names by its first field get a price, never a negative one; the list written from the result
// and applied to the catalog as it was gives the same list again. The lines themselves, saved and
// loaded, come back as the code page holds them.
#include "FuzzCatalog.h"

#include "common/CatalogFixtures.h"
#include "common/TestRoot.h"
#include "rtl/Classes.h"
#include "rtl/SysUtils.h"
#include "tools/design-state/GL2VarsExchange.h"

#include "ExchangeFixtures.h"

#include <cmath>
#include <set>

namespace {

using namespace kespfuzz;

const rtl::UnicodeString ListFile = u"c:\\kesp\\prices.csv";
const rtl::UnicodeString SavedFile = u"c:\\kesp\\saved.csv";

// The factory's default stones and two user series, as the seeds were written from.
struct Catalog {
    TGlintorLib Lib;
    Catalog() {
        Lib.LoadFromFile();
        Lib.SortCatalog();
        exchtest::AddUserSeries(Lib);
    }
};

rtl::TStringList Lines(const rtl::UnicodeString& path) {
    rtl::TStringList lines;
    lines.LoadFromFile(path);
    return lines;
}

void CheckLinesSavedAndLoaded(const rtl::TStringList& lines) {
    lines.SaveToFile(SavedFile);
    const rtl::TStringList back = Lines(SavedFile);
    KESP_FUZZ_CHECK(back.Count() == lines.Count(), "the number of lines");
    for (int32_t i = 0; i < lines.Count(); ++i) {
        const rtl::UnicodeString& line = lines.Strings[static_cast<std::size_t>(i)];
        KESP_FUZZ_CHECK(back.Strings[static_cast<std::size_t>(i)] ==
                            rtl::AnsiToUnicode(rtl::UnicodeToAnsi(line)),
                        "line " + std::to_string(i + 1));
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    MakeRoot();
    cattest::WriteFactory(cattest::SmallFactory());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    kesptest::WriteNativeFile(Native("prices.csv"), std::string(reinterpret_cast<const char*>(data), size));
    const rtl::TStringList lines = Lines(ListFile);
    CheckLinesSavedAndLoaded(lines);

    Catalog before, applied;
    ApplyPriceList(lines, applied.Lib);
    std::set<int32_t> named;
    for (const rtl::UnicodeString& line : lines.Strings)
        named.insert(rtl::StrToIntDef(line.substr(0, line.find(u';')), -1));
    const auto old = AllStones(before.Lib), now = AllStones(applied.Lib);
    KESP_FUZZ_CHECK(old.size() == now.size(), "the stones");
    for (std::size_t i = 0; i < old.size(); ++i) {
        TOneStone priced = old[i];
        priced.Price = now[i].Price;
        KESP_FUZZ_CHECK(SameStored(priced, now[i]), "only the price changes");
        if (SameStored(old[i], now[i])) continue;
        KESP_FUZZ_CHECK(named.count(now[i].ID) && std::isfinite(now[i].Price) && now[i].Price >= 0,
                        "the price of stone " + std::to_string(now[i].ID));
    }

    const std::string text = PriceListText(applied.Lib);
    kesptest::WriteNativeFile(Native("written.csv"), text);
    Catalog again;
    ApplyPriceList(Lines(u"c:\\kesp\\written.csv"), again.Lib);
    KESP_FUZZ_CHECK(PriceListText(again.Lib) == text, "the written list applied again");
    return 0;
}
