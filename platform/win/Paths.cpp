// The drive mapping.
//
// Native layout, with <root> the kesp root:
//   c:\kesp\...      <root>/...
//   c:\              an emulated folder: it always exists and lists "kesp" (when <root> exists) and
//                    whatever was made beside it, which lives in <root>/.drives/c
//   c:\other\...     <root>/.drives/c/other/...
//   d:\... (any drive letter but c and z)   <root>/.drives/d/...
//   z:\...           /...  (the native file system)
//   /...             a native path given as it is, taken as z:
// So nothing outside the root is made by a path on an emulated drive, and walking level by level
// from "c:\" down to "c:\kesp\ini" works. Existing levels below the root and on the emulated drives
// are found without regard to case, as the platform finds them; missing ones keep the case given.
#include "win/Paths.h"

#include "win/Native.h"

#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <memory>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace win {

namespace {

const char* const DrivesFolder = ".drives";

std::mutex gCurrentMutex;
UnicodeString gCurrent = u"c:\\";

bool IsLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}
char16_t LowerLetter(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
}

std::string StripTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string HomeFolder() {
    std::string home = Env("HOME");
    if (!home.empty()) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "/";
}

// A relative native path taken against the process's own (native) working folder.
std::string NativeAbsolute(const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    std::error_code ec;
    const fs::path cwd = fs::current_path(ec);
    return ((ec ? fs::path("/") : cwd) / path).string();
}

std::vector<UnicodeString> SplitLevels(std::u16string_view text) {
    std::vector<UnicodeString> levels;
    UnicodeString level;
    for (char16_t c : text) {
        if (c == u'\\') {
            if (!level.empty()) levels.push_back(std::move(level));
            level.clear();
        } else {
            level += c;
        }
    }
    if (!level.empty()) levels.push_back(std::move(level));
    return levels;
}

// "." and ".." applied; ".." stops at the drive root.
std::vector<UnicodeString> NormalLevels(std::u16string_view text) {
    std::vector<UnicodeString> out;
    for (UnicodeString& level : SplitLevels(text)) {
        if (level == u".") continue;
        if (level == u"..") {
            if (!out.empty()) out.pop_back();
            continue;
        }
        out.push_back(std::move(level));
    }
    return out;
}

// The native name of one level inside an existing native folder: the name itself when it exists,
// else an entry that differs only in case, else the name as given.
std::string FindLevel(const std::string& folder, const UnicodeString& level, bool& found) {
    std::string name = rtl::ToUtf8(level);
    std::string path = folder == "/" ? "/" + name : folder + "/" + name;
    struct stat st;
    if (lstat(path.c_str(), &st) == 0) return name;
    found = false;
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
    if (!dir) return name;
    while (const dirent* e = readdir(dir.get())) {
        std::string candidate = e->d_name;
        if (candidate == "." || candidate == "..") continue;
        if (native::SameName(rtl::FromUtf8(candidate), level)) {
            found = true;
            return candidate;
        }
    }
    return name;
}

std::string Join(std::string base, const std::string& name) {
    if (base.empty() || base.back() != '/') base += '/';
    return base + name;
}

// Appends the levels to an existing base folder, matching existing levels without regard to case.
std::string AppendLevels(std::string base, const std::vector<UnicodeString>& levels, std::size_t first,
                         bool foldCase) {
    bool found = true;
    for (std::size_t i = first; i < levels.size(); ++i) {
        if (foldCase && found)
            base = Join(base, FindLevel(base, levels[i], found));
        else
            base = Join(base, rtl::ToUtf8(levels[i]));
    }
    return base;
}

std::string DriveFolder(char16_t letter) {
    return KespRoot() + "/" + DrivesFolder + "/" + static_cast<char>(LowerLetter(letter));
}

// A static object of this file, so that the resolver's state is ready before it is installed.
struct ResolverInstaller {
    ResolverInstaller() {
        rtl::SetNativePathResolver([](const UnicodeString& path) { return ToNativePath(path); });
    }
    ~ResolverInstaller() { rtl::SetNativePathResolver(nullptr); }
};
ResolverInstaller gInstaller;

} // namespace

std::string KespRoot() {
    std::string root = Env("KESP_ROOT");
    if (root.empty()) {
        std::string data = Env("XDG_DATA_HOME");
        // Relative values are to be ignored, as the base directory rules say.
        if (data.empty() || data[0] != '/') data = HomeFolder() + "/.local/share";
        root = StripTrailingSlashes(data) + "/kesp";
    }
    if (root[0] != '/') root = NativeAbsolute(root);
    return StripTrailingSlashes(fs::path(root).lexically_normal().string());
}

std::string DriveCRoot() {
    return DriveFolder(u'c');
}

UnicodeString FullWindowsPath(const UnicodeString& path) {
    if (path.empty()) return {};
    UnicodeString p = path;
    for (char16_t& c : p)
        if (c == u'/') c = u'\\';
    const bool trailing = p.back() == u'\\';

    char16_t drive;
    UnicodeString rest;
    if (path[0] == u'/') {
        drive = u'z';
        rest = p;
    } else if (p.size() >= 2 && p[1] == u':' && IsLetter(p[0])) {
        drive = p[0];
        rest = p.substr(2);
        if (rest.empty() || rest[0] != u'\\') {
            // "c:name" is relative to the current folder when that is on the same drive.
            UnicodeString current = native::CurrentFolder();
            rest = LowerLetter(current[0]) == LowerLetter(drive) ? current.substr(2) + u"\\" + rest
                                                                 : u"\\" + rest;
        }
    } else {
        UnicodeString current = native::CurrentFolder();
        drive = current[0];
        rest = p[0] == u'\\' ? p : current.substr(2) + u"\\" + p;
    }

    UnicodeString full{drive, u':', u'\\'};
    std::vector<UnicodeString> levels = NormalLevels(rest);
    for (std::size_t i = 0; i < levels.size(); ++i) {
        if (i > 0) full += u'\\';
        full += levels[i];
    }
    if (trailing && !levels.empty()) full += u'\\';
    return full;
}

namespace native {

Target Resolve(const UnicodeString& path) {
    Target t;
    t.Full = FullWindowsPath(path);
    if (t.Full.empty()) return t;
    const char16_t drive = LowerLetter(t.Full[0]);
    std::vector<UnicodeString> levels = SplitLevels(std::u16string_view(t.Full).substr(3));
    if (drive == u'z') {
        t.Kind = TargetKind::Native;
        t.Path = AppendLevels("/", levels, 0, false);
    } else if (drive == u'c' && levels.empty()) {
        t.Kind = TargetKind::DriveCRoot;
        t.Path = DriveCRoot();
    } else if (drive == u'c' && SameName(levels[0], u"kesp")) {
        t.Kind = levels.size() == 1 ? TargetKind::KespRoot : TargetKind::InKespRoot;
        t.Path = AppendLevels(KespRoot(), levels, 1, true);
    } else {
        t.Kind = TargetKind::EmulatedDrive;
        t.Path = AppendLevels(DriveFolder(drive), levels, 0, true);
    }
    return t;
}

UnicodeString CurrentFolder() {
    std::lock_guard lock(gCurrentMutex);
    return gCurrent;
}

void SetCurrentFolder(const UnicodeString& fullPath) {
    UnicodeString folder = fullPath;
    if (folder.size() > 3 && folder.back() == u'\\') folder.pop_back();
    std::lock_guard lock(gCurrentMutex);
    gCurrent = folder;
}

bool StatTarget(const Target& target, struct stat& st) {
    if (target.Path.empty()) return false;
    if (stat(target.Path.c_str(), &st) == 0) return true;
    if (target.Kind != TargetKind::DriveCRoot) return false;
    st = {};
    st.st_mode = S_IFDIR | 0755;
    return true;
}

void EnsureDriveFolder(const Target& target) {
    if (target.Kind != TargetKind::EmulatedDrive) return;
    // Only the emulated c:\ exists without being made; other drives exist once something made them.
    if (LowerLetter(target.Full[0]) != u'c') return;
    std::error_code ec;
    fs::create_directories(DriveCRoot(), ec);
}

} // namespace native

std::string ToNativePath(const UnicodeString& path) {
    return native::Resolve(path).Path;
}

UnicodeString ToWindowsPath(const std::string& nativePath) {
    if (nativePath.empty()) return {};
    std::string normal =
        StripTrailingSlashes(fs::path(NativeAbsolute(nativePath)).lexically_normal().string());

    auto below = [&normal](const std::string& base, std::string& rest) {
        if (normal == base) {
            rest.clear();
            return true;
        }
        if (normal.size() > base.size() && normal.compare(0, base.size(), base) == 0 &&
            normal[base.size()] == '/') {
            rest = normal.substr(base.size() + 1);
            return true;
        }
        return false;
    };
    auto windowsLevels = [](const std::string& rest) {
        UnicodeString out = rtl::FromUtf8(rest);
        for (char16_t& c : out)
            if (c == u'/') c = u'\\';
        return out;
    };

    const std::string root = KespRoot();
    std::string rest;
    if (below(root + "/" + DrivesFolder, rest) && !rest.empty() && (rest.size() == 1 || rest[1] == '/') &&
        IsLetter(static_cast<unsigned char>(rest[0]))) {
        UnicodeString drive{static_cast<char16_t>(rest[0]), u':', u'\\'};
        return drive + windowsLevels(rest.size() > 2 ? rest.substr(2) : std::string());
    }
    if (below(root, rest))
        return rest.empty() ? UnicodeString(u"c:\\kesp") : u"c:\\kesp\\" + windowsLevels(rest);
    return u"z:\\" + windowsLevels(normal.substr(1));
}

void ResetProcessState() {
    native::SetCurrentFolder(u"c:\\");
}

} // namespace win
