// The platform's plain message box and the file open dialog.
#pragma once

#include "vcl/Forms.h"

namespace vcl {

// A message with an OK button, captioned with the application's title.
void ShowMessage(const UnicodeString& text);

// The file open dialog. Filter pairs descriptions with masks as the platform writes them
// ("JPG image|*.jpg|All files|*.*", several masks of one entry separated by ";"). FileName is
// the chosen file as a Windows path: "c:\kesp\..." below the kesp root, "z:\..." elsewhere.
class TOpenDialog : public TComponent {
public:
    explicit TOpenDialog(TComponent* AOwner);
    ~TOpenDialog() override;

    const UnicodeString& Filter() const { return FFilter; }
    void SetFilter(const UnicodeString& value) { FFilter = value; }
    // 1-based, as the platform counts the filter entries.
    int32_t FilterIndex() const { return FFilterIndex; }
    void SetFilterIndex(int32_t value) { FFilterIndex = value; }
    const UnicodeString& FileName() const { return FFileName; }
    void SetFileName(const UnicodeString& value) { FFileName = value; }
    // The folder shown first; empty for the folder of FileName, else the current folder.
    const UnicodeString& InitialDir() const { return FInitialDir; }
    void SetInitialDir(const UnicodeString& value) { FInitialDir = value; }
    const UnicodeString& Title() const { return FTitle; }
    void SetTitle(const UnicodeString& value) { FTitle = value; }

    // Shows the dialog, application-modal and on top; true when an existing file was chosen.
    bool Execute();

protected:
    // The open or the save form of the dialog.
    bool Run(bool save);

private:
    UnicodeString FFilter;
    int32_t FFilterIndex = 1;
    UnicodeString FFileName;
    UnicodeString FInitialDir;
    UnicodeString FTitle;
};

// The file save dialog: the same settings; any name may be given, existing or not.
class TSaveDialog : public TOpenDialog {
public:
    explicit TSaveDialog(TComponent* AOwner);
    ~TSaveDialog() override;
    // True when a name was given.
    bool Execute();
};

} // namespace vcl
