// The window of the stand-in drawing application: the canvas of the active document between its
// scroll bars, the menus (its own commands, the View and Window menus, and the groups plug-ins
// fill: Effect with the shared submenu, Filter, the About group under Help), the actions of the
// Actions menu, and the filter panel. It follows every change of the documents, whoever made it,
// drawing once per turn of the event loop however many changes came meanwhile.
#pragma once

#include "Canvas.h"
#include "FilterPanel.h"
#include "SdkHost.h"

#include <QMainWindow>

#include <utility>
#include <vector>

class QMenu;
class QLabel;

namespace kesphost {

class THostWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit THostWindow(TSdkHost& host);
    ~THostWindow() override;

    // Opens a drawing (native path) as the active document; false with a message box when it
    // cannot be read, unless `quiet`.
    bool OpenFile(const std::string& nativePath, bool quiet = false);
    // Builds the menus that plug-ins fill again from the host's groups.
    void RebuildMenus();
    // Enables the plug-ins' items as their update rules say.
    void UpdateMenus();
    // The menu action of a plug-in's item, found by the texts along its path ("Effect", "Kesp",
    // "Glintor"); nullptr when there is none.
    QAction* FindAction(const QStringList& path) const;

    TCanvas* Canvas() const { return FArea->Canvas(); }
    TCanvasArea* CanvasArea() const { return FArea; }
    TFilterPanel* FilterPanel() const { return FPanel; }
    QLabel* ZoomLabel() const { return FZoom; }
    // Title, status line, Window menu, scroll bars and canvas from the active document, now.
    void Refresh();
    // The same once the event loop next runs, however often it is asked for meanwhile.
    void ScheduleRefresh();
    int32_t RefreshCount() const { return FRefreshCount; }

    // Asks whether to save a modified document before it goes: true when it may go (saved, or its
    // changes given up), false to keep it. An unmodified document may always go.
    bool MayClose(illustrator::TDocument& document);
    // Saves to the document's own file, or through Save As when it has none or lives in the kesp
    // scratch folder; false when it was not saved.
    bool Save(illustrator::TDocument& document);
    // Asks for a file and saves; the chosen format's extension is added to a name without one.
    bool SaveAs(illustrator::TDocument& document);
    // The folder the file dialogs start in: the one last used.
    const QString& LastFolder() const { return FLastFolder; }

    // The name a document goes by in the title and the Window menu.
    static QString DocumentName(const illustrator::TDocument& document);
    // A file name with the extension of a save filter ("SVG (*.svg)") when it has none.
    static QString WithExtension(const QString& file, const QString& filter);

protected:
    // Closing the drawing window ends the application, whatever tool windows plug-ins keep open,
    // once every modified document was saved or given up.
    void closeEvent(QCloseEvent* event) override;

private:
    void FillMenu(QMenu* menu, const TMenuGroup* group);
    void FillWindowMenu();
    void OpenDialog();
    void CloseActive();
    void RememberFolder(const QString& file);

    TSdkHost& FHost;
    TCanvasArea* FArea;
    TFilterPanel* FPanel;
    QLabel* FStatus;
    QLabel* FZoom;
    QMenu* FEffectMenu;
    QMenu* FFilterMenu;
    QMenu* FWindowMenu;
    QMenu* FHelpMenu;
    std::vector<std::pair<QAction*, TMenuItem*>> FItemActions;
    QAction* FLastFilterAction = nullptr;
    int32_t FListener = 0;
    bool FRefreshPending = false;
    int32_t FRefreshCount = 0;
    QString FLastFolder;
};

} // namespace kesphost
