// Style sheets of <style> elements: rules with type, universal, class, id and attribute selectors,
// :first-child, the four combinators and selector groups; at-rules are passed over. A rule with a
// selector it does not understand is dropped whole, as CSS drops it.
#include "illustrator/FileText.h"
#include "illustrator/SvgReaderParts.h"

#include <algorithm>

namespace illustrator::svg {

namespace {

// Bytes from 0x80 up count as name characters, so names written in UTF-8 pass through whole. The
// backslash counts too, because an escape can open or continue a name; Identifier resolves it.
bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || static_cast<unsigned char>(c) >= 0x80 || c == '\\';
}

// The text without its comments; CDO and CDC (the markers of old style elements) become blanks.
std::string StripComments(std::string_view css) {
    std::string out;
    out.reserve(css.size());
    for (std::size_t i = 0; i < css.size();) {
        if (css.substr(i, 2) == "/*") {
            std::size_t end = css.find("*/", i + 2);
            i = end == std::string_view::npos ? css.size() : end + 2;
            out += ' ';
        } else if (css.substr(i, 4) == "<!--") {
            i += 4;
            out += ' ';
        } else if (css.substr(i, 3) == "-->") {
            i += 3;
            out += ' ';
        } else if (css[i] == '"' || css[i] == '\'') {
            char quote = css[i];
            std::size_t end = i + 1;
            while (end < css.size() && css[end] != quote) end += css[end] == '\\' ? 2 : 1;
            end = std::min(end + 1, css.size());
            out.append(css.substr(i, end - i));
            i = end;
        } else {
            out += css[i++];
        }
    }
    return out;
}

// The end of a block that opens at `open` (a '{'), past its '}'.
std::size_t BlockEnd(std::string_view s, std::size_t open) {
    int depth = 0;
    for (std::size_t i = open; i < s.size(); ++i) {
        if (s[i] == '"' || s[i] == '\'') {
            char quote = s[i];
            for (++i; i < s.size() && s[i] != quote; i += s[i] == '\\' ? 2 : 1) {
            }
            if (i >= s.size()) return s.size();
        } else if (s[i] == '{') {
            ++depth;
        } else if (s[i] == '}' && --depth == 0) {
            return i + 1;
        }
    }
    return s.size();
}

// A name with its CSS escapes ("\31 0" or "\:") resolved, ASCII only.
std::string Identifier(std::string_view s, std::size_t& i) {
    std::string out;
    while (i < s.size() && IsNameChar(s[i])) {
        if (s[i] != '\\') {
            out += s[i++];
            continue;
        }
        ++i;
        if (i >= s.size()) break;
        // An escape is up to six hex digits. In "\31 0" the digits give 0x31, the character '1',
        // and the 0 that follows the blank is an ordinary name character, so the name is "10".
        std::size_t hex = 0;
        unsigned code = 0;
        for (int d; hex < 6 && i < s.size() && (d = HexDigit(s[i])) >= 0; ++i, ++hex)
            code = code * 16 + static_cast<unsigned>(d);
        if (hex > 0) {
            // One blank after the digits ends the escape and belongs to it. Left in place, it
            // would end the name and be read as a descendant combinator.
            if (i < s.size() && IsBlank(s[i])) ++i;
            // Zero and codes beyond ASCII become '?', so a name written with such an escape does
            // not equal the same name written directly.
            out += code > 0 && code < 0x80 ? static_cast<char>(code) : '?';
        } else {
            // Any other escaped character is taken literally, which lets a ':' or a '.' be part of
            // a class name without starting a new part.
            out += s[i++];
        }
    }
    return out;
}

} // namespace

// One condition on an element. Name holds the type, class, id or attribute name and Value the
// attribute's wanted value; FirstChild and Never use neither. Never fails on every element, which
// keeps a rule valid while its selector matches nothing.
struct TSimpleSelector {
    enum TKind { Type, Class, Id, AttributeExists, AttributeEquals, AttributeWord, FirstChild, Never } Kind;
    std::string Name, Value;
};

// The conditions that must all hold on the same element. In "g > path.a" the second compound has
// the parts path and .a and the combinator '>'; the leftmost compound keeps 0, which Matches does
// not look at.
struct TStyleSheet::TCompound {
    std::vector<TSimpleSelector> Parts; // empty: the universal selector
    char Combinator = 0;                // how it follows the compound to its left: ' ', '>', '+', '~'
};

// One selector with its own copy of the declarations; a group such as "a, b" yields two rules. The
// style sheet holds each rule by unique_ptr, so the raw pointers in its indexes and those Match
// hands out stay valid while further sheets are added.
struct TStyleSheet::TRule {
    std::vector<TCompound> Compounds; // left to right
    uint64_t Rank = 0;                // specificity, then order
    std::vector<TDeclaration> Declarations;
};

namespace {

using TCompound = TStyleSheet::TCompound;

// One selector of a group; false for one this reader does not understand.
bool ParseSelector(std::string_view s, std::vector<TCompound>& out, uint32_t& specificity) {
    uint32_t ids = 0, classes = 0, types = 0;
    std::size_t i = 0;
    char combinator = 0;
    s = Trim(s);
    if (s.empty()) return false;
    while (i < s.size()) {
        TCompound compound;
        compound.Combinator = combinator;
        // Records that something was read, since '*' adds no part. A compound with nothing in it
        // is an error, as in "> a" or "a > > b".
        bool any = false;
        while (i < s.size() && !IsBlank(s[i]) && s[i] != '>' && s[i] != '+' && s[i] != '~') {
            any = true;
            char c = s[i];
            if (c == '*') {
                ++i;
            } else if (c == '.' || c == '#') {
                ++i;
                std::string name = Identifier(s, i);
                if (name.empty()) return false;
                compound.Parts.push_back({c == '.' ? TSimpleSelector::Class : TSimpleSelector::Id, name, {}});
                (c == '.' ? classes : ids)++;
            } else if (c == '[') {
                std::size_t close = s.find(']', i);
                if (close == std::string_view::npos) return false;
                std::string_view inside = Trim(s.substr(i + 1, close - i - 1));
                i = close + 1;
                // Without '=' the whole bracket is the attribute's name. With it, "[k ~= 'v']"
                // splits into "k ~" and "'v'"; the '~' selects word matching and is removed, and
                // the second trim takes off the blank that stood before it.
                std::size_t eq = inside.find('=');
                TSimpleSelector part{TSimpleSelector::AttributeExists, std::string(inside), {}};
                if (eq != std::string_view::npos) {
                    std::string_view name = Trim(inside.substr(0, eq));
                    part.Kind = TSimpleSelector::AttributeEquals;
                    if (!name.empty() && name.back() == '~') {
                        part.Kind = TSimpleSelector::AttributeWord;
                        name.remove_suffix(1);
                    } else if (!name.empty() &&
                               std::string_view("|^$*").find(name.back()) != std::string_view::npos) {
                        // The prefix, suffix, substring and dash matches are not supported, so the
                        // selector is refused, which drops the whole rule.
                        return false;
                    }
                    std::string_view value = Trim(inside.substr(eq + 1));
                    // The size check keeps a value that is a single quote character from counting
                    // as both its opening and its closing quote.
                    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                        value.back() == value.front())
                        value = value.substr(1, value.size() - 2);
                    part.Name = std::string(Trim(name));
                    part.Value = std::string(value);
                }
                if (part.Name.empty()) return false;
                compound.Parts.push_back(part);
                ++classes;
            } else if (c == ':') {
                ++i;
                if (i < s.size() && s[i] == ':') return false; // pseudo-elements draw nothing of their own
                std::string name = LowerAscii(Identifier(s, i));
                // Pseudo-classes that take arguments, such as :nth-child(2), are refused.
                if (i < s.size() && s[i] == '(') return false;
                if (name == "first-child")
                    compound.Parts.push_back({TSimpleSelector::FirstChild, {}, {}});
                else if (name == "hover" || name == "active" || name == "focus" || name == "visited" ||
                         name == "link" || name == "focus-within" || name == "focus-visible")
                    compound.Parts.push_back({TSimpleSelector::Never, {}, {}}); // states a file never is in
                else
                    return false;
                ++classes;
            } else if (IsNameChar(c)) {
                std::string name = Identifier(s, i);
                // A type name may only come first in its compound: "path.a" is accepted, "[k]path"
                // is not.
                if (!compound.Parts.empty() || name.empty()) return false;
                compound.Parts.push_back({TSimpleSelector::Type, name, {}});
                ++types;
            } else {
                return false;
            }
        }
        if (!any) return false;
        out.push_back(std::move(compound));
        while (i < s.size() && IsBlank(s[i])) ++i;
        // Blanks alone mean the descendant combinator; an explicit one after them replaces it, so
        // "a > b" and "a>b" read the same. At the end of the selector the value is simply not
        // used.
        combinator = ' ';
        if (i < s.size() && (s[i] == '>' || s[i] == '+' || s[i] == '~')) {
            combinator = s[i++];
            while (i < s.size() && IsBlank(s[i])) ++i;
            // A combinator with no compound after it, as in "g >", makes the selector invalid.
            if (i >= s.size()) return false;
        }
    }
    // Ten bits for each count, ids highest. Each count is capped at 1023 so that it cannot carry
    // into the next field: many classes never outweigh one id. "g.a > #b" has one of each and
    // gives 1048576 + 1024 + 1 = 1049601.
    specificity = std::min(ids, 1023u) << 20 | std::min(classes, 1023u) << 10 | std::min(types, 1023u);
    return !out.empty();
}

// Compares whole words of a blank-separated list: "a" is found in "b a" but not in "ab". A missing
// attribute (null) and an empty word match nothing.
bool HasWord(const std::string* list, std::string_view word) {
    if (!list) return false;
    std::string_view s = *list;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && IsBlank(s[i])) ++i;
        std::size_t start = i;
        while (i < s.size() && !IsBlank(s[i])) ++i;
        if (i > start && s.substr(start, i - start) == word) return true;
    }
    return false;
}

// Tests the element alone, without its combinator. A compound without parts, the universal
// selector, matches every element.
bool MatchesCompound(const TCompound& c, const TXmlElement& e) {
    for (const TSimpleSelector& p : c.Parts) {
        switch (p.Kind) {
        case TSimpleSelector::Type:
            if (e.Name != p.Name) return false;
            break;
        case TSimpleSelector::Class:
            if (!HasWord(e.Attribute("class"), p.Name)) return false;
            break;
        case TSimpleSelector::Id: {
            const std::string* id = e.Attribute("id");
            if (!id || *id != p.Name) return false;
            break;
        }
        case TSimpleSelector::AttributeExists:
            if (!e.Attribute(p.Name)) return false;
            break;
        case TSimpleSelector::AttributeEquals: {
            const std::string* v = e.Attribute(p.Name);
            if (!v || *v != p.Value) return false;
            break;
        }
        case TSimpleSelector::AttributeWord:
            if (!HasWord(e.Attribute(p.Name), p.Value)) return false;
            break;
        case TSimpleSelector::FirstChild:
            // Compares by address, as siblings may look alike. An element without a parent counts
            // as a first child.
            if (e.Parent && (e.Parent->Children.empty() || e.Parent->Children.front().get() != &e))
                return false;
            break;
        case TSimpleSelector::Never:
            return false;
        }
    }
    return true;
}

// The sibling elements before `e`, nearest first.
std::vector<const TXmlElement*> PrecedingSiblings(const TXmlElement& e) {
    std::vector<const TXmlElement*> out;
    if (!e.Parent) return out;
    for (const auto& child : e.Parent->Children) {
        if (child.get() == &e) break;
        out.push_back(child.get());
    }
    std::reverse(out.begin(), out.end());
    return out;
}

// Whether compounds 0..last match with compound `last` on `e`, right to left.
bool Matches(const std::vector<TCompound>& compounds, std::size_t last, const TXmlElement& e) {
    if (!MatchesCompound(compounds[last], e)) return false;
    if (last == 0) return true;
    switch (compounds[last].Combinator) {
    case '>':
        return e.Parent && Matches(compounds, last - 1, *e.Parent);
    case '+': {
        auto before = PrecedingSiblings(e);
        return !before.empty() && Matches(compounds, last - 1, *before.front());
    }
    case '~':
        for (const TXmlElement* s : PrecedingSiblings(e))
            if (Matches(compounds, last - 1, *s)) return true;
        return false;
    default:
        // Every ancestor is tried, not just the nearest that fits. For "g > .x path" the nearest
        // .x may have some other parent while one further up sits directly in a g. The '~' case
        // goes through the siblings for the same reason.
        for (const TXmlElement* a = e.Parent; a; a = a->Parent)
            if (Matches(compounds, last - 1, *a)) return true;
        return false;
    }
}

// Splits at `separator` outside quotes and parentheses.
std::vector<std::string_view> SplitTopLevel(std::string_view s, char separator) {
    std::vector<std::string_view> out;
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '"' || c == '\'') {
            for (++i; i < s.size() && s[i] != c; i += s[i] == '\\' ? 2 : 1) {
            }
            if (i >= s.size()) break;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            // Held at zero, so that a stray ')' does not keep later separators from splitting.
            depth = std::max(0, depth - 1);
        } else if (c == separator && depth == 0) {
            out.push_back(s.substr(start, i - start));
            start = i + 1;
        }
    }
    out.push_back(s.substr(std::min(start, s.size())));
    return out;
}

} // namespace

// Appends in source order and leaves out pieces without a colon, a name or a value. Used for both
// rule bodies and style attributes. Names are lowercased, values keep their case.
void ParseDeclarations(std::string_view block, std::vector<TStyleSheet::TDeclaration>& out) {
    for (std::string_view decl : SplitTopLevel(block, ';')) {
        // The first colon divides name from value, so a value may hold colons itself.
        std::size_t colon = decl.find(':');
        if (colon == std::string_view::npos) continue;
        std::string name = LowerAscii(Trim(decl.substr(0, colon)));
        std::string_view value = Trim(decl.substr(colon + 1));
        bool important = false;
        // The last '!' is the marker only when "important" follows it, in any case and with blanks
        // allowed: "red ! Important" gives "red" and the flag. Otherwise the '!' stays in the
        // value.
        std::size_t bang = value.rfind('!');
        if (bang != std::string_view::npos && LowerAscii(Trim(value.substr(bang + 1))) == "important") {
            important = true;
            value = Trim(value.substr(0, bang));
        }
        if (name.empty() || value.empty()) continue;
        out.push_back({std::move(name), std::string(value), important});
    }
}

TStyleSheet::TStyleSheet() = default;
TStyleSheet::~TStyleSheet() = default;

// May be called once for each style element; FOrder runs on across calls, so later sheets win over
// earlier ones at equal specificity.
void TStyleSheet::Add(std::string_view text) {
    const std::string css = StripComments(text);
    const std::string_view s = css;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && IsBlank(s[i])) ++i;
        if (i >= s.size()) break;
        if (s[i] == '@') {
            // An at-rule ends at its semicolon if that comes before any brace, as in "@import x;",
            // else at the end of its block. Rules nested in the block are passed over with it.
            std::size_t brace = s.find('{', i), semi = s.find(';', i);
            if (semi != std::string_view::npos && (brace == std::string_view::npos || semi < brace))
                i = semi + 1;
            else
                i = brace == std::string_view::npos ? s.size() : BlockEnd(s, brace);
            continue;
        }
        std::size_t brace = s.find('{', i);
        if (brace == std::string_view::npos) break;
        std::string_view prelude = s.substr(i, brace - i);
        std::size_t end = BlockEnd(s, brace);
        std::string_view body = s.substr(brace + 1, (end > brace + 1 ? end - 1 : brace + 1) - (brace + 1));
        // Moves on before the rule is judged, so a rule that is dropped below still lets the loop
        // advance.
        i = end;
        std::vector<TDeclaration> declarations;
        ParseDeclarations(body, declarations);
        std::vector<std::pair<std::vector<TCompound>, uint32_t>> selectors;
        bool valid = true;
        // One selector that fails drops the whole group, so "a, b:nth-child(2)" does not style a
        // either. An empty piece, as in "a,,b", fails as well.
        for (std::string_view one : SplitTopLevel(prelude, ',')) {
            std::vector<TCompound> compounds;
            uint32_t specificity = 0;
            if (!ParseSelector(one, compounds, specificity)) {
                valid = false;
                break;
            }
            selectors.emplace_back(std::move(compounds), specificity);
        }
        if (!valid || declarations.empty()) continue;
        // The selectors of a group share one order number, as they stand at the same place in the
        // sheet.
        const uint32_t order = FOrder++;
        for (auto& [compounds, specificity] : selectors) {
            auto rule = std::make_unique<TRule>();
            rule->Compounds = std::move(compounds);
            // Specificity fills the upper 32 bits, so the order decides only between rules of
            // equal specificity.
            rule->Rank = uint64_t(specificity) << 32 | order;
            rule->Declarations = declarations;
            // Indexed by the rightmost compound's id, class or type, so an element meets only the
            // rules that can match it.
            const TCompound& key = rule->Compounds.back();
            const TSimpleSelector* byId = nullptr;
            const TSimpleSelector* byClass = nullptr;
            const TSimpleSelector* byType = nullptr;
            for (const TSimpleSelector& p : key.Parts) {
                if (p.Kind == TSimpleSelector::Id && !byId) byId = &p;
                if (p.Kind == TSimpleSelector::Class && !byClass) byClass = &p;
                if (p.Kind == TSimpleSelector::Type && !byType) byType = &p;
            }
            if (byId)
                FById[byId->Name].push_back(rule.get());
            else if (byClass)
                FByClass[byClass->Name].push_back(rule.get());
            else if (byType)
                FByType[byType->Name].push_back(rule.get());
            else
                FOthers.push_back(rule.get());
            FRules.push_back(std::move(rule));
        }
    }
}

void TStyleSheet::Match(const TXmlElement& e,
                        std::vector<std::pair<uint64_t, const TDeclaration*>>& out) const {
    if (FRules.empty()) return;
    // The indexes only narrow the choice by one part of the last compound; Matches still checks
    // the full selector.
    std::vector<const TRule*> candidates;
    auto add = [&](const auto& index, std::string_view key) {
        auto it = index.find(key);
        if (it != index.end()) candidates.insert(candidates.end(), it->second.begin(), it->second.end());
    };
    if (const std::string* id = e.Attribute("id")) add(FById, *id);
    if (const std::string* classes = e.Attribute("class")) {
        std::string_view s = *classes;
        // Words already looked up are skipped, so that class="a a" does not add the same rules
        // twice.
        std::vector<std::string_view> seen;
        for (std::size_t i = 0; i < s.size();) {
            while (i < s.size() && IsBlank(s[i])) ++i;
            std::size_t start = i;
            while (i < s.size() && !IsBlank(s[i])) ++i;
            std::string_view word = s.substr(start, i - start);
            if (word.empty() || std::find(seen.begin(), seen.end(), word) != seen.end()) continue;
            seen.push_back(word);
            add(FByClass, word);
        }
    }
    add(FByType, e.Name);
    candidates.insert(candidates.end(), FOthers.begin(), FOthers.end());
    // Appends to `out` and sorts only what this call added. The sort is stable because the
    // declarations of one rule share a rank: their source order must survive for the later of two
    // to win.
    std::size_t first = out.size();
    for (const TRule* rule : candidates) {
        if (!Matches(rule->Compounds, rule->Compounds.size() - 1, e)) continue;
        for (const TDeclaration& d : rule->Declarations) out.emplace_back(rule->Rank, &d);
    }
    std::stable_sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
}

// Copies the declared values, so the sheet is not needed afterwards, but the element is kept by
// reference and must outlive this object.
TProperties::TProperties(const TXmlElement& e, const TStyleSheet& sheet) : FElement(e) {
    std::vector<std::pair<uint64_t, const TStyleSheet::TDeclaration*>> matched;
    sheet.Match(e, matched);
    std::vector<TStyleSheet::TDeclaration> inline_;
    if (const std::string* style = e.Attribute("style")) ParseDeclarations(*style, inline_);
    // With nothing declared the list stays empty and Get goes straight to the attributes.
    if (matched.empty() && inline_.empty()) return;
    // Lowest first: the rules, the style attribute, the important rules, the important style.
    for (const auto& [rank, d] : matched)
        if (!d->Important) FDeclared.emplace_back(d->Name, d->Value);
    for (const auto& d : inline_)
        if (!d.Important) FDeclared.emplace_back(d.Name, d.Value);
    for (const auto& [rank, d] : matched)
        if (d->Important) FDeclared.emplace_back(d->Name, d->Value);
    for (const auto& d : inline_)
        if (d.Important) FDeclared.emplace_back(d.Name, d.Value);
}

// Searches from the back, as the last entry ranks highest. The match is exact, and declared names
// are lowercase, so `name` must be too. Only this element is consulted; inheriting from a parent
// is up to the caller. A pointer to a declared value is valid only while this object lives.
const std::string* TProperties::Get(std::string_view name) const {
    for (auto it = FDeclared.rbegin(); it != FDeclared.rend(); ++it)
        if (it->first == name) return &it->second;
    // Presentation attributes rank below every declaration.
    return FElement.Attribute(name);
}

} // namespace illustrator::svg
