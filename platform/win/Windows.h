// The operating-system calls the system makes, with the platform's names and results, on Linux.
// Paths are Windows paths (see Paths.h for the drive mapping). Texts are UTF-16.
#pragma once

#include "rtl/Classes.h"
#include "rtl/System.h"

#include <cstdint>
#include <vector>

namespace win {

using rtl::UnicodeString;
using HMODULE = void*;
using FARPROC = void (*)();
using DWORD = uint32_t;
using BOOL = int32_t;

// --- files and folders -------------------------------------------------------------------------
bool CreateDirectoryW(const UnicodeString& path); // one level; false when it exists or fails
bool RemoveDirectoryW(const UnicodeString& path); // empty folders only, or a link to a folder itself
bool SetCurrentDirectoryW(const UnicodeString& path);
UnicodeString GetCurrentDirectoryW(); // Windows form, no trailing "\" except "c:\"
// Copies contents and the last-write date; with failIfExists an existing target is left alone.
bool CopyFileW(const UnicodeString& source, const UnicodeString& target, bool failIfExists);
bool DeleteFileW(const UnicodeString& path); // a read-only file is refused, as on the platform
// Renames, replacing an existing target in one step (used to replace a file by its finished copy).
bool MoveFileExW(const UnicodeString& source, const UnicodeString& target, bool replaceExisting);

// Attributes as the platform keeps them. Read-only is also the write bits; hidden, system and
// archive live in the extended attribute "user.DOSATTRIB" where the file system has one.
enum : DWORD {
    FILE_ATTRIBUTE_READONLY = 0x01,
    FILE_ATTRIBUTE_HIDDEN = 0x02,
    FILE_ATTRIBUTE_SYSTEM = 0x04,
    FILE_ATTRIBUTE_DIRECTORY = 0x10,
    FILE_ATTRIBUTE_ARCHIVE = 0x20,
    FILE_ATTRIBUTE_NORMAL = 0x80,
    // A symbolic link: reported beside the attributes of what it leads to.
    FILE_ATTRIBUTE_REPARSE_POINT = 0x400,
};
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu;
DWORD GetFileAttributesW(const UnicodeString& path);
bool SetFileAttributesW(const UnicodeString& path, DWORD attributes);

// --- libraries -----------------------------------------------------------------------------------
// Loads an ELF shared object by path whatever its name ends in, or opens a resource library
// (see ResourceLibrary.h); nullptr on failure. Loading the same file twice gives the same handle
// with a reference count, as on the platform.
HMODULE LoadLibraryW(const UnicodeString& path);
HMODULE LoadLibraryA(const char* path); // path in the ANSI code page
// Why the thread's last LoadLibraryW/LoadLibraryA failed, naming the file; empty after a success.
// A damaged resource library or a shared object that cannot be loaded is also reported on stderr.
UnicodeString LibraryLoadError();
FARPROC GetProcAddress(HMODULE module, const char* name);
bool FreeLibrary(HMODULE module);
// Copies string `id` into buffer (at most bufferMax - 1 characters and a terminating zero);
// returns the number of characters copied, 0 when the entry is missing.
int32_t LoadStringW(HMODULE module, uint32_t id, char16_t* buffer, int32_t bufferMax);
// The same through the usual 255-character buffer: at most 254 characters, empty when missing.
UnicodeString LoadStringText(HMODULE module, uint32_t id);

// A named raw data resource opened as a stream, names matched without regard to case. A missing
// name raises EResNotFound ("Resource %s not found").
KESP_RTL_EXCEPTION(EResNotFound, rtl::Exception);
class TResourceStream : public rtl::TMemoryStream {
public:
    TResourceStream(HMODULE module, const UnicodeString& name);
};

// --- version information -----------------------------------------------------------------------
struct VS_FIXEDFILEINFO {
    DWORD dwSignature; // 0xFEEF04BD
    DWORD dwStrucVersion;
    DWORD dwFileVersionMS;
    DWORD dwFileVersionLS;
    DWORD dwProductVersionMS;
    DWORD dwProductVersionLS;
    DWORD dwFileFlagsMask;
    DWORD dwFileFlags;
    DWORD dwFileOS;
    DWORD dwFileType;
    DWORD dwFileSubtype;
    DWORD dwFileDateMS;
    DWORD dwFileDateLS;
};
// 0 when the file has no version record.
DWORD GetFileVersionInfoSizeW(const UnicodeString& path, DWORD* handle);
bool GetFileVersionInfoW(const UnicodeString& path, DWORD handle, DWORD size, void* data);
// subBlock "\" gives the fixed file information.
bool VerQueryValueW(const void* block, const UnicodeString& subBlock, void** buffer, uint32_t* length);

// --- the rest ------------------------------------------------------------------------------------
DWORD GetTickCount();
// Opens a document or address with the desktop's handler (xdg-open) without a shell; returns a
// value above 32 on success, as the platform does.
intptr_t ShellExecuteW(const UnicodeString& operation, const UnicodeString& file);

} // namespace win
