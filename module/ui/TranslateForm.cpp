#include "ui/TranslateForm.h"

#include "rtl/SysUtils.h"
#include "ui/UnitGlobal.h"
#include "vcl/CheckLst.h"
#include "vcl/ComCtrls.h"
#include "vcl/Menus.h"
#include "win/FileUtils.h"

using rtl::UnicodeString;

KESP_UNIT_GLOBAL(std::vector<UnicodeString>, Errors, TranslateForm);
KESP_UNIT_GLOBAL(std::vector<UnicodeString>, ButtonCaptions, TranslateForm);
KESP_UNIT_GLOBAL(std::vector<UnicodeString>, UnitCaptions, TranslateForm);
KESP_UNIT_GLOBAL(std::vector<UnicodeString>, FunctionCaptions, TranslateForm);
KESP_UNIT_GLOBAL(std::vector<std::vector<UnicodeString>>, ProgressCaptions, TranslateForm);

const char16_t* const LangFileName = u"c:\\kesp\\ini\\LangAI.ini";
const char16_t* const HintFileName = u"c:\\kesp\\ini\\HintAI.ini";

namespace {

constexpr int32_t ProgressGroupCount = 47;

// Gives the number of texts in a group. Groups without a case have none, so indexing into them is
// out of range.
int32_t ProgressGroupSize(int32_t group) {
    switch (group) {
    case 0:
        return 11;
    case 1:
        return 26;
    case 2:
        return 7;
    case 3:
        return 4;
    case 4:
        return 10;
    case 5:
        return 5;
    case 6:
        return 4;
    case 9:
        return 11;
    case 11:
        return 10;
    case 12:
        return 11;
    case 20:
        return 2;
    case 21:
        return 2;
    case 24:
        return 5;
    case 28:
        return 2;
    case 30:
        return 2;
    case 32:
        return 35;
    case 33:
        return 3;
    case 42:
        return 6;
    case 43:
        return 5;
    case 44:
        return 2;
    default:
        return 0;
    }
}

void AssignBuiltInTexts() {
    // The sizes set here must cover the highest index LoadMessageTable asks for, 100 for 101
    // entries. Assigning anew also drops the texts of an earlier load, so an entry without a key
    // returns to its built-in text.
    Errors.assign(101, UnicodeString());
    Errors[0] = u"Create document!";
    Errors[1] = u"Select objects!";
    // Empty entries hold their places, because the language file addresses a text by its index.
    ButtonCaptions = {u"Yes",  u"No",       u"OK", u"Cancel", u"Close", u"Stopping",
                      u"Stop", u"Continue", u"",   u"",       u""};
    UnitCaptions = {u"itms", u"mm", u"sm", u"M", u"M2", u"inch", u"", u"", u"h", u"m", u"s"};
    FunctionCaptions.assign(51, UnicodeString());
    ProgressCaptions.assign(ProgressGroupCount, {});
    for (int32_t g = 0; g < ProgressGroupCount; ++g)
        ProgressCaptions[static_cast<std::size_t>(g)].assign(static_cast<std::size_t>(ProgressGroupSize(g)),
                                                             UnicodeString());
    // Entries not set here, such as 6 to 8, stay empty unless the file supplies them.
    auto& own = ProgressCaptions[32];
    own[0] = u"Your shape can not be converted to curve! Convert selected shapes to curves manually.";
    own[1] =
        u"Groups can not be processed! Ungroup shapes first (CTRL+U). Then choose a single curve or bitmap.";
    own[2] = u"Select ONE stone in filter";
    own[3] = u"Select more than one stone";
    own[4] = u"Stones should be with different diameters";
    own[5] = u"Select stone!";
    own[9] = u"Count";
    own[10] = u"Price";
    own[11] = u"Stones cost";
    own[12] = u"Select ONE shape!";
    own[13] = u"Make stones bigger or smaller:";
    own[14] =
        u"Selected shape is not a Curve! Glintor will try to convert them to curves. Note: this makes text "
        u"non-editable";
    own[15] = u"Select one series!";
    own[16] = u"You can not add/delete/edit main series!";
    own[17] = u"Select one size!";
    own[18] = u"Select one color!";
    own[19] = u"Select series, size and color!";
    own[20] = u"Import series:";
    own[21] = u"Error series import/export!";
    own[22] = u"This image is used! Continue?";
    own[23] = u"Set master-shape!";
    own[24] = u"Remove folder?";
    own[25] = u"Enter distance";
    own[26] = u"Center should be near curve!";
    own[27] = u"Select simple closed curve with one path!";
    own[28] = u"Pick center of Master-Shape object";
}

// A hint value is one line; "#" breaks it.
UnicodeString HintText(const UnicodeString& value) {
    UnicodeString s = value;
    for (char16_t& c : s)
        if (c == u'#') c = u'\r';
    return s;
}

// Item 2 of a control with the key 0034195 gets 0034195_2.
UnicodeString ItemKey(const UnicodeString& key, int32_t i) {
    return key + u"_" + rtl::IntToStr(i);
}

// Works on a list type with Count, Strings and SetStrings. Keys go by position, so inserting an
// item shifts the keys of those after it.
template <class Items>
void TranslateStrings(Items* items, const rtl::TIniFile& file, const UnicodeString& section,
                      const UnicodeString& key) {
    for (int32_t i = 0; i < items->Count(); ++i)
        items->SetStrings(i, file.ReadString(section, ItemKey(key, i), items->Strings(i)));
}

// Translates two levels: the first entry under the second top item has the key suffix _1_0. Deeper
// submenus keep their captions.
void TranslateMenu(vcl::TMenu* menu, const rtl::TIniFile& file, const UnicodeString& section,
                   const UnicodeString& key) {
    vcl::TMenuItem* top = menu->Items();
    for (int32_t i = 0; i < top->Count(); ++i) {
        vcl::TMenuItem* item = top->Items(i);
        item->SetCaption(file.ReadString(section, ItemKey(key, i), item->Caption()));
        for (int32_t j = 0; j < item->Count(); ++j) {
            vcl::TMenuItem* sub = item->Items(j);
            sub->SetCaption(
                file.ReadString(section, ItemKey(key, i) + u"_" + rtl::IntToStr(j), sub->Caption()));
        }
    }
}

} // namespace

// Adds a zero for each power of ten above the index: for 42 and width 3, 10 adds none and 100 adds
// one, giving 042. An index with more digits than the width is left whole.
UnicodeString IndexKey(int32_t index, int32_t width) {
    UnicodeString s = rtl::IntToStr(index);
    int64_t power = 1;
    for (int32_t k = 1; k <= width - 1; ++k) {
        power *= 10;
        if (power > index) s = u"0" + s;
    }
    return s;
}

// Adds the length, the products of up to six pairs of neighbouring characters, the sum of all
// characters, and the first and last once more. For Button1 that is 7 + (7722 + 13456 + 12210) +
// 685 + 115 = 34195. Renaming a component or changing this sum changes the key, and entries stored
// under the old key are no longer found.
UnicodeString NameKey(const UnicodeString& name) {
    const std::size_t n = name.size();
    // Signed 32-bit with wrap-around, as the checksum was always computed.
    uint32_t s = static_cast<uint32_t>(n);
    // The test leaves out a pair whose second character is missing, as with the 1 of Button1.
    for (std::size_t k = 1; k <= 11; k += 2)
        if (n > k) s += static_cast<uint32_t>(name[k - 1]) * static_cast<uint32_t>(name[k]);
    for (char16_t c : name) s += c;
    if (n > 0) s += static_cast<uint32_t>(name.front()) + static_cast<uint32_t>(name.back());
    const int32_t sum = static_cast<int32_t>(s);
    UnicodeString key = rtl::IntToStr(sum);
    for (int32_t bound : {10, 100, 1000, 10000, 100000, 1000000})
        if (sum < bound) key = u"0" + key;
    return key;
}

void ReadMessageSection(std::vector<UnicodeString>& entries, int32_t high, const UnicodeString& iniPath,
                        const UnicodeString& section) {
    rtl::TIniFile ini(iniPath);
    // The loop ends at high or at the vector's end, whichever comes first, so the -1 passed for an
    // empty group reads nothing.
    for (int32_t i = 0; i <= high && i < static_cast<int32_t>(entries.size()); ++i) {
        auto& entry = entries[static_cast<std::size_t>(i)];
        entry = ini.ReadString(section, IndexKey(i, 3), entry);
    }
}

void LoadMessageTable() {
    // The built-in texts must come first, as ReadMessageSection passes each entry as its own
    // default.
    AssignBuiltInTexts();
    ReadMessageSection(Errors, 100, LangFileName, u"Errors");
    ReadMessageSection(ButtonCaptions, 10, LangFileName, u"ButtonCapAItions");
    ReadMessageSection(UnitCaptions, 10, LangFileName, u"Units");
    ReadMessageSection(FunctionCaptions, 50, LangFileName, u"Functions");
    for (int32_t g = 0; g < ProgressGroupCount; ++g)
        ReadMessageSection(ProgressCaptions[static_cast<std::size_t>(g)], ProgressGroupSize(g) - 1,
                           LangFileName, u"ProgressCaptions" + rtl::IntToStr(g));
}

// A class is matched by its exact name, so a descendant with another class name is left
// untranslated.
void TranslateComponent(vcl::TComponent* component, const rtl::TIniFile& file, const UnicodeString& section) {
    const UnicodeString key = NameKey(component->Name());
    const UnicodeString cls = component->ClassName();
    if (cls == u"TGroupBox" || cls == u"TCheckBox" || cls == u"TLabel" || cls == u"TButton" ||
        cls == u"TSpeedButton" || cls == u"TRadioButton" || cls == u"TTabSheet") {
        auto* c = static_cast<vcl::TControl*>(dynamic_cast<vcl::TControl*>(component));
        c->SetCaption(file.ReadString(section, key, c->Caption()));
    } else if (cls == u"TComboBox") {
        auto* combo = dynamic_cast<vcl::TComboBox*>(component);
        // Replacing strings can lose the selection and fire OnChange, so the handler is detached
        // and the index put back before the handler returns.
        int32_t index = combo->ItemIndex();
        vcl::TNotifyEvent handler = combo->OnChange;
        combo->OnChange = nullptr;
        TranslateStrings(combo->Items(), file, section, key);
        combo->SetItemIndex(index);
        combo->OnChange = handler;
    } else if (cls == u"TCheckListBox") {
        TranslateStrings(dynamic_cast<vcl::TCheckListBox*>(component)->Items(), file, section, key);
    } else if (cls == u"TTreeView") {
        vcl::TTreeNodes* nodes = dynamic_cast<vcl::TTreeView*>(component)->Items();
        for (int32_t i = 0; i < nodes->Count(); ++i) {
            vcl::TTreeNode* node = nodes->Item(i);
            node->SetText(file.ReadString(section, ItemKey(key, i), node->Text()));
        }
    } else if (cls == u"TListView") {
        vcl::TListColumns* columns = dynamic_cast<vcl::TListView*>(component)->Columns();
        for (int32_t i = 0; i < columns->Count(); ++i) {
            vcl::TListColumn* column = columns->Items(i);
            column->SetCaption(file.ReadString(section, ItemKey(key, i), column->Caption()));
        }
    } else if (cls == u"TMainMenu" || cls == u"TPopupMenu") {
        TranslateMenu(dynamic_cast<vcl::TMenu*>(component), file, section, key);
    } else if (cls == u"TToolBar") {
        // Toolbar buttons are reached here by position, not through keys made from their own
        // names.
        auto* bar = dynamic_cast<vcl::TToolBar*>(component);
        for (int32_t i = 0; i < bar->ButtonCount(); ++i) {
            vcl::TToolButton* b = bar->Buttons(i);
            b->SetCaption(file.ReadString(section, ItemKey(key, i), b->Caption()));
        }
    }
}

void TranslateHint(vcl::TComponent* component, const rtl::TIniFile& file, const UnicodeString& section) {
    auto* control = dynamic_cast<vcl::TControl*>(component);
    if (!control) return;
    const UnicodeString key = NameKey(component->Name());
    const UnicodeString cls = component->ClassName();
    UnicodeString value;
    if (cls == u"TEdit") {
        // An edit without a key keeps its hint, unlike the classes below, which start from an
        // empty default.
        value = file.ReadString(section, key, control->Hint());
        if (value.empty()) return;
    } else if (cls == u"TCheckBox" || cls == u"TLabel" || cls == u"TComboBox" || cls == u"TButton") {
        value = file.ReadString(section, key, UnicodeString());
        // With a hint file present, a control of these classes without a key gets an empty hint.
        if (value.empty() && !win::FileExists(file.FileName())) return;
    } else {
        return;
    }
    control->SetShowHint(true);
    control->SetHint(HintText(value));
}

void TranslateFormTexts(vcl::TForm* form) {
    rtl::TIniFile lang(LangFileName);
    rtl::TIniFile hints(HintFileName);
    // Only classes derived directly from TForm are translated.
    if (form->ClassParentName() != u"TForm") return;
    const UnicodeString section = form->ClassName();
    // The key -1 cannot clash with a component key, which has at least seven characters.
    form->SetCaption(lang.ReadString(section, u"-1", form->Caption()));
    for (int32_t i = 0; i < form->ComponentCount(); ++i)
        TranslateComponent(form->Components(i), lang, section);
    for (int32_t i = 0; i < form->ComponentCount(); ++i) TranslateHint(form->Components(i), hints, section);
}

void TranslateFormInitialization() {
    // Creation precedes loading, since assigning to a vector that was not constructed is undefined
    // behaviour.
    UnitGlobalCreate(ErrorsSlot);
    UnitGlobalCreate(ButtonCaptionsSlot);
    UnitGlobalCreate(UnitCaptionsSlot);
    UnitGlobalCreate(FunctionCaptionsSlot);
    UnitGlobalCreate(ProgressCaptionsSlot);
    LoadMessageTable();
}

void TranslateFormFinalization() {
    UnitGlobalDestroy(ErrorsSlot);
    UnitGlobalDestroy(ButtonCaptionsSlot);
    UnitGlobalDestroy(UnitCaptionsSlot);
    UnitGlobalDestroy(FunctionCaptionsSlot);
    UnitGlobalDestroy(ProgressCaptionsSlot);
}
