// Registers a class from a shared object of its own, as a server in another library of the
// process does.
#include "ole/ComObj.h"
#include "ole/OleDispatch.h"

namespace {

class TEcho : public ole::TDispatchObject<TEcho> {
public:
    static const ole::DispatchTable<TEcho>& Table() {
        static const auto table = ole::DispatchTable<TEcho>("Echo").Method(
            "echo", "Echo", [](TEcho&, const ole::DispArgs& a) -> ole::OleVariant { return a[0]; });
        return table;
    }
};

} // namespace

extern "C" __attribute__((visibility("default"))) int32_t RegisterEchoClass(const char16_t* classId) {
    return ole::RegisterClassObject(ole::StringToGUID(rtl::UnicodeString(classId)), u"Test.Echo",
                                    [] { return std::make_shared<TEcho>(); });
}
