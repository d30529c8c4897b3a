// Internal to kesp_win: what the path mapping, the file calls and the file search share. Not part
// of the layer's interface.
#pragma once

#include "rtl/SysUtils.h"
#include "win/Windows.h"

#include <string>
#include <sys/stat.h>
#include <time.h>

namespace win::native {

// An open file descriptor, closed when it goes.
class Fd {
public:
    explicit Fd(int fd = -1) : FFd(fd) {}
    ~Fd() { Close(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return FFd; }
    bool Close();

private:
    int FFd;
};

// Whether a native file begins with the given bytes.
bool FileStartsWith(const std::string& nativePath, const void* signature, std::size_t size);

// Where a Windows path lands.
enum class TargetKind {
    DriveCRoot,    // "c:\" itself: an emulated folder that always exists
    KespRoot,      // "c:\kesp"
    InKespRoot,    // below it
    EmulatedDrive, // any other path on c: and every drive but z:, below <root>/.drives/<letter>
    Native,        // z: or a native path
};
struct Target {
    UnicodeString Full; // absolute Windows form (see FullWindowsPath)
    std::string Path;   // native path, existing levels found without regard to case
    TargetKind Kind = TargetKind::Native;
};
Target Resolve(const UnicodeString& path);

// The emulated current folder, Windows form, no trailing "\" except on a drive root.
UnicodeString CurrentFolder();
void SetCurrentFolder(const UnicodeString& fullPath);

// The native folder a native path lies in ("/" for a first level).
std::string ParentFolder(const std::string& nativePath);

// stat() of a target; c:\ reports as a folder even when nothing on disk stands for it yet.
bool StatTarget(const Target& target, struct stat& st);
// Creates the native folders that emulate a drive root, so that a first level can be made in it.
void EnsureDriveFolder(const Target& target);

// The platform's attributes of a native file, and storing them (read-only as the write bits,
// hidden, system and archive in "user.DOSATTRIB"). A symbolic link has the attributes of what it
// leads to and the reparse-point bit.
DWORD Attributes(const std::string& nativePath, const struct stat& st);
bool StoreAttributes(const std::string& nativePath, const struct stat& st, DWORD attributes);
bool IsReadOnly(const struct stat& st);
// Whether the native path is itself a symbolic link.
bool IsLink(const std::string& nativePath);

// Local time, days since 1899-12-30 with the time of day as the fraction.
rtl::TDateTime ToDateTime(const timespec& ts);
// False for a value outside the years 1 to 9999 (or not a number).
bool FromDateTime(rtl::TDateTime value, timespec& ts);

// Names compared as the platform compares file names: without regard to case.
char16_t FoldChar(char16_t c);
bool SameName(std::u16string_view a, std::u16string_view b);
UnicodeString FoldName(std::u16string_view name); // the form in which names compare equal
// "*" and "?" as the platform's file search takes them; "*.*" matches every name.
bool MatchMask(std::u16string_view name, std::u16string_view mask);

} // namespace win::native
