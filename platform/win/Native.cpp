#include "win/Native.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <fcntl.h>
#include <locale.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace win::native {

namespace {

// Kept as the file servers and compatibility layers of the platform keep it: a hexadecimal text
// "0x..." (their binary forms begin with the same text).
const char* const DosAttribName = "user.DOSATTRIB";
constexpr DWORD StoredFileBits = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;
// A folder's read-only bit is only a mark on the platform, so it is kept in the attribute rather
// than in the write bits (which would stop its contents from being changed).
constexpr DWORD StoredFolderBits = StoredFileBits | FILE_ATTRIBUTE_READONLY;

bool ReadDosAttrib(const std::string& path, DWORD& bits) {
    char buffer[64];
    ssize_t n = getxattr(path.c_str(), DosAttribName, buffer, sizeof(buffer) - 1);
    if (n < 3 || buffer[0] != '0' || (buffer[1] != 'x' && buffer[1] != 'X')) return false;
    buffer[n] = 0;
    char* end = nullptr;
    unsigned long value = std::strtoul(buffer + 2, &end, 16);
    if (end == buffer + 2) return false;
    bits = static_cast<DWORD>(value);
    return true;
}

bool NoXattrSupport(int error) {
    return error == ENOTSUP || error == EOPNOTSUPP || error == ENODATA;
}

constexpr int64_t MicrosPerDay = 86400LL * 1000000;

locale_t FoldLocale() {
    static locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return loc;
}

} // namespace

bool Fd::Close() {
    const bool ok = FFd < 0 || close(FFd) == 0;
    FFd = -1;
    return ok;
}

bool FileStartsWith(const std::string& nativePath, const void* signature, std::size_t size) {
    Fd file(open(nativePath.c_str(), O_RDONLY | O_CLOEXEC));
    std::vector<char> head(size);
    return file.Get() >= 0 && pread(file.Get(), head.data(), size, 0) == static_cast<ssize_t>(size) &&
           std::memcmp(head.data(), signature, size) == 0;
}

std::string ParentFolder(const std::string& nativePath) {
    const std::size_t cut = nativePath.find_last_of('/');
    if (cut == std::string::npos) return ".";
    return std::string(nativePath, 0, cut == 0 ? 1 : cut);
}

bool IsReadOnly(const struct stat& st) {
    return !S_ISDIR(st.st_mode) && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

bool IsLink(const std::string& nativePath) {
    struct stat st;
    return lstat(nativePath.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

DWORD Attributes(const std::string& nativePath, const struct stat& st) {
    DWORD stored = 0;
    const bool hasStored = ReadDosAttrib(nativePath, stored);
    const DWORD link = IsLink(nativePath) ? DWORD{FILE_ATTRIBUTE_REPARSE_POINT} : DWORD{0};
    if (S_ISDIR(st.st_mode)) return FILE_ATTRIBUTE_DIRECTORY | (stored & StoredFolderBits) | link;
    // A file that never had its attributes set counts as changed since the last backup, as a new
    // file on the platform does.
    DWORD a = hasStored ? (stored & StoredFileBits) : FILE_ATTRIBUTE_ARCHIVE;
    if (IsReadOnly(st)) a |= FILE_ATTRIBUTE_READONLY;
    a |= link;
    return a ? a : FILE_ATTRIBUTE_NORMAL;
}

bool StoreAttributes(const std::string& nativePath, const struct stat& st, DWORD attributes) {
    const bool folder = S_ISDIR(st.st_mode);
    if (!folder) {
        mode_t mode = st.st_mode & 07777;
        if (attributes & FILE_ATTRIBUTE_READONLY)
            mode &= ~(S_IWUSR | S_IWGRP | S_IWOTH);
        else if ((mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
            mode |= S_IWUSR;
        if (mode != (st.st_mode & 07777) && chmod(nativePath.c_str(), mode) != 0) return false;
    }
    const DWORD bits = attributes & (folder ? StoredFolderBits : StoredFileBits);
    const DWORD plain = folder ? DWORD{0} : DWORD{FILE_ATTRIBUTE_ARCHIVE};
    if (bits == plain) {
        // The state a file has without the attribute: nothing to keep.
        if (removexattr(nativePath.c_str(), DosAttribName) != 0 && !NoXattrSupport(errno)) return false;
        return true;
    }
    char text[16];
    const int n = std::snprintf(text, sizeof(text), "0x%x", static_cast<unsigned>(bits));
    // Where the file system keeps no extended attributes, these bits are simply not kept.
    if (setxattr(nativePath.c_str(), DosAttribName, text, static_cast<std::size_t>(n), 0) != 0 &&
        !NoXattrSupport(errno))
        return false;
    return true;
}

rtl::TDateTime ToDateTime(const timespec& ts) {
    time_t t = ts.tv_sec;
    tm lt{};
    if (!localtime_r(&t, &lt)) return -1;
    const double days = rtl::EncodeDate(lt.tm_year + 1900, lt.tm_mon + 1, lt.tm_mday);
    const double seconds = lt.tm_hour * 3600.0 + lt.tm_min * 60.0 + lt.tm_sec + ts.tv_nsec / 1e9;
    // Before the epoch the fraction still counts forward from midnight, as the platform keeps it.
    const double fraction = seconds / 86400.0;
    return days >= 0 ? days + fraction : days - fraction;
}

bool FromDateTime(rtl::TDateTime value, timespec& ts) {
    // 0001-01-01 and 9999-12-31 in days since the epoch, as the platform bounds its dates.
    if (!(value >= -693593.0 && value < 2958466.0)) return false;
    double day = std::trunc(value);
    int64_t micros = std::llround(std::fabs(value - day) * static_cast<double>(MicrosPerDay));
    if (micros >= MicrosPerDay) {
        micros -= MicrosPerDay;
        day += value >= 0 ? 1 : -1;
    }
    int year, month, mday;
    rtl::DecodeDate(day, year, month, mday);
    tm lt{};
    lt.tm_year = year - 1900;
    lt.tm_mon = month - 1;
    lt.tm_mday = mday;
    const int64_t secondsOfDay = micros / 1000000;
    lt.tm_hour = static_cast<int>(secondsOfDay / 3600);
    lt.tm_min = static_cast<int>(secondsOfDay / 60 % 60);
    lt.tm_sec = static_cast<int>(secondsOfDay % 60);
    lt.tm_isdst = -1;
    ts.tv_sec = mktime(&lt);
    ts.tv_nsec = static_cast<long>(micros % 1000000 * 1000);
    return true;
}

char16_t FoldChar(char16_t c) {
    if (c < 0x80) return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
    if (c >= 0xD800 && c <= 0xDFFF) return c;
    locale_t loc = FoldLocale();
    if (!loc) return c;
    const wint_t up = towupper_l(static_cast<wint_t>(c), loc);
    return up <= 0xFFFF ? static_cast<char16_t>(up) : c;
}

bool SameName(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldChar(a[i]) != FoldChar(b[i])) return false;
    return true;
}

UnicodeString FoldName(std::u16string_view name) {
    UnicodeString folded(name);
    for (char16_t& c : folded) c = FoldChar(c);
    return folded;
}

bool MatchMask(std::u16string_view name, std::u16string_view mask) {
    if (mask == u"*.*") mask = u"*";
    std::size_t n = 0, m = 0, starMask = std::u16string_view::npos, starName = 0;
    while (n < name.size()) {
        if (m < mask.size() && mask[m] == u'*') {
            starMask = m++;
            starName = n;
        } else if (m < mask.size() && (mask[m] == u'?' || FoldChar(mask[m]) == FoldChar(name[n]))) {
            ++m;
            ++n;
        } else if (starMask != std::u16string_view::npos) {
            m = starMask + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == u'*') ++m;
    return m == mask.size();
}

} // namespace win::native
