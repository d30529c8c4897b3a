/*
 * Turns XML text into a tree of TXmlElement in one forward pass. ParseXml decides at each "<" what
 * construct follows, keeps a stack of the elements still open and hangs every kept element under
 * the top of that stack, or makes it the root. Text and attribute values go through AppendDecoded,
 * which passes numeric references on to AppendUtf8, while CDATA is copied as it stands. Malformed
 * input is not reported: the parser skips or closes what it can and returns the tree built so far.
 */
#include "illustrator/XmlReader.h"

#include "rtl/System.h"

#include <cstdint>

namespace illustrator {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Prefixes are cut, not resolved to namespaces: "xlink:href" and "href" both become "href".
std::string_view LocalName(std::string_view name) {
    std::size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

void AppendUtf8(std::string& out, uint32_t code) {
    // Zero, surrogate values and anything past the Unicode range are replaced by U+FFFD, so a bad
    // numeric reference can't yield invalid UTF-8.
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
    std::u16string unit;
    if (code < 0x10000) {
        unit += static_cast<char16_t>(code);
    } else {
        // Codes above 0xFFFF need a surrogate pair in UTF-16. For 0x1F600 the offset is 0xF600;
        // its upper bits, 0x3D, give 0xD83D and its lower ten, 0x200, give 0xDE00.
        unit += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
        unit += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
    }
    out += rtl::ToUtf8(unit);
}

// Appends text with its entities resolved; an unknown or malformed one stays as it stands.
void AppendDecoded(std::string& out, std::string_view s) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '&') {
            out += s[i];
            continue;
        }
        std::size_t end = s.find(';', i);
        // The length limit stops a lone "&" from pairing with a distant semicolon. Only the "&" is
        // emitted here; the loop then copies the characters after it as ordinary text.
        if (end == std::string_view::npos || end - i > 12) {
            out += '&';
            continue;
        }
        std::string_view name = s.substr(i + 1, end - i - 1);
        if (name == "amp")
            out += '&';
        else if (name == "lt")
            out += '<';
        else if (name == "gt")
            out += '>';
        else if (name == "quot")
            out += '"';
        else if (name == "apos")
            out += '\'';
        else if (name.size() > 1 && name[0] == '#') {
            uint32_t code = 0;
            // At least one digit must follow "#" or "#x", so "&#x;" stays as it stands.
            bool hex = name[1] == 'x' || name[1] == 'X', ok = name.size() > (hex ? 2u : 1u);
            for (std::size_t k = hex ? 2 : 1; k < name.size() && ok; ++k) {
                char c = name[k];
                int d = c >= '0' && c <= '9'          ? c - '0'
                        : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                      : -1;
                // Capping at 0x110000 after each digit keeps the next multiplication within 32
                // bits however many digits follow. The capped value is still out of range, so
                // AppendUtf8 replaces it.
                ok = d >= 0;
                if (ok)
                    code = std::min<uint32_t>(code * (hex ? 16 : 10) + static_cast<uint32_t>(d), 0x110000);
            }
            if (!ok) {
                out += '&';
                continue;
            }
            AppendUtf8(out, code);
        } else {
            out += '&';
            continue;
        }
        // Stops on the semicolon, which the loop's own increment then passes. The output is not
        // scanned again, so "&amp;lt;" gives the text "&lt;".
        i = end;
    }
}

} // namespace

// If a name occurs twice, which can also happen once prefixes are cut, the first in document order
// wins. The pointer refers into Attributes and is valid only while that vector is unchanged.
const std::string* TXmlElement::Attribute(std::string_view name) const {
    for (const auto& a : Attributes)
        if (a.first == name) return &a.second;
    return nullptr;
}

std::unique_ptr<TXmlElement> ParseXml(std::string_view s, std::size_t maxDepth) {
    const std::size_t n = s.size();
    std::size_t i = s.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
    std::unique_ptr<TXmlElement> root;
    // These pointers do not own. They stay valid when a Children vector grows, as that moves the
    // unique_ptrs and not the elements.
    std::vector<TXmlElement*> open;
    std::size_t dropped = 0; // elements being skipped, still open
    // Gives the position after the end marker, or n when the marker is missing, so an unterminated
    // construct swallows the rest of the input.
    auto skipTo = [&](std::string_view end, std::size_t from) {
        std::size_t j = s.find(end, from);
        return j == std::string_view::npos ? n : j + end.size();
    };
    while (i < n) {
        if (s[i] != '<') {
            std::size_t j = s.find('<', i);
            if (j == std::string_view::npos) j = n;
            if (!open.empty() && dropped == 0) AppendDecoded(open.back()->Text, s.substr(i, j - i));
            i = j;
            continue;
        }
        std::string_view rest = s.substr(i);
        if (rest.substr(0, 4) == "<!--") {
            i = skipTo("-->", i + 4);
            continue;
        }
        if (rest.substr(0, 9) == "<![CDATA[") {
            std::size_t j = s.find("]]>", i + 9);
            std::size_t end = j == std::string_view::npos ? n : j;
            if (!open.empty() && dropped == 0) open.back()->Text += s.substr(i + 9, end - (i + 9));
            i = j == std::string_view::npos ? n : j + 3;
            continue;
        }
        if (rest.substr(0, 2) == "<?") {
            i = skipTo("?>", i + 2);
            continue;
        }
        // Comments and CDATA also begin with "<!", so they must be tested before this.
        if (rest.substr(0, 2) == "<!") {
            std::size_t j = i + 2;
            int brackets = 0;
            // A ">" inside square brackets does not end the declaration, so the inner ">" in
            // <!DOCTYPE a [<!ENTITY b "c">]> is passed over. Entities declared there are not
            // recorded.
            while (j < n && !(s[j] == '>' && brackets <= 0)) {
                if (s[j] == '[') ++brackets;
                if (s[j] == ']') --brackets;
                ++j;
            }
            i = j < n ? j + 1 : n;
            continue;
        }
        if (rest.substr(0, 2) == "</") {
            std::size_t j = s.find('>', i + 2);
            std::size_t end = j == std::string_view::npos ? n : j;
            std::string_view name = s.substr(i + 2, end - (i + 2));
            while (!name.empty() && IsBlank(name.back())) name.remove_suffix(1);
            name = LocalName(name);
            i = j == std::string_view::npos ? n : j + 1;
            // Inside skipped content end tags are only counted, not matched by name, since no
            // names were kept for those elements.
            if (dropped > 0) {
                --dropped;
                continue;
            }
            // Closes the innermost open element of that name together with everything left open
            // inside it: in <a><b></a> the end tag closes both. An end tag that matches nothing is
            // ignored.
            for (std::size_t k = open.size(); k-- > 0;)
                if (open[k]->Name == name) {
                    open.resize(k);
                    break;
                }
            continue;
        }
        // A start tag.
        std::size_t j = i + 1;
        while (j < n && !IsBlank(s[j]) && s[j] != '/' && s[j] != '>') ++j;
        std::string_view name = s.substr(i + 1, j - (i + 1));
        if (name.empty()) {
            ++i; // a stray "<"
            continue;
        }
        auto element = std::make_unique<TXmlElement>();
        element->Name = std::string(LocalName(name));
        bool selfClosing = false;
        i = j;
        while (i < n) {
            if (IsBlank(s[i])) {
                ++i;
                continue;
            }
            if (s[i] == '>') {
                ++i;
                break;
            }
            if (s[i] == '/') {
                if (i + 1 < n && s[i + 1] == '>') {
                    selfClosing = true;
                    i += 2;
                    break;
                }
                ++i;
                continue;
            }
            std::size_t a = i;
            while (i < n && !IsBlank(s[i]) && s[i] != '=' && s[i] != '>' && s[i] != '/') ++i;
            std::string_view attrName = s.substr(a, i - a);
            while (i < n && IsBlank(s[i])) ++i;
            std::string value;
            if (i < n && s[i] == '=') {
                ++i;
                while (i < n && IsBlank(s[i])) ++i;
                // A quoted value is taken up to its matching quote, so a ">" or "/" inside it does
                // not end the tag.
                if (i < n && (s[i] == '"' || s[i] == '\'')) {
                    char quote = s[i++];
                    std::size_t end = s.find(quote, i);
                    if (end == std::string_view::npos) end = n;
                    AppendDecoded(value, s.substr(i, end - i));
                    i = end < n ? end + 1 : n;
                } else {
                    std::size_t v = i;
                    while (i < n && !IsBlank(s[i]) && s[i] != '>') ++i;
                    AppendDecoded(value, s.substr(v, i - v));
                }
            }
            if (attrName.empty()) {
                ++i;
                continue;
            }
            element->Attributes.emplace_back(std::string(LocalName(attrName)), std::move(value));
        }
        // Skips an element inside skipped content, one beyond the depth limit, or a second root.
        // With maxDepth 2, the c in <a><b><c> is dropped. A self-closing element has no end tag
        // and must not be counted. The limit also bounds the recursion when the tree is destroyed.
        if (dropped > 0 || open.size() >= maxDepth || (open.empty() && root)) {
            if (!selfClosing) ++dropped;
            continue;
        }
        // Taken before the move below, which leaves element null.
        TXmlElement* raw = element.get();
        if (open.empty())
            root = std::move(element);
        else
            open.back()->Children.push_back(std::move(element));
        if (!selfClosing) open.push_back(raw);
    }
    return root;
}

} // namespace illustrator
