// The syntax of SVG's attribute values: numbers, lengths, transforms, path data and colours.
#include "illustrator/FileText.h"
#include "illustrator/SvgReaderParts.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <numbers>

namespace illustrator::svg {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

std::string LowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return out;
}

bool IsSvg(const TXmlElement& e) {
    return e.Namespace.empty() || e.Namespace == kSvgNamespace;
}

void SkipSeparator(std::string_view s, std::size_t& i) {
    while (i < s.size() && IsBlank(s[i])) ++i;
    if (i < s.size() && s[i] == ',') ++i;
    while (i < s.size() && IsBlank(s[i])) ++i;
}

bool ScanNumber(std::string_view s, std::size_t& i, double& value) {
    std::size_t start = i;
    SkipSeparator(s, start);
    std::size_t j = start;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    bool digits = false;
    while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j, digits = true;
    if (j < s.size() && s[j] == '.') {
        // "1.5.5" is 1.5 then .5: a second dot starts the next number.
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

double Fraction(const std::string* text, double otherwise) {
    if (!text) return otherwise;
    std::string_view s = Trim(*text);
    std::size_t i = 0;
    double v = 0;
    if (!ScanNumber(s, i, v)) return otherwise;
    if (i < s.size() && s[i] == '%') v /= 100;
    return v;
}

bool ParseLength(const std::string* text, double& value, double reference, double fontSize) {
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
    else if (unit == "q" || unit == "Q")
        k = 96 / 25.4 / 4;
    else if (unit == "em")
        k = fontSize;
    else if (unit == "ex")
        k = fontSize / 2;
    else if (unit == "%")
        k = reference / 100;
    else
        return false;
    value = v * k;
    return std::isfinite(value);
}

TMatrix ParseTransform(std::string_view s) {
    TMatrix m;
    std::size_t i = 0;
    while (i < s.size()) {
        SkipSeparator(s, i);
        std::size_t nameStart = i;
        while (i < s.size() && std::isalpha(static_cast<unsigned char>(s[i]))) ++i;
        std::string_view name = s.substr(nameStart, i - nameStart);
        while (i < s.size() && IsBlank(s[i])) ++i;
        if (name.empty() || i >= s.size() || s[i] != '(') break;
        ++i;
        double a[6];
        int count = 0;
        while (count < 6 && ScanNumber(s, i, a[count])) ++count;
        while (i < s.size() && IsBlank(s[i])) ++i;
        if (i >= s.size() || s[i] != ')') break;
        ++i;
        TMatrix t;
        if (name == "matrix" && count == 6)
            t = {a[0], a[1], a[2], a[3], a[4], a[5]};
        else if (name == "translate" && (count == 1 || count == 2))
            t = TMatrix::Translation(a[0], count > 1 ? a[1] : 0);
        else if (name == "scale" && (count == 1 || count == 2))
            t = TMatrix::Scaling(a[0], count > 1 ? a[1] : a[0]);
        else if (name == "rotate" && (count == 1 || count == 3)) {
            // SVG turns clockwise on its y-down axes, which is the rotation matrix itself.
            double r = a[0] * std::numbers::pi / 180, c = std::cos(r), sn = std::sin(r);
            TMatrix rot{c, sn, -sn, c, 0, 0};
            if (count == 3)
                t = TMatrix::Translation(a[1], a[2]).After(rot).After(TMatrix::Translation(-a[1], -a[2]));
            else
                t = rot;
        } else if (name == "skewX" && count == 1)
            t = {1, 0, std::tan(a[0] * std::numbers::pi / 180), 1, 0, 0};
        else if (name == "skewY" && count == 1)
            t = {1, std::tan(a[0] * std::numbers::pi / 180), 0, 1, 0, 0};
        else
            break;
        m = m.After(t);
    }
    return m;
}

double LinearScale(const TMatrix& m) {
    return std::sqrt(std::fabs(m.A * m.D - m.B * m.C));
}

double Opacity(const std::string* text, double otherwise) {
    return std::clamp(Fraction(text, otherwise), 0.0, 1.0);
}

bool Invert(const TMatrix& m, TMatrix& inverse) {
    const double det = m.A * m.D - m.B * m.C;
    if (!std::isfinite(det) || std::fabs(det) < 1e-300) return false;
    inverse = {m.D / det,
               -m.B / det,
               -m.C / det,
               m.A / det,
               (m.C * m.F - m.D * m.E) / det,
               (m.B * m.E - m.A * m.F) / det};
    return std::isfinite(inverse.E) && std::isfinite(inverse.F);
}

namespace {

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
        SkipSeparator(D, I);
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

} // namespace

std::vector<TSubpath> ParsePathData(std::string_view d) {
    return TPathData(d).Subpaths;
}

namespace {

struct TNamedColour {
    const char* Name;
    uint32_t Rgb;
};

// The colour keywords of CSS, sorted for the search.
constexpr TNamedColour kNamedColours[] = {
    {"aliceblue", 0xf0f8ff},
    {"antiquewhite", 0xfaebd7},
    {"aqua", 0x00ffff},
    {"aquamarine", 0x7fffd4},
    {"azure", 0xf0ffff},
    {"beige", 0xf5f5dc},
    {"bisque", 0xffe4c4},
    {"black", 0x000000},
    {"blanchedalmond", 0xffebcd},
    {"blue", 0x0000ff},
    {"blueviolet", 0x8a2be2},
    {"brown", 0xa52a2a},
    {"burlywood", 0xdeb887},
    {"cadetblue", 0x5f9ea0},
    {"chartreuse", 0x7fff00},
    {"chocolate", 0xd2691e},
    {"coral", 0xff7f50},
    {"cornflowerblue", 0x6495ed},
    {"cornsilk", 0xfff8dc},
    {"crimson", 0xdc143c},
    {"cyan", 0x00ffff},
    {"darkblue", 0x00008b},
    {"darkcyan", 0x008b8b},
    {"darkgoldenrod", 0xb8860b},
    {"darkgray", 0xa9a9a9},
    {"darkgreen", 0x006400},
    {"darkgrey", 0xa9a9a9},
    {"darkkhaki", 0xbdb76b},
    {"darkmagenta", 0x8b008b},
    {"darkolivegreen", 0x556b2f},
    {"darkorange", 0xff8c00},
    {"darkorchid", 0x9932cc},
    {"darkred", 0x8b0000},
    {"darksalmon", 0xe9967a},
    {"darkseagreen", 0x8fbc8f},
    {"darkslateblue", 0x483d8b},
    {"darkslategray", 0x2f4f4f},
    {"darkslategrey", 0x2f4f4f},
    {"darkturquoise", 0x00ced1},
    {"darkviolet", 0x9400d3},
    {"deeppink", 0xff1493},
    {"deepskyblue", 0x00bfff},
    {"dimgray", 0x696969},
    {"dimgrey", 0x696969},
    {"dodgerblue", 0x1e90ff},
    {"firebrick", 0xb22222},
    {"floralwhite", 0xfffaf0},
    {"forestgreen", 0x228b22},
    {"fuchsia", 0xff00ff},
    {"gainsboro", 0xdcdcdc},
    {"ghostwhite", 0xf8f8ff},
    {"gold", 0xffd700},
    {"goldenrod", 0xdaa520},
    {"gray", 0x808080},
    {"green", 0x008000},
    {"greenyellow", 0xadff2f},
    {"grey", 0x808080},
    {"honeydew", 0xf0fff0},
    {"hotpink", 0xff69b4},
    {"indianred", 0xcd5c5c},
    {"indigo", 0x4b0082},
    {"ivory", 0xfffff0},
    {"khaki", 0xf0e68c},
    {"lavender", 0xe6e6fa},
    {"lavenderblush", 0xfff0f5},
    {"lawngreen", 0x7cfc00},
    {"lemonchiffon", 0xfffacd},
    {"lightblue", 0xadd8e6},
    {"lightcoral", 0xf08080},
    {"lightcyan", 0xe0ffff},
    {"lightgoldenrodyellow", 0xfafad2},
    {"lightgray", 0xd3d3d3},
    {"lightgreen", 0x90ee90},
    {"lightgrey", 0xd3d3d3},
    {"lightpink", 0xffb6c1},
    {"lightsalmon", 0xffa07a},
    {"lightseagreen", 0x20b2aa},
    {"lightskyblue", 0x87cefa},
    {"lightslategray", 0x778899},
    {"lightslategrey", 0x778899},
    {"lightsteelblue", 0xb0c4de},
    {"lightyellow", 0xffffe0},
    {"lime", 0x00ff00},
    {"limegreen", 0x32cd32},
    {"linen", 0xfaf0e6},
    {"magenta", 0xff00ff},
    {"maroon", 0x800000},
    {"mediumaquamarine", 0x66cdaa},
    {"mediumblue", 0x0000cd},
    {"mediumorchid", 0xba55d3},
    {"mediumpurple", 0x9370db},
    {"mediumseagreen", 0x3cb371},
    {"mediumslateblue", 0x7b68ee},
    {"mediumspringgreen", 0x00fa9a},
    {"mediumturquoise", 0x48d1cc},
    {"mediumvioletred", 0xc71585},
    {"midnightblue", 0x191970},
    {"mintcream", 0xf5fffa},
    {"mistyrose", 0xffe4e1},
    {"moccasin", 0xffe4b5},
    {"navajowhite", 0xffdead},
    {"navy", 0x000080},
    {"oldlace", 0xfdf5e6},
    {"olive", 0x808000},
    {"olivedrab", 0x6b8e23},
    {"orange", 0xffa500},
    {"orangered", 0xff4500},
    {"orchid", 0xda70d6},
    {"palegoldenrod", 0xeee8aa},
    {"palegreen", 0x98fb98},
    {"paleturquoise", 0xafeeee},
    {"palevioletred", 0xdb7093},
    {"papayawhip", 0xffefd5},
    {"peachpuff", 0xffdab9},
    {"peru", 0xcd853f},
    {"pink", 0xffc0cb},
    {"plum", 0xdda0dd},
    {"powderblue", 0xb0e0e6},
    {"purple", 0x800080},
    {"rebeccapurple", 0x663399},
    {"red", 0xff0000},
    {"rosybrown", 0xbc8f8f},
    {"royalblue", 0x4169e1},
    {"saddlebrown", 0x8b4513},
    {"salmon", 0xfa8072},
    {"sandybrown", 0xf4a460},
    {"seagreen", 0x2e8b57},
    {"seashell", 0xfff5ee},
    {"sienna", 0xa0522d},
    {"silver", 0xc0c0c0},
    {"skyblue", 0x87ceeb},
    {"slateblue", 0x6a5acd},
    {"slategray", 0x708090},
    {"slategrey", 0x708090},
    {"snow", 0xfffafa},
    {"springgreen", 0x00ff7f},
    {"steelblue", 0x4682b4},
    {"tan", 0xd2b48c},
    {"teal", 0x008080},
    {"thistle", 0xd8bfd8},
    {"tomato", 0xff6347},
    {"turquoise", 0x40e0d0},
    {"violet", 0xee82ee},
    {"wheat", 0xf5deb3},
    {"white", 0xffffff},
    {"whitesmoke", 0xf5f5f5},
    {"yellow", 0xffff00},
    {"yellowgreen", 0x9acd32},
};

// The arguments of rgb(), hsl() and their alpha forms: numbers, each maybe a percentage, separated
// by commas or blanks, the alpha maybe after a slash.
bool ColourArguments(std::string_view s, double (&v)[4], bool (&percent)[4], int& count) {
    std::size_t i = 0;
    count = 0;
    while (count < 4) {
        while (i < s.size() && (IsBlank(s[i]) || s[i] == ',' || s[i] == '/')) ++i;
        if (i >= s.size()) break;
        if (!ScanNumber(s, i, v[count])) return false;
        percent[count] = i < s.size() && s[i] == '%';
        if (percent[count]) ++i;
        if (count == 0 && s.substr(i, 3) == "deg") i += 3;
        ++count;
    }
    while (i < s.size() && IsBlank(s[i])) ++i;
    return i == s.size() && count >= 3;
}

double HueToRgb(double p, double q, double t) {
    if (t < 0) t += 1;
    if (t > 1) t -= 1;
    if (t < 1.0 / 6) return p + (q - p) * 6 * t;
    if (t < 0.5) return q;
    if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
    return p;
}

} // namespace

bool ParseColour(std::string_view text, TColour& colour) {
    std::string_view v = Trim(text);
    if (v.empty()) return false;
    if (v[0] == '#') {
        std::string_view h = v.substr(1);
        if (h.size() != 3 && h.size() != 4 && h.size() != 6 && h.size() != 8) return false;
        int d[8];
        for (std::size_t k = 0; k < h.size(); ++k)
            if ((d[k] = HexDigit(h[k])) < 0) return false;
        if (h.size() <= 4) {
            colour = {d[0] * 17.0, d[1] * 17.0, d[2] * 17.0, h.size() == 4 ? d[3] * 17 / 255.0 : 1.0};
        } else {
            colour = {d[0] * 16.0 + d[1], d[2] * 16.0 + d[3], d[4] * 16.0 + d[5],
                      h.size() == 8 ? (d[6] * 16 + d[7]) / 255.0 : 1.0};
        }
        return true;
    }
    const std::string lower = LowerAscii(v);
    std::size_t open = lower.find('(');
    if (open != std::string::npos) {
        if (lower.back() != ')') return false;
        const std::string name(Trim(std::string_view(lower).substr(0, open)));
        double a[4] = {0, 0, 0, 1};
        bool pc[4] = {false, false, false, false};
        int count = 0;
        if (!ColourArguments(std::string_view(lower).substr(open + 1, lower.size() - open - 2), a, pc, count))
            return false;
        double alpha = count == 4 ? std::clamp(pc[3] ? a[3] / 100 : a[3], 0.0, 1.0) : 1.0;
        if (name == "rgb" || name == "rgba") {
            double ch[3];
            for (int k = 0; k < 3; ++k) ch[k] = std::clamp(pc[k] ? a[k] * 255 / 100 : a[k], 0.0, 255.0);
            colour = {ch[0], ch[1], ch[2], alpha};
            return true;
        }
        if (name == "hsl" || name == "hsla") {
            double h = std::fmod(a[0], 360) / 360;
            if (h < 0) h += 1;
            double s = std::clamp(a[1] / 100, 0.0, 1.0), l = std::clamp(a[2] / 100, 0.0, 1.0);
            double q = l < 0.5 ? l * (1 + s) : l + s - l * s, p = 2 * l - q;
            colour = {HueToRgb(p, q, h + 1.0 / 3) * 255, HueToRgb(p, q, h) * 255,
                      HueToRgb(p, q, h - 1.0 / 3) * 255, alpha};
            return true;
        }
        return false;
    }
    if (lower == "transparent") {
        colour = {0, 0, 0, 0};
        return true;
    }
    auto it =
        std::lower_bound(std::begin(kNamedColours), std::end(kNamedColours), lower,
                         [](const TNamedColour& c, const std::string& n) { return n.compare(c.Name) > 0; });
    if (it == std::end(kNamedColours) || lower != it->Name) return false;
    colour = {double(it->Rgb >> 16), double((it->Rgb >> 8) & 255), double(it->Rgb & 255), 1};
    return true;
}

std::string UrlReference(std::string_view text) {
    std::string_view v = Trim(text);
    if (v.substr(0, 4) != "url(") return {};
    std::size_t close = v.find(')');
    if (close == std::string_view::npos) return {};
    std::string_view inside = Trim(v.substr(4, close - 4));
    if (inside.size() >= 2 && (inside.front() == '"' || inside.front() == '\'') &&
        inside.back() == inside.front())
        inside = Trim(inside.substr(1, inside.size() - 2));
    std::size_t hash = inside.find('#');
    // Only references into this document: "#id", or a file name before it that we cannot open.
    if (hash != 0) return {};
    return std::string(inside.substr(1));
}

bool ParsePaint(std::string_view text, TPaintValue& paint) {
    std::string_view v = Trim(text);
    if (v.empty() || v == "inherit") return false;
    if (v == "none") {
        paint = TPaintValue();
        return true;
    }
    if (LowerAscii(v) == "currentcolor") {
        paint = TPaintValue();
        paint.Kind = TPaintValue::CurrentColour;
        return true;
    }
    if (v.substr(0, 4) == "url(") {
        std::size_t close = v.find(')');
        if (close == std::string_view::npos) return false;
        TPaintValue p;
        p.Kind = TPaintValue::Url;
        p.Ref = UrlReference(v);
        std::string_view rest = Trim(v.substr(close + 1));
        if (!rest.empty()) {
            auto fallback = std::make_shared<TPaintValue>();
            if (ParsePaint(rest, *fallback) && fallback->Kind != TPaintValue::Url) p.Fallback = fallback;
        }
        paint = std::move(p);
        return true;
    }
    TColour c;
    if (!ParseColour(v, c)) return false;
    paint = TPaintValue();
    paint.Kind = TPaintValue::Colour;
    paint.Value = c;
    return true;
}

} // namespace illustrator::svg
