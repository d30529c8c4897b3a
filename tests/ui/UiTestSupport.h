// Shared set-up of the interface services' tests: the message table loaded as at library load,
// a full-stop locale unless a test says otherwise, files in the case's kesp root.
#pragma once

#include "ui/TranslateForm.h"
#include "vcl/Vcl.h"

#include <gtest/gtest.h>

#include <string>

namespace uitest {

class UiTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// A form class of its own, derived directly from TForm.
class TTestFm : public vcl::TForm {
public:
    explicit TTestFm(vcl::TComponent* AOwner) : vcl::TForm(AOwner) {}
};

// Writes a file below the case's kesp root ("ini/LangAI.ini").
void WriteKespFile(const std::string& relative, const std::string& text);
std::string ReadKespFile(const std::string& relative);
bool KespFileExists(const std::string& relative);
void SetDecimalSeparator(char16_t separator);
void Settle();

} // namespace uitest
