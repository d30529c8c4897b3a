/*
 * Manages the open documents and moves art between them, the clipboard and files. Opening and
 * placing share ReadDrawing, which picks the reader by content, whereas saving picks the format by
 * the extension. FDocuments holds what is open, FActive the active document and FActivation the
 * order of activation, so Activate, AddDocument and Close must keep the three in step. Copy and
 * Paste both clone, so the clipboard shares no items with a document. Failures are reported by
 * exceptions, mostly raised before any state is changed.
 */
#include "illustrator/Application.h"

#include "illustrator/AI8File.h"
#include "illustrator/FileText.h"
#include "illustrator/SvgFile.h"
#include "rtl/SysUtils.h"
#include "win/FileUtils.h"
#include "win/Paths.h"

#include <algorithm>

namespace illustrator {

namespace {

// The length test comes first because the subtraction would wrap for shorter paths; the comparison
// ignores case.
bool EndsWithSvg(const UnicodeString& path) {
    return path.size() >= 4 && rtl::SameText(path.substr(path.size() - 4), u".svg");
}

uint32_t BigEndian32(std::string_view b, std::size_t at) {
    uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<uint8_t>(b[at + i]);
    return v;
}

// The pixel size of a BMP, PNG or JPEG picture; false when the bytes are none of these.
bool PictureSize(std::string_view b, uint32_t& width, uint32_t& height) {
    if (b.size() >= 26 && b.substr(0, 2) == "BM") {
        auto le = [&](std::size_t at) {
            uint32_t v = 0;
            for (std::size_t i = 0; i < 4; ++i)
                v |= static_cast<uint32_t>(static_cast<uint8_t>(b[at + i])) << (8 * i);
            return v;
        };
        width = le(18);
        // A BMP height is signed, negative for rows stored from the top down, so its magnitude is
        // the size. INT32_MIN has no positive counterpart and is turned into 0, which the check
        // below rejects.
        int32_t h = static_cast<int32_t>(le(22));
        height = h == INT32_MIN ? 0u : static_cast<uint32_t>(h < 0 ? -h : h);
        return width > 0 && height > 0;
    }
    // The first chunk follows the 8-byte signature; its length and type take 8 more bytes, which
    // puts the width at 16 and the height at 20.
    if (b.size() >= 24 && b.substr(0, 8) == "\x89PNG\r\n\x1A\n") {
        width = BigEndian32(b, 16);
        height = BigEndian32(b, 20);
        return width > 0 && height > 0;
    }
    if (b.size() >= 4 && b.substr(0, 2) == "\xFF\xD8") {
        std::size_t i = 2;
        // Walks the JPEG segments until a frame header turns up. The bound keeps the size fields,
        // up to i + 8, inside the data.
        while (i + 9 < b.size()) {
            if (static_cast<uint8_t>(b[i]) != 0xFF) return false;
            uint8_t marker = static_cast<uint8_t>(b[i + 1]);
            std::size_t length = (static_cast<uint8_t>(b[i + 2]) << 8) | static_cast<uint8_t>(b[i + 3]);
            // Markers C0 to CF start a frame, except C4, C8 and CC, whose segments do not hold the
            // picture size at this place.
            if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
                height = (static_cast<uint8_t>(b[i + 5]) << 8) | static_cast<uint8_t>(b[i + 6]);
                width = (static_cast<uint8_t>(b[i + 7]) << 8) | static_cast<uint8_t>(b[i + 8]);
                return width > 0 && height > 0;
            }
            if (length < 2) return false;
            // The length counts its own two bytes but not the marker, hence the 2 added: a segment
            // at 2 with length 16 is followed by one at 20. A length below 2 is refused above as
            // malformed.
            i += 2 + length;
        }
    }
    return false;
}

} // namespace

std::shared_ptr<TDocument> ReadDrawing(std::string_view bytes) {
    if (IsAI8Data(bytes)) return ReadAI8(bytes);
    if (IsSvgData(bytes)) return ReadSvg(bytes);
    throw EFileFormatError("The file is neither an Illustrator nor an SVG document");
}

void TApplication::Activate(const std::shared_ptr<TDocument>& document) {
    // Tested before anything changes, so a failed call leaves the active document and the order as
    // they were.
    if (std::find(FDocuments.begin(), FDocuments.end(), document) == FDocuments.end())
        throw EDocumentError("The document is not open");
    FActive = document;
    // The most recently active document comes last, so that closing falls back to the one before.
    std::erase(FActivation, document);
    FActivation.push_back(document);
}

std::shared_ptr<TDocument> TApplication::NewDocument(int32_t colorSpace, double width, double height) {
    // Written as a negated condition so that NaN, which fails every comparison, is refused too.
    if (!(width > 0 && height > 0 && width <= 16383 && height <= 16383))
        throw EDocumentError("The document size is out of range");
    if (colorSpace != 1 && colorSpace != 2) throw EDocumentError("The colour space is out of range");
    auto doc = std::make_shared<TDocument>(width, height, colorSpace);
    AddDocument(doc);
    return doc;
}

void TApplication::AddDocument(std::shared_ptr<TDocument> document) {
    // The document must be in the list before Activate, which refuses one that is not open.
    FDocuments.push_back(document);
    Activate(document);
}

std::shared_ptr<TDocument> TApplication::Open(const UnicodeString& path) {
    // Reading comes first: if it throws, no document has been added and the active one stays.
    auto doc = ReadDrawing(ReadFileBytes(path));
    doc->FilePath = win::FullWindowsPath(path);
    AddDocument(doc);
    return doc;
}

void TApplication::SaveAs(TDocument& document, const UnicodeString& path) {
    if (document.IsClosed()) throw EDocumentError("The document has been closed");
    if (EndsWithSvg(path))
        SaveSvgFile(document, path);
    else
        SaveAI8File(document, path);
    // Set only once the file has been written, so a failed save keeps the earlier path.
    document.FilePath = win::FullWindowsPath(path);
}

void TApplication::Close(TDocument& document, int32_t saving) {
    if (saving != scSaveChanges && saving != scDoNotSaveChanges && saving != scPromptToSaveChanges)
        throw EDocumentError("The way to close is out of range");
    // Saving comes before the document is taken off the lists, so if it throws the document stays
    // open.
    if (saving == scSaveChanges && !document.FilePath.empty()) SaveAs(document, document.FilePath);
    auto it =
        std::find_if(FDocuments.begin(), FDocuments.end(), [&](auto& d) { return d.get() == &document; });
    if (it == FDocuments.end()) throw EDocumentError("The document is not open");
    // The list may hold the last reference; this copy keeps the document alive until its Close
    // below has run.
    std::shared_ptr<TDocument> keep = *it;
    FDocuments.erase(it);
    std::erase(FActivation, keep);
    // Falls back to the document active before: after activating A, B and A again the order is B,
    // A, so closing A activates B. Closing an inactive document leaves the active one alone.
    if (FActive == keep) FActive = FActivation.empty() ? nullptr : FActivation.back();
    keep->Close();
}

void TApplication::Copy(TDocument& document) {
    std::vector<std::shared_ptr<TPageItem>> copies;
    // The clones are gathered in a local list and replace the clipboard only when complete. An
    // empty selection empties the clipboard.
    for (auto& item : document.Selection()) copies.push_back(CloneItem(*item));
    FClipboard = std::move(copies);
}

std::vector<std::shared_ptr<TPageItem>> TApplication::Paste(TDocument& document) {
    TLayer* layer = document.CurrentLayer();
    if (!layer) throw EDocumentError("The document has no layer");
    std::vector<std::shared_ptr<TPageItem>> pasted;
    // Cloned once more so that the same clipboard can be pasted repeatedly. All clones exist
    // before the selection is cleared; afterwards exactly the pasted items are selected.
    for (auto& item : FClipboard) pasted.push_back(CloneItem(*item));
    document.DeselectAll();
    for (auto& item : pasted) {
        document.Insert({layer, nullptr}, item);
        document.SetSelected(*item, true);
    }
    return pasted;
}

// Wraps the placed content in one group. The group is inserted last, so an unreadable or
// unsupported file throws before the document is touched.
std::shared_ptr<TPageItem> PlaceFile(TDocument& document, const UnicodeString& path) {
    TLayer* layer = document.CurrentLayer();
    if (!layer) throw EDocumentError("The document has no layer");
    std::string bytes = ReadFileBytes(path);
    auto group = std::make_shared<TPageItem>(TItemKind::Group);
    uint32_t w = 0, h = 0;
    if (IsAI8Data(bytes) || IsSvgData(bytes)) {
        auto art = ReadDrawing(bytes);
        // The layers of the placed drawing are flattened into the group in their order.
        for (auto& l : art->Layers())
            for (auto& item : l->Items()) group->AddMember(CloneItem(*item));
    } else if (PictureSize(bytes, w, h)) {
        // Placed at the view's centre, as the application places pictures.
        TPointD c = document.Views.empty() ? TPointD{} : document.Views[0].Centre;
        // One pixel becomes one unit, and y grows upwards: 200 by 100 pixels around (306, 396)
        // give left 206, top 446, right 406, bottom 346.
        auto picture = TPageItem::NewBox(
            TItemKind::Placed, TRectD::Of(c.X - w / 2.0, c.Y + h / 2.0, c.X + w / 2.0, c.Y - h / 2.0));
        picture->File = win::FullWindowsPath(path);
        group->AddMember(std::move(picture));
    } else {
        throw EFileFormatError(u"The file cannot be placed: " + path);
    }
    document.Insert({layer, nullptr}, group);
    return group;
}

void TApplication::Redraw() {
    // Counted before the callback, which is optional, so the callback already sees the new count.
    ++FRedrawCount;
    if (OnRedraw) OnRedraw();
}

} // namespace illustrator
