// Apparel models without the window: the scratch file temp.ai that a model is written to, the test
// that no document from the scratch folder is open (the application would refuse, or show the old
// drawing, when temp.ai is opened again), and the opening of temp.ai as a new document. The
// window and the command OpenApparelModel are in GL2ModelForm.h.
#pragma once

#include "catalog/GL2LibClass.h"
#include "ole/OleVariant.h"
#include "rtl/System.h"

inline constexpr char16_t GL2TempAIFile[] = u"c:\\kesp\\temp\\temp.ai";
inline constexpr char16_t GL2CloseTempAIMessage[] = u"Close \"c:\\kesp\\temp\\temp.ai\" file and try again.";

// Whether a document's file path lies directly in the scratch folder c:\kesp\temp, compared
// without regard to case.
bool IsScratchFolderFile(const rtl::UnicodeString& filePath);

// Whether one of the application's open documents was opened from the scratch folder.
bool ScratchDocumentOpen(const ole::OleVariant& app);

// Deletes temp.ai when it exists. False when it cannot be deleted or when a document of the
// scratch folder is open: the user has to close it first.
bool ClearModelScratch(const ole::OleVariant& app);

// Copies the model's document resource of the factory library byte for byte to temp.ai,
// replacing it. Raises when the library or the resource cannot be read, or the file not written.
void WriteModelDocument(const TOneModel& model);

// Opens temp.ai as a new document, when it exists.
void OpenModelDocument(const ole::OleVariant& app);
