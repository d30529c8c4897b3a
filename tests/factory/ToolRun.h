// Runs one of the factory's command-line tools and collects what it prints.
#pragma once

#include <string>
#include <vector>

namespace factorytest {

struct ToolResult {
    int ExitCode = -1;
    std::string Output; // standard output and standard error together
};

ToolResult RunTool(const std::string& executable, const std::vector<std::string>& args);

std::string RescompPath();
std::string PicturesToolPath();

} // namespace factorytest
