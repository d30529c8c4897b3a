// Class ids and the class registry: creation by class id and program id, an unregistered class,
// newer registrations hiding older ones, and one registry for every library of the process.
#include "ole/ComObj.h"
#include "ole/OleDispatch.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

using ole::OleVariant;

// Parsed at compile time, so a malformed text here would not build.
constexpr ole::TGUID kClass = ole::StringToGUID("{63755935-C25A-42DF-87A1-51F144A0C216}");
// Must stay unregistered: the test for unknown classes relies on it.
constexpr ole::TGUID kOther = ole::StringToGUID("{D4564503-C02D-428B-8390-85CF1C054E59}");

// Tag shows which registration's factory made an object.
class TTagged : public ole::TDispatchObject<TTagged> {
public:
    explicit TTagged(int32_t tag) : Tag(tag) {}
    int32_t Tag;
    static const ole::DispatchTable<TTagged>& Table() {
        static const auto table = ole::DispatchTable<TTagged>("Tagged").Property(
            nullptr, "Tag", [](TTagged& t, const ole::DispArgs&) -> OleVariant { return t.Tag; });
        return table;
    }
};

// The factory keeps its own copy of the tag and makes a new object on each call.
ole::TClassFactory Tagged(int32_t tag) {
    return [tag] { return std::make_shared<TTagged>(tag); };
}

TEST(RegistryTest, ClassIdsAsText) {
    EXPECT_EQ(kClass.D1, 0x63755935u);
    EXPECT_EQ(kClass.D2, 0xC25A);
    // D4 holds the last eight bytes, so index 7 is the final pair of digits.
    EXPECT_EQ(kClass.D4[7], 0x16);
    EXPECT_EQ(ole::GUIDToString(kClass), u"{63755935-C25A-42DF-87A1-51F144A0C216}");
    // Lower case is accepted on input, while GUIDToString writes upper case.
    EXPECT_EQ(ole::StringToGUID(u"{63755935-c25a-42df-87a1-51f144a0c216}"), kClass);
    // Empty, without braces, with a G that is no hex digit, and one of the right length that has a
    // digit where the last hyphen belongs.
    for (const char16_t* bad :
         {u"", u"63755935-C25A-42DF-87A1-51F144A0C216", u"{63755935-C25A-42DF-87A1-51F144A0C21G}",
          u"{63755935-C25A-42DF-87A151F144A0C2160}"}) {
        try {
            ole::StringToGUID(rtl::UnicodeString(bad));
            FAIL() << rtl::ToUtf8(bad);
        } catch (const ole::EOleSysError& e) {
            EXPECT_EQ(e.ErrorCode(), ole::CO_E_CLASSSTRING);
        }
    }
}

TEST(RegistryTest, AnUnregisteredClassRaises) {
    ASSERT_FALSE(ole::ClassIsRegistered(kOther));
    try {
        ole::CreateComObject(kOther);
        FAIL();
    } catch (const ole::EOleSysError& e) {
        EXPECT_EQ(e.ErrorCode(), ole::REGDB_E_CLASSNOTREG);
        EXPECT_EQ(e.Message(), u"Class not registered");
    }
    EXPECT_THROW(ole::CreateOleObject(u"No.Such.Class"), ole::EOleSysError);
}

TEST(RegistryTest, CreationByClassIdAndProgramId) {
    // The registration lasts as long as r. Its end revokes the class, so the next test starts
    // without it.
    ole::TClassRegistration r(kClass, u"Test.Tagged", Tagged(1));
    EXPECT_TRUE(ole::ClassIsRegistered(kClass));
    EXPECT_EQ(ole::CreateComObject(kClass).Get("Tag").AsInteger(), 1);
    // CreateOleObject takes a class id in braces as well as a program id, both in any case.
    EXPECT_EQ(ole::CreateOleObject(u"{63755935-c25a-42df-87a1-51f144a0c216}").Get("Tag").AsInteger(), 1);
    EXPECT_EQ(ole::CreateOleObject(u"test.tagged").Get("Tag").AsInteger(), 1);
    // Each creation makes an object of its own.
    EXPECT_NE(ole::CreateComObject(kClass), ole::CreateComObject(kClass));
}

TEST(RegistryTest, TheNewestRegistrationServesUntilRevoked) {
    {
        ole::TClassRegistration first(kClass, u"", Tagged(1));
        {
            ole::TClassRegistration second(kClass, u"", Tagged(2));
            EXPECT_EQ(ole::CreateComObject(kClass).Get("Tag").AsInteger(), 2);
        }
        // The inner scope has revoked the second registration, and the first one, hidden until
        // now, serves again.
        EXPECT_EQ(ole::CreateComObject(kClass).Get("Tag").AsInteger(), 1);
        // Moving hands over the duty to revoke. The emptied source must do nothing when it is
        // destroyed, or the class would be revoked twice.
        ole::TClassRegistration moved = std::move(first);
        EXPECT_FALSE(first.Active());
        EXPECT_EQ(ole::CreateComObject(kClass).Get("Tag").AsInteger(), 1);
    }
    EXPECT_FALSE(ole::ClassIsRegistered(kClass));
    ole::RevokeClassObject(123456); // unknown cookies are ignored
}

TEST(RegistryTest, AFailingFactoryRaisesAnAutomationError) {
    {
        // The inner block revokes this factory before the next one is registered.
        ole::TClassRegistration r(kClass, u"", []() -> std::shared_ptr<ole::IDispatchObject> {
            throw rtl::Exception("server is not running");
        });
        try {
            ole::CreateComObject(kClass);
            FAIL();
        } catch (const ole::EOleException& e) {
            EXPECT_EQ(e.Message(), u"server is not running");
        }
    }
    // A factory that returns no object is an error too; the caller does not get an empty variant.
    ole::TClassRegistration r(kClass, u"", [] { return std::shared_ptr<ole::IDispatchObject>(); });
    EXPECT_THROW(ole::CreateComObject(kClass), ole::EOleError);
}

TEST(RegistryTest, OneRegistryForEveryLibraryOfTheProcess) {
    // The library registers its class from its own code. If it kept a registry of its own,
    // CreateOleObject would not find the class here.
    void* library = dlopen(OLE_TEST_SERVER, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    // The plain name can be looked up because the function is extern "C". The compiler cannot
    // check the cast, so its signature must be kept equal to the function's by hand.
    auto registerEcho = reinterpret_cast<int32_t (*)(const char16_t*)>(dlsym(library, "RegisterEchoClass"));
    ASSERT_NE(registerEcho, nullptr);
    int32_t cookie = registerEcho(u"{44F04A9F-744E-41BD-A20A-4A10904BF42A}");
    {
        // The object's code lives in the library, so the block releases it before dlclose.
        // Destroying it afterwards would run unmapped code.
        OleVariant echo = ole::CreateOleObject(u"Test.Echo");
        EXPECT_EQ(echo.Call("Echo", {u"hello"}).AsText(), u"hello");
        EXPECT_TRUE(ole::ClassIsRegistered(ole::StringToGUID("{44F04A9F-744E-41BD-A20A-4A10904BF42A}")));
    }
    // The factory comes from the library as well and has to leave the registry before the library
    // is unloaded.
    ole::RevokeClassObject(cookie);
    EXPECT_FALSE(ole::ClassIsRegistered(ole::StringToGUID("{44F04A9F-744E-41BD-A20A-4A10904BF42A}")));
    dlclose(library);
}

} // namespace
