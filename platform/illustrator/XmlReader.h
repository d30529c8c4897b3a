// The XML of the SVG files as a tree, parsed by expat: elements with their namespace, attributes and
// text (entities, character references and CDATA resolved; comments, processing instructions and
// the document type left out). A document that is not well-formed keeps what came before the error;
// nothing is read beyond the bytes given, no external entity is ever loaded, and elements nested
// deeper than a limit are dropped with their content. Text in an encoding that expat does not know,
// or undeclared text that is not UTF-8, is read in the ANSI code page.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace illustrator {

struct TXmlElement {
    std::string Name;      // without its prefix
    std::string Namespace; // the namespace of its prefix (or the default one); empty when none is declared
    // Unprefixed names and those of the xlink namespace without a prefix ("href"); other prefixed
    // names stand as written ("inkscape:label", "xml:space"), so they never pass for SVG's own.
    std::vector<std::pair<std::string, std::string>> Attributes;
    std::string Text; // the character data inside, before the first child element
    std::string Tail; // the character data after the element, before its next sibling
    std::vector<std::unique_ptr<TXmlElement>> Children;
    TXmlElement* Parent = nullptr;

    // The attribute's value; nullptr when missing.
    const std::string* Attribute(std::string_view name) const;
};

// The root element, or nullptr when there is none.
std::unique_ptr<TXmlElement> ParseXml(std::string_view bytes, std::size_t maxDepth = 256);

} // namespace illustrator
