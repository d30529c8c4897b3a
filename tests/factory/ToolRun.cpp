/*
 * Starts a program with the given arguments, waits for it to end and returns its exit code with
 * its output. The output goes through a temporary file in the case's folder, which is read after
 * the program has ended and then removed. Runs within one case share that file name, so they must
 * not overlap.
 */
#include "factory/ToolRun.h"

#include "common/TestRoot.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

extern char** environ;

namespace factorytest {

ToolResult RunTool(const std::string& executable, const std::vector<std::string>& args) {
    const std::string log = kesptest::CaseRoot() + "/tool-output.txt";
    // The program's own path is argument 0, and the list must end with a null pointer.
    std::vector<char*> argv{const_cast<char*>(executable.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Runs after the open above, so both streams share one file and one write position and neither
    // overwrites the other.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, executable.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed) throw std::runtime_error("cannot start " + executable);

    int status = 0;
    waitpid(pid, &status, 0);
    ToolResult result;
    // A program ended by a signal has no exit status and gives -1, which no normal exit can
    // produce.
    result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.Output = kesptest::ReadNativeFile(log);
    std::filesystem::remove(log);
    return result;
}

std::string RescompPath() {
    return KESP_RESCOMP_EXE;
}
std::string PicturesToolPath() {
    return KESP_FACTORY_PICTURES_EXE;
}

} // namespace factorytest
