// The host's SVG reader, through its public entry. A document it reads keeps its layers, items,
// points, visibility and paint when it is written and read again; and a file the host wrote reads
// back to a document that the host writes byte for byte as before.
//
// What SVG does not keep is left out of the comparison: the texts (a character SVG cannot hold is
// written as a reference to the replacement character, which the second file holds as itself); the
// names, visibility and paint of the paths of a compound path, which is one SVG path; the boxes of
// box items, written as a corner and a size; a closed path that ends on its first
// anchor draws what it draws without that point, which the reader drops (one per reading); and
// beyond a billion points the view's scaling moves a coordinate by its last binary digit, which the
// file's four decimals no longer hide.
#include "illustrator/SvgFile.h"

#include "FuzzDocument.h"
#include "FuzzSupport.h"

#include <cmath>
#include <initializer_list>

namespace {

using namespace illustrator;
using kespfuzz::DrawnPoints;

// Whether reading the document's file again gives the document: no closed path ends on its first
// anchor, and every coordinate is within a billion points.
bool Settled(const TDocument& doc) {
    auto near = [](std::initializer_list<double> values) {
        for (double v : values)
            if (!(std::fabs(v) < 1e9)) return false;
        return true;
    };
    for (const TArtboard& board : doc.Artboards)
        if (!near({board.Rect.Left, board.Rect.Top, board.Rect.Right, board.Rect.Bottom})) return false;
    for (const auto& item : doc.AllItems()) {
        if (item->IsPath() && DrawnPoints(*item) != item->Points.size()) return false;
        if (!near({item->StrokeWidth, item->Box.Left, item->Box.Top, item->Box.Right, item->Box.Bottom}))
            return false;
        for (const TPathPoint& p : item->Points)
            if (!near({p.Anchor.X, p.Anchor.Y, p.LeftDirection.X, p.LeftDirection.Y, p.RightDirection.X,
                       p.RightDirection.Y}))
                return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::shared_ptr<TDocument> doc;
    try {
        doc = ReadSvg(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const EFileFormatError&) {
        return 0;
    }
    const auto back = ReadSvg(WriteSvg(*doc));
    const kespfuzz::TDescribed drawn{.Texts = false, .Members = false, .Boxes = false, .DrawnPoints = true};
    KESP_FUZZ_CHECK(Describe(*back, drawn) == Describe(*doc, drawn), "the document written and read again");
    if (!Settled(*back)) return 0;
    const std::string written = WriteSvg(*back);
    KESP_FUZZ_CHECK(WriteSvg(*ReadSvg(written)) == written, "the host's file read and written again");
    return 0;
}
