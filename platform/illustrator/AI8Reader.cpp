// Reads Illustrator 8 files, the application's own and those of other programs: the
// art of every layer with its paint; the prolog and setup sections are skipped.
#include "illustrator/AI8File.h"
#include "illustrator/FileText.h"
#include "illustrator/Pictures.h"
#include "rtl/SysUtils.h"

#include <algorithm>
#include <cstring>

namespace illustrator {

namespace {

// Operators read their operands from the end of the stack, so dropping the oldest entry past this
// limit bounds memory on a file with endless operands. With 66 operands on the stack, the first
// two are gone and the last 64 remain.
constexpr std::size_t kMaxOperands = 64;
// Groups past this depth become no item of their own; their art joins the innermost open group.
// That bounds the depth of the item tree a file can produce.
constexpr std::size_t kMaxNesting = 256; // groups deeper than this are read flat

// substr clamps its length, so a text shorter than the prefix compares unequal instead of raising.
bool StartsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

// Needs four bytes from `at` on; ReadAI8 checks the size before calling. The bytes 1E 01 00 00
// give 0x1E + (0x01 << 8) = 286. The cast to uint8_t keeps bytes from 0x80 up from being
// sign-extended into the higher bits.
uint32_t LittleEndian32(std::string_view bytes, std::size_t at) {
    uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
    return v;
}

// The text of a PostScript string's inside (escapes resolved); UTF-8, or the ANSI code page when
// the bytes are not UTF-8.
UnicodeString DecodeString(std::string_view raw) {
    // Bytes are collected first and converted once at the end, because one character may be spread
    // over several escapes: \303\251 gives the bytes C3 A9, a single UTF-8 letter.
    std::string bytes;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        char c = raw[i];
        // A backslash that is the last byte has nothing to escape and is kept as it is.
        if (c != '\\' || i + 1 == raw.size()) {
            bytes += c;
            continue;
        }
        char e = raw[++i];
        switch (e) {
        case 'n':
            bytes += '\n';
            break;
        case 'r':
            bytes += '\r';
            break;
        case 't':
            bytes += '\t';
            break;
        case 'b':
            bytes += '\b';
            break;
        case 'f':
            bytes += '\f';
            break;
        default:
            // An octal escape takes one to three digits and stops early at the first byte that is
            // not an octal digit. Values above one byte lose their high bits: \777 is 511 and
            // becomes 255.
            if (e >= '0' && e <= '7') {
                int v = e - '0';
                for (int k = 0; k < 2 && i + 1 < raw.size() && raw[i + 1] >= '0' && raw[i + 1] <= '7'; ++k)
                    v = v * 8 + (raw[++i] - '0');
                bytes += static_cast<char>(v & 0xFF);
            } else {
                bytes += e;
            }
        }
    }
    return DecodeUtf8OrAnsi(bytes);
}

// Text is a view into the bytes handed to ReadAI8, not a copy, so tokens can stay on the operand
// stack from line to line but must not outlive those bytes. Other covers arrays, dictionaries,
// procedures and /names: they take an operand's place but are never run as operators.
struct TToken {
    enum TKind { Number, String, Other, Word } Kind;
    double Value = 0;
    std::string_view Text; // a string's inside, or the word
};

// strchr also finds the terminating null of its string, so a null byte has to be excluded
// explicitly.
bool IsDelimiter(char c) {
    return std::strchr("()[]{}<>/%", c) != nullptr && c != 0;
}
// Null and the other control characters count as blanks. The unsigned cast keeps bytes from 0x80
// up, negative where char is signed, from passing as blanks.
bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= 0x20;
}

// Splits one line into tokens; a comment ends it.
void Tokenize(std::string_view line, std::vector<TToken>& out) {
    // The caller's vector is reused from line to line, so an earlier result is gone after the next
    // call.
    out.clear();
    std::size_t i = 0, n = line.size();
    while (i < n) {
        char c = line[i];
        if (IsBlank(c)) {
            ++i;
            continue;
        }
        if (c == '%') return;
        // Finds the matching parenthesis by depth, so (a(b)c) is one string with the inside a(b)c.
        // Escaped characters are stepped over in pairs and never change the depth. The text stays
        // raw here; DecodeString resolves the escapes later.
        if (c == '(') {
            std::size_t start = ++i;
            int depth = 1;
            while (i < n) {
                if (line[i] == '\\') {
                    i += 2;
                    continue;
                }
                if (line[i] == '(') ++depth;
                if (line[i] == ')' && --depth == 0) break;
                ++i;
            }
            // A backslash at the end of the line can carry i past n, and an unclosed string ends
            // with i at n; the clamp makes both end at the line's end.
            std::size_t end = std::min(i, n);
            out.push_back({TToken::String, 0, line.substr(start, end - start)});
            i = end + 1;
            continue;
        }
        // Keeps a bracketed run as one opaque token, so words inside it are not taken for
        // operators. Only brackets of the same kind are counted: [1 [2] 3] is one token. Without a
        // closing bracket the token runs to the end of the line.
        if (c == '[' || c == '<' || c == '{') {
            const char close = c == '[' ? ']' : c == '<' ? '>' : '}';
            std::size_t start = i;
            int depth = 0;
            while (i < n) {
                if (line[i] == c) ++depth;
                if (line[i] == close && --depth == 0) break;
                ++i;
            }
            std::size_t end = std::min(i + 1, n);
            out.push_back({TToken::Other, 0, line.substr(start, end - start)});
            i = end;
            continue;
        }
        // A closing bracket without an opening one is skipped. It has to be consumed here, since
        // the word scan below stops at delimiters without advancing and the loop would never end.
        if (c == ']' || c == '>' || c == '}' || c == ')') {
            ++i;
            continue;
        }
        std::size_t start = i;
        // The slash is itself a delimiter, so it is stepped over before the scan; the name keeps
        // it in its text.
        if (c == '/') ++i;
        while (i < n && !IsBlank(line[i]) && !IsDelimiter(line[i])) ++i;
        std::string_view word = line.substr(start, i - start);
        double v = 0;
        if (c != '/' && ParseNumber(word, v))
            out.push_back({TToken::Number, v, word});
        else
            out.push_back({c == '/' ? TToken::Other : TToken::Word, 0, word});
    }
}

// Interprets the file as a small stack machine. Run cuts the text into lines; Line sends comments
// to Comment and pushes the operands of other lines on FStack until a word arrives, which Operator
// executes. Comments and paint operators only change state that the next item picks up, so their
// order in the file matters. A path is collected between "m" and a painting operator, then goes to
// the open compound path, else the innermost open group, else the layer. Finish must run last, as
// it settles the artboard and the layers. One reader serves one file.
class TReader {
public:
    std::shared_ptr<TDocument> Doc = std::make_shared<TDocument>(612, 792);

    void Run(std::string_view ps) {
        std::size_t i = 0;
        bool first = true;
        while (i < ps.size()) {
            // Either CR or LF ends a line, so a CR LF pair yields an extra empty line, which Line
            // ignores.
            std::size_t end = i;
            while (end < ps.size() && ps[end] != '\r' && ps[end] != '\n') ++end;
            std::string_view line = ps.substr(i, end - i);
            if (first) {
                if (!StartsWith(line, "%!PS-Adobe")) throw EFileFormatError("Not an Illustrator file");
                first = false;
            } else {
                Line(line);
            }
            i = end + 1;
        }
        // Still set only when the loop never ran, that is for empty input.
        if (first) throw EFileFormatError("Not an Illustrator file");
        Finish();
    }

private:
    TLayer* FLayer = nullptr;
    bool FFileLayers = false;
    // Plain pointers to the open groups, outermost first; the document owns the items.
    std::vector<TPageItem*> FGroups;
    // Counts opened groups that got no item, so that their "U" does not close a real group.
    std::size_t FSkippedGroups = 0;
    TPageItem* FCompound = nullptr;
    std::size_t FSkippedCompounds = 0;
    bool FInProlog = false, FInSetup = false;

    TColorValue FFill = TColorValue::CMYK(0, 0, 0, 100), FStroke = TColorValue::CMYK(0, 0, 0, 100);
    double FWidth = 1;
    bool FEvenodd = false;

    // Set by comments and held until the next item takes them over.
    UnicodeString FPendingName;
    bool FPendingHidden = false, FPendingClip = false;

    // While this is true FPoints holds at least the starting point, which lets Segment and the
    // curve operators use its back() unchecked.
    bool FInPath = false;
    std::vector<TPathPoint> FPoints;
    // Copied from the pending values at "m", so that comments read before the painting operator
    // apply to the next item and not to this path.
    UnicodeString FPathName;
    bool FPathHidden = false, FPathClip = false;

    std::vector<TToken> FTokens;
    // Operands waiting for their operator. They carry over line ends, so "10 20" on one line and
    // "m" on the next still start a path; comments in between leave them alone.
    std::vector<TToken> FStack;

    TRectD FArtboard;
    double FArtWidth = 0, FArtHeight = 0;
    int32_t FColorSpace = 1;

    static std::string_view TrimRight(std::string_view s) {
        while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
        return s;
    }

    void Line(std::string_view line) {
        std::size_t lead = 0;
        while (lead < line.size() && IsBlank(line[lead])) ++lead;
        line.remove_prefix(lead);
        if (line.empty()) return;
        if (line[0] == '%') {
            Comment(TrimRight(line));
            return;
        }
        // Tested after the comments, because the comment that ends a section must still be seen
        // while the section is being skipped.
        if (FInProlog || FInSetup) return;
        Tokenize(line, FTokens);
        for (const TToken& t : FTokens) {
            if (t.Kind != TToken::Word) {
                if (FStack.size() == kMaxOperands) FStack.erase(FStack.begin());
                FStack.push_back(t);
                continue;
            }
            // Operator must not tokenize anything into FTokens, since this loop is still walking
            // it. The operands are dropped after every word, known or not, so those of an unknown
            // operator cannot reach the next one.
            Operator(t.Text);
            FStack.clear();
        }
    }

    // The last n operands as numbers, in file order; false when there are fewer or one is not a number.
    bool Numbers(std::size_t n, double* out) const {
        if (FStack.size() < n) return false;
        for (std::size_t k = 0; k < n; ++k) {
            const TToken& t = FStack[FStack.size() - n + k];
            if (t.Kind != TToken::Number) return false;
            out[k] = t.Value;
        }
        return true;
    }

    // Unlike Numbers, passes over operands of other kinds, which is needed where a string such as
    // a colour's name stands between the numbers.
    std::vector<double> AllNumbers() const {
        std::vector<double> v;
        for (const TToken& t : FStack)
            if (t.Kind == TToken::Number) v.push_back(t.Value);
        return v;
    }

    // The pointer leads into FStack and holds only until the stack changes; null when no string is
    // waiting.
    const TToken* LastString() const {
        for (auto it = FStack.rbegin(); it != FStack.rend(); ++it)
            if (it->Kind == TToken::String) return &*it;
        return nullptr;
    }

    void Comment(std::string_view line) {
        if (line == "%%BeginProlog")
            FInProlog = true;
        else if (line == "%%EndProlog")
            FInProlog = false;
        else if (line == "%%BeginSetup")
            FInSetup = true;
        else if (line == "%%EndSetup")
            FInSetup = false;
        else if (StartsWith(line, "%KespName:")) {
            // A comment without a string first clears the pending name instead of keeping an older
            // one.
            Tokenize(line.substr(10), FTokens);
            FPendingName = !FTokens.empty() && FTokens[0].Kind == TToken::String
                               ? DecodeString(FTokens[0].Text)
                               : UnicodeString();
        } else if (line == "%KespHidden")
            FPendingHidden = true;
        else if (line == "%KespClipping")
            FPendingClip = true;
        else if (StartsWith(line, "%KespItem:"))
            BoxItem(line.substr(10));
        else if (StartsWith(line, "%KespArtboard:")) {
            Tokenize(line.substr(14), FTokens);
            if (FTokens.size() >= 4 && std::all_of(FTokens.begin(), FTokens.begin() + 4,
                                                   [](const TToken& t) { return t.Kind == TToken::Number; }))
                FArtboard =
                    TRectD::Of(FTokens[0].Value, FTokens[1].Value, FTokens[2].Value, FTokens[3].Value);
        } else if (StartsWith(line, "%AI5_ArtSize:")) {
            Tokenize(line.substr(13), FTokens);
            if (FTokens.size() >= 2 && FTokens[0].Kind == TToken::Number &&
                FTokens[1].Kind == TToken::Number) {
                FArtWidth = FTokens[0].Value;
                FArtHeight = FTokens[1].Value;
            }
        } else if (StartsWith(line, "%KespColorSpace:")) {
            Tokenize(line.substr(16), FTokens);
            // Values other than 2 are ignored and leave the colour space as it was.
            if (!FTokens.empty() && FTokens[0].Kind == TToken::Number && FTokens[0].Value == 2)
                FColorSpace = 2;
        }
    }

    // Hands the pending name and hidden flag to one item and clears them, so the next item does
    // not inherit them. The clipping flag stays, as only a path takes it.
    void TakePending(TPageItem& item) {
        item.Name = FPendingName;
        item.Hidden = FPendingHidden;
        FPendingName.clear();
        FPendingHidden = false;
    }

    TLayer& TargetLayer() {
        // Art that comes before any "Lb" goes to the document's current layer.
        if (!FLayer) FLayer = Doc->CurrentLayer();
        return *FLayer;
    }

    // Adds an item where the art stands now: the open group, else the layer.
    void Add(std::shared_ptr<TPageItem> item) {
        if (!FGroups.empty())
            FGroups.back()->AddMember(std::move(item));
        else
            TargetLayer().AddItem(std::move(item));
    }

    void BoxItem(std::string_view rest) {
        Tokenize(rest, FTokens);
        // The kind and four box numbers are required; the strings after them are optional and
        // known by position. Inside a compound path the item is dropped, since only paths are
        // added there.
        if (FTokens.size() < 5 || FCompound) return;
        for (std::size_t k = 0; k < 5; ++k)
            if (FTokens[k].Kind != TToken::Number) return;
        TItemKind kind;
        if (!BoxKindFromNumber(FTokens[0].Value, kind)) return;
        TRectD box = TRectD::Of(FTokens[1].Value, FTokens[2].Value, FTokens[3].Value, FTokens[4].Value);
        auto item = TPageItem::NewBox(kind, box);
        if (FTokens.size() > 5 && FTokens[5].Kind == TToken::String)
            item->File = DecodeString(FTokens[5].Text);
        if (FTokens.size() > 6 && FTokens[6].Kind == TToken::String)
            item->Contents = DecodeString(FTokens[6].Text);
        if (TEmbeddedPicture picture; FTokens.size() > 7 && FTokens[7].Kind == TToken::String &&
                                      ReadPictureDataUri(FTokens[7].Text, picture))
            item->Picture = std::make_shared<const TEmbeddedPicture>(std::move(picture));
        TakePending(*item);
        Add(std::move(item));
    }

    void SetColour(bool fill, const TColorValue& c) { (fill ? FFill : FStroke) = c; }

    // Operands are the colour's components, its name and a tint, plus a type number when `typed`,
    // where 1 means RGB. Tint runs towards white: "0 0.5 1 0 (Orange) 0.2 x" keeps 80 percent of
    // the ink, giving CMYK 0, 40, 80, 0. For RGB the distance from white shrinks instead: 1 0 0 at
    // tint 0.5 gives 255, 127.5, 127.5.
    void CustomColour(bool fill, bool typed) {
        std::vector<double> v = AllNumbers();
        double tint = 0;
        bool rgb = false;
        if (typed) {
            if (v.size() < 2) return;
            rgb = v.back() == 1;
            v.pop_back();
        }
        if (v.empty()) return;
        tint = std::clamp(v.back(), 0.0, 1.0);
        v.pop_back();
        const std::size_t n = rgb ? 3 : 4;
        if (v.size() < n) return;
        // Takes the components nearest the tint, so extra numbers in front do no harm.
        const double* c = v.data() + v.size() - n;
        if (rgb)
            SetColour(fill, TColorValue::RGB(255 * (1 - (1 - c[0]) * (1 - tint)),
                                             255 * (1 - (1 - c[1]) * (1 - tint)),
                                             255 * (1 - (1 - c[2]) * (1 - tint))));
        else
            SetColour(fill, TColorValue::CMYK(100 * c[0] * (1 - tint), 100 * c[1] * (1 - tint),
                                              100 * c[2] * (1 - tint), 100 * c[3] * (1 - tint)));
    }

    void Operator(std::string_view op) {
        double a[6];
        if (op == "Lb") {
            std::vector<double> v = AllNumbers();
            if (v.empty()) return;
            // A new layer ends whatever the previous one left open: an unpainted path is
            // discarded, groups are closed and an empty compound path is removed.
            ClosePath();
            FGroups.clear();
            FSkippedGroups = 0;
            EndCompound();
            FSkippedCompounds = 0;
            // The flags are counted from the tenth operand from the end, so leftover numbers
            // before them do not shift them. With 12 numbers the base is 2: v[2] is visibility and
            // v[4] is zero for a locked layer. With fewer than ten, only the first is read, as
            // visibility.
            std::size_t base = v.size() >= 10 ? v.size() - 10 : 0;
            // The name is built before the layer is added, so with one layer present the new one
            // starts as "Layer 1"; a following "Ln" replaces it.
            FLayer = &Doc->AddLayer(u"Layer " + rtl::IntToStr(static_cast<int64_t>(Doc->Layers().size())));
            FLayer->Visible = v[base] == 1;
            if (v.size() >= 10) FLayer->Locked = v[base + 2] == 0;
            FFileLayers = true;
        } else if (op == "Ln") {
            if (const TToken* s = LastString(); s && FLayer) FLayer->Name = DecodeString(s->Text);
        } else if (op == "LB") {
            ClosePath();
            FGroups.clear();
            FSkippedGroups = 0;
            EndCompound();
        } else if (op == "k" || op == "K") {
            if (Numbers(4, a))
                SetColour(op == "k", TColorValue::CMYK(a[0] * 100, a[1] * 100, a[2] * 100, a[3] * 100));
        } else if (op == "Xa" || op == "XA") {
            if (Numbers(3, a)) SetColour(op == "Xa", TColorValue::RGB(a[0] * 255, a[1] * 255, a[2] * 255));
        } else if (op == "g" || op == "G") {
            if (Numbers(1, a)) SetColour(op == "g", TColorValue::RGB(a[0] * 255, a[0] * 255, a[0] * 255));
        } else if (op == "x" || op == "X") {
            CustomColour(op == "x", false);
        } else if (op == "Xx" || op == "XX") {
            CustomColour(op == "Xx", true);
        } else if (op == "w") {
            if (Numbers(1, a) && a[0] >= 0) FWidth = a[0];
        } else if (op == "XR") {
            if (Numbers(1, a)) FEvenodd = a[0] == 1;
        } else if (op == "m") {
            // An "m" without two numbers changes nothing, and the pending values wait for the next
            // item. A valid one discards the points of a path that was not painted.
            if (!Numbers(2, a)) return;
            FPoints.clear();
            FPoints.push_back(TPathPoint::Corner({a[0], a[1]}));
            FInPath = true;
            FPathName = FPendingName;
            FPathHidden = FPendingHidden;
            FPathClip = FPendingClip;
            FPendingName.clear();
            FPendingHidden = FPendingClip = false;
        } else if (op == "l" || op == "L") {
            // A line is a curve whose control points lie on its two ends. In this and the next
            // three operators the lower-case letter makes the end point smooth, the upper-case one
            // a corner.
            if (FInPath && Numbers(2, a))
                Segment(FPoints.back().Anchor, {a[0], a[1]}, {a[0], a[1]}, op == "l");
        } else if (op == "c" || op == "C") {
            if (FInPath && Numbers(6, a)) Segment({a[0], a[1]}, {a[2], a[3]}, {a[4], a[5]}, op == "c");
        } else if (op == "v" || op == "V") {
            // The first control point coincides with the current point; with "y" below it is the
            // second that coincides with the end point.
            if (FInPath && Numbers(4, a))
                Segment(FPoints.back().Anchor, {a[0], a[1]}, {a[2], a[3]}, op == "v");
        } else if (op == "y" || op == "Y") {
            if (FInPath && Numbers(4, a)) Segment({a[0], a[1]}, {a[2], a[3]}, {a[2], a[3]}, op == "y");
        } else if (op.size() == 1 && std::strchr("NnFfSsBb", op[0])) {
            if (FInPath) Paint(op[0]);
        } else if (op == "u") {
            // For the 257th nested "u" the count becomes 1; the first "U" brings it back to 0 and
            // only the next one closes the 256th group. Groups inside a compound path are counted
            // the same way, their paths going straight into the compound.
            if (FCompound || FGroups.size() >= kMaxNesting) {
                ++FSkippedGroups;
                return;
            }
            auto group = std::make_shared<TPageItem>(TItemKind::Group);
            TakePending(*group);
            // Taken before the move below, which leaves `group` empty.
            TPageItem* raw = group.get();
            Add(std::move(group));
            FGroups.push_back(raw);
        } else if (op == "U") {
            if (FSkippedGroups > 0)
                --FSkippedGroups;
            else if (!FGroups.empty())
                FGroups.pop_back();
        } else if (op == "*u") {
            // Nested compound paths are merged into the outer one; the count keeps their "*U" from
            // ending it too early.
            if (FCompound) {
                ++FSkippedCompounds;
                return;
            }
            auto compound = std::make_shared<TPageItem>(TItemKind::CompoundPath);
            TakePending(*compound);
            FCompound = compound.get();
            Add(std::move(compound));
        } else if (op == "*U") {
            if (FSkippedCompounds > 0) {
                --FSkippedCompounds;
                return;
            }
            EndCompound();
        }
    }

    // A compound path ends at its "*U", or with its layer or the file when that is missing; one
    // that got no path is dropped in every case (written, it would read as nothing).
    void EndCompound() {
        if (FCompound && FCompound->Members().empty()) Doc->Delete(*FCompound);
        FCompound = nullptr;
    }

    void Segment(TPointD out, TPointD in, TPointD anchor, bool smooth) {
        // The outgoing handle belongs to the point before, which is already stored, and the
        // incoming one to the new point.
        FPoints.back().RightDirection = out;
        TPathPoint p = TPathPoint::Corner(anchor);
        p.LeftDirection = in;
        p.PointType = smooth ? ptSmooth : ptCorner;
        FPoints.push_back(p);
    }

    void ClosePath() {
        FInPath = false;
        FPoints.clear();
    }

    void Paint(char op) {
        // Lower-case painting operators close the path, upper-case ones leave it open.
        const bool closed = op >= 'a' && op <= 'z';
        // The points must be moved out before ClosePath, which clears them.
        std::vector<TPathPoint> points = std::move(FPoints);
        ClosePath();
        // Files often repeat the starting point at the end of a closed path. "0 0 m 10 0 l 10 10 l
        // 0 10 l 0 0 l f" collects five points; the last is merged into the first, which takes
        // over its incoming handle and type, and four remain. A path of a single point is left
        // alone.
        if (closed && points.size() > 1 && points.back().Anchor == points.front().Anchor) {
            points.front().LeftDirection = points.back().LeftDirection;
            points.front().PointType = points.back().PointType;
            points.pop_back();
        }
        auto path = TPageItem::NewPath(std::move(points), closed);
        path->Name = FPathName;
        path->Hidden = FPathHidden;
        path->Clipping = FPathClip;
        path->Filled = std::strchr("FfBb", op) != nullptr;
        path->Stroked = std::strchr("SsBb", op) != nullptr;
        if (path->Filled) path->FillColor = FFill;
        if (path->Stroked) path->StrokeColor = FStroke;
        path->StrokeWidth = FWidth;
        path->Evenodd = FEvenodd;
        if (FCompound)
            FCompound->AddMember(std::move(path));
        else
            Add(std::move(path));
    }

    void Finish() {
        ClosePath();
        EndCompound();
        Doc->ColorSpace = FColorSpace;
        TRectD board = FArtboard;
        // The application's own artboard comment wins over the art size. A size of 595 by 842
        // gives the box 0, 842, 595, 0; with neither, the document keeps the size it was created
        // with.
        if (board.Empty && FArtWidth > 0 && FArtHeight > 0) board = TRectD::Of(0, FArtHeight, FArtWidth, 0);
        if (!board.Empty) {
            Doc->Artboards[0].Rect = board;
            Doc->Views[0].Centre = board.Centre();
        }
        // Only done when the file brought layers of its own; otherwise the default layer is the
        // one that must stay.
        if (FFileLayers) Doc->RemoveEmptyDefaultLayer();
        Doc->SetCurrentLayer(*Doc->Layers().back());
    }
};

} // namespace

// Looks at the first bytes only, so ReadAI8 may still raise on data accepted here.
bool IsAI8Data(std::string_view bytes) {
    return StartsWith(bytes, "%!PS-Adobe") || StartsWith(bytes, "\xC5\xD0\xD3\xC6");
}

std::shared_ptr<TDocument> ReadAI8(std::string_view bytes) {
    std::string_view ps = bytes;
    if (StartsWith(bytes, "\xC5\xD0\xD3\xC6")) {
        // The binary preamble of an EPS file: where the PostScript section starts and its length.
        if (bytes.size() < 12) throw EFileFormatError("Truncated EPS header");
        uint64_t offset = LittleEndian32(bytes, 4), length = LittleEndian32(bytes, 8);
        // The order of the tests matters: once the offset is known to lie within the data, the
        // subtraction cannot wrap around. With 100 bytes, offset 30 and length 80, 80 exceeds the
        // remaining 70 and the file is refused.
        if (offset > bytes.size() || length > bytes.size() - offset)
            throw EFileFormatError("Truncated EPS file");
        ps = bytes.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(length));
    }
    TReader reader;
    reader.Run(ps);
    return reader.Doc;
}

} // namespace illustrator
