// Variants: what each kind holds, the conversions between them, arrays, references and equality.
#include "ole/OleDispatch.h"
#include "ole/OleVariant.h"
#include "rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

using ole::OleVariant;
using ole::VarType;

// Records of the module hold variants in globals that are initialised before any code runs.
constinit OleVariant EmptyAtLoad;

TEST(VariantTest, ConstructorsPickTheKind) {
    EXPECT_TRUE(EmptyAtLoad.IsEmpty());
    // A pointer converts to bool by a built-in rule that C++ prefers to a conversion through a
    // class, so literals need a constructor of their own to become text.
    struct Case {
        const char* What;
        OleVariant Value;
        VarType Type;
    } cases[] = {
        {"default", OleVariant(), VarType::Empty},
        {"null", OleVariant::Null(), VarType::Null},
        {"int", OleVariant(42), VarType::Integer},
        {"uint16", OleVariant(uint16_t(65535)), VarType::Integer},
        {"int64 in range", OleVariant(int64_t(-7)), VarType::Integer},
        {"int64 beyond 32 bits", OleVariant(int64_t(1) << 40), VarType::Double},
        {"double", OleVariant(2.5), VarType::Double},
        {"bool", OleVariant(true), VarType::Boolean},
        {"utf-8 literal is text, not a Boolean", OleVariant("abc"), VarType::Text},
        {"utf-16 literal", OleVariant(u"abc"), VarType::Text},
        {"array", OleVariant::Array({1, 2}), VarType::Array},
    };
    for (const Case& c : cases) EXPECT_EQ(c.Value.Type(), c.Type) << c.What;
    // 2 to the power of 40 does not fit 32 bits, but a double holds it exactly.
    EXPECT_DOUBLE_EQ(OleVariant(int64_t(1) << 40).AsDouble(), 1099511627776.0);
    EXPECT_EQ(OleVariant("Привет").AsText(), u"Привет");
}

TEST(VariantTest, NumbersConvertIntoEachOther) {
    // Each row gives one value read both ways. True is -1 in both, Empty is 0, and text may have
    // blanks around it or a $ for hexadecimal. " 1.5 " becomes 1.5 and then rounds to the even 2.
    struct Case {
        OleVariant Value;
        int32_t Integer;
        double Double;
    } cases[] = {
        {OleVariant(7), 7, 7.0},       {OleVariant(2.5), 2, 2.5}, // halves go to the even neighbour
        {OleVariant(3.5), 4, 3.5},     {OleVariant(-2.5), -2, -2.5},   {OleVariant(2.6), 3, 2.6},
        {OleVariant(true), -1, -1.0},  {OleVariant(false), 0, 0.0},    {OleVariant(), 0, 0.0},
        {OleVariant(u"12"), 12, 12.0}, {OleVariant(u" 1.5 "), 2, 1.5}, {OleVariant(u"$FF"), 255, 255.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.Value.AsInteger(), c.Integer) << rtl::ToUtf8(c.Value.AsText());
        EXPECT_DOUBLE_EQ(c.Value.AsDouble(), c.Double) << rtl::ToUtf8(c.Value.AsText());
    }
}

TEST(VariantTest, ImpossibleConversionsRaise) {
    EXPECT_THROW(OleVariant(u"abc").AsInteger(), ole::EVariantTypeCastError);
    EXPECT_THROW(OleVariant(u"abc").AsDouble(), ole::EVariantTypeCastError);
    EXPECT_THROW(OleVariant(u"maybe").AsBoolean(), ole::EVariantTypeCastError);
    // Null refuses what Empty allows: Empty reads as 0 and as an empty text.
    EXPECT_THROW(OleVariant::Null().AsInteger(), ole::EVariantTypeCastError);
    EXPECT_THROW(OleVariant::Null().AsText(), ole::EVariantTypeCastError);
    EXPECT_THROW(OleVariant::Array({1}).AsDouble(), ole::EVariantTypeCastError);
    // 3e9 is above 2147483647, the largest 32-bit integer, so it raises instead of wrapping round.
    EXPECT_THROW(OleVariant(3e9).AsInteger(), ole::EVariantOverflowError);
    EXPECT_THROW(OleVariant(std::nan("")).AsInteger(), ole::EVariantOverflowError);
    try {
        OleVariant(u"abc").AsDouble();
    } catch (const rtl::Exception& e) {
        // The message names both types, the one held and the one asked for.
        EXPECT_EQ(e.Message(), u"Could not convert variant of type (UnicodeString) into type (Double)");
    }
}

TEST(VariantTest, TextsAndBooleans) {
    EXPECT_EQ(OleVariant(5).AsText(), u"5");
    EXPECT_EQ(OleVariant(2.5).AsText(), u"2.5");
    EXPECT_EQ(OleVariant(true).AsText(), u"True");
    EXPECT_EQ(OleVariant().AsText(), u"");
    EXPECT_TRUE(OleVariant(u"TRUE").AsBoolean());
    EXPECT_FALSE(OleVariant(u"false").AsBoolean());
    // Text that is neither true nor false is read as a number, and anything but zero is true.
    EXPECT_TRUE(OleVariant(u"2").AsBoolean());
    // The number is compared with zero directly. Going through AsInteger would round 0.5 to 0 and
    // give false.
    EXPECT_TRUE(OleVariant(0.5).AsBoolean());
    EXPECT_FALSE(OleVariant(0).AsBoolean());
}

TEST(VariantTest, TextsFollowTheUsersDecimalSeparator) {
    // FormatSettings is shared by the whole process, so it is put back at the end; other tests
    // expect a point.
    rtl::TFormatSettings saved = rtl::FormatSettings;
    rtl::FormatSettings.DecimalSeparator = u',';
    EXPECT_EQ(OleVariant(2.5).AsText(), u"2,5");
    // The separator applies when reading text as well as when writing it.
    EXPECT_DOUBLE_EQ(OleVariant(u"1,25").AsDouble(), 1.25);
    rtl::FormatSettings = saved;
}

TEST(VariantTest, ArraysAreZeroBasedAndCopiedOnChange) {
    OleVariant a = OleVariant::Array({1, 2.5, u"x"});
    ASSERT_EQ(a.ArrayLength(), 3);
    EXPECT_EQ(a[0].AsInteger(), 1);
    EXPECT_DOUBLE_EQ(a[1].AsDouble(), 2.5);
    EXPECT_EQ(a[2].AsText(), u"x");
    // Valid indexes are 0 to 2; one step beyond either end raises.
    EXPECT_THROW(a[3], ole::EVariantBadIndexError);
    EXPECT_THROW(a[-1], ole::EVariantBadIndexError);
    EXPECT_THROW(OleVariant(1).ArrayLength(), ole::EVariantNotAnArrayError);

    OleVariant b = a;
    // Only b gets the new element, so the two must not go on sharing their storage after this
    // call.
    b.SetElement(0, 10);
    EXPECT_EQ(a[0].AsInteger(), 1) << "a copy does not change the original";
    EXPECT_EQ(b[0].AsInteger(), 10);
    EXPECT_EQ(OleVariant::Array({}).ArrayLength(), 0);
}

TEST(VariantTest, ReferencesReadAndWriteTheirTarget) {
    OleVariant target = 1.5;
    // The reference points at target and does not copy it, so target has to outlive it.
    OleVariant ref = OleVariant::Ref(target);
    EXPECT_EQ(ref.Type(), VarType::ByRef);
    // Type reports the reference itself, while ValueType looks through to what it refers to.
    EXPECT_EQ(ref.ValueType(), VarType::Double);
    EXPECT_DOUBLE_EQ(ref.AsDouble(), 1.5);
    // The assignment replaces the target completely, including its kind: the Double 1.5 becomes
    // the Integer 7.
    ref.RefTarget() = 7;
    EXPECT_EQ(target.AsInteger(), 7);
    OleVariant refOfRef = OleVariant::Ref(ref);
    // A reference to a reference leads straight to the final target, so there are no chains to
    // follow.
    EXPECT_EQ(&refOfRef.RefTarget(), &target);
    EXPECT_THROW(target.RefTarget(), ole::EVariantInvalidOpError);
}

TEST(VariantTest, Equality) {
    EXPECT_EQ(OleVariant(1), OleVariant(1.0));
    EXPECT_NE(OleVariant(u"a"), OleVariant(u"A"));
    // Elements are compared by the same rule as single values, so 1 equals 1.0 inside an array
    // too.
    EXPECT_EQ(OleVariant::Array({1, u"b"}), OleVariant::Array({1.0, u"b"}));
    EXPECT_NE(OleVariant::Array({1}), OleVariant::Array({1, 2}));
    EXPECT_EQ(OleVariant(), OleVariant());
    EXPECT_NE(OleVariant(), OleVariant::Null());
    // True converts to -1 but does not equal it: a Boolean is not compared as a number.
    EXPECT_NE(OleVariant(true), OleVariant(-1));
}

// The least that counts as an object: it knows no names and returns Empty. The test needs only its
// lifetime.
class Nothing : public ole::IDispatchObject {
public:
    bool GetIDOfName(std::string_view, ole::DispId&) override { return false; }
    OleVariant Invoke(ole::DispId, uint16_t, std::span<const OleVariant>) override { return {}; }
};

TEST(VariantTest, ObjectsAreSharedAndReleasedWithTheLastCopy) {
    auto object = std::make_shared<Nothing>();
    // Watches the object without keeping it alive.
    std::weak_ptr<Nothing> watch = object;
    {
        OleVariant a(object);
        // From here on the variant is the only owner.
        object.reset();
        OleVariant b = a;
        EXPECT_TRUE(a.IsObject());
        EXPECT_FALSE(a.IsEmpty());
        EXPECT_EQ(a, b);
        EXPECT_EQ(a.ObjectPtr(), b.Object().get());
        a.Clear();
        EXPECT_TRUE(a.IsEmpty());
        // Clearing a leaves the object to b, which is destroyed at the end of the block.
        EXPECT_FALSE(watch.expired());
    }
    EXPECT_TRUE(watch.expired());
    // A null pointer makes an Empty variant, not an object that fails when it is called.
    EXPECT_TRUE(OleVariant(std::shared_ptr<ole::IDispatchObject>()).IsEmpty());
}

TEST(VariantTest, CallsOnAVariantWithoutAnObjectRaise) {
    // There is no object to ask for the name, so this is a variant error and not an unknown-name
    // error.
    EXPECT_THROW(OleVariant().Get("Name"), ole::EVariantInvalidOpError);
    EXPECT_THROW(OleVariant(3).Call("Delete"), ole::EVariantInvalidOpError);
}

} // namespace
