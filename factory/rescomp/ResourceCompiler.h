// Compiles a folder with a resource script (ResourceScript.h) and the data files it names into
// the contents of one resource library.
#pragma once

#include "rescomp/ResourceScript.h"
#include "win/ResourceLibrary.h"

#include <string>
#include <vector>

namespace rescomp {

struct CompiledLibrary {
    win::ResourceLibraryData Library;
    // The script and every data file read, as native paths (for the build's dependency file).
    std::vector<std::string> Inputs;
    std::vector<Diagnostic> Errors;
    std::vector<Diagnostic> Warnings;
};

// Reads <folder>/resources.txt. A relative data file is looked up in the folder first, then in
// each data folder in order, so that generated files can live outside the source tree.
CompiledLibrary CompileResourceFolder(const std::string& folder, const std::vector<std::string>& dataDirs);

// A make-style dependency file: "<target>: <input> <input> ...".
std::string DependencyFileText(const std::string& target, const std::vector<std::string>& inputs);

} // namespace rescomp
