// Every test case runs with a kesp root of its own: the test main points KESP_ROOT at a fresh,
// empty folder before each case and resets the emulated current folder.
#pragma once

#include <string>

namespace kesptest {

// The native folder of the current case's kesp root (what "c:\kesp" maps to).
std::string CaseRoot();
// The staged kesp root of the build (module and factory catalog), and the source tree.
std::string StageRoot();
std::string SourceDir();
std::string BinaryDir();
// Copies the factory catalog of the staged root into the case root ("c:\kesp\lib\GL64.dll").
void InstallFactoryCatalog();
// Writes a whole native file.
void WriteNativeFile(const std::string& nativePath, const std::string& bytes);
std::string ReadNativeFile(const std::string& nativePath);

// A locale whose decimal separator is a comma, built for the tests into the build folder
// (test-locales, tests/CMakeLists.txt): LOCPATH is pointed there, and the name to give the C
// library ("de_DE.UTF-8") is returned.
std::string CommaLocale();

// Sets the C library's process locale (LC_ALL) for the scope, as Qt sets it from the environment,
// and puts the "C" locale back at the end.
class ProcessLocale {
public:
    explicit ProcessLocale(const std::string& name);
    ~ProcessLocale();
    ProcessLocale(const ProcessLocale&) = delete;
    ProcessLocale& operator=(const ProcessLocale&) = delete;
    // Whether the C library took the locale.
    bool Taken() const { return FTaken; }

private:
    bool FTaken = false;
};

} // namespace kesptest
