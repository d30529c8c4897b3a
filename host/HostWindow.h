// The window of the stand-in drawing application: the canvas, the menus (its own commands and the
// groups plug-ins fill: Effect with the shared submenu, Filter, the About group under Help), the
// actions of the Actions menu, and the filter panel.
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

    TCanvas* Canvas() const { return FCanvas; }
    TFilterPanel* FilterPanel() const { return FPanel; }
    void Refresh();

protected:
    // Closing the drawing window ends the application, whatever tool windows plug-ins keep open.
    void closeEvent(QCloseEvent* event) override;

private:
    void FillMenu(QMenu* menu, const TMenuGroup* group);
    void OpenDialog();
    void SaveDialog();

    TSdkHost& FHost;
    TCanvas* FCanvas;
    TFilterPanel* FPanel;
    QLabel* FStatus;
    QMenu* FEffectMenu;
    QMenu* FFilterMenu;
    QMenu* FHelpMenu;
    std::vector<std::pair<QAction*, TMenuItem*>> FItemActions;
    QAction* FLastFilterAction = nullptr;
};

} // namespace kesphost
