// The message table and the translation of forms from the language and hint files.
#include "UiTestSupport.h"

#include "vcl/Vcl.h"

using namespace vcl;
using uitest::TTestFm;

using MessageTableTest = uitest::UiTest;

// A key is seven digits, padded with zeros, and does not depend on the order of the characters: AB
// and BA both give 0004554. Two controls on one form can therefore share a key, which the
// translation tests below count on.
TEST_F(MessageTableTest, KeysOfTheExamples) {
    EXPECT_EQ(NameKey(u"Button1"), u"0034195");
    EXPECT_EQ(NameKey(u"A"), u"0000196");
    EXPECT_EQ(NameKey(u"AB"), u"0004554");
    EXPECT_EQ(NameKey(u"BA"), u"0004554");
    EXPECT_EQ(NameKey(u""), u"0000000");
    // IndexKey pads the number to the given width, so entry 7 of a table is looked up as 007.
    EXPECT_EQ(IndexKey(0, 3), u"000");
    EXPECT_EQ(IndexKey(7, 3), u"007");
    EXPECT_EQ(IndexKey(42, 3), u"042");
    EXPECT_EQ(IndexKey(100, 3), u"100");
}

// No language file is written here, so these are the compiled-in sizes and texts. The sizes bound
// which keys a file can override: 35 entries means 000 to 034.
TEST_F(MessageTableTest, BuiltInTextsWithoutALanguageFile) {
    ASSERT_EQ(Errors.size(), 101u);
    EXPECT_EQ(Errors[1], u"Select objects!");
    EXPECT_EQ(ButtonCaptions[0], u"Yes");
    ASSERT_EQ(ProgressCaptions.size(), 47u);
    EXPECT_EQ(ProgressCaptions[32].size(), 35u);
    EXPECT_EQ(ProgressCaptions[32][5], u"Select stone!");
    EXPECT_EQ(ProgressCaptions[7].size(), 0u);
}

TEST_F(MessageTableTest, LanguageFileOverridesByPaddedKeysAndSpelledSections) {
    // Each entry tests one lookup rule: 5 is not 005, 035 lies one past the last of 35 entries,
    // and the button texts are read from [ButtonCapAItions], not from [ButtonCaptions]. Section 7
    // has no entries, so its key 000 adds none.
    uitest::WriteKespFile("ini/LangAI.ini",
                          "[ProgressCaptions32]\n005=Choose a stone!\n5=unpadded\n035=ignored\n"
                          "[ButtonCaptions]\n000=wrong section\n[ButtonCapAItions]\n001=Nein\n"
                          "[ProgressCaptions7]\n000=none\n[Errors]\n001=\n");
    // The file is written after the fixture has set up the table, so the table must be loaded
    // again to pick it up.
    LoadMessageTable();
    EXPECT_EQ(ProgressCaptions[32][5], u"Choose a stone!");
    EXPECT_EQ(ProgressCaptions[32].size(), 35u);
    EXPECT_EQ(ButtonCaptions[0], u"Yes");
    EXPECT_EQ(ButtonCaptions[1], u"Nein");
    EXPECT_EQ(ProgressCaptions[7].size(), 0u);
    // A key that is present but empty replaces the built-in text with an empty one; it does not
    // fall back.
    EXPECT_EQ(Errors[1], u"");
}

namespace {

// The class name is also the section name in both files, so renaming the class means changing the
// sections the tests write.
class TGL2MainFm : public TForm {
public:
    explicit TGL2MainFm(TComponent* owner) : TForm(owner) {
        SetCaption(u"Glintor for Adobe Illustrator");
        // The name matters most here, because the file key is computed from it.
        auto make = [this](auto* c, const char16_t* name) {
            c->SetName(name);
            c->SetParent(this);
            return c;
        };
        Button1 = make(new TButton(this), u"Button1");
        Button1->SetCaption(u"Apply");
        Edit1 = make(new TEdit(this), u"Edit1");
        Edit1->SetHint(u"designed");
        Combo = make(new TComboBox(this), u"Combo");
        for (auto* s : {u"Inside", u"Outside", u"Both directions"}) Combo->Items()->Add(s);
        // The last item is selected so that a test can see whether the shown text follows when
        // that item is translated.
        Combo->SetItemIndex(2);
        // Attached after the items and the selection are set, so the counter records only changes
        // made later, by the translation.
        Combo->OnChange = [this](TObject*) { ++ComboChanges; };
        Menu = new TPopupMenu(this);
        Menu->SetName(u"Menu");
        auto* top = new TMenuItem(this);
        top->SetCaption(u"View");
        Menu->Items()->Add(top);
        for (auto* s : {u"Vertical view", u"Horizontal view"}) {
            auto* sub = new TMenuItem(this);
            sub->SetCaption(s);
            top->Add(sub);
        }
        // Sits on the third menu level, with index path 0_0_0.
        Deep = new TMenuItem(this);
        Deep->SetCaption(u"Deep");
        top->Items(0)->Add(Deep);
        AB = make(new TLabel(this), u"AB");
        BA = make(new TLabel(this), u"BA");
        List = make(new TListView(this), u"List");
        List->Columns()->Add()->SetCaption(u"Name");
        Tree = make(new TTreeView(this), u"Tree");
        // the child is made last but comes second in the tree's flat order
        User = Tree->Items()->Add(nullptr, u"USER");
        Factory = Tree->Items()->Add(nullptr, u"FACTORY");
        Red = Tree->Items()->AddChild(User, u"red");
    }
    TButton* Button1;
    TEdit* Edit1;
    TComboBox* Combo;
    TPopupMenu* Menu;
    TMenuItem* Deep;
    TLabel* AB;
    TLabel* BA;
    TListView* List;
    TTreeView* Tree;
    TTreeNode *User, *Factory, *Red;
    int ComboChanges = 0;
};

std::string Key(const char16_t* name) {
    return rtl::ToUtf8(NameKey(name));
}

} // namespace

using TranslateTest = uitest::UiTest;

TEST_F(TranslateTest, WithoutFilesEverythingKeepsItsDesignedText) {
    TGL2MainFm form(nullptr);
    TranslateFormTexts(&form);
    EXPECT_EQ(form.Caption(), u"Glintor for Adobe Illustrator");
    EXPECT_EQ(form.Button1->Caption(), u"Apply");
    // With no hint file the hints stay untouched and ShowHint stays off; once a hint file exists,
    // both can change even for controls it does not list.
    EXPECT_EQ(form.Edit1->Hint(), u"designed");
    EXPECT_FALSE(form.Button1->ShowHint());
}

TEST_F(TranslateTest, CaptionsItemsMenusAndHintsFromTheFiles) {
    std::string m = Key(u"Menu");
    // Key -1 is the form's caption. Suffixes are zero-based positions: Menu_0_1 is the second
    // entry under the first top item, and Tree_1 is the second node in flat order, which is the
    // child red.
    uitest::WriteKespFile("ini/LangAI.ini", "[TGL2MainFm]\n-1=Glintor\n" + Key(u"Button1") + "=Anwenden\n" +
                                                Key(u"Combo") + "_0=Innen\n" + Key(u"Combo") + "_2=Beide\n" +
                                                m + "_0=Ansicht\n" + m + "_0_1=Waagrecht\n" + m +
                                                "_0_0_0=too deep\n" + Key(u"AB") + "=shared\n" +
                                                Key(u"List") + "_0=Name (de)\n" + Key(u"Tree") + "_1=rot\n" +
                                                Key(u"Tree") + "_2=Werk\n");
    uitest::WriteKespFile("ini/HintAI.ini", "[TGL2MainFm]\n" + Key(u"Edit1") + "=two#lines\n");
    TGL2MainFm form(nullptr);
    TranslateFormTexts(&form);
    EXPECT_EQ(form.Caption(), u"Glintor");
    EXPECT_EQ(form.Button1->Caption(), u"Anwenden");
    EXPECT_EQ(form.Combo->Items()->Strings(0), u"Innen");
    EXPECT_EQ(form.Combo->Items()->Strings(1), u"Outside");
    // Replacing the item texts must keep the selection, refresh the shown text and not fire
    // OnChange, or a program's handler would run merely because a form was translated.
    EXPECT_EQ(form.Combo->ItemIndex(), 2);
    EXPECT_EQ(form.Combo->Text(), u"Beide");
    EXPECT_EQ(form.ComboChanges, 0);
    EXPECT_EQ(form.Menu->Items()->Items(0)->Caption(), u"Ansicht");
    EXPECT_EQ(form.Menu->Items()->Items(0)->Items(1)->Caption(), u"Waagrecht");
    // The file does hold a text for 0_0_0, yet the caption stays: menu translation stops at the
    // second level.
    EXPECT_EQ(form.Deep->Caption(), u"Deep");
    EXPECT_EQ(form.AB->Caption(), u"shared");
    EXPECT_EQ(form.BA->Caption(), u"shared");
    EXPECT_EQ(form.List->Columns()->Items(0)->Caption(), u"Name (de)");
    // There is no Tree_0 key, so the first node keeps its text.
    EXPECT_EQ(form.User->Text(), u"USER");
    EXPECT_EQ(form.Red->Text(), u"rot");
    EXPECT_EQ(form.Factory->Text(), u"Werk");
    // A # in the file becomes a carriage return in Hint, and the Qt tool tip shows it as a line
    // feed.
    EXPECT_EQ(form.Edit1->Hint(), u"two\rlines");
    EXPECT_TRUE(form.Edit1->ShowHint());
    EXPECT_EQ(form.Edit1->toolTip(), "two\nlines");
    // A hint file without a key for the button empties the button's hint.
    EXPECT_TRUE(form.Button1->ShowHint());
    EXPECT_EQ(form.Button1->Hint(), u"");
}

TEST_F(TranslateTest, AFormNotDerivedDirectlyFromTFormIsLeftAlone) {
    // The section carries the subclass's own name, so the unchanged caption comes from the class's
    // parent and not from a missing section.
    uitest::WriteKespFile("ini/LangAI.ini", "[TSubFm]\n-1=translated\n");
    struct TSubFm : TGL2MainFm {
        using TGL2MainFm::TGL2MainFm;
    } form(nullptr);
    TranslateFormTexts(&form);
    EXPECT_EQ(form.Caption(), u"Glintor for Adobe Illustrator");
}
