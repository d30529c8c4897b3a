// kesp-rescomp on small folders: what it compiles, and how it refuses what it cannot.
#include "factory/ToolRun.h"

#include "common/TestRoot.h"
#include "win/Windows.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace fs = std::filesystem;

namespace factorytest {
namespace {

// Tests compile to Output, a native path, and load the result through OutputPath, a Windows path,
// so the two must name the same file. The paths lie under the case's root, and Compile fills the
// folder before it runs the tool.
class ResourceCompiler : public testing::Test {
protected:
    // A folder with a resource script and the given files; returns the tool's run.
    ToolResult Compile(const std::string& script, const std::map<std::string, std::string>& files = {},
                       std::vector<std::string> extra = {}) {
        kesptest::WriteNativeFile(Folder + "/resources.txt", script);
        for (const auto& [name, bytes] : files) kesptest::WriteNativeFile(Folder + "/" + name, bytes);
        // The two positional arguments come first and options such as --data-dir follow them.
        std::vector<std::string> args{Folder, Output};
        args.insert(args.end(), extra.begin(), extra.end());
        return RunTool(RescompPath(), args);
    }

    // Reads a whole data resource by name from a library that is already loaded; the caller frees
    // the library afterwards.
    std::vector<uint8_t> Data(win::HMODULE lib, const rtl::UnicodeString& name) {
        win::TResourceStream stream(lib, name);
        return stream.Data();
    }

    const std::string Folder = kesptest::CaseRoot() + "/fixture";
    const std::string Output = kesptest::CaseRoot() + "/out.dll";
    const rtl::UnicodeString OutputPath = u"c:\\kesp\\out.dll";
};

std::vector<uint8_t> Bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

// One script mixes the accepted forms: a byte order mark, both line endings, comments, blank
// lines, and texts with and without quotes. Blanks at the end of a plain text are dropped while
// quotes keep them, and the first equals sign alone separates, so 65535 = a = b gives the text "a
// = b".
TEST_F(ResourceCompiler, CompilesTextsAndDataFiles) {
    const std::string script = "\xEF\xBB\xBF# a comment\r\n"
                               "\r\n"
                               "   # an indented comment\n"
                               "1 = Plain text  \n"
                               "2=\"  kept blanks  \"\n"
                               "3 =\n"
                               "4 = Gr\xC3\xBCn \xE2\x82\xAC \xF0\x9F\x92\x8E\n"
                               "65535 = a = b\n"
                               "data Picture_1 = pic.bin\n"
                               "data Deep = sub/deep.bin\n"
                               "data Made = made.bin\n";
    const std::string generated = kesptest::CaseRoot() + "/generated";
    kesptest::WriteNativeFile(generated + "/made.bin", "from the data folder");
    // The length 3 is passed explicitly because the data begins with a zero byte, at which a plain
    // C string would end. The bytes 00 01 FF show that data is copied without being treated as
    // text.
    const ToolResult run =
        Compile(script, {{"pic.bin", std::string("\0\x01\xFF", 3)}, {"sub/deep.bin", "deep"}},
                {"--data-dir", generated});
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    // A script without faults must leave the output empty, so a stray warning fails here too.
    EXPECT_EQ(run.Output, "");

    win::HMODULE lib = win::LoadLibraryW(OutputPath);
    ASSERT_NE(lib, nullptr);
    EXPECT_EQ(win::LoadStringText(lib, 1), u"Plain text");
    EXPECT_EQ(win::LoadStringText(lib, 2), u"  kept blanks  ");
    EXPECT_EQ(win::LoadStringText(lib, 3), u"");
    // The three characters after "Gr" and "n" take two, three and four bytes in UTF-8. The last
    // lies above U+FFFF and becomes two UTF-16 units.
    EXPECT_EQ(win::LoadStringText(lib, 4), u"Gr\u00FCn \u20AC \U0001F48E");
    EXPECT_EQ(win::LoadStringText(lib, 65535), u"a = b");
    // Id 5 is not in the script and reads as empty, the same result as id 3, which is defined with
    // no text.
    EXPECT_EQ(win::LoadStringText(lib, 5), u"");
    // The script spells the name Picture_1; finding it as picture_1 shows that names are matched
    // without regard to case.
    EXPECT_EQ(Data(lib, u"picture_1"), Bytes(std::string("\0\x01\xFF", 3)));
    EXPECT_EQ(Data(lib, u"Deep"), Bytes("deep"));
    EXPECT_EQ(Data(lib, u"Made"), Bytes("from the data folder"));
    win::FreeLibrary(lib);
}

// Both folders hold an a.bin with different contents, so the bytes in the library tell which one
// was taken.
TEST_F(ResourceCompiler, DataInTheFolderComesBeforeTheDataFolder) {
    const std::string generated = kesptest::CaseRoot() + "/generated";
    kesptest::WriteNativeFile(generated + "/a.bin", "generated");
    const ToolResult run = Compile("data A = a.bin\n", {{"a.bin", "own"}}, {"--data-dir", generated});
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    win::HMODULE lib = win::LoadLibraryW(OutputPath);
    ASSERT_NE(lib, nullptr);
    EXPECT_EQ(Data(lib, u"A"), Bytes("own"));
    win::FreeLibrary(lib);
}

// An overlong text is a warning and not an error: the tool still exits with 0 and writes the
// library. Of the 300 characters, a reader gets the first 254.
TEST_F(ResourceCompiler, WarnsOfATextLongerThanReadersSee) {
    const std::string longText(300, 'x');
    const ToolResult run = Compile("7 = " + longText + "\n");
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    EXPECT_NE(run.Output.find("resources.txt:1: string 7 has 300 characters; readers see only the first 254"),
              std::string::npos)
        << run.Output;
    win::HMODULE lib = win::LoadLibraryW(OutputPath);
    ASSERT_NE(lib, nullptr);
    EXPECT_EQ(win::LoadStringText(lib, 7), rtl::UnicodeString(254, u'x'));
    win::FreeLibrary(lib);
}

// The file starts with the output and a colon, as a make rule does. The script and the data file
// must both be listed, or a build would miss a change to one of them.
TEST_F(ResourceCompiler, WritesTheDependencyFile) {
    const std::string depfile = kesptest::CaseRoot() + "/out.d";
    const ToolResult run = Compile("data A = a.bin\n", {{"a.bin", "a"}}, {"--depfile", depfile});
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    const std::string deps = kesptest::ReadNativeFile(depfile);
    EXPECT_TRUE(deps.starts_with(Output + ":")) << deps;
    // The inputs are looked for in normalised form, so an expected path with a doubled slash or a
    // dot segment still matches.
    EXPECT_NE(deps.find(fs::path(Folder + "/resources.txt").lexically_normal().string()), std::string::npos)
        << deps;
    EXPECT_NE(deps.find(fs::path(Folder + "/a.bin").lexically_normal().string()), std::string::npos) << deps;
}

// Script is a std::string and not a literal because one case builds its text at run time, with a
// name of 256 characters.
struct ErrorCase {
    const char* Name;
    std::string Script;
    std::vector<std::string> Expected; // each the start of a line of the tool's output after the path
    friend void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.Name; }
};

// ResourceCompiler already derives from testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class ResourceCompilerErrors : public ResourceCompiler, public testing::WithParamInterface<ErrorCase> {};

// Every error names the script and the line, all of them are reported, and an existing library is
// left as it was.
TEST_P(ResourceCompilerErrors, AreReportedWithFileAndLineAndWriteNothing) {
    // A known text stands in the output's place before the run, so any write to it would show.
    // here.bin exists so that cases about names do not also fail over a missing file.
    kesptest::WriteNativeFile(Output, "previous library");
    const ToolResult run = Compile(GetParam().Script, {{"here.bin", "x"}});
    EXPECT_EQ(run.ExitCode, 1);
    const std::string script = Folder + "/resources.txt";
    for (const std::string& line : GetParam().Expected)
        EXPECT_NE(run.Output.find("kesp-rescomp: error: " + script + ":" + line), std::string::npos)
            << "expected: " << line << "\ngot: " << run.Output;
    EXPECT_EQ(kesptest::ReadNativeFile(Output), "previous library");
    // A failed run must not leave a partly written library beside the old one either.
    EXPECT_FALSE(fs::exists(Output + ".partial"));
}

// Shared by the cases whose line fits neither form, among them an id with a letter or a minus
// sign.
const std::string Expected = "expected \"<id> = <text>\" or \"data <name> = <file>\"";

INSTANTIATE_TEST_SUITE_P(
    Cases, ResourceCompilerErrors,
    testing::Values(
        ErrorCase{"LineWithoutEquals", "1 = a\n2 b\n", {"2: " + Expected}},
        ErrorCase{"IdNotANumber", "# x\n12a = b\n", {"2: " + Expected}},
        ErrorCase{"NegativeId", "-1 = b\n", {"1: " + Expected}},
        ErrorCase{"IdOutOfRange", "65536 = b\n", {"1: string id 65536 is out of the range 0..65535"}},
        ErrorCase{"DuplicateId",
                  "10 = a\n11 = b\n10 = c\n",
                  {"3: duplicate string id 10 (first defined at line 1)"}},
        ErrorCase{"DuplicateDataNameInOtherCase",
                  "data Pic = here.bin\ndata PIC = here.bin\n",
                  {"2: duplicate data name \"PIC\" (first defined as \"Pic\" at line 1)"}},
        ErrorCase{
            "MissingDataFile", "data Pic = gone.jpg\n", {"1: data file \"gone.jpg\" of \"Pic\" not found"}},
        ErrorCase{"DataLineWithoutName", "data = here.bin\n", {"1: a data line needs a name"}},
        ErrorCase{"DataNameTooLong",
                  "data " + std::string(256, 'N') + " = here.bin\n",
                  {"1: data name of 256 characters; at most 255 are allowed"}},
        ErrorCase{"DataLineWithoutFile", "data Pic =\n", {"1: data \"Pic\" names no file"}},
        ErrorCase{"NotUtf8", "1 = ok\n2 = caf\xE9\n", {"2: the line is not valid UTF-8"}},
        ErrorCase{
            "EveryErrorOfTheFile",
            "x\n1 = a\n1 = b\ndata P = gone\n",
            {"1: " + Expected, "3: duplicate string id 1", "4: data file \"gone\" of \"P\" not found"}}),
    [](const testing::TestParamInfo<ErrorCase>& info) { return info.param.Name; });

// The folder is created but left empty, so the failure comes from the missing script and not from
// a missing folder.
TEST_F(ResourceCompiler, RefusesAFolderWithoutScript) {
    fs::create_directories(Folder);
    const ToolResult run = RunTool(RescompPath(), {Folder, Output});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_NE(run.Output.find(Folder + "/resources.txt: cannot read the resource script"), std::string::npos)
        << run.Output;
    EXPECT_FALSE(fs::exists(Output));
}

// Wrong usage exits with 2, which tells it apart from a script that fails with 1. The three calls
// pass no arguments, a folder without an output, and an unknown option.
TEST_F(ResourceCompiler, ExplainsItsUsage) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, {Folder}, {Folder, Output, "--what"}}) {
        const ToolResult run = RunTool(RescompPath(), args);
        EXPECT_EQ(run.ExitCode, 2);
        EXPECT_NE(run.Output.find("usage: kesp-rescomp <folder> <output>"), std::string::npos) << run.Output;
    }
}

} // namespace
} // namespace factorytest
