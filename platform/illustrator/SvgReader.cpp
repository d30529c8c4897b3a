// Reads SVG documents into the model: top-level groups become layers, the rest items.
#include "illustrator/FileText.h"
#include "illustrator/Pictures.h"
#include "illustrator/SvgFile.h"
#include "illustrator/XmlReader.h"
#include "rtl/SysUtils.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <numbers>

namespace illustrator {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Scans one number at `i` (a sign, digits with a dot, an exponent); false when there is none.
bool ScanNumber(std::string_view s, std::size_t& i, double& value) {
    while (i < s.size() && (IsBlank(s[i]) || s[i] == ',')) ++i;
    std::size_t start = i, j = i;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    bool digits = false;
    while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j, digits = true;
    if (j < s.size() && s[j] == '.') {
        ++j;
        while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j, digits = true;
    }
    if (!digits) return false;
    if (j < s.size() && (s[j] == 'e' || s[j] == 'E')) {
        std::size_t k = j + 1;
        if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
        if (k < s.size() && s[k] >= '0' && s[k] <= '9') {
            while (k < s.size() && s[k] >= '0' && s[k] <= '9') ++k;
            j = k;
        }
    }
    if (!ParseNumber(s.substr(start, j - start), value)) return false;
    i = j;
    return true;
}

// A length with an optional unit, in user units (px); percentages count against `reference`.
bool ParseLength(const std::string* text, double& value, double reference = 0) {
    if (!text) return false;
    std::string_view s = Trim(*text);
    std::size_t i = 0;
    double v = 0;
    if (!ScanNumber(s, i, v)) return false;
    std::string_view unit = Trim(s.substr(i));
    double k = 1;
    if (unit.empty() || unit == "px")
        k = 1;
    else if (unit == "pt")
        k = 4.0 / 3;
    else if (unit == "pc")
        k = 16;
    else if (unit == "in")
        k = 96;
    else if (unit == "mm")
        k = 96 / 25.4;
    else if (unit == "cm")
        k = 96 / 2.54;
    else if (unit == "em")
        k = 16;
    else if (unit == "%")
        k = reference / 100;
    else
        return false;
    value = v * k;
    return std::isfinite(value);
}

struct TPaint {
    bool Set = false; // false: none
    TColorValue Colour;
};

struct TStyle {
    TPaint Fill{true, TColorValue::RGB(0, 0, 0)};
    TPaint Stroke;
    double StrokeWidth = 1;
    bool Evenodd = false;
    bool Hidden = false;
};

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool NamedColour(std::string_view name, TColorValue& c) {
    static const struct {
        const char* Name;
        int R, G, B;
    } table[] = {
        {"black", 0, 0, 0},      {"white", 255, 255, 255},  {"red", 255, 0, 0},       {"lime", 0, 255, 0},
        {"green", 0, 128, 0},    {"blue", 0, 0, 255},       {"yellow", 255, 255, 0},  {"cyan", 0, 255, 255},
        {"aqua", 0, 255, 255},   {"magenta", 255, 0, 255},  {"fuchsia", 255, 0, 255}, {"gray", 128, 128, 128},
        {"grey", 128, 128, 128}, {"silver", 192, 192, 192}, {"maroon", 128, 0, 0},    {"olive", 128, 128, 0},
        {"navy", 0, 0, 128},     {"purple", 128, 0, 128},   {"teal", 0, 128, 128},    {"orange", 255, 165, 0},
        {"pink", 255, 192, 203}, {"brown", 165, 42, 42}};
    std::string lower;
    for (char ch : name) lower += static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch + 32 : ch);
    for (const auto& e : table)
        if (lower == e.Name) {
            c = TColorValue::RGB(e.R, e.G, e.B);
            return true;
        }
    return false;
}

// A paint value; false when it is not one (the inherited paint then stays).
bool ParsePaint(std::string_view v, TPaint& paint) {
    v = Trim(v);
    if (v.empty() || v == "inherit" || v == "currentColor") return false;
    if (v == "none" || v.substr(0, 4) == "url(") {
        // A gradient or pattern paints nothing here, unless a colour follows as its fallback.
        std::size_t close = v.find(')');
        if (v.substr(0, 4) == "url(" && close != std::string_view::npos && !Trim(v.substr(close + 1)).empty())
            return ParsePaint(v.substr(close + 1), paint);
        paint.Set = false;
        return true;
    }
    TColorValue c;
    if (v[0] == '#') {
        std::string_view h = v.substr(1);
        int d[6];
        if (h.size() != 3 && h.size() != 6) return false;
        for (std::size_t k = 0; k < h.size(); ++k)
            if ((d[k] = HexValue(h[k])) < 0) return false;
        if (h.size() == 3)
            c = TColorValue::RGB(d[0] * 17, d[1] * 17, d[2] * 17);
        else
            c = TColorValue::RGB(d[0] * 16 + d[1], d[2] * 16 + d[3], d[4] * 16 + d[5]);
    } else if (v.substr(0, 4) == "rgb(") {
        double ch[3];
        std::size_t i = 4;
        for (double& x : ch) {
            if (!ScanNumber(v, i, x)) return false;
            if (i < v.size() && v[i] == '%') {
                x = x * 255 / 100;
                ++i;
            }
            x = std::clamp(x, 0.0, 255.0);
        }
        c = TColorValue::RGB(ch[0], ch[1], ch[2]);
    } else if (!NamedColour(v, c)) {
        return false;
    }
    paint.Set = true;
    paint.Colour = c;
    return true;
}

bool ParseCmyk(const std::string* text, TColorValue& c) {
    if (!text) return false;
    double v[4];
    std::size_t i = 0;
    for (double& x : v)
        if (!ScanNumber(*text, i, x)) return false;
    c = TColorValue::CMYK(v[0], v[1], v[2], v[3]);
    return true;
}

// Property values of an element: its attributes, then its style attribute's declarations.
class TProperties {
public:
    explicit TProperties(const TXmlElement& e) : FElement(e) {
        if (const std::string* style = e.Attribute("style")) {
            std::string_view s = *style;
            while (!s.empty()) {
                std::size_t semi = s.find(';');
                std::string_view decl = s.substr(0, semi);
                s = semi == std::string_view::npos ? std::string_view() : s.substr(semi + 1);
                std::size_t colon = decl.find(':');
                if (colon == std::string_view::npos) continue;
                FStyle.emplace_back(std::string(Trim(decl.substr(0, colon))),
                                    std::string(Trim(decl.substr(colon + 1))));
            }
        }
    }
    const std::string* Get(std::string_view name) const {
        for (auto it = FStyle.rbegin(); it != FStyle.rend(); ++it)
            if (it->first == name) return &it->second;
        return FElement.Attribute(name);
    }

private:
    const TXmlElement& FElement;
    std::vector<std::pair<std::string, std::string>> FStyle;
};

TStyle Inherit(const TStyle& parent, const TProperties& p) {
    TStyle s = parent;
    s.Hidden = false;
    if (const std::string* v = p.Get("fill")) ParsePaint(*v, s.Fill);
    if (const std::string* v = p.Get("stroke")) ParsePaint(*v, s.Stroke);
    TColorValue cmyk;
    if (s.Fill.Set && ParseCmyk(p.Get("data-fill-cmyk"), cmyk)) s.Fill.Colour = cmyk;
    if (s.Stroke.Set && ParseCmyk(p.Get("data-stroke-cmyk"), cmyk)) s.Stroke.Colour = cmyk;
    double w = 0;
    if (ParseLength(p.Get("stroke-width"), w) && w >= 0) s.StrokeWidth = w;
    if (const std::string* v = p.Get("fill-rule")) s.Evenodd = Trim(*v) == "evenodd";
    if (const std::string* v = p.Get("display"); v && Trim(*v) == "none") s.Hidden = true;
    if (const std::string* v = p.Get("visibility"); v && (Trim(*v) == "hidden" || Trim(*v) == "collapse"))
        s.Hidden = true;
    return s;
}

// transform="matrix(...) translate(...) scale(...) rotate(...) skewX(...) skewY(...)"
TMatrix ParseTransform(std::string_view s) {
    TMatrix m;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (IsBlank(s[i]) || s[i] == ',')) ++i;
        std::size_t nameStart = i;
        while (i < s.size() && std::isalpha(static_cast<unsigned char>(s[i]))) ++i;
        std::string_view name = s.substr(nameStart, i - nameStart);
        while (i < s.size() && IsBlank(s[i])) ++i;
        if (name.empty() || i >= s.size() || s[i] != '(') break;
        ++i;
        double a[6];
        int count = 0;
        while (count < 6 && ScanNumber(s, i, a[count])) ++count;
        while (i < s.size() && s[i] != ')') ++i;
        if (i < s.size()) ++i;
        TMatrix t;
        if (name == "matrix" && count == 6)
            t = {a[0], a[1], a[2], a[3], a[4], a[5]};
        else if (name == "translate" && count >= 1)
            t = TMatrix::Translation(a[0], count > 1 ? a[1] : 0);
        else if (name == "scale" && count >= 1)
            t = TMatrix::Scaling(a[0], count > 1 ? a[1] : a[0]);
        else if (name == "rotate" && count >= 1) {
            // SVG turns clockwise on its y-down axes, which is the rotation matrix itself.
            double r = a[0] * std::numbers::pi / 180, c = std::cos(r), sn = std::sin(r);
            TMatrix rot{c, sn, -sn, c, 0, 0};
            if (count >= 3)
                t = TMatrix::Translation(a[1], a[2]).After(rot).After(TMatrix::Translation(-a[1], -a[2]));
            else
                t = rot;
        } else if (name == "skewX" && count >= 1)
            t = {1, 0, std::tan(a[0] * std::numbers::pi / 180), 1, 0, 0};
        else if (name == "skewY" && count >= 1)
            t = {1, std::tan(a[0] * std::numbers::pi / 180), 0, 1, 0, 0};
        else
            break;
        m = m.After(t);
    }
    return m;
}

struct TSubpath {
    std::vector<TPathPoint> Points;
    bool Closed = false;
};

// SVG path data into subpaths of cubic segments, in the element's own coordinates. Parsing stops
// at the first error, keeping what came before it.
class TPathData {
public:
    std::vector<TSubpath> Subpaths;

    explicit TPathData(std::string_view d) : D(d) { Parse(); }

private:
    std::string_view D;
    std::size_t I = 0;
    TPointD Current, Start, LastControl;
    char LastCommand = 0;

    bool Num(double& v) { return ScanNumber(D, I, v); }
    bool Flag(bool& f) {
        while (I < D.size() && (IsBlank(D[I]) || D[I] == ',')) ++I;
        if (I >= D.size() || (D[I] != '0' && D[I] != '1')) return false;
        f = D[I++] == '1';
        return true;
    }
    // The subpath a drawing command continues; after a close, a new one from the current point.
    TSubpath& Open() {
        if (Subpaths.empty() || Subpaths.back().Closed) {
            Subpaths.emplace_back();
            Subpaths.back().Points.push_back(TPathPoint::Corner(Current));
            Start = Current;
        }
        return Subpaths.back();
    }

    void CurveTo(TPointD c1, TPointD c2, TPointD to) {
        TSubpath& s = Open();
        s.Points.back().RightDirection = c1;
        TPathPoint p = TPathPoint::Corner(to);
        p.LeftDirection = c2;
        s.Points.push_back(p);
        Current = to;
        LastControl = c2;
    }
    void LineTo(TPointD to) {
        CurveTo(Current, to, to);
        LastControl = Current;
    }

    void Arc(double rx, double ry, double angle, bool large, bool sweep, TPointD to) {
        // Endpoint to centre form, then pieces of at most a quarter turn.
        TPointD from = Current;
        if (from == to) return;
        rx = std::fabs(rx), ry = std::fabs(ry);
        if (rx == 0 || ry == 0) {
            LineTo(to);
            return;
        }
        double phi = angle * std::numbers::pi / 180, cp = std::cos(phi), sp = std::sin(phi);
        double dx = (from.X - to.X) / 2, dy = (from.Y - to.Y) / 2;
        double x1 = cp * dx + sp * dy, y1 = -sp * dx + cp * dy;
        double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
        if (lambda > 1) rx *= std::sqrt(lambda), ry *= std::sqrt(lambda);
        double num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
        double den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
        double k = den == 0 ? 0 : std::sqrt(std::max(0.0, num / den));
        if (large == sweep) k = -k;
        double cxp = k * rx * y1 / ry, cyp = -k * ry * x1 / rx;
        double cx = cp * cxp - sp * cyp + (from.X + to.X) / 2, cy = sp * cxp + cp * cyp + (from.Y + to.Y) / 2;
        auto angleOf = [](double ux, double uy) { return std::atan2(uy, ux); };
        double t1 = angleOf((x1 - cxp) / rx, (y1 - cyp) / ry);
        double dt = angleOf((-x1 - cxp) / rx, (-y1 - cyp) / ry) - t1;
        if (sweep && dt < 0) dt += 2 * std::numbers::pi;
        if (!sweep && dt > 0) dt -= 2 * std::numbers::pi;
        if (!std::isfinite(dt) || !std::isfinite(cx) || !std::isfinite(cy)) {
            LineTo(to);
            return;
        }
        int pieces = std::max(1, static_cast<int>(std::ceil(std::fabs(dt) / (std::numbers::pi / 2) - 1e-9)));
        double step = dt / pieces, h = 4.0 / 3 * std::tan(step / 4);
        auto point = [&](double t) {
            double x = rx * std::cos(t), y = ry * std::sin(t);
            return TPointD{cp * x - sp * y + cx, sp * x + cp * y + cy};
        };
        auto deriv = [&](double t) {
            double x = -rx * std::sin(t), y = ry * std::cos(t);
            return TPointD{cp * x - sp * y, sp * x + cp * y};
        };
        double t = t1;
        for (int k2 = 0; k2 < pieces; ++k2) {
            double tn = t + step;
            TPointD p0 = point(t), p3 = k2 == pieces - 1 ? to : point(tn);
            CurveTo(p0 + deriv(t) * h, p3 - deriv(tn) * h, p3);
            t = tn;
        }
    }

    void Parse() {
        char command = 0;
        while (true) {
            while (I < D.size() && (IsBlank(D[I]) || D[I] == ',')) ++I;
            if (I >= D.size()) return;
            if (std::isalpha(static_cast<unsigned char>(D[I]))) {
                command = D[I++];
            } else if (!command || command == 'Z' || command == 'z') {
                return; // numbers without a command
            }
            if (!Step(command)) return;
            // A moveto's further pairs are linetos.
            if (command == 'M') command = 'L';
            if (command == 'm') command = 'l';
        }
    }

    bool Step(char command) {
        const bool rel = command >= 'a' && command <= 'z';
        const TPointD base = rel ? Current : TPointD{};
        double a[7];
        auto pt = [&](double x, double y) { return TPointD{base.X + x, base.Y + y}; };
        bool ok = true;
        switch (command) {
        case 'M':
        case 'm':
            if (!(ok = Num(a[0]) && Num(a[1]))) break;
            Current = pt(a[0], a[1]);
            Subpaths.emplace_back();
            Subpaths.back().Points.push_back(TPathPoint::Corner(Current));
            Start = Current;
            LastControl = Current;
            break;
        case 'L':
        case 'l':
            if ((ok = Num(a[0]) && Num(a[1]))) LineTo(pt(a[0], a[1]));
            break;
        case 'H':
        case 'h':
            if ((ok = Num(a[0]))) LineTo({rel ? Current.X + a[0] : a[0], Current.Y});
            break;
        case 'V':
        case 'v':
            if ((ok = Num(a[0]))) LineTo({Current.X, rel ? Current.Y + a[0] : a[0]});
            break;
        case 'C':
        case 'c':
            if ((ok = Num(a[0]) && Num(a[1]) && Num(a[2]) && Num(a[3]) && Num(a[4]) && Num(a[5])))
                CurveTo(pt(a[0], a[1]), pt(a[2], a[3]), pt(a[4], a[5]));
            break;
        case 'S':
        case 's':
            if ((ok = Num(a[0]) && Num(a[1]) && Num(a[2]) && Num(a[3]))) {
                bool smooth = std::strchr("CcSs", LastCommand) != nullptr && LastCommand;
                TPointD c1 = smooth ? Current * 2 - LastControl : Current;
                CurveTo(c1, pt(a[0], a[1]), pt(a[2], a[3]));
            }
            break;
        case 'Q':
        case 'q':
            if ((ok = Num(a[0]) && Num(a[1]) && Num(a[2]) && Num(a[3]))) Quad(pt(a[0], a[1]), pt(a[2], a[3]));
            break;
        case 'T':
        case 't':
            if ((ok = Num(a[0]) && Num(a[1]))) {
                bool smooth = std::strchr("QqTt", LastCommand) != nullptr && LastCommand;
                Quad(smooth ? Current * 2 - FQuadControl : Current, pt(a[0], a[1]));
            }
            break;
        case 'A':
        case 'a': {
            bool large = false, sweep = false;
            if ((ok = Num(a[0]) && Num(a[1]) && Num(a[2]) && Flag(large) && Flag(sweep) && Num(a[3]) &&
                      Num(a[4])))
                Arc(a[0], a[1], a[2], large, sweep, pt(a[3], a[4]));
            break;
        }
        case 'Z':
        case 'z':
            if (!Subpaths.empty() && !Subpaths.back().Points.empty() && !Subpaths.back().Closed) {
                TSubpath& s = Subpaths.back();
                s.Closed = true;
                if (s.Points.size() > 1 && s.Points.back().Anchor == s.Points.front().Anchor) {
                    s.Points.front().LeftDirection = s.Points.back().LeftDirection;
                    s.Points.pop_back();
                }
            }
            Current = Start;
            LastControl = Current;
            break;
        default:
            ok = false;
            break;
        }
        LastCommand = ok ? command : 0;
        return ok;
    }

    TPointD FQuadControl;
    void Quad(TPointD q, TPointD to) {
        TPointD from = Current;
        CurveTo(from + (q - from) * (2.0 / 3), to + (q - to) * (2.0 / 3), to);
        FQuadControl = q;
    }
};

// Smooth where the handles stand on one line through the anchor, opposite each other.
void InferPointTypes(std::vector<TPathPoint>& points) {
    for (TPathPoint& p : points) {
        TPointD l = p.Anchor - p.LeftDirection, r = p.RightDirection - p.Anchor;
        double ll = std::hypot(l.X, l.Y), lr = std::hypot(r.X, r.Y);
        bool smooth = ll > 1e-9 && lr > 1e-9 && std::fabs(l.X * r.Y - l.Y * r.X) <= 1e-6 * ll * lr &&
                      l.X * r.X + l.Y * r.Y > 0;
        p.PointType = smooth ? ptSmooth : ptCorner;
    }
}

std::vector<TPathPoint> EllipsePoints(double cx, double cy, double rx, double ry) {
    // Left, top, right, bottom as the page shows them (SVG's top is its smaller y).
    const double hx = rx * kCircleHandle, hy = ry * kCircleHandle;
    return {
        TPathPoint::Smooth({cx - rx, cy}, {cx - rx, cy + hy}, {cx - rx, cy - hy}),
        TPathPoint::Smooth({cx, cy - ry}, {cx - hx, cy - ry}, {cx + hx, cy - ry}),
        TPathPoint::Smooth({cx + rx, cy}, {cx + rx, cy - hy}, {cx + rx, cy + hy}),
        TPathPoint::Smooth({cx, cy + ry}, {cx + hx, cy + ry}, {cx - hx, cy + ry}),
    };
}

class TSvgReader {
public:
    std::shared_ptr<TDocument> Doc = std::make_shared<TDocument>(612, 792);

    void Run(const TXmlElement& svg) {
        // User units to points: the size in points over the view box, else 1 px = 0.75 pt.
        double vb[4] = {0, 0, 0, 0};
        bool hasViewBox = false;
        if (const std::string* v = svg.Attribute("viewBox")) {
            std::size_t i = 0;
            hasViewBox = ScanNumber(*v, i, vb[0]) && ScanNumber(*v, i, vb[1]) && ScanNumber(*v, i, vb[2]) &&
                         ScanNumber(*v, i, vb[3]) && vb[2] > 0 && vb[3] > 0;
        }
        double w = 0, h = 0;
        bool hasW = ParseLength(svg.Attribute("width"), w, hasViewBox ? vb[2] : 0) && w > 0;
        bool hasH = ParseLength(svg.Attribute("height"), h, hasViewBox ? vb[3] : 0) && h > 0;
        double sx = 0.75, sy = 0.75;
        if (hasViewBox) {
            if (hasW) sx = w * 0.75 / vb[2];
            if (hasH) sy = h * 0.75 / vb[3];
            if (hasW && !hasH) sy = sx;
            if (hasH && !hasW) sx = sy;
        }
        FRoot = TMatrix{sx, 0, 0, -sy, 0, 0};
        if (hasViewBox)
            FBoard = TRectD::Of(sx * vb[0], -sy * vb[1], sx * (vb[0] + vb[2]), -sy * (vb[1] + vb[3]));
        else if (hasW && hasH)
            FBoard = TRectD::Of(0, 0, w * 0.75, -h * 0.75);
        if (const std::string* cs = svg.Attribute("data-color-space"); cs && Trim(*cs) == "2")
            Doc->ColorSpace = 2;

        TStyle style = Inherit(TStyle(), TProperties(svg));
        TMatrix m = FRoot.After(Transform(svg));
        for (const auto& child : svg.Children) {
            if (child->Name == "g") {
                TProperties p(*child);
                TStyle s = Inherit(style, p);
                TLayer& layer =
                    Doc->AddLayer(Label(*child, u"Layer " + rtl::IntToStr(int64_t(Doc->Layers().size()))));
                layer.Visible = !s.Hidden;
                s.Hidden = false;
                FLayers = true;
                for (const auto& grandchild : child->Children)
                    Element(*grandchild, s, m.After(Transform(*child)), {&layer, nullptr});
                if (const std::string* locked = child->Attribute("data-locked"); locked && *locked == "1")
                    layer.Locked = true;
            } else {
                Element(*child, style, m, {Doc->Layers().front().get(), nullptr});
            }
        }
        if (FLayers) Doc->RemoveEmptyDefaultLayer();
        Doc->SetCurrentLayer(*Doc->Layers().back());
        if (FBoard.Empty) {
            for (auto& item : Doc->AllItems()) FBoard.Include(GeometricBounds(*item));
        }
        if (!FBoard.Empty && FBoard.Width() > 0 && FBoard.Height() > 0) {
            Doc->Artboards[0].Rect = FBoard;
            Doc->Views[0].Centre = FBoard.Centre();
        }
    }

private:
    TMatrix FRoot;
    TRectD FBoard;
    bool FLayers = false;

    static TMatrix Transform(const TXmlElement& e) {
        const std::string* t = e.Attribute("transform");
        return t ? ParseTransform(*t) : TMatrix();
    }

    static UnicodeString Label(const TXmlElement& e, const UnicodeString& otherwise = {}) {
        if (const std::string* v = e.Attribute("aria-label")) return DecodeUtf8OrAnsi(*v);
        if (const std::string* v = e.Attribute("id")) return DecodeUtf8OrAnsi(*v);
        return otherwise;
    }

    static double Attr(const TXmlElement& e, std::string_view name, double otherwise = 0) {
        double v = 0;
        return ParseLength(e.Attribute(name), v) ? v : otherwise;
    }

    void Place(const TContainerRef& target, std::shared_ptr<TPageItem> item) {
        if (target.Group)
            target.Group->AddMember(std::move(item));
        else
            target.Layer->AddItem(std::move(item));
    }

    static void Paint(TPageItem& path, const TStyle& s, const TMatrix& m) {
        path.Filled = s.Fill.Set;
        if (s.Fill.Set) path.FillColor = s.Fill.Colour;
        path.Stroked = s.Stroke.Set;
        if (s.Stroke.Set) path.StrokeColor = s.Stroke.Colour;
        double scale = std::sqrt(std::fabs(m.A * m.D - m.B * m.C));
        path.StrokeWidth = std::isfinite(scale) ? s.StrokeWidth * scale : s.StrokeWidth;
        path.Evenodd = s.Evenodd;
    }

    static bool Finite(const std::vector<TPathPoint>& points) {
        for (const TPathPoint& p : points)
            for (double v : {p.Anchor.X, p.Anchor.Y, p.LeftDirection.X, p.LeftDirection.Y, p.RightDirection.X,
                             p.RightDirection.Y})
                if (!std::isfinite(v)) return false;
        return true;
    }

    // Paths from subpaths: one path, or a compound path of them.
    void Shape(const TXmlElement& e, std::vector<TSubpath> subpaths, const TStyle& s, const TMatrix& m,
               const TContainerRef& target, bool inferTypes = true) {
        std::vector<std::shared_ptr<TPageItem>> paths;
        for (TSubpath& sp : subpaths) {
            if (sp.Points.empty()) continue;
            for (TPathPoint& p : sp.Points) {
                p.Anchor = m.Apply(p.Anchor);
                p.LeftDirection = m.Apply(p.LeftDirection);
                p.RightDirection = m.Apply(p.RightDirection);
            }
            if (!Finite(sp.Points)) continue;
            if (inferTypes) InferPointTypes(sp.Points);
            auto path = TPageItem::NewPath(std::move(sp.Points), sp.Closed);
            Paint(*path, s, m);
            if (const std::string* c = e.Attribute("data-clipping"); c && *c == "1") path->Clipping = true;
            paths.push_back(std::move(path));
        }
        if (paths.empty()) return;
        const std::string* compoundMark = e.Attribute("data-compound");
        std::shared_ptr<TPageItem> item;
        if (paths.size() == 1 && !(compoundMark && *compoundMark == "1")) {
            item = std::move(paths[0]);
        } else {
            item = std::make_shared<TPageItem>(TItemKind::CompoundPath);
            for (auto& p : paths) item->AddMember(std::move(p));
        }
        item->Name = Label(e);
        item->Hidden = s.Hidden;
        Place(target, std::move(item));
    }

    void Element(const TXmlElement& e, const TStyle& parent, const TMatrix& parentMatrix,
                 const TContainerRef& target) {
        const std::string& n = e.Name;
        static const char* const skipped[] = {"defs",           "symbol", "clipPath", "mask",
                                              "pattern",        "marker", "style",    "script",
                                              "metadata",       "title",  "desc",     "linearGradient",
                                              "radialGradient", "filter", "use",      "foreignObject"};
        for (const char* s : skipped)
            if (n == s) return;
        TProperties props(e);
        TStyle s = Inherit(parent, props);
        TMatrix m = parentMatrix.After(Transform(e));
        if (n == "g" || n == "a" || n == "switch" || n == "svg") {
            auto group = std::make_shared<TPageItem>(TItemKind::Group);
            group->Name = Label(e);
            group->Hidden = s.Hidden;
            TPageItem* raw = group.get();
            Place(target, std::move(group));
            TStyle inner = s;
            inner.Hidden = false;
            for (const auto& child : e.Children) Element(*child, inner, m, {target.Layer, raw});
            return;
        }
        if (n == "path") {
            const std::string* d = e.Attribute("d");
            if (d) Shape(e, TPathData(*d).Subpaths, s, m, target);
            return;
        }
        if (n == "rect") {
            if (const std::string* kind = e.Attribute("data-kind")) {
                BoxItem(e, *kind, s, m, target);
                return;
            }
            double x = Attr(e, "x"), y = Attr(e, "y"), w = Attr(e, "width"), h = Attr(e, "height");
            if (!(w > 0 && h > 0)) return;
            double rx = Attr(e, "rx", -1), ry = Attr(e, "ry", -1);
            if (rx < 0) rx = ry;
            if (ry < 0) ry = rx;
            rx = std::min(std::max(rx, 0.0), w / 2), ry = std::min(std::max(ry, 0.0), h / 2);
            TSubpath sp;
            sp.Closed = true;
            if (rx > 0 && ry > 0) {
                std::string d = "M" + NumberText(x + rx) + "," + NumberText(y) + "H" +
                                NumberText(x + w - rx) + "A" + NumberText(rx) + "," + NumberText(ry) +
                                " 0 0 1 " + NumberText(x + w) + "," + NumberText(y + ry) + "V" +
                                NumberText(y + h - ry) + "A" + NumberText(rx) + "," + NumberText(ry) +
                                " 0 0 1 " + NumberText(x + w - rx) + "," + NumberText(y + h) + "H" +
                                NumberText(x + rx) + "A" + NumberText(rx) + "," + NumberText(ry) + " 0 0 1 " +
                                NumberText(x) + "," + NumberText(y + h - ry) + "V" + NumberText(y + ry) +
                                "A" + NumberText(rx) + "," + NumberText(ry) + " 0 0 1 " + NumberText(x + rx) +
                                "," + NumberText(y) + "Z";
                Shape(e, TPathData(d).Subpaths, s, m, target);
                return;
            }
            sp.Points = {TPathPoint::Corner({x, y}), TPathPoint::Corner({x + w, y}),
                         TPathPoint::Corner({x + w, y + h}), TPathPoint::Corner({x, y + h})};
            Shape(e, {std::move(sp)}, s, m, target);
            return;
        }
        if (n == "circle" || n == "ellipse") {
            double cx = Attr(e, "cx"), cy = Attr(e, "cy");
            double rx = n == "circle" ? Attr(e, "r") : Attr(e, "rx"), ry = n == "circle" ? rx : Attr(e, "ry");
            if (!(rx > 0 && ry > 0)) return;
            TSubpath sp;
            sp.Closed = true;
            sp.Points = EllipsePoints(cx, cy, rx, ry);
            Shape(e, {std::move(sp)}, s, m, target, false);
            return;
        }
        if (n == "line") {
            TSubpath sp;
            sp.Points = {TPathPoint::Corner({Attr(e, "x1"), Attr(e, "y1")}),
                         TPathPoint::Corner({Attr(e, "x2"), Attr(e, "y2")})};
            Shape(e, {std::move(sp)}, s, m, target);
            return;
        }
        if (n == "polyline" || n == "polygon") {
            const std::string* pts = e.Attribute("points");
            if (!pts) return;
            TSubpath sp;
            sp.Closed = n == "polygon";
            std::size_t i = 0;
            double x, y;
            while (ScanNumber(*pts, i, x) && ScanNumber(*pts, i, y))
                sp.Points.push_back(TPathPoint::Corner({x, y}));
            Shape(e, {std::move(sp)}, s, m, target);
            return;
        }
        if (n == "image") {
            const std::string* kind = e.Attribute("data-kind");
            BoxItem(e, kind ? *kind : std::string("8"), s, m, target);
            return;
        }
        if (n == "text") {
            double size = 16;
            ParseLength(props.Get("font-size"), size);
            std::string text = e.Text;
            for (const auto& c : e.Children) text += c->Text; // tspans
            UnicodeString contents = DecodeUtf8OrAnsi(std::string(Trim(text)));
            double x = Attr(e, "x"), y = Attr(e, "y");
            TRectD box;
            box.Include(m.Apply({x, y - size}));
            box.Include(m.Apply({x + size * 0.5 * static_cast<double>(contents.size()), y}));
            auto item = TPageItem::NewBox(TItemKind::TextFrame, box);
            item->Contents = contents;
            item->Name = Label(e);
            item->Hidden = s.Hidden;
            if (std::isfinite(box.Left) && std::isfinite(box.Top) && std::isfinite(box.Right) &&
                std::isfinite(box.Bottom))
                Place(target, std::move(item));
            return;
        }
    }

    void BoxItem(const TXmlElement& e, const std::string& kindText, const TStyle& s, const TMatrix& m,
                 const TContainerRef& target) {
        double code = 0;
        TItemKind kind;
        if (!ParseNumber(Trim(kindText), code) || !BoxKindFromNumber(code, kind)) return;
        double x = Attr(e, "x"), y = Attr(e, "y"), w = Attr(e, "width"), h = Attr(e, "height");
        TRectD box;
        for (TPointD p : {TPointD{x, y}, TPointD{x + w, y}, TPointD{x + w, y + h}, TPointD{x, y + h}})
            box.Include(m.Apply(p));
        if (!std::isfinite(box.Left) || !std::isfinite(box.Top) || !std::isfinite(box.Right) ||
            !std::isfinite(box.Bottom))
            return;
        auto item = TPageItem::NewBox(kind, box);
        if (const std::string* href = e.Attribute("href")) SetPictureSource(*item, *href);
        if (const std::string* file = e.Attribute("data-file")) item->File = DecodeUtf8OrAnsi(*file);
        if (const std::string* c = e.Attribute("data-contents")) item->Contents = DecodeUtf8OrAnsi(*c);
        item->Name = Label(e);
        item->Hidden = s.Hidden;
        Place(target, std::move(item));
    }
};

} // namespace

bool IsSvgData(std::string_view bytes) {
    std::string_view head = bytes.substr(0, 4096);
    std::size_t i = head.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
    while (i < head.size() && IsBlank(head[i])) ++i;
    if (i >= head.size() || head[i] != '<') return false;
    return head.find("<svg") != std::string_view::npos || head.find(":svg") != std::string_view::npos;
}

std::shared_ptr<TDocument> ReadSvg(std::string_view bytes) {
    std::unique_ptr<TXmlElement> root = ParseXml(bytes);
    if (!root || root->Name != "svg") throw EFileFormatError("Not an SVG document");
    TSvgReader reader;
    reader.Run(*root);
    return reader.Doc;
}

} // namespace illustrator
