// Small helpers shared by the window layer's tests.
#pragma once

#include "vcl/Vcl.h"

#include <QString>

namespace vcltest {

// A form class of its own, derived directly from TForm as every window of the system is.
class TTestFm : public vcl::TForm {
public:
    explicit TTestFm(vcl::TComponent* AOwner) : vcl::TForm(AOwner) {}
};

// Shows the form and lets the event loop run until it is the active form.
void ShowAndSettle(vcl::TForm* form);
// Runs the event loop for a moment.
void Settle(int rounds = 5);
QString Q(const rtl::UnicodeString& s);

} // namespace vcltest
