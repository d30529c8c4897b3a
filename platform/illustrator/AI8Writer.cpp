// Writes documents as Illustrator 8 files.
#include "illustrator/AI8File.h"
#include "illustrator/FileText.h"
#include "illustrator/Pictures.h"

#include <algorithm>
#include <cmath>

namespace illustrator {

namespace {

// A PostScript string: printable ASCII as it stands, the rest (blanks included) as octal escapes of
// its UTF-8 bytes.
std::string PsString(const UnicodeString& text) {
    // Line breaks are escaped as well as blanks, so a string stays one token on one line, and a
    // line can be split at its blanks. The three PostScript delimiters get a plain backslash
    // instead.
    std::string out = "(";
    // The bytes are taken as unsigned: é is C3 A9 in UTF-8 and comes out as \303\251, while a
    // sign-extended C3 would give 7 as its first digit.
    for (unsigned char c : rtl::ToUtf8(text)) {
        if (c == '(' || c == ')' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c > 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            // Three digits are written even for small values, so a digit that follows in the text
            // can't be read as part of the escape: a blank and then 7 gives \0407.
            out += '\\';
            out += static_cast<char>('0' + ((c >> 6) & 7));
            out += static_cast<char>('0' + ((c >> 3) & 7));
            out += static_cast<char>('0' + (c & 7));
        }
    }
    out += ')';
    return out;
}

// Collects the file in Out: Header comes first, then Layer for each layer, then Trailer. What the
// drawing operators don't carry goes into lines that begin with %Kesp, which PostScript takes as
// comments.
class TWriter {
public:
    std::string Out;

    void Line(std::string_view text) {
        Out += text;
        Out += '\n';
    }
    // Header passes its last number as op, so the line ends without a trailing blank: the value
    // 612 with the op "792" gives "612 792".
    void Numbers(std::initializer_list<double> values, std::string_view op) {
        for (double v : values) {
            AppendNumber(Out, v);
            Out += ' ';
        }
        Out += op;
        Out += '\n';
    }

    void Header(const TDocument& doc, const UnicodeString& title) {
        TRectD art;
        // A document without items leaves art empty, and the artboard's rectangle then stands in
        // for it below.
        for (auto& item : doc.AllItems()) art.Include(GeometricBounds(*item));
        // ActiveArtboard is clamped, so an index past the end picks the last artboard: 5 with two
        // artboards gives index 1. A document without artboards gets a board of 612 by 792.
        const TRectD board =
            doc.Artboards.empty()
                ? TRectD::Of(0, 792, 612, 0)
                : doc.Artboards[static_cast<std::size_t>(std::clamp<int32_t>(
                                    doc.ActiveArtboard, 0, int32_t(doc.Artboards.size()) - 1))]
                      .Rect;
        if (art.Empty) art = board;
        Line("%!PS-Adobe-3.0 ");
        Line("%%Creator: Kesp host");
        Line("%%Title: " + PsString(title));
        Line("%%Canvassize: 16383");
        Out += "%%BoundingBox: ";
        // Rounded outwards so that the whole-number box still covers the art: left 10.4 and right
        // 20.2 give 10 and 21. The line after it keeps the exact values.
        Numbers({std::floor(art.Left), std::floor(art.Bottom), std::ceil(art.Right)},
                NumberText(std::ceil(art.Top)));
        Out += "%%HiResBoundingBox: ";
        Numbers({art.Left, art.Bottom, art.Right}, NumberText(art.Top));
        Line("%%DocumentProcessColors: Cyan Magenta Yellow Black");
        Line("%AI5_FileFormat 4.0");
        Line("%AI3_ColorUsage: Color");
        Line("%AI7_ImageSettings: 0");
        Line("%%CMYKProcessColor: 1 1 1 1 ([Registration])");
        Line("%AI3_DocumentPreview: None");
        Out += "%AI5_ArtSize: ";
        Numbers({board.Width()}, NumberText(board.Height()));
        Line("%AI5_RulerUnits: 2");
        Line("%AI5_ArtFlags: 0 0 0 1 0 0 1 0 0");
        Line("%AI5_TargetResolution: 800");
        Line("%AI5_NumLayers: " + std::to_string(doc.Layers().size()));
        Out += "%%PageOrigin:";
        Numbers({board.Left}, NumberText(board.Bottom));
        Out += "%KespArtboard: ";
        Numbers({board.Left, board.Top, board.Right}, NumberText(board.Bottom));
        Line("%KespColorSpace: " + std::to_string(doc.ColorSpace));
        Line("%%EndComments");
        Line("%%BeginProlog");
        // The art's procedures are named in the prolog and initialised in the setup; readers of the
        // art skip both sections.
        Line("%%IncludeResource: procset Kesp_Art 1.0 0");
        Line("%%EndProlog");
        Line("%%BeginSetup");
        Line("Kesp_Art /initialize get exec");
        Line("%%EndSetup");
    }

    void Layer(const TLayer& layer) {
        Line("%AI5_BeginLayer");
        // visible preview enabled printing dimmed hasMultiLayerMasks colorIndex red green blue
        Numbers({layer.Visible ? 1.0 : 0.0, 1, layer.Locked ? 0.0 : 1.0, 1, 0, 0, 0, 79, 128}, "255 Lb");
        Line(PsString(layer.Name) + " Ln");
        Line("0 A");
        for (auto& item : layer.Items()) Item(*item);
        Line("LB");
        Line("%AI5_EndLayer--");
    }

    // These marks come before the lines of the item they belong to, so a reader has to hold them
    // until the next item begins.
    void Name(const TPageItem& item) {
        if (!item.Name.empty()) Line("%KespName: " + PsString(item.Name));
        if (item.Hidden) Line("%KespHidden");
    }

    // A group recurses through this method, so groups nest to any depth. A compound path hands its
    // members straight to Path, which takes them to be plain paths.
    void Item(const TPageItem& item) {
        switch (item.Kind) {
        case TItemKind::Path:
            Name(item);
            Path(item);
            break;
        case TItemKind::CompoundPath:
            Name(item);
            Line("*u");
            for (auto& m : item.Members()) {
                Name(*m);
                Path(*m);
            }
            Line("*U");
            break;
        case TItemKind::Group:
            Name(item);
            Line("u");
            for (auto& m : item.Members()) Item(*m);
            Line("U");
            break;
        default: {
            Name(item);
            // The kinds without a case above go out as a single comment line: the number of the
            // kind, the box as left, top, right and bottom, then the strings. PsString escapes
            // line breaks, so the text can't end the comment early.
            Out += "%KespItem: " + std::to_string(static_cast<int32_t>(item.Kind)) + ' ';
            const TRectD& b = item.Box;
            for (double v : {b.Left, b.Top, b.Right, b.Bottom}) {
                AppendNumber(Out, v);
                Out += ' ';
            }
            std::string strings = PsString(item.File) + ' ' + PsString(item.Contents);
            // An embedded picture as a third string; a data URI needs no escapes.
            if (item.Picture) strings += " (" + PictureDataUri(*item.Picture) + ')';
            Line(strings);
            break;
        }
        }
    }

    void Colour(const TColorValue& c, bool fill) {
        switch (c.Model) {
        case TColorModel::CMYK:
            // Percentages become fractions, so 50 percent cyan is written as 0.5. The lower-case
            // operator sets the fill and the upper-case one the stroke.
            Numbers({c.Cyan / 100, c.Magenta / 100, c.Yellow / 100, c.Black / 100}, fill ? "k" : "K");
            break;
        case TColorModel::RGB:
            Numbers({c.Red / 255, c.Green / 255, c.Blue / 255}, fill ? "Xa" : "XA");
            break;
        case TColorModel::None:
            break;
        }
    }

    // A direction point exactly equal to its anchor counts as retracted and is left out of the
    // operands. With both retracted the segment is a straight line; the shorter curve forms reuse
    // the current point or the end point as the missing control point. The letter's case follows
    // the type of the end point alone: a line to a corner at (10, 0) gives "10 0 L".
    void Segment(const TPathPoint& from, const TPathPoint& to) {
        const bool corner = to.PointType != ptSmooth;
        const bool outRetracted = from.RightDirection == from.Anchor;
        const bool inRetracted = to.LeftDirection == to.Anchor;
        if (outRetracted && inRetracted)
            Numbers({to.Anchor.X, to.Anchor.Y}, corner ? "L" : "l");
        else if (outRetracted)
            Numbers({to.LeftDirection.X, to.LeftDirection.Y, to.Anchor.X, to.Anchor.Y}, corner ? "V" : "v");
        else if (inRetracted)
            Numbers({from.RightDirection.X, from.RightDirection.Y, to.Anchor.X, to.Anchor.Y},
                    corner ? "Y" : "y");
        else
            Numbers({from.RightDirection.X, from.RightDirection.Y, to.LeftDirection.X, to.LeftDirection.Y,
                     to.Anchor.X, to.Anchor.Y},
                    corner ? "C" : "c");
    }

    void Path(const TPageItem& path) {
        if (path.Clipping) Line("%KespClipping");
        if (path.Filled) Colour(path.FillColor, true);
        if (path.Stroked) Colour(path.StrokeColor, false);
        Line("0 O");
        Line("0 R");
        Out += "0 J 0 j ";
        AppendNumber(Out, path.StrokeWidth);
        Line(" w 4 M []0 d");
        Line(path.Evenodd ? "1 XR" : "0 XR");
        const auto& p = path.Points;
        // Without points there is no path to construct, so the painting operator is left out too.
        if (p.empty()) return;
        Numbers({p[0].Anchor.X, p[0].Anchor.Y}, "m");
        for (std::size_t i = 1; i < p.size(); ++i) Segment(p[i - 1], p[i]);
        // A closed path repeats its first anchor, so that every reader sees it closed.
        if (path.Closed && p.size() > 1) Segment(p.back(), p.front());
        // The lower-case operators close the path before painting and the upper-case ones leave it
        // open. A path with neither fill nor stroke still needs n or N to end it.
        const char* op;
        if (path.Filled && path.Stroked)
            op = path.Closed ? "b" : "B";
        else if (path.Filled)
            op = path.Closed ? "f" : "F";
        else if (path.Stroked)
            op = path.Closed ? "s" : "S";
        else
            op = path.Closed ? "n" : "N";
        Line(op);
    }

    void Trailer() {
        Line("%%PageTrailer");
        Line("gsave annotatepage grestore showpage");
        Line("%%Trailer");
        Line("Kesp_Art /terminate get exec");
        Line("%%EOF");
    }
};

} // namespace

std::string WriteAI8(const TDocument& document, const UnicodeString& title) {
    TWriter w;
    w.Header(document, title);
    for (auto& layer : document.Layers()) w.Layer(*layer);
    w.Trailer();
    // Out is a member of w, so a plain return would copy the whole file text; the move avoids
    // that.
    return std::move(w.Out);
}

void SaveAI8File(const TDocument& document, const UnicodeString& path) {
    UnicodeString title = path;
    std::size_t cut = title.find_last_of(u"\\/:");
    // The bare file name becomes the title: z:\art\logo.ai gives logo.ai. A path without a
    // separator is used whole.
    if (cut != UnicodeString::npos) title.erase(0, cut + 1);
    WriteFileBytes(path, WriteAI8(document, title));
}

} // namespace illustrator
