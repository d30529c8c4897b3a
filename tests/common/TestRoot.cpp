/*
 * Looks up the test folders in environment variables on each call, so a change of KESP_ROOT
 * between cases takes effect at once, and builds the file and locale helpers on them.
 */
#include "common/TestRoot.h"

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace kesptest {

static std::string Env(const char* name) {
    const char* v = std::getenv(name);
    // Empty counts as unset: an empty root would make "lib" relative to the current folder.
    if (!v || !*v) throw std::runtime_error(std::string("environment variable not set: ") + name);
    return v;
}

std::string CaseRoot() { return Env("KESP_ROOT"); }
std::string StageRoot() { return Env("KESP_STAGE_ROOT"); }
std::string SourceDir() { return Env("KESP_SOURCE_DIR"); }
std::string BinaryDir() { return Env("KESP_BINARY_DIR"); }

void InstallFactoryCatalog() {
    fs::path target = fs::path(CaseRoot()) / "lib";
    fs::create_directories(target);
    // Without overwriting, a second call in the same root would throw.
    fs::copy_file(fs::path(StageRoot()) / "lib" / "GL64.dll", target / "GL64.dll",
                  fs::copy_options::overwrite_existing);
}

void WriteNativeFile(const std::string& nativePath, const std::string& bytes) {
    fs::create_directories(fs::path(nativePath).parent_path());
    std::ofstream out(nativePath, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + nativePath);
}

std::string ReadNativeFile(const std::string& nativePath) {
    std::ifstream in(nativePath, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + nativePath);
    std::ostringstream s;
    // An empty file sets failbit on `s`, but str() still gives "".
    s << in.rdbuf();
    return s.str();
}

std::string CommaLocale() {
    // Must run before setlocale, which reads LOCPATH when loading the locale.
    setenv("LOCPATH", (fs::path(BinaryDir()) / "test-locales").c_str(), 1);
    return "de_DE.UTF-8";
}

ProcessLocale::ProcessLocale(const std::string& name) {
    // On null the previous locale stays in force.
    FTaken = std::setlocale(LC_ALL, name.c_str()) != nullptr;
}

ProcessLocale::~ProcessLocale() {
    // Not the previous locale: an inner scope's end also ends an outer one's.
    std::setlocale(LC_ALL, "C");
}

} // namespace kesptest
