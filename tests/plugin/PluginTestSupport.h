// The plug-in's tests: the host's plug-in interface over a document, the plug-in loaded from the
// build, module libraries installed into the case's kesp root, and a scripted filter panel.
#pragma once

#include "SdkHost.h"
#include "common/TestRoot.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace plugintest {

// The modules of the table, in table order.
extern const std::vector<std::string> kModules;

std::string ModuleFile(const std::string& module); // "KespAICS6_<module>.dll"
std::string ModuleNative(const std::string& module);
// Installs the test module library under a module's name (or another library's bytes).
void InstallModule(const std::string& module);
void InstallNoEntryModule(const std::string& module);
void InstallJunk(const std::string& module);
// The lines the test modules wrote, in order.
std::vector<std::string> ModuleLog();
bool StillLoaded(const std::string& nativePath);
bool Mapped(const std::string& nativePath);
std::string PluginPath();

class PluginTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Loads and starts the plug-in.
    void Start();
    void Shutdown();
    kesphost::TPluginRecord& Plugin() { return *host->Plugins().front(); }
    kesphost::TMenuItem* KespItem(const std::string& text) { return host->FindItem("KespGroup", text); }
    kesphost::TMenuItem* FilterItem() { return host->FindItem("Filter: SDK", " Hubro..."); }
    std::vector<std::shared_ptr<illustrator::TPageItem>> Items() const;

    // The panel: it answers its own loading with the ready event; requests are kept.
    void DeliverEvents() { host->DeliverPanelEvents(); }
    void Answer(const std::string& data);

    std::shared_ptr<illustrator::TApplication> app;
    std::shared_ptr<illustrator::TDocument> doc;
    std::unique_ptr<kesphost::TSdkHost> host;
    std::vector<std::string> alerts;
    std::vector<kesphost::TPanelEvent> requests;
    int32_t panelLoads = 0, panelUnloads = 0;
};

} // namespace plugintest
