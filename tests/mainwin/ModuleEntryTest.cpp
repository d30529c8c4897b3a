// The module entry through the built library, loaded as the host loads it.
#include "common/CatalogFixtures.h"
#include "common/ModalHelper.h"
#include "common/TestRoot.h"
#include "vcl/Vcl.h"
#include "win/Windows.h"

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

namespace {

using EntryProc = void (*)(int32_t, int32_t);

// Loads the built library anew for each test and calls it only through its exported entry. SetUp
// copies it into the case root, which the library sees as c:\kesp, and TearDown unloads it.
class ModuleEntry : public testing::Test {
protected:
    void SetUp() override {
        // The catalog must be in place before the library is loaded, since loading runs the
        // initialisation of its units.
        cattest::WriteFactory(cattest::SmallFactory());
        std::filesystem::copy_file(kesptest::StageRoot() + "/KespAICS6_Glintor.dll",
                                   kesptest::CaseRoot() + "/KespAICS6_Glintor.dll");
        FModule = win::LoadLibraryW(u"c:\\kesp\\KespAICS6_Glintor.dll");
        ASSERT_NE(FModule, nullptr) << rtl::ToUtf8(win::LibraryLoadError());
        // The cast is not checked by anything: EntryProc has to match the exported function's
        // parameters and return type.
        FEntry = reinterpret_cast<EntryProc>(win::GetProcAddress(FModule, "Kesp_Glintor"));
        ASSERT_NE(FEntry, nullptr);
    }
    void TearDown() override {
        // FModule is null when loading failed or when the test has already unloaded the library
        // itself.
        if (FModule) win::FreeLibrary(FModule);
    }
    // The window belongs to the loaded library, so it is looked up by class name among the forms
    // that Application shows.
    static std::vector<vcl::TForm*> Shown(const char16_t* className) {
        std::vector<vcl::TForm*> out;
        for (vcl::TForm* f : vcl::Application->ShownForms())
            if (f->ClassName() == className && f->Visible()) out.push_back(f);
        return out;
    }
    static void Settle() {
        for (int i = 0; i < 5; ++i) QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    win::HMODULE FModule = nullptr;
    EntryProc FEntry = nullptr;
};

} // namespace

TEST_F(ModuleEntry, Command19OpensTheMainWindowAndASecondBringsItToTheFront) {
    FEntry(19, -1);
    Settle();
    auto shown = Shown(u"TGL2MainFm");
    ASSERT_EQ(shown.size(), 1u);
    vcl::TForm* window = shown[0];
    EXPECT_EQ(window->Caption(), u"Glintor for Adobe Illustrator");
    EXPECT_EQ(window->ClientWidth(), 582);
    // Moved away from where it opened, so that a second command which placed the window again
    // would be noticed.
    window->SetLeft(200);
    window->SetTop(150);
    FEntry(19, 12345); // the second value changes nothing
    Settle();
    ASSERT_EQ(Shown(u"TGL2MainFm").size(), 1u);
    EXPECT_EQ(Shown(u"TGL2MainFm")[0], window);
    EXPECT_EQ(window->Left(), 200); // brought to the front where it is
    EXPECT_EQ(window->Top(), 150);

    // Unloading frees the window; nothing is written, since it was not closed.
    win::FreeLibrary(FModule);
    // Keeps TearDown from freeing the library a second time.
    FModule = nullptr;
    Settle();
    EXPECT_TRUE(Shown(u"TGL2MainFm").empty());
    EXPECT_FALSE(std::filesystem::exists(kesptest::CaseRoot() + "/ini/Glintor/Conf.ini"));
}

TEST_F(ModuleEntry, Commands50To54ShowTheAboutBox) {
    kesptest::ModalHelper modal;
    std::vector<std::u16string> classes;
    // The box is modal and FEntry returns only once it is closed, so the five answers are queued
    // before the first command is given.
    for (int i = 50; i <= 54; ++i)
        modal.Then([&](QWidget* w) {
            classes.push_back(kesptest::AsForm(w) ? kesptest::AsForm(w)->ClassName() : u"");
            kesptest::PressButton(w, "OK");
        });
    // Command 52 gets 0 and the others -1, as the second value makes no difference here either.
    for (int32_t command = 50; command <= 54; ++command) FEntry(command, command == 52 ? 0 : -1);
    EXPECT_TRUE(modal.Finished());
    EXPECT_EQ(classes, std::vector<std::u16string>(5, u"TConfFm"));
}

TEST_F(ModuleEntry, OtherCommandsDoNothing) {
    bool sawModal = false;
    QTimer watch;
    // If a command did open a modal box, FEntry would wait inside it and the test would hang; the
    // timer records the box and closes it.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (QWidget* w = kesptest::TopModal()) {
            sawModal = true;
            kesptest::PressCloseBox(w);
        }
    });
    watch.start(20);
    // 18, 20, 49 and 55 are the direct neighbours of the handled commands 19 and 50 to 54; the
    // rest are zero, negative and extreme values.
    for (int32_t command : {0, 18, 20, 49, 55, -1, -19, INT_MIN, INT_MAX}) FEntry(command, -1);
    Settle();
    EXPECT_FALSE(sawModal);
    EXPECT_TRUE(vcl::Application->ShownForms().empty());
}
