/*
 * Puts the decimal separator and the message table into a known state around a test, and reaches
 * files by paths relative to the case's root folder. The separator is global, so TearDown resets
 * it for whatever runs next.
 */
#include "UiTestSupport.h"

#include "common/TestRoot.h"
#include "rtl/SysUtils.h"

#include <QApplication>

#include <filesystem>

namespace uitest {

void UiTest::SetUp() {
    SetDecimalSeparator(u'.');
    TranslateFormInitialization();
}

void UiTest::TearDown() {
    TranslateFormFinalization();
    SetDecimalSeparator(u'.');
}

void WriteKespFile(const std::string& relative, const std::string& text) {
    kesptest::WriteNativeFile(kesptest::CaseRoot() + "/" + relative, text);
}

std::string ReadKespFile(const std::string& relative) {
    return kesptest::ReadNativeFile(kesptest::CaseRoot() + "/" + relative);
}

bool KespFileExists(const std::string& relative) {
    return std::filesystem::exists(kesptest::CaseRoot() + "/" + relative);
}

void SetDecimalSeparator(char16_t separator) {
    rtl::FormatSettings.DecimalSeparator = separator;
}

void Settle() {
    // Handling one event can post others, so several short rounds are run.
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QApplication::sendPostedEvents();
    }
}

} // namespace uitest
