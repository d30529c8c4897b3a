// The reader of Illustrator 8 files: the painted paths of the file's PostScript-like text, grouped
// into items by the file's groups and compound paths, in 1/10000 mm through the reader's own factor.
// Lines are read from their end, so a line's operators are handled from the last to the first.
#include "bridge/CollectorForm.h"

#include "rtl/Classes.h"
#include "rtl/SysUtils.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

namespace {

// The reader's own points-to-units factor, a little short of the exact one.
constexpr double AIFileFactor = 0.352777777777;
constexpr int32_t AIFileBufferSize = 32768;
constexpr std::size_t AIFileBlockSize = 4096;

bool StartsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

// A whole token as a decimal number, "." the decimal point, an optional sign; nothing else.
bool TokenToNumber(std::string_view token, double& value) {
    if (token.empty()) return false;
    std::string_view digits = token;
    bool negative = false;
    if (digits[0] == '+' || digits[0] == '-') {
        negative = digits[0] == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty() || !(std::isdigit(static_cast<unsigned char>(digits[0])) || digits[0] == '.'))
        return false;
    double v = 0;
    auto [end, ec] =
        std::from_chars(digits.data(), digits.data() + digits.size(), v, std::chars_format::general);
    if (ec != std::errc() || end != digits.data() + digits.size() || !std::isfinite(v)) return false;
    value = negative ? -v : v;
    return true;
}

class TAIFileParser {
public:
    TAIFileParser() { AIFilePoints.assign(AIFileBufferSize, TPoint()); }
    ~TAIFileParser() { std::vector<TPoint>().swap(AIFilePoints); }

    void ProcessLine(const std::string& line);

private:
    // --- tokens, from the end of the line ---
    // The reversed line with one trailing blank; tokens run from FPos up to the next blank.
    bool NextToken(std::string& token);
    void PutBack() { FPos = FLastTokenStart; }
    // Reads n operands into FOperands in file order. False when a token is no number (it is put
    // back, so it is handled as the next operator) or the line ran out.
    bool ReadOperands(int32_t n);
    void UseUpNumbers();
    void SkipColourName();

    void LayerHandler(const std::string& op);
    void ColourHandler(const std::string& op);
    void PathHandler(const std::string& op);

    // --- points ---
    int32_t Units(double v) const { return rtl::Trunc32(v * 10000 * AIFileFactor); }
    void Append(int32_t x, int32_t y);
    void AppendOperand(int32_t at) { Append(Units(FOperands[at]), Units(FOperands[at + 1])); }
    void AppendCurrent() {
        const TPoint p = AIFilePoints[static_cast<std::size_t>(FPointCount)];
        Append(p.X, p.Y);
    }
    void EndPath(bool add);
    void AddPath();

    bool FHeaderSeen = false, FInPath = false, FInSetup = false, FInProlog = false;
    bool FLayerVisible = true;
    bool FCompoundOpen = false, FGroupOpen = false;
    int32_t FGroupDepth = 0;
    bool FJoin = false, FNewItem = false;
    int32_t FPointCount = 0; // index of the last point; entries are used from 1

    std::string FReversed;
    std::size_t FPos = 0, FLastTokenStart = 0;
    bool FLineDone = false;
    double FOperands[10] = {};
};

bool TAIFileParser::NextToken(std::string& token) {
    if (FLineDone || FPos >= FReversed.size() || FReversed[FPos] == ' ') {
        FLineDone = true;
        return false;
    }
    const std::size_t blank = FReversed.find(' ', FPos);
    FLastTokenStart = FPos;
    token.assign(FReversed.rbegin() + static_cast<std::ptrdiff_t>(FReversed.size() - blank),
                 FReversed.rbegin() + static_cast<std::ptrdiff_t>(FReversed.size() - FPos));
    FPos = blank + 1;
    return true;
}

bool TAIFileParser::ReadOperands(int32_t n) {
    std::string token;
    for (int32_t k = n - 1; k >= 0; --k) {
        if (!NextToken(token)) return false;
        if (!TokenToNumber(token, FOperands[k])) {
            PutBack();
            return false;
        }
    }
    return true;
}

void TAIFileParser::UseUpNumbers() {
    std::string token;
    double v = 0;
    while (NextToken(token))
        if (!TokenToNumber(token, v)) {
            PutBack();
            return;
        }
}

// A custom colour's name, "(...)" or "[...]", stands before the operator's numbers; reversed it
// starts with the closing bracket. Its words must not be read as operators.
void TAIFileParser::SkipColourName() {
    if (FLineDone || FPos >= FReversed.size()) return;
    const char close = FReversed[FPos];
    if (close != ')' && close != ']') return;
    const std::size_t open = FReversed.find(close == ')' ? '(' : '[', FPos + 1);
    if (open == std::string::npos) {
        FLineDone = true;
        return;
    }
    FPos = open + 1;
    if (FPos < FReversed.size() && FReversed[FPos] == ' ') ++FPos;
}

void TAIFileParser::LayerHandler(const std::string& op) {
    if (op != "Lb") return;
    if (ReadOperands(10)) FLayerVisible = FOperands[0] == 1;
}

void TAIFileParser::ColourHandler(const std::string& op) {
    if (FInPath) return;
    static const std::string_view plain[] = {"D", "g", "k",  "cmyk", "Xa", "p", "Bg",
                                             "G", "K", "XA", "P",    "w",  "@w"};
    static const std::string_view named[] = {"x", "Xx", "X", "XX"};
    if (std::find(std::begin(named), std::end(named), op) != std::end(named)) {
        UseUpNumbers();
        SkipColourName();
    } else if (std::find(std::begin(plain), std::end(plain), op) != std::end(plain)) {
        UseUpNumbers();
    }
}

void TAIFileParser::Append(int32_t x, int32_t y) {
    ++FPointCount;
    // A control polygon longer than the buffer grows it: the path is read whole, and the buffer
    // never holds more points than the file has operands.
    if (static_cast<std::size_t>(FPointCount) >= AIFilePoints.size())
        AIFilePoints.resize(AIFilePoints.size() * 2);
    TPoint& p = AIFilePoints[static_cast<std::size_t>(FPointCount)];
    p.X = x;
    p.Y = y;
}

void TAIFileParser::EndPath(bool add) {
    FInPath = false;
    if (add) AddPath();
}

void TAIFileParser::AddPath() {
    FJoin = (FGroupOpen || FCompoundOpen) && !FNewItem;
    if (!FLayerVisible || FPointCount < 2) return;
    // The item is started by the first path actually added after a group or compound path opens,
    // so a path that is not added does not send the next one into the item before.
    FNewItem = false;
    if (!FJoin || ShapeData.Shape.empty()) {
        ShapeData.Shape.emplace_back();
        ShapeData.count = static_cast<int32_t>(ShapeData.Shape.size());
    }
    TOneShapeData& item = ShapeData.Shape.back();
    TSbpData& sbp = item.Sbp.emplace_back();
    item.SbpCount = static_cast<int32_t>(item.Sbp.size());

    const int32_t n = (FPointCount - 1) / 3 + 1;
    const auto at = [](int32_t i) -> const TPoint& { return AIFilePoints[static_cast<std::size_t>(i)]; };
    sbp.Closed = at(1).X == at(FPointCount).X && at(1).Y == at(FPointCount).Y;
    sbp.BezierCount = n;
    sbp.Bezier.resize(static_cast<std::size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        const TPoint& anchor = at(3 * i + 1);
        const TPoint& left = i == 0 ? anchor : at(3 * i);
        const TPoint& right = i == n - 1 ? anchor : at(3 * i + 2);
        TBezierNodeData& b = sbp.Bezier[static_cast<std::size_t>(i)];
        b.x = anchor.X / 10000.0, b.y = anchor.Y / 10000.0;
        b.plx = left.X / 10000.0, b.ply = left.Y / 10000.0;
        b.prx = right.X / 10000.0, b.pry = right.Y / 10000.0;
    }
}

void TAIFileParser::PathHandler(const std::string& op) {
    try {
        if (op == "*u") {
            FCompoundOpen = true;
            if (FGroupDepth == 0) FNewItem = true;
        } else if (op == "*U") {
            FCompoundOpen = false;
        } else if (op == "u") {
            FGroupOpen = true;
            if (FGroupDepth == 0) FNewItem = true;
            ++FGroupDepth;
        } else if (op == "U") {
            if (--FGroupDepth == 0) FGroupOpen = false;
        }

        if (FInPath) {
            if (op == "l" || op == "L" || op == "ln") {
                if (!ReadOperands(2)) return;
                const int32_t x = Units(FOperands[0]), y = Units(FOperands[1]);
                AppendCurrent();
                Append(x, y);
                Append(x, y);
            } else if (op == "c" || op == "C" || op == "cv") {
                if (!ReadOperands(6)) return;
                const int32_t x1 = Units(FOperands[0]), y1 = Units(FOperands[1]), x2 = Units(FOperands[2]),
                              y2 = Units(FOperands[3]), x3 = Units(FOperands[4]), y3 = Units(FOperands[5]);
                Append(x1, y1);
                Append(x2, y2);
                Append(x3, y3);
            } else if (op == "v" || op == "V") {
                if (!ReadOperands(4)) return;
                const int32_t x2 = Units(FOperands[0]), y2 = Units(FOperands[1]), x3 = Units(FOperands[2]),
                              y3 = Units(FOperands[3]);
                AppendCurrent();
                Append(x2, y2);
                Append(x3, y3);
            } else if (op == "y" || op == "Y") {
                if (!ReadOperands(4)) return;
                const int32_t x1 = Units(FOperands[0]), y1 = Units(FOperands[1]), x3 = Units(FOperands[2]),
                              y3 = Units(FOperands[3]);
                Append(x1, y1);
                Append(x3, y3);
                Append(x3, y3);
            } else if (op == "*" || op == "&" || op == "@" || op == "clp") {
                EndPath(false);
            } else if (op != "@c") {
                // the painting operators and anything else end the path and add it
                EndPath(true);
            }
        }
        if (!FInPath && (op == "m" || op == "mo")) {
            if (!ReadOperands(2)) return;
            const int32_t x = Units(FOperands[0]), y = Units(FOperands[1]);
            FInPath = true;
            FPointCount = 0;
            Append(x, y);
        }
    } catch (...) {
    }
}

void TAIFileParser::ProcessLine(const std::string& line) {
    if (line.empty()) return;
    if (!FHeaderSeen) {
        if (StartsWith(line, "\xC5\xD0\xD3\xC6") || StartsWith(line, "%!PS-Adobe-")) FHeaderSeen = true;
        return;
    }
    if (line[0] == '%') {
        if (line == "%%BeginSetup")
            FInSetup = true;
        else if (line == "%%EndSetup")
            FInSetup = false;
        else if (line == "%%BeginProlog")
            FInProlog = true;
        else if (line == "%%EndProlog")
            FInProlog = false;
        return;
    }
    if (FInSetup || FInProlog) return;

    FReversed.assign(line.rbegin(), line.rend());
    std::replace(FReversed.begin(), FReversed.end(), ',', '.');
    const std::size_t first = FReversed.find_first_not_of(' ');
    if (first == std::string::npos) return;
    FReversed.erase(0, first);
    FReversed.erase(FReversed.find_last_not_of(' ') + 1);
    FReversed += ' ';
    FPos = 0;
    FLineDone = false;

    std::string token;
    double number = 0;
    while (NextToken(token)) {
        if (TokenToNumber(token, number)) continue;
        LayerHandler(token);
        ColourHandler(token);
        PathHandler(token);
    }
}

} // namespace

void ParseAIFile(const rtl::UnicodeString& path, const std::function<void(int32_t)>& progress) {
    rtl::TFileStream file(path, rtl::fmOpenRead | rtl::fmShareDenyWrite);
    const int64_t size = file.Size();
    TAIFileParser parser;
    std::string line;
    char block[AIFileBlockSize];
    int64_t read = 0;
    for (;;) {
        const std::size_t got = file.Read(block, sizeof block);
        if (got == 0) break;
        for (std::size_t i = 0; i < got; ++i) {
            ++read;
            const unsigned char byte = static_cast<unsigned char>(block[i]);
            if (byte < 32) {
                parser.ProcessLine(line);
                if (progress && size > 0) progress(static_cast<int32_t>(read * 70 / size));
                line.clear();
            } else {
                line += static_cast<char>(byte);
            }
        }
    }
}
