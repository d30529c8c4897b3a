// Components: class names as the system reads them, ownership apart from parenthood.
#include "VclTestSupport.h"

#include <gtest/gtest.h>

using namespace vcl;
using vcltest::TTestFm;

namespace {

class TMyEdit : public TEdit {
public:
    using TEdit::TEdit;
};

struct Watched : TComponent {
    Watched(TComponent* owner, std::vector<int>* log, int id) : TComponent(owner), Log(log), Id(id) {}
    ~Watched() override { Log->push_back(Id); }
    std::vector<int>* Log;
    int Id;
};

} // namespace

TEST(ComponentTest, ClassNamesAreTheClassesOwnWithoutNamespace) {
    TTestFm form(nullptr);
    auto* edit = new TMyEdit(&form);
    auto* label = new TLabel(&form);
    struct Case {
        TObject* Object;
        const char16_t* Name;
        const char16_t* Parent;
    } cases[] = {
        {&form, u"TTestFm", u"TForm"},
        {edit, u"TMyEdit", u"TEdit"},
        {label, u"TLabel", u"TGraphicControl"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.Object->ClassName(), c.Name);
        EXPECT_EQ(c.Object->ClassParentName(), c.Parent);
    }
    // A control is also a Qt widget; its VCL parent class is still the VCL one.
    TControl probe(nullptr);
    EXPECT_EQ(probe.ClassParentName(), u"TComponent");
}

TEST(ComponentTest, OwnerFreesOwnedComponentsLastCreatedFirst) {
    std::vector<int> log;
    auto* owner = new TComponent(nullptr);
    new Watched(owner, &log, 1);
    auto* second = new Watched(owner, &log, 2);
    new Watched(owner, &log, 3);
    EXPECT_EQ(owner->ComponentCount(), 3);
    EXPECT_EQ(owner->Components(1), second);
    delete second;
    EXPECT_EQ(owner->ComponentCount(), 2);
    delete owner;
    EXPECT_EQ(log, (std::vector<int>{2, 3, 1}));
}

TEST(ComponentTest, OwnershipAndParenthoodAreSeparateTrees) {
    auto* form = new TTestFm(nullptr);
    auto* other = new TTestFm(nullptr);
    auto* panel = new TPanel(form);
    panel->SetParent(form);
    // Owned by the form, shown on the other form's panel.
    auto* edit = new TEdit(form);
    edit->SetName(u"Edit1");
    auto* otherPanel = new TPanel(other);
    otherPanel->SetParent(other);
    edit->SetParent(otherPanel);
    auto* button = new TButton(other);
    button->SetParent(panel);

    EXPECT_EQ(form->ComponentCount(), 2);
    EXPECT_EQ(form->FindComponent(u"edit1"), edit);
    EXPECT_EQ(otherPanel->ControlCount(), 1);
    EXPECT_EQ(otherPanel->Controls(0), edit);
    EXPECT_EQ(panel->Controls(0), button);
    EXPECT_EQ(GetParentForm(edit), other);

    // Freeing the owner frees the edit and takes it off the other form's panel.
    delete form;
    EXPECT_EQ(otherPanel->ControlCount(), 0);
    // The button sat on the freed panel: a control goes with its parent, whoever owns it.
    EXPECT_EQ(other->ComponentCount(), 1);
    EXPECT_EQ(other->Components(0), otherPanel);
    delete other;
}

TEST(ComponentTest, ChildControlsKeepCreationOrderAndTabOrderMoves) {
    TTestFm form(nullptr);
    auto* a = new TEdit(&form);
    auto* b = new TEdit(&form);
    auto* c = new TEdit(&form);
    for (TEdit* e : {a, b, c}) e->SetParent(&form);
    EXPECT_EQ(form.Controls(0), a);
    EXPECT_EQ(form.Controls(2), c);
    EXPECT_EQ(c->TabOrder(), 2);
    c->SetTabOrder(0);
    EXPECT_EQ(c->TabOrder(), 0);
    EXPECT_EQ(a->TabOrder(), 1);
    EXPECT_EQ(form.Controls(2), c); // child order is creation order, whatever the tab order
    EXPECT_EQ(form.FindNextControl(nullptr, true, true, false), nullptr); // the form is not shown
}

TEST(ComponentTest, StringsSplitAndJoinLines) {
    TStringsList list;
    list.SetText(u"a\r\nb\nc\rd");
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list[3], u"d");
    EXPECT_EQ(list.IndexOf(u"B"), 1);
    EXPECT_EQ(list.Text(), u"a\r\nb\r\nc\r\nd\r\n");
    EXPECT_THROW(list.Strings(4), rtl::EListError);
}
