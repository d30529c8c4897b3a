// The README's two commands, `bash scripts/run.sh` and `bash scripts/test.sh`, each do their own
// set-up on a fresh Debian machine: they install the missing packages before they configure. The
// machine is played by small stand-ins on the PATH: no package is installed, apt-get and sudo
// write what they were asked into a log, and cmake and ctest write their calls there and build
// nothing.
#include "common/TestRoot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

void WriteTool(const fs::path& bin, const std::string& name, const std::string& body) {
    const fs::path file = bin / name;
    kesptest::WriteNativeFile(file.string(), "#!/bin/sh\n" + body + "\n");
    fs::permissions(file, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
}

std::vector<std::string> Lines(const fs::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The index of the first line that starts with `start`, or -1.
int First(const std::vector<std::string>& lines, const std::string& start) {
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].rfind(start, 0) == 0) return static_cast<int>(i);
    return -1;
}

TEST(ReadmeCommands, EachInstallsTheMissingPackagesBeforeItConfigures) {
    const fs::path root = kesptest::CaseRoot();
    const fs::path bin = root / "bin", log = root / "calls.log";
    fs::create_directories(bin);
    const std::string record = "echo \"$(basename \"$0\") $*\" >> '" + log.string() + "'";
    WriteTool(bin, "dpkg-query", "exit 1"); // nothing is installed
    WriteTool(bin, "apt-get", record);
    WriteTool(bin, "sudo", "\"$@\"");
    WriteTool(bin, "cmake", record);
    WriteTool(bin, "ctest", record);

    // The scripts run from a copy of their folder, so that nothing of the source tree's own build
    // is found: run.sh goes on to stage what the stand-in cmake did not build, and stops there.
    const fs::path tree = root / "tree";
    fs::create_directories(tree);
    fs::copy(fs::path(kesptest::SourceDir()) / "scripts", tree / "scripts", fs::copy_options::recursive);
    for (const char* command : {"scripts/test.sh", "scripts/run.sh"}) {
        SCOPED_TRACE(command);
        fs::remove(log);
        const std::string run = "cd '" + tree.string() + "' && env -u QT_QPA_PLATFORM -u DISPLAY PATH='" +
                                bin.string() + ":/usr/bin:/bin' KESP_ROOT='" + root.string() +
                                "/stage' bash " + command + " > '" + root.string() + "/out.txt' 2>&1";
        std::system(run.c_str());
        const std::vector<std::string> calls = Lines(log);
        ASSERT_FALSE(calls.empty()) << kesptest::ReadNativeFile((root / "out.txt").string());
        const int install = First(calls, "apt-get install");
        const int configure = First(calls, "cmake -S . -B build");
        ASSERT_GE(install, 0) << "no packages installed";
        ASSERT_GE(configure, 0) << "nothing configured";
        EXPECT_LT(install, configure);
        EXPECT_LT(First(calls, "apt-get update"), install);
        // Every package the build and the tests need, the compiler and Qt among them.
        for (const char* package : {"build-essential", "cmake", "qt6-base-dev", "libgtest-dev", "locales"})
            EXPECT_NE(calls[static_cast<std::size_t>(install)].find(std::string(" ") + package),
                      std::string::npos)
                << package;
    }
}

} // namespace
