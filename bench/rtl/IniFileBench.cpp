// Reading a language file key by key, as the message table does when the module loads.
#include "rtl/Classes.h"
#include "rtl/IniFiles.h"
#include "rtl/SysUtils.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Writes a language file into a temporary folder of its own and times reading part of it through
// TIniFile. LanguageFile creates the folder and file before the timed loop, and its destructor
// removes both after it. The benchmark argument picks the encoding: 0 for ANSI, 1 for UTF-16LE.
struct LanguageFile {
    std::filesystem::path Folder;
    rtl::UnicodeString Path;

    LanguageFile(bool utf16) {
        // An array and not a pointer to a literal, because mkdtemp writes the final name into it.
        char pattern[] = "/tmp/kesp-ini-bench-XXXXXX";
        Folder = mkdtemp(pattern);
        const auto file = Folder / "LangAI.ini";
        rtl::UnicodeString text;
        for (int s = 0; s < 50; ++s) {
            text += u"[ProgressCaptions" + rtl::IntToStr(s) + u"]\r\n";
            // Adding 100 and dropping the first digit pads the key to two digits: 7 gives 107,
            // then "07". The reader must build its keys the same way.
            for (int k = 0; k < 40; ++k)
                text += rtl::IntToStr(100 + k).substr(1) + u"=A translated message text number " +
                        rtl::IntToStr(k) + u" \u00e9\r\n";
        }
        const std::string bytes =
            utf16 ? rtl::EncodeText(text, rtl::TTextEncoding::Utf16LE, true) : rtl::UnicodeToAnsi(text);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // it is read.
        std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        Path = rtl::FromUtf8(file.string());
    }
    ~LanguageFile() { std::filesystem::remove_all(Folder); }
};

void ReadMessageTable(benchmark::State& state) {
    const LanguageFile file(state.range(0) != 0);
    for (auto _ : state) {
        // Opened anew each round, so opening is timed along with the lookups.
        rtl::TIniFile ini(file.Path);
        for (int s = 0; s < 50; s += 5)
            for (int k = 0; k < 35; ++k)
                benchmark::DoNotOptimize(ini.ReadString(u"ProgressCaptions" + rtl::IntToStr(s),
                                                        rtl::IntToStr(100 + k).substr(1), u""));
    }
    // Ten sections (0, 5, up to 45) of 35 keys each; change this with the loop bounds.
    state.SetItemsProcessed(state.iterations() * 350);
}
BENCHMARK(ReadMessageTable)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
