/*
 * Keeps the list of open documents, the active one and the order in which they were activated, and
 * tells listeners when something changes. New and opened documents both go through AddDocument,
 * which hooks the document's OnChange to Notify and then activates it, so edits reach the
 * listeners by the same way as opening and closing. Reading chooses a format by the content of the
 * file, saving by the ending of the path. The clipboard holds clones, so its items are shared with
 * no document.
 */
#include "illustrator/Application.h"

#include "illustrator/AI8File.h"
#include "illustrator/FileText.h"
#include "illustrator/Pictures.h"
#include "illustrator/SvgFile.h"
#include "rtl/SysUtils.h"
#include "win/FileUtils.h"
#include "win/Paths.h"

#include <algorithm>

namespace illustrator {

namespace {

bool EndsWithSvg(const UnicodeString& path) {
    // The length is tested first because size() - 4 would wrap around for a shorter path.
    return path.size() >= 4 && rtl::SameText(path.substr(path.size() - 4), u".svg");
}

} // namespace

std::shared_ptr<TDocument> ReadDrawing(std::string_view bytes) {
    if (IsAI8Data(bytes)) return ReadAI8(bytes);
    if (IsSvgData(bytes)) return ReadSvg(bytes);
    throw EFileFormatError("The file is neither an Illustrator nor an SVG document");
}

TApplication::~TApplication() {
    // Documents may outlive the application in automation references.
    for (auto& doc : FDocuments) doc->OnChange = nullptr;
}

void TApplication::Activate(const std::shared_ptr<TDocument>& document) {
    if (std::find(FDocuments.begin(), FDocuments.end(), document) == FDocuments.end())
        throw EDocumentError("The document is not open");
    FActive = document;
    // The most recently active document comes last, so that closing falls back to the one before.
    std::erase(FActivation, document);
    // After A, B and C were opened, activating A leaves the order B, C, A; closing A then makes C
    // active.
    FActivation.push_back(document);
    Notify();
}

std::shared_ptr<TDocument> TApplication::NewDocument(int32_t colorSpace, double width, double height) {
    // The negated test also refuses NaN, for which each comparison is false.
    if (!(width > 0 && height > 0 && width <= 16383 && height <= 16383))
        throw EDocumentError("The document size is out of range");
    if (colorSpace != 1 && colorSpace != 2) throw EDocumentError("The colour space is out of range");
    auto doc = std::make_shared<TDocument>(width, height, colorSpace);
    AddDocument(doc);
    return doc;
}

void TApplication::AddDocument(std::shared_ptr<TDocument> document) {
    if (std::find(FDocuments.begin(), FDocuments.end(), document) != FDocuments.end())
        throw EDocumentError("The document is already open");
    document->OnChange = [this] { Notify(); };
    // Activate refuses a document that isn't in the list, so it has to be added first.
    FDocuments.push_back(document);
    Activate(document);
}

std::shared_ptr<TDocument> TApplication::Open(const UnicodeString& path) {
    auto doc = ReadDrawing(ReadFileBytes(path));
    // Path and saved mark are set before AddDocument, so listeners first see the document
    // complete. A failed read leaves the open documents as they were.
    doc->FilePath = win::FullWindowsPath(path);
    doc->MarkSaved();
    AddDocument(doc);
    return doc;
}

void TApplication::SaveAs(TDocument& document, const UnicodeString& path) {
    if (document.IsClosed()) throw EDocumentError("The document has been closed");
    if (EndsWithSvg(path))
        SaveSvgFile(document, path);
    else
        SaveAI8File(document, path);
    // Reached only after the write succeeded; when it throws, the document keeps its old path and
    // its modified state.
    document.FilePath = win::FullWindowsPath(path);
    document.MarkSaved();
    Notify();
}

void TApplication::Close(TDocument& document, int32_t saving) {
    if (saving != scSaveChanges && saving != scDoNotSaveChanges && saving != scPromptToSaveChanges)
        throw EDocumentError("The way to close is out of range");
    auto it =
        std::find_if(FDocuments.begin(), FDocuments.end(), [&](auto& d) { return d.get() == &document; });
    if (it == FDocuments.end()) throw EDocumentError("The document is not open");
    // Holds the document through the callbacks and the erase below, so the reference passed in
    // stays valid to the end.
    std::shared_ptr<TDocument> keep = *it;
    if (saving == scSaveChanges && !document.FilePath.empty()) SaveAs(document, document.FilePath);
    if (saving == scPromptToSaveChanges && document.IsModified() && OnCloseModified &&
        !OnCloseModified(document))
        throw EDocumentError("The document was kept open");
    // The answer may have closed it already.
    it = std::find(FDocuments.begin(), FDocuments.end(), keep);
    if (it == FDocuments.end()) return;
    FDocuments.erase(it);
    std::erase(FActivation, keep);
    if (FActive == keep) FActive = FActivation.empty() ? nullptr : FActivation.back();
    // Unhooked before closing, so listeners get the one call below, when the lists are already
    // consistent.
    keep->OnChange = nullptr;
    keep->Close();
    Notify();
}

void TApplication::Copy(TDocument& document) {
    std::vector<std::shared_ptr<TPageItem>> copies;
    // The clones are gathered apart, so the old clipboard survives if cloning throws. An empty
    // selection empties the clipboard.
    for (auto& item : document.Selection()) copies.push_back(CloneItem(*item));
    FClipboard = std::move(copies);
}

std::vector<std::shared_ptr<TPageItem>> TApplication::Paste(TDocument& document) {
    TLayer* layer = document.CurrentLayer();
    if (!layer) throw EDocumentError("The document has no layer");
    std::vector<std::shared_ptr<TPageItem>> pasted;
    // Cloned again so that the same clipboard can be pasted repeatedly, and before the document is
    // touched.
    for (auto& item : FClipboard) pasted.push_back(CloneItem(*item));
    document.DeselectAll();
    for (auto& item : pasted) {
        document.Insert({layer, nullptr}, item);
        document.SetSelected(*item, true);
    }
    return pasted;
}

std::shared_ptr<TPageItem> PlaceFile(TDocument& document, const UnicodeString& path) {
    TLayer* layer = document.CurrentLayer();
    if (!layer) throw EDocumentError("The document has no layer");
    std::string bytes = ReadFileBytes(path);
    auto group = std::make_shared<TPageItem>(TItemKind::Group);
    uint32_t w = 0, h = 0;
    if (IsAI8Data(bytes) || IsSvgData(bytes)) {
        auto art = ReadDrawing(bytes);
        // The layers of the placed drawing are flattened into the one group, in their order.
        for (auto& l : art->Layers())
            for (auto& item : l->Items()) group->AddMember(CloneItem(*item));
    } else if (PictureSize(bytes, w, h)) {
        // Placed at the view's centre, as the application places pictures.
        TPointD c = document.Views.empty() ? TPointD{} : document.Views[0].Centre;
        // Y grows upwards, so the top is the larger value: a picture of 200 by 100 pixels centred
        // at (300, 400) gets left 200, top 450, right 400, bottom 350.
        auto picture = TPageItem::NewBox(
            TItemKind::Raster, TRectD::Of(c.X - w / 2.0, c.Y + h / 2.0, c.X + w / 2.0, c.Y - h / 2.0));
        auto embedded = std::make_shared<TEmbeddedPicture>();
        // The media type has to be read before the bytes are moved away.
        embedded->MediaType = PictureMediaType(bytes);
        embedded->Bytes = std::move(bytes);
        picture->Picture = std::move(embedded);
        group->AddMember(std::move(picture));
    } else {
        throw EFileFormatError(u"The file cannot be placed: " + path);
    }
    document.Insert({layer, nullptr}, group);
    return group;
}

void TApplication::Redraw() {
    ++FRedrawCount;
    if (OnRedraw) OnRedraw();
    Notify();
}

int32_t TApplication::AddChangeListener(std::function<void()> listener) {
    FListeners.emplace_back(FNextListener, std::move(listener));
    return FNextListener++;
}

void TApplication::RemoveChangeListener(int32_t id) {
    for (auto& [key, listener] : FListeners)
        if (key == id) listener = nullptr;
    // While a notification runs, entries are emptied but stay in place, because Notify walks the
    // list by index.
    if (FNotifying == 0) std::erase_if(FListeners, [](const auto& l) { return !l.second; });
}

void TApplication::Notify() {
    // By index and on a copy: a listener may add or remove listeners meanwhile.
    ++FNotifying;
    // The size is read afresh in each round, so a listener added meanwhile is called in the same
    // pass.
    for (std::size_t i = 0; i < FListeners.size(); ++i)
        if (auto listener = FListeners[i].second) listener();
    --FNotifying;
}

} // namespace illustrator
