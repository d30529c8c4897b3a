/*
 * Gathers what one resource library will hold from a script and the data files it names, and
 * writes the list of files read as a make rule. Script diagnostics move into the result first,
 * then the strings are copied, then each data entry is looked up in the search folders and loaded.
 * A data file that fails adds an error and the loop goes on, so one run can report several
 * problems. The library may therefore be incomplete, and a caller has to check Errors before using
 * it.
 */
#include "rescomp/ResourceCompiler.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace rescomp {

static bool ReadWholeFile(const fs::path& path, std::vector<uint8_t>& bytes) {
    std::error_code ec;
    // A folder also passes the caller's exists() test, so it is turned away here, before a stream
    // is opened on it.
    if (!fs::is_regular_file(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

CompiledLibrary CompileResourceFolder(const std::string& folder, const std::vector<std::string>& dataDirs) {
    CompiledLibrary result;
    const fs::path scriptPath = fs::path(folder) / ScriptFileName;
    ResourceScript script = LoadResourceScript(scriptPath.string());
    // Only the two message lists are moved out; Path, Strings and Data of the script are still
    // read below.
    result.Errors = std::move(script.Errors);
    result.Warnings = std::move(script.Warnings);
    result.Inputs.push_back(fs::absolute(scriptPath).lexically_normal().string());

    for (const StringEntry& e : script.Strings) result.Library.Strings[e.Id] = e.Text;

    std::vector<fs::path> searched{fs::path(folder)};
    for (const std::string& dir : dataDirs) searched.emplace_back(dir);
    for (const DataEntry& e : script.Data) {
        const fs::path file(e.File);
        std::vector<fs::path> candidates;
        if (file.is_absolute())
            candidates.push_back(file);
        else
            for (const fs::path& dir : searched) candidates.push_back(dir / file);

        // With an error code, exists() reports a failed lookup as false instead of throwing, so
        // the search goes on to the next candidate.
        std::error_code ec;
        auto found = std::find_if(candidates.begin(), candidates.end(),
                                  [&](const fs::path& p) { return fs::exists(p, ec); });
        if (found == candidates.end()) {
            std::string where;
            for (const fs::path& p : candidates) where += (where.empty() ? "" : ", ") + p.string();
            result.Errors.push_back({script.Path, e.Line,
                                     "data file \"" + e.File + "\" of \"" + e.NameUtf8 +
                                         "\" not found (looked for " + where + ")"});
            continue;
        }
        std::vector<uint8_t> bytes;
        if (!ReadWholeFile(*found, bytes)) {
            result.Errors.push_back(
                {script.Path, e.Line,
                 "data file \"" + found->string() + "\" of \"" + e.NameUtf8 + "\" cannot be read"});
            continue;
        }
        result.Inputs.push_back(fs::absolute(*found).lexically_normal().string());
        result.Library.Data[e.Name] = std::move(bytes);
    }
    return result;
}

static std::string EscapeForMake(const std::string& path) {
    std::string out;
    for (char c : path) {
        if (c == ' ' || c == '#' || c == '\\') out += '\\';
        if (c == '$') out += '$';
        out += c;
    }
    return out;
}

std::string DependencyFileText(const std::string& target, const std::vector<std::string>& inputs) {
    std::string text = EscapeForMake(target) + ":";
    for (const std::string& input : inputs) text += " \\\n  " + EscapeForMake(input);
    return text + "\n";
}

} // namespace rescomp
