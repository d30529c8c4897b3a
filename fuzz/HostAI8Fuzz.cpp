// The host's AI8 reader. A document it reads is written and read again into the same document:
// the same layers and items with their names, and the second file is the first byte for byte, but
// for the bounding boxes of the header, which are measured on the curves and may move in their last
// decimal once the points are rounded to the file's four decimals.
#include "illustrator/AI8File.h"

#include "FuzzDocument.h"
#include "FuzzSupport.h"

#include <sstream>

namespace {

std::string WithoutBoundingBoxes(const std::string& file) {
    std::istringstream in(file);
    std::string out;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("%%BoundingBox:", 0) != 0 && line.rfind("%%HiResBoundingBox:", 0) != 0)
            out += line + '\n';
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::shared_ptr<illustrator::TDocument> doc;
    try {
        doc = illustrator::ReadAI8(bytes);
    } catch (const illustrator::EFileFormatError&) {
        return 0;
    }
    KESP_FUZZ_CHECK(illustrator::IsAI8Data(bytes), "a document from bytes that are no such file");
    const std::string written = illustrator::WriteAI8(*doc, u"fuzz.ai");
    const auto back = illustrator::ReadAI8(written);
    KESP_FUZZ_CHECK(kespfuzz::Describe(*back, {}) == kespfuzz::Describe(*doc, {}),
                    "the document written and read again");
    const std::string again = illustrator::WriteAI8(*back, u"fuzz.ai");
    KESP_FUZZ_CHECK(WithoutBoundingBoxes(again) == WithoutBoundingBoxes(written),
                    "the document written, read and written again");
    return 0;
}
