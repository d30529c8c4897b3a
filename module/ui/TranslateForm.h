// The message table (texts shown outside the forms) and the translation of forms, both from the
// language file "c:\kesp\ini\LangAI.ini"; hints come from "c:\kesp\ini\HintAI.ini".
#pragma once

#include "rtl/IniFiles.h"
#include "vcl/Forms.h"

#include <vector>

extern std::vector<rtl::UnicodeString>& Errors;           // 0..100, section "Errors"
extern std::vector<rtl::UnicodeString>& ButtonCaptions;   // 0..10, section "ButtonCapAItions"
extern std::vector<rtl::UnicodeString>& UnitCaptions;     // 0..10, section "Units"
extern std::vector<rtl::UnicodeString>& FunctionCaptions; // 0..50, section "Functions"
// 47 groups, each read from section "ProgressCaptions" + group number.
extern std::vector<std::vector<rtl::UnicodeString>>& ProgressCaptions;

extern const char16_t* const LangFileName; // "c:\kesp\ini\LangAI.ini"
extern const char16_t* const HintFileName; // "c:\kesp\ini\HintAI.ini"

// Built-in English texts, then every entry the language file holds a key for.
void LoadMessageTable();
// Entries 0..high from keys "000", "001", ... of one section, the current text as default.
void ReadMessageSection(std::vector<rtl::UnicodeString>& entries, int32_t high,
                        const rtl::UnicodeString& iniPath, const rtl::UnicodeString& section);
// The index in decimal, padded with zeros to `width` digits (7 -> "007").
rtl::UnicodeString IndexKey(int32_t index, int32_t width);
// The seven-digit checksum key of a component name ("Button1" -> "0034195").
rtl::UnicodeString NameKey(const rtl::UnicodeString& name);

void TranslateFormTexts(vcl::TForm* form);
void TranslateComponent(vcl::TComponent* component, const rtl::TIniFile& file,
                        const rtl::UnicodeString& section);
void TranslateHint(vcl::TComponent* component, const rtl::TIniFile& file, const rtl::UnicodeString& section);

void TranslateFormInitialization();
void TranslateFormFinalization();
