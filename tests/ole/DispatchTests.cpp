// Late-bound calls: members by name in any case and by four-character id, the kinds of call,
// arguments by reference, coercion of arguments, 1-based collections through the default member,
// and how failures reach the caller.
#include "ole/OleDispatch.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using ole::DispArgs;
using ole::DispatchTable;
using ole::OleVariant;

// A small object with the kinds of member the tests need: properties with and without a setter, an
// indexed one, a child object and methods. The fields are public so that a test can compare them
// with what a call reports.
class TCounter : public ole::TDispatchObject<TCounter> {
public:
    int32_t Value = 0;
    double Scale = 1;
    std::vector<int32_t> Items{10, 20, 30};
    std::shared_ptr<TCounter> Child;
    bool Gone = false;

    // No handler in Table calls this, so the base class has to do so before a member runs. The
    // error carries a code of its own, which callers must receive unchanged.
    void CheckAlive() const {
        if (Gone) throw ole::EOleException(ole::MakeResult(0x80041234u), u"gone", u"counter");
    }

    static const DispatchTable<TCounter>& Table() {
        using C = TCounter;
        // Built once on first use and shared by all counters. The handlers therefore capture
        // nothing and get the object as their first argument.
        static const auto table =
            DispatchTable<C>("Counter")
                .Property(
                    "VALU", "Value", [](C& c, const DispArgs&) -> OleVariant { return c.Value; },
                    [](C& c, const DispArgs&, const OleVariant& v) { c.Value = v.AsInteger(); })
                .Property(
                    "RED ", "Scale", [](C& c, const DispArgs&) -> OleVariant { return c.Scale; },
                    [](C& c, const DispArgs&, const OleVariant& v) { c.Scale = v.AsDouble(); })
                .Property(nullptr, "Name", [](C&, const DispArgs&) -> OleVariant { return u"counter"; })
                .Property("cnte", "Count", [](C& c, const DispArgs&) -> OleVariant { return c.Items.size(); })
                .Property("", "Item",
                          [](C& c, const DispArgs& a) -> OleVariant {
                              // Exactly one argument, the index, is accepted.
                              a.Require(1, 1);
                              int32_t i = a.Integer(0);
                              // Valid indexes run from 1 to the size: with three items, 0 and 4
                              // are refused. The check must come before the subtraction below,
                              // where 0 would wrap to a huge position.
                              if (i < 1 || i > int32_t(c.Items.size()))
                                  throw ole::EOleSysError(ole::DISP_E_BADINDEX, u"");
                              return c.Items[std::size_t(i - 1)];
                          })
                .Property("chld", "Child",
                          [](C& c, const DispArgs&) -> OleVariant {
                              // The child is created on the first read and kept. Later reads reach
                              // the same object, so a value written through a chain can be read
                              // back.
                              if (!c.Child) c.Child = std::make_shared<TCounter>();
                              return OleVariant(c.Child);
                          })
                .Method("incr", "Increment",
                        [](C& c, const DispArgs& a) -> OleVariant {
                            // The second argument of Integer is used when the caller passes
                            // nothing, so a bare call adds 1.
                            c.Value += a.Integer(0, 1);
                            return c.Value;
                        })
                .Method("twic", "Twice",
                        [](C&, const DispArgs& a) -> OleVariant {
                            // Ref insists on a by-reference argument: a plain value raises a type
                            // mismatch, and a missing one raises parameter not found.
                            OleVariant& x = a.Ref(0);
                            // Assigns to the caller's own variant and makes it a Double: 21
                            // becomes 42.0.
                            x = x.AsDouble() * 2;
                            return {};
                        })
                .Method(nullptr, "Half", [](C&, const DispArgs& a) -> OleVariant { return a.Double(0) / 2; })
                .Method(nullptr, "Fail", [](C&, const DispArgs& a) -> OleVariant {
                    // The argument picks the kind of failure: 1 throws the library's exception, 2
                    // a standard one, and other numbers fail in a text conversion.
                    if (a.Integer(0) == 1) throw rtl::Exception("refused by the counter");
                    if (a.Integer(0) == 2) throw std::runtime_error("plain failure");
                    return OleVariant(u"abc").AsDouble();
                });
        return table;
    }
};

OleVariant NewCounter() {
    return OleVariant(std::make_shared<TCounter>());
}

// The cast is not checked, so the variant must hold a TCounter. The reference is valid only as
// long as some variant keeps the object alive.
TCounter& Of(const OleVariant& v) {
    return static_cast<TCounter&>(*v.ObjectPtr());
}

// Turns the outcome of a call into a code. A call that succeeds gives S_OK, so a test expecting an
// error fails instead of passing silently. Exceptions of other types are not caught and fail the
// test.
ole::HRESULT CodeOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const ole::EOleSysError& e) {
        return e.ErrorCode();
    }
    return ole::S_OK;
}

TEST(DispatchTest, MembersByNameInAnyCaseAndByFourCharacterId) {
    OleVariant c = NewCounter();
    c.Put("Value", 5);
    for (const char* name : {"Value", "value", "VALUE", "VALU"})
        EXPECT_EQ(c.Get(name).AsInteger(), 5) << name;
    // An id given as a number skips the lookup by name.
    EXPECT_EQ(c.Get(ole::Member::ById(ole::FourCharId("VALU"))).AsInteger(), 5);
    // The blank of the id is kept: 'RED ' is found, 'RED' is not.
    c.Put("RED ", 2.5);
    EXPECT_DOUBLE_EQ(c.Get("Scale").AsDouble(), 2.5);
    EXPECT_EQ(CodeOf([&] { c.Get("RED"); }), ole::DISP_E_UNKNOWNNAME);
    // Ids keep their letter case.
    EXPECT_EQ(CodeOf([&] { c.Get("valu"); }), ole::DISP_E_UNKNOWNNAME);
    // This member has no id, so it can be found by name only, in any case.
    EXPECT_EQ(c.Get("name").AsText(), u"counter");
}

TEST(DispatchTest, KindsOfCall) {
    OleVariant c = NewCounter();
    EXPECT_EQ(c.Call("Increment").AsInteger(), 1);
    EXPECT_EQ(c.Call("incr", {4}).AsInteger(), 5);
    // Call also reads properties, but the reverse does not hold: Get refuses a method.
    EXPECT_EQ(c.Call("Value").AsInteger(), 5) << "a property read as a call";
    EXPECT_EQ(CodeOf([&] { c.Get("Increment"); }), ole::DISP_E_MEMBERNOTFOUND) << "a method is no property";
    EXPECT_EQ(CodeOf([&] { c.Put("Name", u"x"); }), ole::DISP_E_MEMBERNOTFOUND) << "read-only";
    // An unknown number fails with "member not found", an unknown text with "unknown name",
    // because a text must first be resolved to an id.
    EXPECT_EQ(CodeOf([&] { c.Get(ole::Member::ById(0x1234567)); }), ole::DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(CodeOf([&] { c.Get("Nonsense"); }), ole::DISP_E_UNKNOWNNAME);
}

TEST(DispatchTest, ArgumentsAreCoercedBetweenIntegerAndDouble) {
    OleVariant c = NewCounter();
    c.Put("Value", 2.6);
    // The setter converts with AsInteger, which rounds: 2.6 is stored as 3, not cut to 2.
    EXPECT_EQ(Of(c).Value, 3);
    c.Put("Scale", 4);
    EXPECT_DOUBLE_EQ(Of(c).Scale, 4.0);
    EXPECT_DOUBLE_EQ(c.Call("Half", {3}).AsDouble(), 1.5);
    EXPECT_DOUBLE_EQ(c.Call("Half", {u"5"}).AsDouble(), 2.5);
}

TEST(DispatchTest, ByReferenceArguments) {
    OleVariant c = NewCounter();
    OleVariant x = 21;
    c.Call("Twice", {OleVariant::Ref(x)});
    EXPECT_DOUBLE_EQ(x.AsDouble(), 42.0);
    // A plain copy of x has no target to write the result to.
    EXPECT_EQ(CodeOf([&] { c.Call("Twice", {x}); }), ole::DISP_E_TYPEMISMATCH) << "passed by value";
    EXPECT_EQ(CodeOf([&] { c.Call("Twice"); }), ole::DISP_E_PARAMNOTFOUND);
    // A by-reference argument is read through as well.
    OleVariant y = 9;
    EXPECT_DOUBLE_EQ(c.Call("Half", {OleVariant::Ref(y)}).AsDouble(), 4.5);
}

TEST(DispatchTest, CollectionsAreOneBasedThroughTheDefaultMember) {
    OleVariant c = NewCounter();
    ASSERT_EQ(c.Get("cnte").AsInteger(), 3);
    // Item names no member and reaches the default one, so Item(2) and Get("Item", {2}) read the
    // same element.
    EXPECT_EQ(c.Item(1).AsInteger(), 10);
    EXPECT_EQ(c.Item(3).AsInteger(), 30);
    EXPECT_EQ(c.Get("Item", {2}).AsInteger(), 20);
    EXPECT_EQ(CodeOf([&] { c.Item(0); }), ole::DISP_E_BADINDEX);
    EXPECT_EQ(CodeOf([&] { c.Item(4); }), ole::DISP_E_BADINDEX);
}

TEST(DispatchTest, ChainsReadLikeTheCallsTheyStandFor) {
    OleVariant c = NewCounter();
    // Goes down two levels, once by name and once by id. Each Get returns a variant that shares
    // the stored child, so the 7 lands in the grandchild and not in a copy.
    c.Get("Child").Get("chld").Put("Value", 7);
    EXPECT_EQ(c.Get("chld").Get("Child").Get("VALU").AsInteger(), 7);
    EXPECT_EQ(Of(c).Child->Child->Value, 7);
}

TEST(DispatchTest, FailuresReachTheCallerAsAutomationErrors) {
    OleVariant c = NewCounter();
    try {
        c.Call("Fail", {1});
        // Reached only if the call returns normally; without it the test would pass with no
        // exception at all.
        FAIL();
    } catch (const ole::EOleException& e) {
        EXPECT_EQ(e.ErrorCode(), ole::DISP_E_EXCEPTION);
        EXPECT_EQ(e.Message(), u"refused by the counter");
        // The source is the name given to the DispatchTable, with a capital C, not the text that
        // CheckAlive uses.
        EXPECT_EQ(e.Source(), u"Counter");
    }
    // A standard exception must not leave the call as it is; it is turned into the same automation
    // error.
    EXPECT_EQ(CodeOf([&] { c.Call("Fail", {2}); }), ole::DISP_E_EXCEPTION);
    EXPECT_EQ(CodeOf([&] { c.Call("Fail", {3}); }), ole::DISP_E_TYPEMISMATCH)
        << "a conversion inside the call";
    EXPECT_EQ(CodeOf([&] { c.Put("Value", u"abc"); }), ole::DISP_E_TYPEMISMATCH);
    // Every one of them is an rtl::Exception too.
    EXPECT_THROW(c.Call("Fail", {1}), rtl::Exception);
}

TEST(DispatchTest, AnObjectThatHasGoneRefusesEveryMember) {
    OleVariant c = NewCounter();
    Of(c).Gone = true;
    // Two properties and a method, all through Call: each must fail before its handler touches the
    // object.
    for (const char* member : {"Value", "Count", "Increment"}) {
        try {
            c.Call(member);
            FAIL() << member;
        } catch (const ole::EOleException& e) {
            // An automation error thrown inside keeps its own code. The rtl::Exception in the test
            // above became DISP_E_EXCEPTION instead.
            EXPECT_EQ(e.ErrorCode(), ole::MakeResult(0x80041234u));
            EXPECT_EQ(e.Message(), u"gone");
        }
    }
}

TEST(DispatchTest, TablesRefuseAmbiguousMembers) {
    using Fn = ole::DispatchTable<TCounter>::GetFn;
    // One dummy getter is enough, because the tables have to throw while they are being built,
    // before any call.
    Fn get = [](TCounter&, const DispArgs&) -> OleVariant { return {}; };
    EXPECT_THROW(DispatchTable<TCounter>().Property("abcd", "One", get).Property("abcd", "Two", get),
                 std::logic_error);
    // Names are looked up without regard to case, so "One" and "one" are the same name.
    EXPECT_THROW(DispatchTable<TCounter>().Property(nullptr, "One", get).Property(nullptr, "one", get),
                 std::logic_error);
    // An id that spells another member's name, either way round, would make a name mean two members.
    EXPECT_THROW(DispatchTable<TCounter>().Property(nullptr, "Copy", get).Property("copy", "Duplicate", get),
                 std::logic_error);
    // Here the id comes first and the clashing name second, so the check has to run when either is
    // added.
    EXPECT_THROW(DispatchTable<TCounter>().Property("name", "Title", get).Property(nullptr, "Name", get),
                 std::logic_error);
    // An id has exactly four characters. A shorter one must be padded with blanks, as in "RED ".
    EXPECT_THROW(DispatchTable<TCounter>().Property("abc", "Short", get), std::logic_error);
    // An id may spell the name of its own member, since both lead to the same place.
    EXPECT_NO_THROW(DispatchTable<TCounter>().Property("copy", "Copy", get));
}

} // namespace
