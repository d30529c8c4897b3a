/*
 * Moves an apparel model through one fixed scratch file: ClearModelScratch makes room,
 * WriteModelDocument fills the file and OpenModelDocument opens it, in that order.
 */
#include "tools/models/GL2ModelFormCore.h"

#include "rtl/Classes.h"
#include "rtl/SysUtils.h"
#include "win/FileUtils.h"

#include <vector>

bool IsScratchFolderFile(const rtl::UnicodeString& filePath) {
    // "c:\Kesp\Temp\a.ai" becomes "C:\KESP\TEMP" and matches; a file in a subfolder does not.
    return rtl::UpperCase(win::ExcludeTrailingPathDelimiter(win::ExtractFilePath(filePath))) ==
           u"C:\\KESP\\TEMP";
}

bool ScratchDocumentOpen(const ole::OleVariant& app) {
    const ole::OleVariant documents = app.Get("docu");
    const int32_t count = documents.Get("cnte").AsInteger();
    // The application's document collection counts from 1.
    for (int32_t i = 1; i <= count; ++i)
        if (IsScratchFolderFile(documents.Item(i).Get("aiFS").AsText())) return true;
    return false;
}

bool ClearModelScratch(const ole::OleVariant& app) {
    // A failed deletion answers at once, without asking for the open documents.
    if (win::FileExists(GL2TempAIFile) && !win::DeleteFile(GL2TempAIFile)) return false;
    return !ScratchDocumentOpen(app);
}

void WriteModelDocument(const TOneModel& model) {
    const std::vector<uint8_t> document = ReadFactoryResource(model.AIName.ToUnicode());
    rtl::SaveBytesToFile(GL2TempAIFile, document.data(), document.size());
}

void OpenModelDocument(const ole::OleVariant& app) {
    if (!win::FileExists(GL2TempAIFile)) return;
    app.Call("AiCO", {rtl::UnicodeString(GL2TempAIFile), 1, ole::OleVariant()});
}
