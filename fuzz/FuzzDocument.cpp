#include "FuzzDocument.h"

#include "illustrator/FileText.h"
#include "rtl/System.h"

namespace kespfuzz {

using namespace illustrator;

namespace {

void DescribeItem(const TPageItem& item, const TDescribed& what, std::string& out) {
    out += std::to_string(static_cast<int32_t>(item.Kind));
    if (what.Names) out += "\"" + rtl::ToUtf8(item.Name) + "\"";
    if (item.Hidden) out += "h";
    if (item.IsPath())
        out += ":" + std::to_string(what.DrawnPoints ? DrawnPoints(item) : item.Points.size()) +
               (item.Closed ? "c" : "o") + (item.Filled ? "f" : "") + (item.Stroked ? "s" : "");
    out += '(';
    for (const auto& member : item.Members()) DescribeItem(*member, what, out);
    out += ')';
}

} // namespace

std::size_t DrawnPoints(const TPageItem& path) {
    auto written = [](TPointD p) { return NumberText(p.X) + " " + NumberText(p.Y); };
    std::size_t n = path.Points.size();
    if (path.Closed)
        while (n > 1 && written(path.Points[n - 1].Anchor) == written(path.Points[0].Anchor)) --n;
    return n;
}

std::string Describe(const TDocument& doc, const TDescribed& what) {
    std::string out;
    for (const auto& layer : doc.Layers()) {
        out += layer->Visible ? "[" : "[hidden ";
        if (layer->Locked) out += "locked ";
        if (what.Names) out += "\"" + rtl::ToUtf8(layer->Name) + "\" ";
        for (const auto& item : layer->Items()) DescribeItem(*item, what, out);
        out += ']';
    }
    return out;
}

} // namespace kespfuzz
