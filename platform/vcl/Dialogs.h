// The platform's plain message box.
#pragma once

#include "vcl/Forms.h"

namespace vcl {

// A message with an OK button, captioned with the application's title.
void ShowMessage(const UnicodeString& text);

} // namespace vcl
