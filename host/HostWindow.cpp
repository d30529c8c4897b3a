/*
 * Builds the main window around the canvas and keeps its menus, title and status bar in step with
 * the host and the active document. Host and application call back through hooks set in the
 * constructor and taken off in the destructor. A reported document change goes through
 * ScheduleRefresh, so that a burst of them costs one Refresh, while a command run from the window
 * mostly calls Refresh directly. Plug-in menus are rebuilt from the host's groups, and their
 * enabled state is brought up to date on each Refresh and before they open. Opening and saving
 * turn native paths into Windows paths for the application, and whatever may close a modified
 * document asks MayClose first.
 */
#include "HostWindow.h"

#include "win/FileUtils.h"
#include "win/Paths.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTimer>

#include <cmath>
#include <filesystem>
#include <map>

namespace kesphost {

namespace {

QString Q(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

// Empties a menu, its submenus included.
void ClearMenu(QMenu* menu) {
    // QMenu::clear deletes the actions a menu owns, but a submenu is a separate child widget that
    // owns its own action and would stay behind after every rebuild. So submenus are emptied and
    // deleted depth first. actions() returns a copy of the list, which makes deleting during the
    // loop possible.
    for (QAction* a : menu->actions())
        if (a->menu()) {
            ClearMenu(a->menu());
            delete a->menu();
        }
    menu->clear();
}

const QString kSvgFilter = "SVG (*.svg)";
const QString kAiFilter = "Illustrator 8 (*.ai)";

// The module's scratch files (a model opened from its temp.ai) are no place to keep a drawing.
bool InScratchFolder(const rtl::UnicodeString& path) {
    // Windows paths ignore case, so the path is lowered (ASCII letters only) before the
    // comparison. rfind with position 0 is a prefix test. The prefix ends in a backslash:
    // "C:\Kesp\Temp\temp.ai" matches, "C:\Kesp\Temp2\a.ai" does not.
    const std::string full = rtl::ToUtf8(win::FullWindowsPath(path));
    std::string lower;
    for (char c : full) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return lower.rfind("c:\\kesp\\temp\\", 0) == 0;
}

} // namespace

// Widgets and menus must exist before the closing RebuildMenus and Refresh, which use all of them.
// The host is kept by reference and has to outlive the window.
THostWindow::THostWindow(TSdkHost& host) : FHost(host) {
    setObjectName("KespHost");
    FLastFolder = QDir::homePath();
    FArea = new TCanvasArea(host.Application(), this);
    setCentralWidget(FArea);
    FPanel = new TFilterPanel(host, this);
    FStatus = new QLabel(this);
    statusBar()->addWidget(FStatus);
    FZoom = new QLabel(this);
    FZoom->setObjectName("Zoom");
    statusBar()->addPermanentWidget(FZoom);

    QMenu* file = menuBar()->addMenu("&File");
    file->addAction("&Open...", QKeySequence::Open, this, &THostWindow::OpenDialog);
    file->addAction("&Save", QKeySequence::Save, this, [this] {
        if (auto doc = FHost.Document()) Save(*doc);
    });
    file->addAction("Save &As...", QKeySequence::SaveAs, this, [this] {
        if (auto doc = FHost.Document()) SaveAs(*doc);
    });
    file->addAction("&Close", QKeySequence::Close, this, &THostWindow::CloseActive);
    file->addSeparator();
    file->addAction("&Quit", QKeySequence::Quit, this, &QWidget::close);

    QMenu* edit = menuBar()->addMenu("&Edit");
    edit->addAction("Select &All", QKeySequence::SelectAll, this, [this] {
        if (auto doc = FHost.Document())
            for (const auto& layer : doc->Layers())
                for (const auto& item : layer->Items()) doc->SetSelected(*item, true);
        Refresh();
    });
    edit->addAction("&Deselect", this, [this] {
        if (auto doc = FHost.Document()) doc->DeselectAll();
        Refresh();
    });
    edit->addAction("De&lete", QKeySequence::Delete, this, [this] {
        // An item that is already deleted by the time its turn comes, for instance together with
        // an earlier one, is skipped.
        if (auto doc = FHost.Document())
            for (const auto& item : doc->Selection())
                if (!item->IsDeleted()) doc->Delete(*item);
        Refresh();
    });

    QMenu* view = menuBar()->addMenu("&View");
    view->addAction("Zoom &In", QKeySequence::ZoomIn, this, [this] { Canvas()->ZoomIn(); });
    view->addAction("Zoom &Out", QKeySequence::ZoomOut, this, [this] { Canvas()->ZoomOut(); });
    view->addAction("&Actual Size", QKeySequence("Ctrl+1"), this, [this] { Canvas()->ActualSize(); });
    view->addAction("Fit Art&board in Window", QKeySequence("Ctrl+0"), this,
                    [this] { Canvas()->FitArtboard(); });
    view->addAction("Fit A&ll in Window", QKeySequence("Ctrl+Alt+0"), this, [this] { Canvas()->FitAll(); });

    FEffectMenu = menuBar()->addMenu("Effe&ct");
    FFilterMenu = menuBar()->addMenu("Fil&ter");

    QMenu* actions = menuBar()->addMenu("&Actions");
    QAction* record = actions->addAction("Start &Recording");
    QAction* stop = actions->addAction("&Stop Recording");
    actions->addSeparator();
    actions->addAction("&Play", this, [this] { FHost.PlayRecorded(false); });
    actions->addAction("Play with &Dialogs", this, [this] { FHost.PlayRecorded(true); });
    actions->addAction("&Clear", this, [this] { FHost.ClearRecording(); });
    // Refresh puts the "[recording]" mark in the status bar, and the handler for stopping takes it
    // away again.
    connect(record, &QAction::triggered, this, [this] {
        FHost.StartRecording();
        Refresh();
    });
    connect(stop, &QAction::triggered, this, [this] {
        FHost.StopRecording();
        Refresh();
    });

    FWindowMenu = menuBar()->addMenu("&Window");
    FHelpMenu = menuBar()->addMenu("&Help");
    // Items that depend on an open document follow it.
    for (QMenu* menu : {FEffectMenu, FFilterMenu, FHelpMenu})
        connect(menu, &QMenu::aboutToShow, this, &THostWindow::UpdateMenus);

    // Rebuilding deletes the menu actions, and the host may report a change while the handler of
    // one of them is still running. The zero timer puts the rebuild off until control is back in
    // the event loop; with the window as context, it is dropped if the window goes first.
    FHost.OnMenusChanged = [this] { QTimer::singleShot(0, this, &THostWindow::RebuildMenus); };
    FHost.OnDocumentChanged = [this] { ScheduleRefresh(); };
    // The returned handle is kept because the destructor needs it to remove this listener.
    FListener = FHost.Application()->AddChangeListener([this] { ScheduleRefresh(); });
    FHost.Application()->OnCloseModified = [this](illustrator::TDocument& doc) { return MayClose(doc); };
    // Panel events are delivered from the event loop and not from inside the call that reported
    // them.
    FHost.OnPanelEventsPending = [this] {
        QTimer::singleShot(0, this, [this] { FHost.DeliverPanelEvents(); });
    };
    FHost.OnAlert = [this](const std::string& title, const std::string& text) {
        QMessageBox::information(this, Q(title), Q(text));
    };
    Canvas()->OnSelectionChanged = [this] { Refresh(); };

    resize(1000, 720);
    RebuildMenus();
    Refresh();
}

// Every hook captures this window, while host and application live on. One left in place would
// call into a destroyed object.
THostWindow::~THostWindow() {
    FHost.Application()->RemoveChangeListener(FListener);
    FHost.Application()->OnCloseModified = nullptr;
    FHost.OnMenusChanged = nullptr;
    FHost.OnDocumentChanged = nullptr;
    FHost.OnPanelEventsPending = nullptr;
    FHost.OnAlert = nullptr;
}

// Asks about each document in turn, and the first refusal keeps the window open; documents saved
// before that stay saved. The list is copied, so what MayClose sets off cannot disturb the loop.
// Accepting ends the whole application, not just this window.
void THostWindow::closeEvent(QCloseEvent* event) {
    const auto documents = FHost.Application()->Documents();
    for (const auto& doc : documents)
        if (!MayClose(*doc)) {
            event->ignore();
            return;
        }
    event->accept();
    QCoreApplication::quit();
}

// Recurses into submenus; a null group adds nothing. The handlers and FItemActions hold plain item
// pointers, so the host's items must stay alive until the next RebuildMenus.
void THostWindow::FillMenu(QMenu* menu, const TMenuGroup* group) {
    if (!group) return;
    for (TMenuItem* item : group->Items) {
        if (item->IsSeparator()) {
            menu->addSeparator();
        } else if (item->SubMenu) {
            FillMenu(menu->addMenu(Q(item->Text)), item->SubMenu);
        } else {
            QAction* action = menu->addAction(Q(item->Text));
            action->setEnabled(FHost.ItemEnabled(*item));
            FItemActions.push_back({action, item});
            connect(action, &QAction::triggered, this, [this, item] { FHost.ChooseMenuItem(*item); });
        }
    }
}

void THostWindow::RebuildMenus() {
    // Goes first, because ClearMenu deletes the actions this list points to.
    FItemActions.clear();
    for (QMenu* menu : {FEffectMenu, FFilterMenu, FHelpMenu}) ClearMenu(menu);
    FillMenu(FEffectMenu, FHost.FindGroup(kEffectsMenuGroup));
    QAction* last = FFilterMenu->addAction("Apply &Last Filter", QKeySequence("Ctrl+E"), this,
                                           [this] { FHost.RunLastFilter(); });
    last->setEnabled(FHost.LastFilter() != nullptr);
    // The previous action was deleted with the menu's contents, so the pointer has to be replaced
    // on every rebuild.
    FLastFilterAction = last;
    FFilterMenu->addSeparator();
    FillMenu(FFilterMenu, FHost.FindGroup(kFilterMenuGroup));
    FillMenu(FHelpMenu, FHost.FindGroup(kAboutMenuGroup));
    FHelpMenu->addSeparator();
    FHelpMenu->addAction("About kesp-host", this, [this] {
        QMessageBox::about(this, "kesp-host", "The stand-in drawing application of the Kesp module.");
    });
}

// Plug-ins update their items before the enabled states are read. Refresh calls this too, since a
// disabled action ignores its shortcut even when no menu has been opened.
void THostWindow::UpdateMenus() {
    FHost.UpdatePluginItems();
    for (auto& [action, item] : FItemActions) action->setEnabled(FHost.ItemEnabled(*item));
    if (FLastFilterAction) FLastFilterAction->setEnabled(FHost.LastFilter() && FHost.Document());
}

// Walks down one menu level per text, with the "&" marks left out: {"File", "Save As..."} finds
// "Save &As...". The first match on a level wins. A path that goes on below an action without a
// submenu meets an empty list and gives nullptr.
QAction* THostWindow::FindAction(const QStringList& path) const {
    if (path.isEmpty()) return nullptr;
    QList<QAction*> actions = menuBar()->actions();
    QAction* found = nullptr;
    for (const QString& text : path) {
        found = nullptr;
        for (QAction* a : actions)
            if (a->text().remove('&') == text) {
                found = a;
                break;
            }
        if (!found) return nullptr;
        actions = found->menu() ? found->menu()->actions() : QList<QAction*>{};
    }
    return found;
}

QString THostWindow::DocumentName(const illustrator::TDocument& document) {
    if (document.FilePath.empty()) return "Untitled";
    try {
        // When the native path cannot be worked out, the name is cut from the Windows path
        // instead, so there is still a title to show.
        return Q(std::filesystem::path(win::ToNativePath(document.FilePath)).filename().string());
    } catch (const std::exception&) {
        return Q(rtl::ToUtf8(win::ExtractFileName(document.FilePath)));
    }
}

// A file that has a suffix is left alone, even if the filter names another. Otherwise the first
// "*.xyz" pattern counts: "logo" with "Illustrator 8 (*.ai)" becomes "logo.ai", while "All files
// (*)" has no such pattern and adds nothing.
QString THostWindow::WithExtension(const QString& file, const QString& filter) {
    if (file.isEmpty() || !QFileInfo(file).suffix().isEmpty()) return file;
    const QRegularExpressionMatch m = QRegularExpression(R"(\*\.(\w+))").match(filter);
    return m.hasMatch() ? file + "." + m.captured(1) : file;
}

// The flag means a refresh is queued or running, so ten changes in a row start one timer. A direct
// Refresh in the meantime clears the flag, and the timer then finds nothing to do.
void THostWindow::ScheduleRefresh() {
    if (FRefreshPending) return;
    FRefreshPending = true;
    QTimer::singleShot(0, this, [this] {
        if (FRefreshPending) Refresh();
    });
}

void THostWindow::Refresh() {
    // What changes while the window catches up is shown by this same refresh.
    FRefreshPending = true;
    ++FRefreshCount;
    // Fitting needs the canvas's real size, so it waits until the canvas is visible. It comes
    // before the zoom text and the scroll bars, which both depend on the view it sets.
    if (Canvas()->isVisible()) Canvas()->FitWhenNew();
    auto doc = FHost.Document();
    QString title = "kesp-host";
    QString status = "No document";
    QString zoom;
    if (doc) {
        title = DocumentName(*doc) + (doc->IsModified() ? "*" : "") + " - kesp-host";
        int32_t items = 0;
        for (const auto& layer : doc->Layers()) items += static_cast<int32_t>(layer->Items().size());
        status = QString("%1 objects, %2 selected").arg(items).arg(doc->Selection().size());
        // Rounds to a tenth of a percent: a scale of 0.66667 gives 667 / 10, shown as "66.7%".
        zoom = QString::number(std::round(Canvas()->Scale() * 1000) / 10) + "%";
    }
    if (FHost.Recording()) status += "  [recording]";
    setWindowTitle(title);
    FStatus->setText(status);
    FZoom->setText(zoom);
    FillWindowMenu();
    UpdateMenus();
    FArea->UpdateScrollBars();
    Canvas()->update();
    // Cleared last, so that changes reported during the steps above do not queue another refresh.
    FRefreshPending = false;
}

void THostWindow::FillWindowMenu() {
    FWindowMenu->clear();
    auto* group = new QActionGroup(FWindowMenu);
    const auto& documents = FHost.Application()->Documents();
    // Counts by the bare name: two documents called "a.svg" are listed as "a.svg" and "a.svg (2)".
    std::map<QString, int> seen;
    for (const auto& doc : documents) {
        QString name = DocumentName(*doc);
        // Documents of the same name are told apart by their number.
        if (const int n = ++seen[name]; n > 1) name += QString(" (%1)").arg(n);
        QAction* action = FWindowMenu->addAction(name);
        action->setCheckable(true);
        action->setChecked(doc == FHost.Document());
        group->addAction(action);
        // A weak pointer keeps the menu from holding a closed document alive. If the document is
        // gone or closed when chosen, only the Refresh happens, which lists the menu anew.
        std::weak_ptr<illustrator::TDocument> which = doc;
        connect(action, &QAction::triggered, this, [this, which] {
            if (auto d = which.lock(); d && !d->IsClosed()) FHost.Application()->Activate(d);
            Refresh();
        });
    }
    if (documents.empty()) FWindowMenu->addAction("No document")->setEnabled(false);
}

// Returns false when opening throws, and the remembered folder then stays as it was. With quiet
// set no message box appears, so the result is the caller's only sign of failure.
bool THostWindow::OpenFile(const std::string& nativePath, bool quiet) {
    try {
        const std::string absolute = std::filesystem::absolute(nativePath).string();
        FHost.Application()->Open(win::ToWindowsPath(absolute));
        RememberFolder(Q(absolute));
        Refresh();
        return true;
    } catch (const std::exception& e) {
        if (!quiet)
            QMessageBox::warning(this, "kesp-host",
                                 QString("Cannot open %1:\n%2").arg(Q(nativePath), e.what()));
        return false;
    }
}

void THostWindow::RememberFolder(const QString& file) {
    const QString folder = QFileInfo(file).absolutePath();
    if (!folder.isEmpty()) FLastFolder = folder;
}

void THostWindow::OpenDialog() {
    QFileDialog dialog(this, "Open", FLastFolder, "Drawings (*.svg *.ai);;All files (*)");
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    OpenFile(dialog.selectedFiles().front().toStdString());
}

bool THostWindow::SaveAs(illustrator::TDocument& document) {
    QString suggested = "Untitled";
    // The suggestion carries no extension ("logo.v2.svg" gives "logo.v2"), since the dialog adds
    // the one of the chosen filter. A scratch file is offered as "Untitled", but its own suffix
    // still selects the filter below.
    if (!document.FilePath.empty() && !InScratchFolder(document.FilePath))
        suggested = QFileInfo(DocumentName(document)).completeBaseName();
    const bool ai = QFileInfo(DocumentName(document)).suffix().compare("ai", Qt::CaseInsensitive) == 0;
    QFileDialog dialog(this, "Save As", QDir(FLastFolder).filePath(suggested));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({kSvgFilter, kAiFilter});
    dialog.selectNameFilter(ai ? kAiFilter : kSvgFilter);
    // The dialog adds the extension itself before it asks about replacing a file.
    dialog.setDefaultSuffix(ai ? "ai" : "svg");
    // The default suffix does not follow the filter by itself. Without this, switching from SVG to
    // Illustrator would still add "svg".
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
        dialog.setDefaultSuffix(filter == kAiFilter ? "ai" : "svg");
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    const QString file = WithExtension(dialog.selectedFiles().front(), dialog.selectedNameFilter());
    try {
        FHost.Application()->SaveAs(
            document, win::ToWindowsPath(std::filesystem::absolute(file.toStdString()).string()));
        RememberFolder(file);
        Refresh();
        return true;
    } catch (const std::exception& e) {
        QMessageBox::warning(this, "kesp-host", QString("Cannot save:\n%1").arg(e.what()));
        return false;
    }
}

// False means nothing was saved, either through an error or because the user left the Save As
// dialog; MayClose relies on that to keep the document open.
bool THostWindow::Save(illustrator::TDocument& document) {
    if (document.FilePath.empty() || InScratchFolder(document.FilePath)) return SaveAs(document);
    try {
        FHost.Application()->SaveAs(document, document.FilePath);
        Refresh();
        return true;
    } catch (const std::exception& e) {
        QMessageBox::warning(this, "kesp-host", QString("Cannot save:\n%1").arg(e.what()));
        return false;
    }
}

// Only answers whether the document may go; closing is left to the caller. A cancelled or failed
// save counts as a refusal. Discard leaves the document marked as modified.
bool THostWindow::MayClose(illustrator::TDocument& document) {
    if (!document.IsModified()) return true;
    // The document asked about is the one shown.
    for (const auto& doc : FHost.Application()->Documents())
        if (doc.get() == &document && doc != FHost.Document()) FHost.Application()->Activate(doc);
    // Called directly, not scheduled, so that title and canvas already show this document when the
    // box opens.
    Refresh();
    QMessageBox box(QMessageBox::Warning, "kesp-host",
                    QString("Save the changes to \"%1\" before closing?").arg(DocumentName(document)),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    box.setDefaultButton(QMessageBox::Save);
    switch (box.exec()) {
    case QMessageBox::Save:
        return Save(document);
    case QMessageBox::Discard:
        return true;
    // Cancel, which is also what Escape or closing the box gives.
    default:
        return false;
    }
}

void THostWindow::CloseActive() {
    auto doc = FHost.Document();
    if (!doc || !MayClose(*doc)) return;
    // MayClose has already saved or been told to discard, so the application is told not to save
    // again.
    FHost.Application()->Close(*doc, illustrator::scDoNotSaveChanges);
    Refresh();
}

} // namespace kesphost
