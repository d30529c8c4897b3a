/*
 * Sets up the surroundings of a plug-in test and gives the means to look at what happened. The
 * Install functions put a library or junk under a module's file name in the case's root, which has
 * to happen before Start if the plug-in is to load it at start-up. SetUp joins a document, a host
 * and a scripted panel, whose callbacks write into the fixture's members. Calls into the modules
 * are seen through the log file that the libraries append to.
 */
#include "PluginTestSupport.h"

#include "HubroEvents.h"

#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace plugintest {

namespace fs = std::filesystem;

// The start-up and shut-down tests compare load lines and menu blocks with this order.
const std::vector<std::string> kModules = {"Ilvand", "Quopra", "Tarsk", "Veltro", "Glintor"};

std::string ModuleFile(const std::string& module) {
    return "KespAICS6_" + module + ".dll";
}

std::string ModuleNative(const std::string& module) {
    return kesptest::CaseRoot() + "/" + ModuleFile(module);
}

// Overwriting lets a test replace a file it installed earlier, such as junk by a real library.
static void CopyInto(const std::string& source, const std::string& module) {
    fs::copy_file(source, ModuleNative(module), fs::copy_options::overwrite_existing);
}

void InstallModule(const std::string& module) {
    CopyInto(PLUGIN_TEST_MODULE, module);
}

void InstallNoEntryModule(const std::string& module) {
    CopyInto(PLUGIN_NO_ENTRY_MODULE, module);
}

void InstallJunk(const std::string& module) {
    kesptest::WriteNativeFile(ModuleNative(module), "this is not a library");
}

std::vector<std::string> ModuleLog() {
    std::vector<std::string> lines;
    std::ifstream in(kesptest::CaseRoot() + "/modules.log");
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool StillLoaded(const std::string& nativePath) {
    // RTLD_NOLOAD loads nothing: it gives a handle only if the library is already loaded. That
    // handle adds a reference, which dlclose gives back so that the question does not keep the
    // library alive.
    void* h = dlopen(nativePath.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (h) dlclose(h);
    return h != nullptr;
}

// Looks for the path in the process's memory map, independently of what the loader reports.
bool Mapped(const std::string& nativePath) {
    std::ifstream in("/proc/self/maps");
    std::stringstream s;
    s << in.rdbuf();
    return s.str().find(nativePath) != std::string::npos;
}

std::string PluginPath() {
    return HUBRO_TOOL_PATH;
}

void PluginTest::SetUp() {
    app = std::make_shared<illustrator::TApplication>();
    doc = app->NewDocument(1, 600, 400);
    host = std::make_unique<kesphost::TSdkHost>(app);
    host->OnAlert = [this](const std::string& title, const std::string& text) {
        alerts.push_back(title + "|" + text);
    };
    kesphost::TExtensionPanel panel;
    panel.OnLoad = [this] {
        ++panelLoads;
        host->PanelDispatch(kHubroDialogReadyEvent, "");
    };
    panel.OnUnload = [this] { ++panelUnloads; };
    panel.OnEvent = [this](const kesphost::TPanelEvent& e) { requests.push_back(e); };
    host->RegisterExtension(kHubroExtensionId, panel);
}

void PluginTest::TearDown() {
    // The callbacks write to members declared after the host, which would be destroyed before it.
    // Ending the host here keeps them alive while it goes.
    host.reset();
}

void PluginTest::Start() {
    ASSERT_TRUE(host->LoadPlugin(PluginPath())) << host->LastError();
    host->StartPlugins();
}

void PluginTest::Shutdown() {
    host->ShutdownPlugins();
}

std::vector<std::shared_ptr<illustrator::TPageItem>> PluginTest::Items() const {
    return doc->AllItems();
}

void PluginTest::Answer(const std::string& data) {
    host->PanelDispatch(kHubroGetParamsRespEvent, data);
    host->DeliverPanelEvents();
}

} // namespace plugintest
