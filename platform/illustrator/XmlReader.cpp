/*
 * Feeds a byte buffer to expat and builds a tree of TXmlElement from its callbacks. ParseXml first
 * picks an encoding, then passes the bytes in chunks; expat calls the static handlers, which
 * forward to the TTreeBuilder given as user data. The builder keeps a stack of open elements and a
 * parallel stack of namespace scopes, so start and end events must balance. The root belongs to
 * the builder until ParseXml hands it to the caller.
 */
#include "illustrator/XmlReader.h"

#include "illustrator/FileText.h"
#include "rtl/System.h"

#include <expat.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace illustrator {

namespace {

constexpr std::string_view kXlinkNamespace = "http://www.w3.org/1999/xlink";

class TTreeBuilder {
public:
    explicit TTreeBuilder(std::size_t maxDepth) : FMaxDepth(maxDepth) {}

    std::unique_ptr<TXmlElement> Root;

    static void XMLCALL Start(void* self, const XML_Char* name, const XML_Char** attributes) {
        static_cast<TTreeBuilder*>(self)->OnStart(name, attributes);
    }
    static void XMLCALL End(void* self, const XML_Char*) { static_cast<TTreeBuilder*>(self)->OnEnd(); }
    static void XMLCALL Characters(void* self, const XML_Char* text, int length) {
        auto* b = static_cast<TTreeBuilder*>(self);
        // Text inside a skipped element is discarded with it.
        if (b->FDropped > 0 || b->FOpen.empty() || length <= 0) return;
        // Expat may deliver one run of text in several pieces, hence the append. In
        // `<a>x<b/>y</a>`, x goes to the Text of a and y to the Tail of b.
        TXmlElement& e = *b->FOpen.back();
        (e.Children.empty() ? e.Text : e.Children.back()->Tail)
            .append(text, static_cast<std::size_t>(length));
    }

private:
    // The namespaces declared by an element, undone when it ends.
    struct TScope {
        std::vector<std::pair<std::string, std::string>> Declared; // prefix ("" the default), namespace
    };

    std::size_t FMaxDepth;
    // Path from the root to the innermost open element. The pointers do not own; they stay valid
    // because each element lives on the heap under its parent's unique_ptr.
    std::vector<TXmlElement*> FOpen;
    // Runs parallel to FOpen: one scope per kept element, even when it declares nothing, so OnEnd
    // can pop both together.
    std::vector<TScope> FScopes;
    std::size_t FDropped = 0; // elements being skipped, still open

    // The namespace bound to a prefix; for a prefix that was never declared, nullptr.
    const std::string* Resolve(std::string_view prefix) const {
        // Innermost scope first, so a redeclared prefix hides the outer binding.
        for (auto scope = FScopes.rbegin(); scope != FScopes.rend(); ++scope)
            for (auto d = scope->Declared.rbegin(); d != scope->Declared.rend(); ++d)
                if (d->first == prefix) return &d->second;
        return nullptr;
    }

    void OnStart(const XML_Char* name, const XML_Char** attributes) {
        // Once an element is dropped, its descendants only raise the counter. With a limit of 2,
        // `<a><b><c><d/></c></b></a>` keeps a and b; c and d take FDropped to 2, and their end
        // tags bring it back to 0 before b closes.
        if (FDropped > 0 || FOpen.size() >= FMaxDepth || (FOpen.empty() && Root)) {
            ++FDropped;
            return;
        }
        TScope scope;
        for (const XML_Char** a = attributes; a[0]; a += 2) {
            std::string_view n = a[0];
            if (n == "xmlns")
                scope.Declared.emplace_back("", a[1]);
            else if (n.substr(0, 6) == "xmlns:")
                scope.Declared.emplace_back(std::string(n.substr(6)), a[1]);
        }
        // Pushed before any name is resolved, since an element's own declarations apply to its own
        // prefix and attributes, whatever their order.
        FScopes.push_back(std::move(scope));

        auto element = std::make_unique<TXmlElement>();
        std::string_view qualified = name;
        std::size_t colon = qualified.find(':');
        std::string_view prefix =
            colon == std::string_view::npos ? std::string_view() : qualified.substr(0, colon);
        element->Name =
            std::string(colon == std::string_view::npos ? qualified : qualified.substr(colon + 1));
        // An unprefixed name looks up "", the default namespace; when none is bound, Namespace
        // stays empty.
        if (const std::string* ns = Resolve(prefix))
            element->Namespace = *ns;
        else if (!prefix.empty())
            element->Namespace = "undeclared:" + std::string(prefix); // foreign to every reader
        for (const XML_Char** a = attributes; a[0]; a += 2) {
            std::string_view n = a[0];
            std::size_t c = n.find(':');
            if (c != std::string_view::npos && n.substr(0, 6) != "xmlns:") {
                std::string_view p = n.substr(0, c);
                const std::string* ns = Resolve(p);
                // The bound namespace decides, not the prefix: `xl:href` becomes `href` if xl is
                // bound to xlink. The literal prefix xlink is also accepted when undeclared, but
                // not when bound to something else.
                if ((ns && *ns == kXlinkNamespace) || (!ns && p == "xlink")) n = n.substr(c + 1);
            }
            element->Attributes.emplace_back(std::string(n), a[1]);
        }

        // Taken before the unique_ptr is moved into the tree, which leaves the element's address
        // unchanged.
        TXmlElement* raw = element.get();
        if (FOpen.empty()) {
            Root = std::move(element);
        } else {
            raw->Parent = FOpen.back();
            FOpen.back()->Children.push_back(std::move(element));
        }
        FOpen.push_back(raw);
    }

    void OnEnd() {
        if (FDropped > 0) {
            --FDropped;
            return;
        }
        if (!FOpen.empty()) FOpen.pop_back();
        if (!FScopes.empty()) FScopes.pop_back();
    }
};

// An encoding that expat does not know is taken for the ANSI code page, byte by byte.
int XMLCALL AnsiEncoding(void*, const XML_Char*, XML_Encoding* info) {
    for (int b = 0; b < 256; ++b) {
        if (b < 0x80) {
            // Expat requires ASCII markup characters to map to themselves.
            info->map[b] = b;
            continue;
        }
        const rtl::UnicodeString u = rtl::AnsiToUnicode(std::string(1, static_cast<char>(b)));
        // -1 marks a byte as invalid to expat; it is used when the byte does not convert to
        // exactly one UTF-16 unit outside the surrogate range.
        info->map[b] = u.size() == 1 && (u[0] < 0xD800 || u[0] > 0xDFFF) ? u[0] : -1;
    }
    info->data = nullptr;
    info->convert = nullptr;
    info->release = nullptr;
    return XML_STATUS_OK;
}

// True when the text names its own encoding: a byte order mark or an XML declaration with one.
bool DeclaresEncoding(std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF" || bytes.substr(0, 2) == "\xFF\xFE" ||
        bytes.substr(0, 2) == "\xFE\xFF")
        return true;
    if (bytes.substr(0, 5) != "<?xml") return false;
    // Without a closing "?>" the search covers the whole text.
    std::string_view declaration = bytes.substr(0, bytes.find("?>"));
    return declaration.find("encoding") != std::string_view::npos;
}

} // namespace

const std::string* TXmlElement::Attribute(std::string_view name) const {
    // When a name occurs twice, as `href` and `xlink:href` can after prefix removal, the first in
    // document order wins.
    for (const auto& a : Attributes)
        if (a.first == name) return &a.second;
    return nullptr;
}

std::unique_ptr<TXmlElement> ParseXml(std::string_view bytes, std::size_t maxDepth) {
    // An encoding given to expat overrides the document's own, so one is passed only when nothing
    // is declared. The name "x-ansi" is unknown to expat, which makes it call AnsiEncoding.
    const char* encoding = !DeclaresEncoding(bytes) && !IsValidUtf8(bytes) ? "x-ansi" : nullptr;
    // Created without expat's namespace processing, so names arrive with their prefixes as written
    // and the builder resolves them.
    XML_Parser parser = XML_ParserCreate(encoding);
    if (!parser) return nullptr;
    TTreeBuilder builder(maxDepth);
    XML_SetUserData(parser, &builder);
    XML_SetElementHandler(parser, TTreeBuilder::Start, TTreeBuilder::End);
    XML_SetCharacterDataHandler(parser, TTreeBuilder::Characters);
    XML_SetUnknownEncodingHandler(parser, AnsiEncoding, nullptr);
    // Entities of the internal subset are expanded, external ones never fetched.
    XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);
    constexpr std::size_t kChunk = 1u << 20;
    std::size_t done = 0;
    do {
        // XML_Parse takes an int length, so large input goes in pieces of at most 1 MiB.
        const std::size_t n = std::min(kChunk, bytes.size() - done);
        // Also true on the first pass for empty input, where expat reports an error and the result
        // is nullptr.
        const bool last = done + n == bytes.size();
        if (XML_Parse(parser, bytes.data() + done, static_cast<int>(n), last) != XML_STATUS_OK) break;
        done += n;
    } while (done < bytes.size());
    XML_ParserFree(parser);
    return std::move(builder.Root);
}

} // namespace illustrator
