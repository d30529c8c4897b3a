// File helpers of the platform's runtime on Windows paths: existence, search, dates, and the
// "\"-based path cutting the system uses.
#pragma once

#include "rtl/SysUtils.h"
#include "win/Windows.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace win {

bool FileExists(const UnicodeString& path);       // a file, not a folder
bool DirectoryExists(const UnicodeString& path);  // a folder
bool ForceDirectories(const UnicodeString& path); // every missing level
bool DeleteFile(const UnicodeString& path);
bool RenameFile(const UnicodeString& from, const UnicodeString& to);
// Last-write time of a file, or -1 when it does not exist.
rtl::TDateTime FileAgeDateTime(const UnicodeString& path);
bool FileSetDate(const UnicodeString& path, rtl::TDateTime value);
int64_t FileSize(const UnicodeString& path); // -1 when missing

// File search as the platform's FindFirst/FindNext: the mask's last level may hold "*" and "?";
// `attr` selects folders (faDirectory), hidden and system files as the platform does.
enum : int32_t {
    faReadOnly = 0x01,
    faHidden = 0x02,
    faSysFile = 0x04,
    faDirectory = 0x10,
    faArchive = 0x20,
    faNormal = 0x80,
    faAnyFile = 0x1FF,
    faSymLink = 0x400, // set beside the attributes of what the link leads to
};
struct TSearchRec {
    UnicodeString Name; // the entry's name only
    int32_t Attr = 0;
    int64_t Size = 0;
    rtl::TDateTime Time = 0;
    std::shared_ptr<void> FindHandle; // state of the search
};
// 0 when an entry was found, else a non-zero error code.
int32_t FindFirst(const UnicodeString& mask, int32_t attr, TSearchRec& rec);
int32_t FindNext(TSearchRec& rec);
void FindClose(TSearchRec& rec);

// Path texts, cut at "\" (and ":" for the drive) as the platform's routines do.
UnicodeString ExtractFilePath(const UnicodeString& path); // up to and including the last "\" or ":"
UnicodeString ExtractFileName(const UnicodeString& path);
UnicodeString ExtractFileExt(const UnicodeString& path); // with the dot
UnicodeString ChangeFileExt(const UnicodeString& path, const UnicodeString& ext);
UnicodeString IncludeTrailingPathDelimiter(const UnicodeString& path);
UnicodeString ExcludeTrailingPathDelimiter(const UnicodeString& path);

} // namespace win
