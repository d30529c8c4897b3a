/*
 * Turns a document into one string, so that two documents with the same content under the chosen
 * options give equal text. Describe walks the layers and DescribeItem goes down through each
 * item's members, both appending to the same string in document order. DrawnPoints supplies the
 * shortened point count when that option is on.
 */
#include "FuzzDocument.h"

#include "illustrator/FileText.h"
#include "rtl/System.h"

namespace kespfuzz {

using namespace illustrator;

namespace {

std::string Text(const rtl::UnicodeString& text) {
    return "\"" + rtl::ToUtf8(text) + "\"";
}

// With own false an item still gives its kind, point count and closedness, but not its name,
// visibility or paint.
void DescribeItem(const TPageItem& item, const TDescribed& what, bool own, std::string& out) {
    out += std::to_string(static_cast<int32_t>(item.Kind));
    if (own && what.Texts) out += Text(item.Name);
    if (own && item.Hidden) out += "h";
    if (item.IsPath()) {
        // A closed path of four corners with a fifth point on the first gives ":4c" as drawn and
        // ":5c" otherwise.
        out += ":" + std::to_string(what.DrawnPoints ? DrawnPoints(item) : item.Points.size()) +
               (item.Closed ? "c" : "o");
        if (own)
            out +=
                std::string(item.Filled ? "f" + std::to_string(static_cast<int>(item.FillColor.Model)) : "") +
                (item.Stroked ? "s" + std::to_string(static_cast<int>(item.StrokeColor.Model)) : "") +
                (item.Evenodd ? "e" : "") + (item.Clipping ? "k" : "");
    } else if (!item.IsContainer()) {
        if (what.Texts) out += Text(item.File) + Text(item.Contents);
        if (what.Boxes && !item.Box.Empty)
            for (double v : {item.Box.Left, item.Box.Top, item.Box.Right, item.Box.Bottom})
                out += " " + NumberText(v);
    }
    out += '(';
    // Only the first path of a compound path paints it.
    const bool members = item.Kind != TItemKind::CompoundPath || what.Members;
    for (const auto& member : item.Members()) DescribeItem(*member, what, members, out);
    out += ')';
}

} // namespace

std::size_t DrawnPoints(const TPageItem& path) {
    auto written = [](TPointD p) { return NumberText(p.X) + " " + NumberText(p.Y); };
    std::size_t n = path.Points.size();
    // Comparing the written text makes points that differ only beyond the written decimals count
    // as one. One point is always left, so a path whose points all coincide counts 1, and an empty
    // path 0.
    if (path.Closed)
        while (n > 1 && written(path.Points[n - 1].Anchor) == written(path.Points[0].Anchor)) --n;
    return n;
}

std::string Describe(const TDocument& doc, const TDescribed& what) {
    std::string out = "space " + std::to_string(doc.ColorSpace);
    for (const auto& layer : doc.Layers()) {
        out += layer->Visible ? "[" : "[hidden ";
        if (layer->Locked) out += "locked ";
        if (what.Texts) out += Text(layer->Name) + " ";
        for (const auto& item : layer->Items()) DescribeItem(*item, what, true, out);
        out += ']';
    }
    return out;
}

} // namespace kespfuzz
