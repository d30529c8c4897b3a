// Control values kept in INI sections, one key per control named after it, and the creation of a
// folder chain level by level.
#pragma once

#include "rtl/IniFiles.h"
#include "vcl/Controls.h"

#include <cstdint>

constexpr int32_t ParamsLoad = 0;
constexpr int32_t ParamsSave = 1;

// Restores (ParamsLoad) or saves (any other mode) the values of the controls under `control` in
// one section; creates the file's folder chain when it is missing.
void LoadSaveParameters(vcl::TControl* control, const rtl::UnicodeString& iniPath,
                        const rtl::UnicodeString& section, bool withCombos, int32_t mode);
void ParamsWalk(vcl::TControl* control, rtl::TIniFile& file, const rtl::UnicodeString& section, bool read,
                bool withCombos);
// Creates every missing level of a folder path; the current folder is left at the deepest level.
void ForceDirectoryChain(const rtl::UnicodeString& path);
