// Writes documents as SVG. SVG's y axis points down: a point (x, y) of the document is written as
// (x, -y), and the view box is the active artboard.
#include "illustrator/FileText.h"
#include "illustrator/Pictures.h"
#include "illustrator/SvgFile.h"

#include <algorithm>
#include <cmath>

namespace illustrator {

namespace {

// Works on the UTF-8 bytes one at a time. The bytes are unsigned so that lead and continuation
// bytes of multi-byte characters (0x80 and up) fall through to the default case unchanged; as
// signed values they would test below 0x20.
void AppendEscaped(std::string& out, const UnicodeString& text) {
    for (unsigned char c : rtl::ToUtf8(text)) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            if (c < 0x20 && c != '\t')
                out += "&#xFFFD;"; // not allowed in XML 1.0
            else
                out += static_cast<char>(c);
        }
    }
}

std::string Hex(double r, double g, double b) {
    static const char digits[] = "0123456789abcdef";
    std::string s = "#";
    for (double v : {r, g, b}) {
        // A value that is not finite becomes 0, as neither the clamp nor lround gives a usable
        // result for NaN. The clamp keeps c within 0 to 255, so both digit indexes stay within 0
        // to 15: 127.5 rounds to 128 and gives "80".
        int c = static_cast<int>(std::lround(std::clamp(std::isfinite(v) ? v : 0.0, 0.0, 255.0)));
        s += digits[c >> 4];
        s += digits[c & 15];
    }
    return s;
}

class TSvgWriter {
public:
    std::string Out;
    int FClipPaths = 0;

    // Copies the value as it stands, so it is only for numbers, colours and fixed words. Text that
    // comes from the document goes through TextAttribute, or a quote in it would end the attribute
    // early. The leading space lets calls follow a tag name or one another directly.
    void Attribute(std::string_view name, std::string_view value) {
        Out += ' ';
        Out += name;
        Out += "=\"";
        Out += value;
        Out += '"';
    }
    void TextAttribute(std::string_view name, const UnicodeString& value) {
        Out += ' ';
        Out += name;
        Out += "=\"";
        AppendEscaped(Out, value);
        Out += '"';
    }
    void Indent(int depth) { Out.append(static_cast<std::size_t>(depth) * 2, ' '); }

    void Paint(std::string_view what, bool on, const TColorValue& c) {
        if (!on || c.Model == TColorModel::None) {
            Attribute(what, "none");
            return;
        }
        double r, g, b;
        c.ToRGB(r, g, b);
        Attribute(what, Hex(r, g, b));
        // A CMYK colour is written twice: as RGB, which SVG viewers can draw, and as its four
        // components, for example in data-fill-cmyk, because the RGB value alone can't give them
        // back.
        if (c.Model == TColorModel::CMYK) {
            std::string v;
            for (double x : {c.Cyan, c.Magenta, c.Yellow}) {
                AppendNumber(v, x);
                v += ' ';
            }
            AppendNumber(v, c.Black);
            Attribute(std::string("data-") + std::string(what) + "-cmyk", v);
        }
    }

    void Point(TPointD p) {
        AppendNumber(Out, p.X);
        Out += ' ';
        AppendNumber(Out, -p.Y);
    }

    // The start point is not written, as SVG draws from the current point; the caller must
    // therefore have just written a.Anchor. Handles that both lie exactly on their anchors make a
    // straight line, otherwise they become the two control points of a cubic curve.
    void Segment(const TPathPoint& a, const TPathPoint& b) {
        if (a.RightDirection == a.Anchor && b.LeftDirection == b.Anchor) {
            Out += " L ";
        } else {
            Out += " C ";
            Point(a.RightDirection);
            Out += ' ';
            Point(b.LeftDirection);
            Out += ' ';
        }
        Point(b.Anchor);
    }

    void PathData(const TPageItem& path) {
        const auto& p = path.Points;
        if (p.empty()) return;
        // Shape puts all contours into one d attribute. After its opening quote no space is
        // needed, while each later contour is set off from the one before.
        if (!Out.empty() && Out.back() != '"') Out += ' ';
        Out += "M ";
        Point(p[0].Anchor);
        for (std::size_t i = 1; i < p.size(); ++i) Segment(p[i - 1], p[i]);
        if (path.Closed) {
            const TPathPoint& last = p.back();
            // "Z" closes with a straight line only, so a curved closing segment is written out
            // first. A closed triangle without handles gives M, two L and Z; if its last or first
            // point has a handle on the closing side, a C back to the first point comes before the
            // Z. A single point gets no closing segment.
            if (p.size() > 1 && !(last.RightDirection == last.Anchor && p[0].LeftDirection == p[0].Anchor))
                Segment(last, p[0]);
            Out += " Z";
        }
    }

    // A hidden item is still written with all its content, and only its display is turned off, so
    // that saving does not lose it.
    void Common(const TPageItem& item) {
        if (!item.Name.empty()) TextAttribute("aria-label", item.Name);
        if (item.Hidden) Attribute("display", "none");
    }

    // A path element up to its outline, the paths one after another.
    void PathElement(const TPageItem& item, const std::vector<const TPageItem*>& paths, int depth) {
        Indent(depth);
        Out += "<path";
        Common(item);
        Out += " d=\"";
        for (const TPageItem* p : paths) PathData(*p);
        Out += '"';
    }

    void Shape(const TPageItem& paint, const std::vector<const TPageItem*>& paths, const TPageItem& item,
               bool compound, int depth) {
        PathElement(item, paths, depth);
        Paint("fill", paint.Filled, paint.FillColor);
        if (paint.Evenodd) Attribute("fill-rule", "evenodd");
        Paint("stroke", paint.Stroked, paint.StrokeColor);
        if (paint.Stroked) Attribute("stroke-width", NumberText(paint.StrokeWidth));
        if (paint.Clipping) Attribute("data-clipping", "1");
        if (compound) Attribute("data-compound", "1");
        Out += "/>\n";
    }

    static bool IsClippingPath(const TPageItem& item) {
        if (item.IsPath()) return item.Clipping;
        return item.Kind == TItemKind::CompoundPath && !item.Members().empty() &&
               item.Members().front()->Clipping;
    }

    // A clipping path as the outline of a clipPath: its geometry only.
    void ClipShape(const TPageItem& item, int depth) {
        std::vector<const TPageItem*> paths;
        if (item.IsPath())
            paths.push_back(&item);
        else
            for (auto& m : item.Members()) paths.push_back(m.get());
        if (paths.empty()) return;
        PathElement(item, paths, depth);
        if (paths.front()->Evenodd) Attribute("clip-rule", "evenodd");
        if (!item.IsPath()) Attribute("data-compound", "1");
        Out += "/>\n";
    }

    void Item(const TPageItem& item, int depth) {
        switch (item.Kind) {
        case TItemKind::Path:
            Shape(item, {&item}, item, false, depth);
            break;
        case TItemKind::CompoundPath: {
            std::vector<const TPageItem*> paths;
            for (auto& m : item.Members()) paths.push_back(m.get());
            if (paths.empty()) break;
            Shape(*paths.front(), paths, item, true, depth);
            break;
        }
        case TItemKind::Group: {
            // A clipping group: its clipping paths (or compound paths of them) become a clipPath
            // that the group refers to; the other members are what it shows.
            std::vector<const TPageItem*> clips;
            for (auto& m : item.Members())
                if (IsClippingPath(*m)) clips.push_back(m.get());
            Indent(depth);
            Out += "<g";
            Common(item);
            std::string id;
            if (!clips.empty()) {
                id = "clip" + std::to_string(++FClipPaths);
                Attribute("clip-path", "url(#" + id + ")");
            }
            Out += ">\n";
            if (!clips.empty()) {
                Indent(depth + 1);
                Out += "<clipPath";
                Attribute("id", id);
                Out += ">\n";
                for (const TPageItem* clip : clips) ClipShape(*clip, depth + 2);
                Indent(depth + 1);
                Out += "</clipPath>\n";
            }
            for (auto& m : item.Members())
                if (!IsClippingPath(*m)) Item(*m, depth + 1);
            Indent(depth);
            Out += "</g>\n";
            break;
        }
        case TItemKind::TextFrame: {
            // Its text on the box's bottom line, as tall as the box, painted as the frame is;
            // textLength keeps the width.
            const TRectD& b = item.Box;
            Indent(depth);
            Out += "<text";
            Common(item);
            Attribute("x", NumberText(b.Left));
            Attribute("y", NumberText(-b.Bottom));
            Attribute("font-size", NumberText(b.Height()));
            Attribute("textLength", NumberText(b.Width()));
            Paint("fill", item.Filled, item.FillColor);
            Paint("stroke", item.Stroked, item.StrokeColor);
            if (item.Stroked) Attribute("stroke-width", NumberText(item.StrokeWidth));
            if (!item.File.empty()) TextAttribute("data-file", item.File);
            Attribute("data-kind", std::to_string(static_cast<int32_t>(item.Kind)));
            Out += '>';
            AppendEscaped(Out, item.Contents);
            Out += "</text>\n";
            break;
        }
        default: {
            const bool picture = item.Kind == TItemKind::Raster || item.Kind == TItemKind::Placed;
            const TRectD& b = item.Box;
            Indent(depth);
            Out += picture ? "<image" : "<rect";
            Common(item);
            Attribute("x", NumberText(b.Left));
            Attribute("y", NumberText(-b.Top));
            Attribute("width", NumberText(b.Width()));
            Attribute("height", NumberText(b.Height()));
            if (picture) {
                if (item.Picture)
                    Attribute("xlink:href", PictureDataUri(*item.Picture));
                else
                    TextAttribute("xlink:href", item.File);
                Attribute("preserveAspectRatio", "none");
            } else {
                Attribute("fill", "none");
                if (!item.Contents.empty()) TextAttribute("data-contents", item.Contents);
                if (!item.File.empty()) TextAttribute("data-file", item.File);
            }
            Attribute("data-kind", std::to_string(static_cast<int32_t>(item.Kind)));
            Out += "/>\n";
            break;
        }
        }
    }

    void Document(const TDocument& doc) {
        // The empty list is handled first, since the clamp needs an upper bound of at least 0. An
        // index out of range picks the nearest artboard: 5 with two artboards takes index 1.
        TRectD board = doc.Artboards.empty()
                           ? TRectD::Of(0, 792, 612, 0)
                           : doc.Artboards[static_cast<std::size_t>(std::clamp<int32_t>(
                                               doc.ActiveArtboard, 0, int32_t(doc.Artboards.size()) - 1))]
                                 .Rect;
        Out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
        Out += "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
               "version=\"1.1\"";
        Attribute("width", NumberText(board.Width()) + "pt");
        Attribute("height", NumberText(board.Height()) + "pt");
        // Width and height repeat the numbers given in points above, so one user unit equals one
        // point and coordinates need no scaling. A board with Left 0, Top 792, width 612 and
        // height 792 gives "0 -792 612 792".
        Attribute("viewBox", NumberText(board.Left) + ' ' + NumberText(-board.Top) + ' ' +
                                 NumberText(board.Width()) + ' ' + NumberText(board.Height()));
        Attribute("data-color-space", std::to_string(doc.ColorSpace));
        Out += ">\n";
        for (auto& layer : doc.Layers()) {
            Out += "  <g data-layer=\"1\"";
            TextAttribute("aria-label", layer->Name);
            if (!layer->Visible) Attribute("display", "none");
            if (layer->Locked) Attribute("data-locked", "1");
            Out += ">\n";
            for (auto& item : layer->Items()) Item(*item, 2);
            Out += "  </g>\n";
        }
        Out += "</svg>\n";
    }
};

} // namespace

std::string WriteSvg(const TDocument& document) {
    TSvgWriter w;
    w.Document(document);
    // The move is needed to avoid a copy, because a member of a local object is not moved
    // implicitly on return.
    return std::move(w.Out);
}

void SaveSvgFile(const TDocument& document, const UnicodeString& path) {
    // The whole text is built before WriteFileBytes is called, so an exception while building it
    // leaves the target file untouched.
    WriteFileBytes(path, WriteSvg(document));
}

} // namespace illustrator
