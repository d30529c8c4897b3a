// The host's tests: the application with its automation server, the plug-in interface and the
// window, the plug-in loaded from the build.
#pragma once

#include "HostWindow.h"
#include "common/TestRoot.h"
#include "illustrator/AutomationServer.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

namespace hosttest {

inline std::string Sample() {
    return kesptest::SourceDir() + "/host/samples/motif.svg";
}

// Gives the lines in the order they were written, or an empty list when there is no log yet.
inline std::vector<std::string> ModuleLog() {
    std::vector<std::string> lines;
    std::ifstream in(kesptest::CaseRoot() + "/modules.log");
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Linux lists the process's mapped files in /proc/self/maps. The path is matched as a substring,
// so a fuller path gives a surer answer.
inline bool Mapped(const std::string& nativePath) {
    std::ifstream in("/proc/self/maps");
    const std::string maps((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return maps.find(nativePath) != std::string::npos;
}

// Processes events until `done` holds, at most `rounds` times.
inline bool ProcessUntil(const std::function<bool()>& done, int rounds = 200) {
    // The condition is tested before each round, so one that already holds costs no events. A
    // condition that stays false simply runs the given number of rounds.
    for (int i = 0; i < rounds && !done(); ++i) QApplication::processEvents();
    return done();
}

// The changed button is fixed as the left one, while buttons is the state after the event:
// LeftButton for a press or drag, NoButton for a release. sendEvent delivers at once, so the
// effect can be checked on return.
inline void Mouse(QWidget* w, QEvent::Type type, QPointF at, Qt::MouseButtons buttons,
                  Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QMouseEvent event(type, at, w->mapToGlobal(at), Qt::LeftButton, buttons, modifiers);
    QApplication::sendEvent(w, &event);
}

// Objects are built from the application outwards to the window. No plug-in is loaded until a test
// calls Start, so tests of plain drawing run without one.
class HostTest : public testing::Test {
protected:
    void SetUp() override {
        app = std::make_shared<illustrator::TApplication>();
        server = std::make_unique<illustrator::TAutomationServer>(app);
        host = std::make_unique<kesphost::TSdkHost>(app);
        window = std::make_unique<kesphost::THostWindow>(*host);
        window->resize(1000, 720);
        window->show();
        QApplication::processEvents();
    }
    // Plug-ins shut down while the window and host still exist. The window goes before the host
    // because it was built on a reference to it.
    void TearDown() override {
        host->ShutdownPlugins();
        window.reset();
        host.reset();
        server.reset();
    }
    // The copy gets the same name whatever the source is called, so a test module can take the
    // real one's place.
    void InstallModule(const std::string& source) {
        std::filesystem::copy_file(source, kesptest::CaseRoot() + "/KespAICS6_Glintor.dll",
                                   std::filesystem::copy_options::overwrite_existing);
    }
    void Start() {
        ASSERT_TRUE(host->LoadPlugin(HUBRO_TOOL_PATH)) << host->LastError();
        host->StartPlugins();
        // Menus are rebuilt after the plug-ins have started, so that commands registered during
        // the start can appear in them.
        window->RebuildMenus();
    }

    std::shared_ptr<illustrator::TApplication> app;
    std::unique_ptr<illustrator::TAutomationServer> server;
    std::unique_ptr<kesphost::TSdkHost> host;
    std::unique_ptr<kesphost::THostWindow> window;
};

} // namespace hosttest
