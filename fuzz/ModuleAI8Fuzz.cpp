// The module's reader of AI8 files (collector mode 2). On any input its items, subpaths and points
// agree with their counts, the progress stays within 0 to 70 and never goes back, and the point
// buffer is released. When the host's reader takes the input, the file the host writes from it is
// read by the module as the host's document has it: one item for each painted path at the top of
// a visible layer and one for each group or compound path, with the points in 1/10000 mm through
// the reader's factor.
#include "FuzzSupport.h"

#include "bridge/CollectorForm.h"
#include "common/TestRoot.h"
#include "illustrator/AI8File.h"
#include "rtl/SysUtils.h"

#include <cmath>
#include <optional>

namespace {

using namespace kespfuzz;
using illustrator::TPageItem;

const rtl::UnicodeString AIFile = u"c:\\kesp\\temp\\temp.ai";

struct TExpected {
    std::vector<std::vector<TSbpData>> Items;
    bool Representable = true; // every coordinate fits the reader's integer units
};

double Unit(double v, bool& representable) {
    const double scaled = v * 10000 * 0.352777777777;
    if (!(std::fabs(scaled) < 2147483647.0)) {
        representable = false;
        return 0;
    }
    return rtl::Trunc32(scaled) / 10000.0;
}

// The control polygon the host writes for a path: its anchors, the first again when it is closed,
// with the handles between them; the first anchor's left and the last one's right handle are the
// anchors themselves.
TSbpData ExpectedSubpath(const TPageItem& path, bool& representable) {
    std::vector<illustrator::TPathPoint> points = path.Points;
    if (path.Closed) points.push_back(points.front());
    TSbpData sbp;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const auto& p = points[i];
        const auto left = i == 0 ? p.Anchor : p.LeftDirection;
        const auto right = i + 1 == points.size() ? p.Anchor : p.RightDirection;
        TBezierNodeData b;
        b.x = Unit(p.Anchor.X, representable), b.y = Unit(p.Anchor.Y, representable);
        b.plx = Unit(left.X, representable), b.ply = Unit(left.Y, representable);
        b.prx = Unit(right.X, representable), b.pry = Unit(right.Y, representable);
        sbp.Bezier.push_back(b);
    }
    sbp.BezierCount = static_cast<int32_t>(sbp.Bezier.size());
    sbp.Closed = sbp.Bezier.front().x == sbp.Bezier.back().x && sbp.Bezier.front().y == sbp.Bezier.back().y;
    return sbp;
}

// The painted paths of an item, depth first; a path of one point is painted without a line.
void PathsOf(const TPageItem& item, std::vector<TSbpData>& out, bool& representable) {
    if (item.IsPath() && item.Points.size() >= 2) out.push_back(ExpectedSubpath(item, representable));
    if (item.IsContainer())
        for (const auto& member : item.Members()) PathsOf(*member, out, representable);
}

TExpected Expected(const illustrator::TDocument& doc) {
    TExpected expected;
    for (const auto& layer : doc.Layers()) {
        if (!layer->Visible) continue;
        for (const auto& item : layer->Items()) {
            std::vector<TSbpData> paths;
            PathsOf(*item, paths, expected.Representable);
            if (!paths.empty()) expected.Items.push_back(std::move(paths));
        }
    }
    return expected;
}

bool SamePoints(const TSbpData& a, const TSbpData& b) {
    return a.BezierCount == b.BezierCount && a.Closed == b.Closed && a.Bezier == b.Bezier;
}

// Parses the file into an empty ShapeData and checks what holds for every input.
void Parse(const std::string& bytes) {
    kesptest::WriteNativeFile(Native("temp/temp.ai"), bytes);
    ShapeData.count = 0;
    ShapeData.Shape.clear();
    int32_t last = 0;
    ParseAIFile(AIFile, [&last](int32_t position) {
        KESP_FUZZ_CHECK(position >= last && position <= 70, "progress " + std::to_string(position));
        last = position;
    });
    KESP_FUZZ_CHECK(AIFilePoints.empty(), "the point buffer is released");
    KESP_FUZZ_CHECK(ShapeData.count == static_cast<int32_t>(ShapeData.Shape.size()), "the item count");
    for (const TOneShapeData& item : ShapeData.Shape) {
        KESP_FUZZ_CHECK(item.SbpCount == static_cast<int32_t>(item.Sbp.size()) && item.SbpCount > 0,
                        "the subpath count");
        for (const TSbpData& sbp : item.Sbp) {
            KESP_FUZZ_CHECK(sbp.BezierCount == static_cast<int32_t>(sbp.Bezier.size()) && sbp.BezierCount > 0,
                            "the point count");
            for (const TBezierNodeData& b : sbp.Bezier)
                for (double v : {b.x, b.y, b.plx, b.ply, b.prx, b.pry})
                    KESP_FUZZ_CHECK(std::isfinite(v) && std::fabs(v) <= 214748.3647, "a coordinate");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    MakeRoot();
    CollectorFormInitialization();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    Parse(bytes);

    std::shared_ptr<illustrator::TDocument> read;
    try {
        read = illustrator::ReadAI8(bytes);
    } catch (const illustrator::EFileFormatError&) {
        return 0;
    }
    // The host's document as its own file has it, and that file.
    const std::shared_ptr<illustrator::TDocument> doc =
        illustrator::ReadAI8(illustrator::WriteAI8(*read, u"a.ai"));
    const std::string written = illustrator::WriteAI8(*doc, u"a.ai");
    const TExpected expected = Expected(*doc);
    Parse(written);
    if (!expected.Representable) return 0;
    KESP_FUZZ_CHECK(ShapeData.Shape.size() == expected.Items.size(), "the items of the host's file");
    for (std::size_t i = 0; i < expected.Items.size(); ++i) {
        const auto& sbps = ShapeData.Shape[i].Sbp;
        KESP_FUZZ_CHECK(sbps.size() == expected.Items[i].size(), "the paths of item " + std::to_string(i));
        for (std::size_t k = 0; k < sbps.size(); ++k)
            KESP_FUZZ_CHECK(SamePoints(sbps[k], expected.Items[i][k]),
                            "path " + std::to_string(k) + " of item " + std::to_string(i));
    }
    return 0;
}
