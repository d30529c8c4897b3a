// A small XML reader for the SVG files: elements with attributes and text, comments, CDATA,
// processing instructions and the document type skipped, entities resolved. Malformed input ends
// the element it is in; nothing is read beyond the bytes given, and elements nested deeper than a
// limit are dropped with their content.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace illustrator {

struct TXmlElement {
    std::string Name;                                            // without a namespace prefix
    std::vector<std::pair<std::string, std::string>> Attributes; // names without a prefix, values resolved
    std::string Text;                                            // the text directly inside
    std::vector<std::unique_ptr<TXmlElement>> Children;

    // The attribute's value; nullptr when missing.
    const std::string* Attribute(std::string_view name) const;
};

// The root element, or nullptr when there is none.
std::unique_ptr<TXmlElement> ParseXml(std::string_view bytes, std::size_t maxDepth = 256);

} // namespace illustrator
