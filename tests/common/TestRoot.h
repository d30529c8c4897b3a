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

} // namespace kesptest
