// The drawing application: its open documents and the active one, the clipboard, opening, saving
// and closing files, placing files, and redrawing. Paths are Windows paths ("z:\..." for the native
// file system); what the application reports back is the full Windows form.
#pragma once

#include "illustrator/Document.h"

#include <functional>
#include <memory>
#include <vector>

namespace illustrator {

// Ways to close a document.
enum : int32_t { scSaveChanges = 1, scDoNotSaveChanges = 2, scPromptToSaveChanges = 3 };

class TApplication {
public:
    TApplication() = default;
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // Open documents in the order they were opened.
    const std::vector<std::shared_ptr<TDocument>>& Documents() const { return FDocuments; }
    // The active document, nullptr when none is open.
    std::shared_ptr<TDocument> ActiveDocument() const { return FActive; }
    void Activate(const std::shared_ptr<TDocument>& document);

    // A new document (colour space 1 RGB, 2 CMYK; its size in points), made active.
    std::shared_ptr<TDocument> NewDocument(int32_t colorSpace, double width, double height);
    // Adds a document made elsewhere (a reader, a test) and makes it active.
    void AddDocument(std::shared_ptr<TDocument> document);
    // Opens an Illustrator 8 or SVG file as a new active document. A missing file raises
    // rtl::EInOutError, an unreadable one EFileFormatError.
    std::shared_ptr<TDocument> Open(const UnicodeString& path);
    // Writes the document as an Illustrator 8 file, or as SVG when the path ends in ".svg", and
    // makes the path the document's.
    void SaveAs(TDocument& document, const UnicodeString& path);
    // Closes the document: with scSaveChanges a document with a path is saved first; with
    // scPromptToSaveChanges a modified document is first handed to OnCloseModified, which may save
    // it, and stays open (EDocumentError) when that answers false.
    void Close(TDocument& document, int32_t saving);
    std::function<bool(TDocument&)> OnCloseModified;

    // The clipboard: copies of the items selected when Copy ran.
    void Copy(TDocument& document);
    // Pastes in place on top of the current layer; the pasted items become the selection.
    std::vector<std::shared_ptr<TPageItem>> Paste(TDocument& document);
    const std::vector<std::shared_ptr<TPageItem>>& Clipboard() const { return FClipboard; }

    void Redraw();
    int32_t RedrawCount() const { return FRedrawCount; }
    std::function<void()> OnRedraw;

    // Listeners called after every change of an open document (edits, the selection, the views),
    // of which document is active, after opening and closing, and on Redraw; synchronously, so a
    // window that draws the documents gathers the calls and draws once.
    int32_t AddChangeListener(std::function<void()> listener);
    void RemoveChangeListener(int32_t id);

private:
    void Notify();

    std::vector<std::shared_ptr<TDocument>> FDocuments;
    std::shared_ptr<TDocument> FActive;
    std::vector<std::shared_ptr<TDocument>> FActivation;
    std::vector<std::shared_ptr<TPageItem>> FClipboard;
    int32_t FRedrawCount = 0;
    std::vector<std::pair<int32_t, std::function<void()>>> FListeners;
    int32_t FNextListener = 1;
    int32_t FNotifying = 0;
};

// Reads a drawing file by its content (Illustrator 8 or SVG).
std::shared_ptr<TDocument> ReadDrawing(std::string_view bytes);

// Places a file as a group on top of the document's current layer: the art of a drawing
// (Illustrator 8 or SVG), else a picture (BMP, PNG or JPEG) at the view's centre, one point per
// pixel, copied into the document (a raster item), so the file may change or go afterwards.
std::shared_ptr<TPageItem> PlaceFile(TDocument& document, const UnicodeString& path);

} // namespace illustrator
