/*
 * Shows message boxes and Qt's file dialog behind an interface that speaks Windows paths and
 * 1-based filter numbers. Both Execute methods end in Run, which loads the stored settings into a
 * fresh QFileDialog, blocks until it closes and writes the chosen path and filter back into the
 * same fields. A cancelled dialog leaves those fields as they were, so the next call starts from
 * the same settings.
 */
#include "vcl/Dialogs.h"

#include "vcl/QtText.h"
#include "win/FileUtils.h"
#include "win/Paths.h"

#include <QFileDialog>
#include <QStringList>

#include <algorithm>

namespace vcl {

void ShowMessage(const UnicodeString& text) {
    Application->MessageBox(text, Application->Title, MB_OK);
}

namespace {

// "JPG image|*.jpg|All|*.*" as Qt's name filters: "JPG image (*.jpg)", "All (*.*)".
QStringList NameFilters(const UnicodeString& filter) {
    const QStringList parts = ToQString(filter).split(QChar('|'));
    QStringList out;
    // Parts are taken in pairs, so a trailing description without a mask is dropped: "a|*.x;*.y|b"
    // gives just "a (*.x *.y)". An empty filter splits into one empty part and gives an empty
    // list.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString masks = parts[i + 1];
        masks.replace(QChar(';'), QChar(' '));
        out << parts[i] + " (" + masks.simplified() + ")";
    }
    return out;
}

QString NativeFolder(const UnicodeString& windowsPath) {
    return QString::fromStdString(win::ToNativePath(windowsPath));
}

} // namespace

TOpenDialog::TOpenDialog(TComponent* AOwner) : TComponent(AOwner) {}
TOpenDialog::~TOpenDialog() = default;

bool TOpenDialog::Execute() {
    return Run(false);
}

TSaveDialog::TSaveDialog(TComponent* AOwner) : TOpenDialog(AOwner) {}
TSaveDialog::~TSaveDialog() = default;

bool TSaveDialog::Execute() {
    return Run(true);
}

bool TOpenDialog::Run(bool save) {
    Application->EnsureInstalled();
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!FTitle.empty()) dialog.setWindowTitle(ToQString(FTitle));
    const QStringList filters = NameFilters(FFilter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // A filter number out of range falls back to the first entry: with two filters, 2 selects
        // index 1, while 0 and 3 both select index 0.
        const qsizetype index = FFilterIndex >= 1 && FFilterIndex <= filters.size() ? FFilterIndex - 1 : 0;
        dialog.selectNameFilter(filters[index]);
    }
    UnicodeString folder = FInitialDir;
    if (folder.empty()) folder = win::ExtractFilePath(FFileName);
    if (folder.empty()) folder = win::GetCurrentDirectoryW();
    dialog.setDirectory(NativeFolder(folder));
    if (!FFileName.empty()) dialog.selectFile(ToQString(win::ExtractFileName(FFileName)));
    if (dialog.exec() != QDialog::Accepted) return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return false;
    FFileName = win::ToWindowsPath(chosen.front().toStdString());
    // indexOf gives -1 for a filter that is not in the list; adding 1 makes 0, which max lifts to
    // the first entry.
    if (!filters.isEmpty())
        FFilterIndex =
            std::max<int32_t>(1, static_cast<int32_t>(filters.indexOf(dialog.selectedNameFilter())) + 1);
    return true;
}

} // namespace vcl
