#include "tools/design-state/GL2VarsExchange.h"

#include "rtl/SysUtils.h"

#include <string>

namespace {

// A stone of a damaged catalog may name a series, colour or size that is gone: its line gets an
// empty field there, so the line still reads back.
template <class Lookup> std::string NameOrEmpty(Lookup lookup) {
    try {
        return lookup().Name.Bytes();
    } catch (const rtl::EListError&) {
        return {};
    }
}

// Drops the text up to and including the next ";"; false when there is none.
bool DropField(rtl::UnicodeString& rest) {
    const std::size_t p = rest.find(u';');
    if (p == rtl::UnicodeString::npos) return false;
    rest.erase(0, p + 1);
    return true;
}

} // namespace

std::string PriceListText(const TGlintorLib& lib) {
    std::string text = ";;;;;\r\nID;Series;Color;Size;Price;\r\n";
    for (int32_t i = 0; i < lib.StonesCount(); ++i) {
        const TOneStone stone = lib.GetStone(i);
        text += rtl::UnicodeToAnsi(rtl::IntToStr(stone.ID));
        text += ';';
        text += NameOrEmpty([&] { return lib.GetSeriesByStoneID(stone.ID); });
        text += ';';
        text += NameOrEmpty([&] { return lib.GetColorByStoneID(stone.ID); });
        text += ';';
        text += NameOrEmpty([&] { return lib.GetSizeByStoneID(stone.ID); });
        text += ';';
        text += rtl::UnicodeToAnsi(rtl::FloatToStr(stone.Price));
        text += ";\r\n";
    }
    return text;
}

void ApplyPriceList(const rtl::TStringList& lines, TGlintorLib& lib) {
    for (const rtl::UnicodeString& line : lines.Strings) {
        const std::size_t p = line.find(u';');
        if (p == rtl::UnicodeString::npos || p == 0) continue;
        const int32_t id = rtl::StrToIntDef(line.substr(0, p), -1);
        if (id < 1 || !lib.IsStoneExistsByStoneID(id)) continue;

        // The series, colour and size fields are skipped unread.
        rtl::UnicodeString rest = line.substr(p + 1);
        if (!DropField(rest) || !DropField(rest) || !DropField(rest)) continue;

        double price;
        if (!rtl::TryStrToFloat(rest.substr(0, rest.find(u';')), price) || price < 0) continue;
        TOneStone stone = lib.GetStonebyID(id);
        stone.Price = price;
        lib.SetStonebyID(id, stone);
    }
}
