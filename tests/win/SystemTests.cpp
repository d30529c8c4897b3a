// The tick count and opening documents with the desktop's handler.
#include "WinTestSupport.h"

#include "win/Windows.h"

#include <chrono>
#include <thread>

namespace {

using namespace wintest;

TEST(TickCount, CountsMillisecondsForward) {
    const win::DWORD start = win::GetTickCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    // Unsigned subtraction gives the right distance even when the counter wraps to zero between
    // the two calls.
    const win::DWORD elapsed = win::GetTickCount() - start;
    // One millisecond of slack is left for rounding to whole ticks.
    EXPECT_GE(elapsed, 29u);
}

// A stand-in for xdg-open on PATH that writes each argument it got on a line of its own.
class ShellExecuteTest : public testing::Test {
protected:
    void SetUp() override {
        const std::string bin = Root() + "/bin";
        FRecord = Root() + "/xdg-open.args";
        // The script writes to a ".part" file and renames it when done, so the record appears
        // complete or not at all.
        WriteFile(bin + "/xdg-open", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" +
                                         FRecord + ".part\"\nmv \"" + FRecord + ".part\" \"" + FRecord +
                                         "\"\n");
        ASSERT_EQ(chmod((bin + "/xdg-open").c_str(), 0755), 0);
        FEnv.Set("PATH", bin + ":/usr/bin:/bin");
    }

    // The arguments the stand-in was started with, once it has written them.
    std::string Recorded() {
        // The handler runs as a process of its own, so its record may come later than the call
        // returns. The wait ends after 500 rounds of 20 ms, about ten seconds.
        for (int i = 0; i < 500 && !NativeExists(FRecord); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return NativeExists(FRecord) ? ReadFile(FRecord) : std::string("(not started)");
    }

    std::string FRecord;
    EnvGuard FEnv;
};

TEST_F(ShellExecuteTest, OpensAFileAsOneArgumentWithoutAShell) {
    // The name is full of characters a shell would act on. It must arrive as one unbroken
    // argument, and the command inside it must not run.
    const std::string name = "help $(touch hacked); 'x' & y.pdf";
    WriteFile(Root() + "/" + name, "%PDF");
    EXPECT_GT(win::ShellExecuteW(u"open", u"c:\\kesp\\" + W(name)), 32);
    EXPECT_EQ(Recorded(), Root() + "/" + name + "\n");
    EXPECT_FALSE(NativeExists(Root() + "/hacked"));
}

TEST_F(ShellExecuteTest, PassesAnAddressAsItIs) {
    const UnicodeString address = u"https://example.invalid/help?page=1&lang=en";
    EXPECT_GT(win::ShellExecuteW(u"", address), 32);
    EXPECT_EQ(Recorded(), U(address) + "\n");
}

TEST_F(ShellExecuteTest, AMissingFileIsNotOpened) {
    // A result above 32 means success; 2 is the platform's code for a file not found.
    EXPECT_EQ(win::ShellExecuteW(u"open", u"c:\\kesp\\missing.pdf"), 2);
    EXPECT_FALSE(NativeExists(FRecord));
}

TEST_F(ShellExecuteTest, WithoutAHandlerNothingOpens) {
    WriteFile(Root() + "/doc.pdf");
    FEnv.Set("PATH", Root() + "/empty");
    EXPECT_LE(win::ShellExecuteW(u"open", u"c:\\kesp\\doc.pdf"), 32);
    // The document exists, but a verb other than opening is answered with 31, the code for no
    // associated program.
    EXPECT_EQ(win::ShellExecuteW(u"print", u"c:\\kesp\\doc.pdf"), 31);
}

} // namespace
