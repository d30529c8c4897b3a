// kesp-rescomp: compiles a folder (resources.txt and the data files it names) into one resource
// library file.
//
//   kesp-rescomp <folder> <output> [--data-dir <dir>]... [--depfile <file>]
//
// Every error names the script and the line; nothing is written when there is one. The library
// is written beside the output and renamed over it, so a failed run never leaves half a file.
#include "rescomp/ResourceCompiler.h"
#include "rtl/Classes.h"
#include "rtl/System.h"
#include "win/ResourceLibrary.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr const char* Program = "kesp-rescomp";

int Usage() {
    std::fprintf(stderr, "usage: %s <folder> <output> [--data-dir <dir>]... [--depfile <file>]\n", Program);
    return 2;
}

void Print(const std::vector<rescomp::Diagnostic>& list, const char* kind) {
    for (const rescomp::Diagnostic& d : list)
        std::fprintf(stderr, "%s: %s: %s\n", Program, kind, d.Text().c_str());
}

bool WriteTextFile(const std::string& path, const std::string& text) {
    try {
        rtl::SaveBytesToFile(path, rtl::FromUtf8(path), text.data(), text.size());
        return true;
    } catch (const rtl::Exception&) {
        return false;
    }
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> positional, dataDirs;
    std::string depfile;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--data-dir" || arg == "--depfile") && i + 1 < argc) {
            (arg == "--data-dir" ? dataDirs.emplace_back() : depfile) = argv[++i];
        } else if (arg.starts_with("--")) {
            return Usage();
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() != 2) return Usage();
    const std::string& folder = positional[0];
    const std::string& output = positional[1];

    rescomp::CompiledLibrary compiled = rescomp::CompileResourceFolder(folder, dataDirs);
    Print(compiled.Warnings, "warning");
    Print(compiled.Errors, "error");
    if (!compiled.Errors.empty()) return 1;

    try {
        win::WriteResourceLibrary(output, compiled.Library);
    } catch (const rtl::Exception& e) {
        std::fprintf(stderr, "%s: error: %s\n", Program, e.what());
        return 1;
    }
    if (!depfile.empty() && !WriteTextFile(depfile, rescomp::DependencyFileText(output, compiled.Inputs))) {
        std::fprintf(stderr, "%s: error: cannot write %s\n", Program, depfile.c_str());
        return 1;
    }
    return 0;
}
