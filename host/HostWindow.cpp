/*
 * Puts a window around the plug-in host: it turns the host's menu groups into Qt menus, sends
 * chosen items back to the host, and shows the active document's name, counts and recording state.
 * The host reports changes through callbacks set in the constructor; most end in Refresh, while
 * menu rebuilding and panel event delivery wait for the event loop. Because those callbacks hold
 * the window and the filter panel unregisters itself on destruction, the host has to outlive the
 * window.
 */
#include "HostWindow.h"

#include "win/Paths.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QTimer>

#include <filesystem>

namespace kesphost {

namespace {

QString Q(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

// Empties a menu, its submenus included.
void ClearMenu(QMenu* menu) {
    // QMenu::clear drops the actions but does not delete submenus, which are children of the menu,
    // so they are deleted here from the innermost outwards. actions() returns a copy of the list,
    // so deleting a submenu does not disturb the loop.
    for (QAction* a : menu->actions())
        if (a->menu()) {
            ClearMenu(a->menu());
            delete a->menu();
        }
    menu->clear();
}

} // namespace

THostWindow::THostWindow(TSdkHost& host) : FHost(host) {
    setObjectName("KespHost");
    FCanvas = new TCanvas(host.Application(), this);
    setCentralWidget(FCanvas);
    FPanel = new TFilterPanel(host, this);
    FStatus = new QLabel(this);
    statusBar()->addWidget(FStatus);

    QMenu* file = menuBar()->addMenu("&File");
    file->addAction("&Open...", QKeySequence::Open, this, &THostWindow::OpenDialog);
    file->addAction("Save &As...", QKeySequence::SaveAs, this, &THostWindow::SaveDialog);
    file->addAction("&Close", QKeySequence::Close, this, [this] {
        // Closes without asking: unsaved changes are dropped.
        if (auto doc = FHost.Document()) FHost.Application()->Close(*doc, illustrator::scDoNotSaveChanges);
        Refresh();
    });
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
        // An item that is already deleted when the loop reaches it is passed over, so it is not
        // deleted twice.
        if (auto doc = FHost.Document())
            for (const auto& item : doc->Selection())
                if (!item->IsDeleted()) doc->Delete(*item);
        Refresh();
    });

    FEffectMenu = menuBar()->addMenu("Effe&ct");
    FFilterMenu = menuBar()->addMenu("Fil&ter");

    QMenu* actions = menuBar()->addMenu("&Actions");
    QAction* record = actions->addAction("Start &Recording");
    QAction* stop = actions->addAction("&Stop Recording");
    actions->addSeparator();
    actions->addAction("&Play", this, [this] { FHost.PlayRecorded(false); });
    actions->addAction("Play with &Dialogs", this, [this] { FHost.PlayRecorded(true); });
    actions->addAction("&Clear", this, [this] { FHost.ClearRecording(); });
    connect(record, &QAction::triggered, this, [this] {
        FHost.StartRecording();
        Refresh();
    });
    connect(stop, &QAction::triggered, this, [this] {
        FHost.StopRecording();
        Refresh();
    });

    FHelpMenu = menuBar()->addMenu("&Help");
    // Items that depend on an open document follow it.
    for (QMenu* menu : {FEffectMenu, FFilterMenu, FHelpMenu})
        connect(menu, &QMenu::aboutToShow, this, &THostWindow::UpdateMenus);

    // Rebuilding deletes the menu actions, and the change may be reported while one of them is
    // still being handled, so the rebuild waits until control is back in the event loop. With
    // `this` as the timer's context, the call is dropped if the window goes first.
    FHost.OnMenusChanged = [this] { QTimer::singleShot(0, this, &THostWindow::RebuildMenus); };
    FHost.OnDocumentChanged = [this] { Refresh(); };
    // The host reports only the first event put into an empty queue; the one deferred call then
    // delivers whatever has gathered by that time, outside the plug-in or panel call that queued
    // it.
    FHost.OnPanelEventsPending = [this] {
        QTimer::singleShot(0, this, [this] { FHost.DeliverPanelEvents(); });
    };
    FHost.OnAlert = [this](const std::string& title, const std::string& text) {
        QMessageBox::information(this, Q(title), Q(text));
    };
    FCanvas->OnSelectionChanged = [this] { Refresh(); };

    resize(1000, 720);
    // Picks up the groups and items the host already holds, since changes made before the
    // callbacks were set reached no window.
    RebuildMenus();
    Refresh();
}

THostWindow::~THostWindow() {
    // The host may go on without the window, and its shutdown still broadcasts and reports a
    // document change, so no callback may keep pointing here.
    FHost.OnMenusChanged = nullptr;
    FHost.OnDocumentChanged = nullptr;
    FHost.OnPanelEventsPending = nullptr;
    FHost.OnAlert = nullptr;
}

void THostWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    QCoreApplication::quit();
}

// Adds a group's items to a menu and recurses into the groups they open; a null group adds
// nothing. Only plain items enter FItemActions, so separators and submenu titles are not touched
// by UpdateMenus.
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
    // The list holds raw pointers to actions that ClearMenu is about to delete, so it is emptied
    // first and filled again by FillMenu.
    FItemActions.clear();
    for (QMenu* menu : {FEffectMenu, FFilterMenu, FHelpMenu}) ClearMenu(menu);
    FillMenu(FEffectMenu, FHost.FindGroup(kEffectsMenuGroup));
    QAction* last = FFilterMenu->addAction("Apply &Last Filter", QKeySequence("Ctrl+E"), this,
                                           [this] { FHost.RunLastFilter(); });
    last->setEnabled(FHost.LastFilter() != nullptr);
    FLastFilterAction = last;
    FFilterMenu->addSeparator();
    FillMenu(FFilterMenu, FHost.FindGroup(kFilterMenuGroup));
    FillMenu(FHelpMenu, FHost.FindGroup(kAboutMenuGroup));
    FHelpMenu->addSeparator();
    FHelpMenu->addAction("About kesp-host", this, [this] {
        QMessageBox::about(this, "kesp-host", "The stand-in drawing application of the Kesp module.");
    });
}

void THostWindow::UpdateMenus() {
    // The plug-ins are asked first, because their handling of the update message may change the
    // item state that ItemEnabled reads next. Refresh comes through here too, so keyboard
    // shortcuts follow the state without a menu being opened.
    FHost.UpdatePluginItems();
    for (auto& [action, item] : FItemActions) action->setEnabled(FHost.ItemEnabled(*item));
    if (FLastFilterAction) FLastFilterAction->setEnabled(FHost.LastFilter() && FHost.Document());
}

// Walks down one menu level per text, starting at the menu bar and ignoring the `&` mnemonics:
// "File", "Save As..." finds "Save &As...". A path that goes on below an item without a submenu
// gets an empty list to search and ends in nullptr.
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

void THostWindow::Refresh() {
    auto doc = FHost.Document();
    QString title = "kesp-host";
    QString status = "No document";
    if (doc) {
        // The document keeps its path in Windows form, so it is converted before the file name is
        // cut off. An empty path, as in a document without a file, shows as "Untitled".
        const std::string native = doc->FilePath.empty() ? std::string() : win::ToNativePath(doc->FilePath);
        const QString name =
            native.empty() ? QString("Untitled") : Q(std::filesystem::path(native).filename().string());
        title = name + " - kesp-host";
        int32_t items = 0;
        // Sums the entries of each layer's own list: layers with 3 and 2 items and one item
        // selected give "5 objects, 1 selected".
        for (const auto& layer : doc->Layers()) items += static_cast<int32_t>(layer->Items().size());
        status = QString("%1 objects, %2 selected").arg(items).arg(doc->Selection().size());
    }
    if (FHost.Recording()) status += "  [recording]";
    setWindowTitle(title);
    FStatus->setText(status);
    UpdateMenus();
    FCanvas->update();
}

bool THostWindow::OpenFile(const std::string& nativePath, bool quiet) {
    try {
        // Made absolute while still native, as the document model is given Windows paths. A
        // failure here or in Open is caught below and becomes the false result.
        const std::string absolute = std::filesystem::absolute(nativePath).string();
        FHost.Application()->Open(win::ToWindowsPath(absolute));
        Refresh();
        return true;
    } catch (const std::exception& e) {
        if (!quiet)
            QMessageBox::warning(this, "kesp-host",
                                 QString("Cannot open %1:\n%2").arg(Q(nativePath), e.what()));
        return false;
    }
}

void THostWindow::OpenDialog() {
    const QString file =
        QFileDialog::getOpenFileName(this, "Open", QString(), "Drawings (*.svg *.ai);;All files (*)");
    if (!file.isEmpty()) OpenFile(file.toStdString());
}

void THostWindow::SaveDialog() {
    auto doc = FHost.Document();
    if (!doc) return;
    const QString file =
        QFileDialog::getSaveFileName(this, "Save As", QString(), "SVG (*.svg);;Illustrator 8 (*.ai)");
    if (file.isEmpty()) return;
    try {
        // Only the path is passed on, not the file type picked in the dialog.
        FHost.Application()->SaveAs(
            *doc, win::ToWindowsPath(std::filesystem::absolute(file.toStdString()).string()));
        Refresh();
    } catch (const std::exception& e) {
        QMessageBox::warning(this, "kesp-host", QString("Cannot save:\n%1").arg(e.what()));
    }
}

} // namespace kesphost
