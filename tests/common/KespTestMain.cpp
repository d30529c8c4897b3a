// The main of every test executable. It refuses to run without KESP_ROOT, so that no test writes
// into a real user's folder, and gives every test case a fresh root below it.
#include "win/Paths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#ifdef KESP_TEST_WITH_QT
#include <QApplication>
#endif

namespace fs = std::filesystem;

#if defined(__SANITIZE_ADDRESS__)
// The module's unit globals, in the executables that hold them, stay closed until their units make
// them (ui/UnitGlobal.h).
extern "C" void KespCloseUnitGlobals() __attribute__((weak));
#endif

namespace {

std::string gBase;

class CaseRootListener : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo& info) override {
        std::string name = std::string(info.test_suite_name()) + "." + info.name();
        for (char& c : name)
            if (c == '/' || c == '\\' || c == ' ') c = '_';
        fs::path root = fs::path(gBase) / name;
        std::error_code ec;
        fs::remove_all(root, ec);
        fs::create_directories(root);
        setenv("KESP_ROOT", root.c_str(), 1);
        win::ResetProcessState();
    }
};

} // namespace

int main(int argc, char** argv) {
#if defined(__SANITIZE_ADDRESS__)
    if (KespCloseUnitGlobals) KespCloseUnitGlobals();
#endif
    const char* base = std::getenv("KESP_ROOT");
    if (!base || !*base) {
        std::fprintf(stderr, "KESP_ROOT is not set: tests run only with a kesp root of their own "
                             "(run them through ctest)\n");
        return 2;
    }
    gBase = fs::absolute(base).string();
    std::error_code ec;
    fs::remove_all(gBase, ec);
    fs::create_directories(gBase);
    setenv("KESP_ROOT", gBase.c_str(), 1);

#ifdef KESP_TEST_WITH_QT
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
#endif
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new CaseRootListener);
    return RUN_ALL_TESTS();
}
