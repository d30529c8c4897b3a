// kesp-host: the stand-in drawing application. It serves its automation interface, loads the
// plug-ins of its plug-in folder, opens the drawing given on the command line and runs its window.
//
//   kesp-host [--plugins FOLDER] [--screenshot FILE.png] [drawing.svg|drawing.ai]
#include "HostWindow.h"

#include "illustrator/AutomationServer.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// The plug-in folder: the option, $KESP_PLUGIN_DIR, the installed folder beside the program, or
// the build's.
std::string PluginFolder(const std::string& option) {
    if (!option.empty()) return option;
    if (const char* env = std::getenv("KESP_PLUGIN_DIR"); env && *env) return env;
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // Installed beside the program: <prefix>/bin/kesp-host and <libdir>/kesp/plugins.
        const fs::path installed = KESP_INSTALL_PLUGIN_DIR;
        if (exe.parent_path() == fs::path(KESP_INSTALL_BIN_DIR) && fs::is_directory(installed, ec))
            return installed.string();
    }
    return KESP_BUILD_PLUGIN_DIR;
}

} // namespace

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    std::string pluginOption, screenshot, drawing;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--plugins" && i + 1 < argc)
            pluginOption = argv[++i];
        else if (a == "--screenshot" && i + 1 < argc)
            screenshot = argv[++i];
        else if (a == "--help" || a == "-h") {
            std::printf(
                "usage: kesp-host [--plugins FOLDER] [--screenshot FILE.png] [drawing.svg|drawing.ai]\n");
            return 0;
        } else
            drawing = a;
    }

    auto application = std::make_shared<illustrator::TApplication>();
    illustrator::TAutomationServer server(application);
    kesphost::TSdkHost host(application);
    int rc = 0;
    {
        kesphost::THostWindow window(host);
        const std::string folder = PluginFolder(pluginOption);
        if (host.LoadPluginFolder(folder) == 0)
            std::fprintf(stderr, "kesp-host: no plug-in loaded from %s%s%s\n", folder.c_str(),
                         host.LastError().empty() ? "" : ": ", host.LastError().c_str());
        host.StartPlugins();
        for (const auto& p : host.Plugins())
            if (!p->Started)
                std::fprintf(stderr, "kesp-host: %s did not start (error %d)\n", p->Path.c_str(),
                             p->StartupError);
        if (!drawing.empty() && !window.OpenFile(drawing, !screenshot.empty()))
            std::fprintf(stderr, "kesp-host: cannot open %s\n", drawing.c_str());
        else if (drawing.empty())
            application->NewDocument(1, 612, 792);
        window.RebuildMenus();
        window.Refresh();
        window.show();
        if (!screenshot.empty()) {
            // Draws once, saves the window's picture and ends.
            QTimer::singleShot(200, &window, [&] {
                window.grab().save(QString::fromStdString(screenshot));
                qapp.quit();
            });
        }
        rc = qapp.exec();
        host.ShutdownPlugins();
    }
    return rc;
}
