// Writes the README's pictures of the three dialogs and the about box into docs/screenshots.
// Run it by hand from the source folder (see the README):
//   KESP_ROOT=/tmp/kesp-shots KESP_STAGE_ROOT=build/kesp-root build/bin/ui_screenshots
#include "UiTestSupport.h"

#include "common/ModalHelper.h"
#include "common/TestRoot.h"
#include "ui/KespConfig.h"
#include "ui/KespDialogs.h"

#include <QPixmap>

#include <cstdlib>
#include <filesystem>

namespace {

std::string OutputFolder() {
    const char* out = std::getenv("KESP_SHOTS");
    return out && *out ? out : "docs/screenshots";
}

void Shoot(kesptest::ModalHelper& modal, const char* file, const char* press) {
    modal.Then([file, press](QWidget* w) {
        uitest::Settle();
        std::filesystem::create_directories(OutputFolder());
        EXPECT_TRUE(w->grab().save(QString::fromStdString(OutputFolder() + "/" + file)));
        kesptest::PressButton(w, press);
    });
}

} // namespace

using Screenshots = uitest::UiTest;

TEST_F(Screenshots, DialogsAndAboutBox) {
    std::filesystem::copy_file(kesptest::StageRoot() + "/KespAICS6_Glintor.dll",
                               kesptest::CaseRoot() + "/KespAICS6_Glintor.dll");
    kesptest::ModalHelper modal;
    Shoot(modal, "dialog-message.png", "OK");
    Shoot(modal, "dialog-ask.png", "Yes");
    Shoot(modal, "dialog-input.png", "OK");
    Shoot(modal, "about.png", "OK");
    DialogMessage(u"Select stone!");
    DialogAsk(u"This image is used! Continue?", u"Glintor", 2);
    DialogInput(u"Glintor", u"Input folder name", u"New Folder");
    ShowAbout();
    EXPECT_TRUE(modal.Finished());
}
