/*
 * Copies control values to and from an INI section by walking a control tree. LoadSaveParameters
 * makes sure the folder exists, opens the file and starts ParamsWalk, which handles the children
 * before the control itself and picks the value to store by exact class name. A missing key leaves
 * the control's present value in place. Controls of the same name under one root share a key, so
 * names must differ within a section.
 */
#include "ui/ParametersLoader.h"

#include "rtl/SysUtils.h"
#include "ui/ConvertUnits.h"
#include "ui/KespNumericEdit.h"
#include "vcl/ComCtrls.h"
#include "vcl/ExtCtrls.h"
#include "win/FileUtils.h"
#include "win/Windows.h"

using rtl::UnicodeString;

namespace {

// A combo box with this Tag or a lower one is neither loaded nor saved.
constexpr vcl::NativeInt ExcludedTag = -2147483647;

void ComboValue(vcl::TCustomComboBox* combo, rtl::TIniFile& file, const UnicodeString& section, bool read) {
    const UnicodeString& key = combo->Name();
    if (!read) {
        file.WriteString(section, key, rtl::IntToStr(combo->ItemIndex()));
        return;
    }
    // A stored -1 is kept, as it means no selection; with five items a stored 7 becomes 0.
    int32_t index = file.ReadInteger(section, key, combo->ItemIndex());
    // An index the box cannot take falls back to the first item.
    if (index < -1 || index >= combo->Items()->Count()) index = 0;
    combo->SetItemIndex(index);
}

} // namespace

void ParamsWalk(vcl::TControl* control, rtl::TIniFile& file, const UnicodeString& section, bool read,
                bool withCombos) {
    ForEachWalkedChild(control,
                       [&](vcl::TControl* child) { ParamsWalk(child, file, section, read, withCombos); });
    const UnicodeString cls = control->ClassName();
    const UnicodeString& key = control->Name();
    if (cls == u"TEdit") {
        auto* edit = static_cast<vcl::TEdit*>(control);
        if (read)
            edit->SetText(file.ReadString(section, key, edit->Text()));
        else
            file.WriteString(section, key, edit->Text());
    } else if (cls == u"TKespNumericEdit") {
        auto* edit = static_cast<TKespNumericEdit*>(control);
        if (!read) {
            // The value is stored in base units, so the display factor may differ when it is
            // loaded.
            file.WriteString(section, key, rtl::FloatToStr(edit->Value()));
            return;
        }
        // A missing or unreadable number leaves the value alone; a good one is clamped by
        // SetValue.
        double v = 0;
        if (rtl::TryStrToFloat(file.ReadString(section, key, UnicodeString()), v)) edit->SetValue(v);
    } else if (cls == u"TCheckBox" || cls == u"TRadioButton") {
        bool checked = cls == u"TCheckBox" ? static_cast<vcl::TCheckBox*>(control)->Checked()
                                           : static_cast<vcl::TRadioButton*>(control)->Checked();
        if (!read) {
            file.WriteString(section, key, checked ? u"1" : u"0");
            return;
        }
        bool now = file.ReadBool(section, key, checked);
        if (cls == u"TCheckBox")
            static_cast<vcl::TCheckBox*>(control)->SetChecked(now);
        else
            static_cast<vcl::TRadioButton*>(control)->SetChecked(now);
    } else if (cls == u"TComboBox" || cls == u"TComboBoxEx" || cls == u"TColorBox") {
        if (withCombos && control->Tag() > ExcludedTag)
            ComboValue(static_cast<vcl::TCustomComboBox*>(control), file, section, read);
    }
}

void LoadSaveParameters(vcl::TControl* control, const UnicodeString& iniPath, const UnicodeString& section,
                        bool withCombos, int32_t mode) {
    UnicodeString folder = win::ExtractFilePath(iniPath);
    if (!win::DirectoryExists(folder)) ForceDirectoryChain(folder);
    rtl::TIniFile file(iniPath);
    ParamsWalk(control, file, section, mode == ParamsLoad, withCombos);
}

void ForceDirectoryChain(const UnicodeString& path) {
    if (path.empty()) return;
    // Levels are made relative to the current folder, so the walk starts at the drive root: for
    // "c:\kesp\ini" it enters "c:\", then "c:", "kesp" and "ini" in turn.
    win::SetCurrentDirectoryW(path.substr(0, 3));
    std::size_t start = path[0] == u'\\' ? 1 : 0;
    UnicodeString level;
    for (std::size_t i = start; i < path.size(); ++i) {
        char16_t c = path[i];
        if (c != u'\\') level += c;
        // The last character ends a level too, so a trailing backslash is optional.
        if (c != u'\\' && i + 1 != path.size()) continue;
        if (!level.empty()) {
            if (!win::DirectoryExists(level)) win::CreateDirectoryW(level);
            // A level that cannot be entered ends the chain, so nothing lands in the wrong place.
            if (!win::SetCurrentDirectoryW(level)) return;
        }
        level.clear();
    }
}
