// The host's AI8 reader. A document it reads is written and read again into the same document:
// the same layers and items with their names, visibility and paint; and a file the host wrote reads
// back to a document the host writes byte for byte as before. (The first file may spell a curve
// differently from the second: a handle that lies on its anchor only to the file's four decimals
// is written as one of its own, and read back as retracted.)
#include "illustrator/AI8File.h"

#include "FuzzDocument.h"
#include "FuzzSupport.h"

using namespace illustrator;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::shared_ptr<TDocument> doc;
    try {
        doc = ReadAI8(bytes);
    } catch (const EFileFormatError&) {
        return 0;
    }
    KESP_FUZZ_CHECK(IsAI8Data(bytes), "a document from bytes that are no such file");
    const auto back = ReadAI8(WriteAI8(*doc, u"fuzz.ai"));
    KESP_FUZZ_CHECK(kespfuzz::Describe(*back, {}) == kespfuzz::Describe(*doc, {}),
                    "the document written and read again");
    const std::string written = WriteAI8(*back, u"fuzz.ai");
    KESP_FUZZ_CHECK(WriteAI8(*ReadAI8(written), u"fuzz.ai") == written,
                    "the host's file read and written again");
    return 0;
}
