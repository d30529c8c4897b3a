#include "vcl/Dialogs.h"

namespace vcl {

void ShowMessage(const UnicodeString& text) {
    Application->MessageBox(text, Application->Title, MB_OK);
}

} // namespace vcl
