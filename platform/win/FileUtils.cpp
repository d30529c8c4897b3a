/*
 * Answers file queries and searches by resolving each Windows path to a native target and calling
 * stat on it, while the path-cutting functions work on the text alone. A search is a snapshot:
 * FindFirst lists the folder once, filters it by attributes and mask, and stores the matches in a
 * SearchState behind the record's handle. FindNext then walks that list without touching the disk,
 * so later changes in the folder are not seen. FindClose drops the record's hold on the list.
 */
#include "win/FileUtils.h"

#include "win/Native.h"
#include "win/Paths.h"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <vector>

namespace win {

namespace {

using native::Target;

// The error codes the platform's file search returns.
constexpr int32_t ErrorFileNotFound = 2;
constexpr int32_t ErrorPathNotFound = 3;
constexpr int32_t ErrorNoMoreFiles = 18;

// Next is the index of the entry to hand out next. Copies of a search record share this state, so
// advancing one advances the others.
struct SearchState {
    std::vector<TSearchRec> Entries;
    std::size_t Next = 0;
};

bool StatPath(const UnicodeString& path, Target& t, struct stat& st) {
    t = native::Resolve(path);
    return native::StatTarget(t, st);
}

TSearchRec MakeRec(const UnicodeString& name, const std::string& nativePath, const struct stat& st) {
    TSearchRec rec;
    rec.Name = name;
    rec.Attr = static_cast<int32_t>(native::Attributes(nativePath, st));
    rec.Size = S_ISDIR(st.st_mode) ? 0 : static_cast<int64_t>(st.st_size);
    rec.Time = native::ToDateTime(st.st_mtim);
    return rec;
}

// The entries of a folder as the platform's search sees them: "." and ".." first (not on a drive
// root), then the rest in name order without regard to case, as the platform's file system keeps them.
std::vector<TSearchRec> FolderEntries(const Target& folder) {
    std::vector<TSearchRec> entries;
    struct stat st;
    // A full path of three characters is a bare root such as "d:\".
    const bool driveRoot = folder.Kind == native::TargetKind::DriveCRoot || folder.Full.size() == 3;
    if (!driveRoot && stat(folder.Path.c_str(), &st) == 0) {
        entries.push_back(MakeRec(u".", folder.Path, st));
        const std::string parent = native::ParentFolder(folder.Path);
        if (folder.Kind == native::TargetKind::KespRoot) {
            // Its parent is the emulated c:\.
            st = {};
            // No native folder stands for this parent, so a minimal folder status is made up for
            // the record.
            st.st_mode = S_IFDIR | 0755;
            entries.push_back(MakeRec(u"..", std::string(), st));
        } else if (stat(parent.c_str(), &st) == 0) {
            entries.push_back(MakeRec(u"..", parent, st));
        }
    }
    std::vector<TSearchRec> named;
    if (DIR* dir = opendir(folder.Path.c_str())) {
        while (const dirent* e = readdir(dir)) {
            std::string name = e->d_name;
            if (name == "." || name == "..") continue;
            std::string path = folder.Path == "/" ? "/" + name : folder.Path + "/" + name;
            // A dangling link or an entry that vanished meanwhile is no entry.
            if (stat(path.c_str(), &st) != 0) continue;
            UnicodeString wname = rtl::FromUtf8(name);
            // The name is reserved for the real root folder, which is added below from its own
            // location; keeping this one could list it twice.
            if (folder.Kind == native::TargetKind::DriveCRoot && native::SameName(wname, u"kesp")) continue;
            named.push_back(MakeRec(wname, path, st));
        }
        closedir(dir);
    }
    if (folder.Kind == native::TargetKind::DriveCRoot) {
        const std::string root = KespRoot();
        if (stat(root.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) named.push_back(MakeRec(u"kesp", root, st));
    }
    // Names are compared by folded characters, and a name that is the beginning of another comes
    // first: "ab" before "ABC". Folding is to upper case, so "_" sorts after the letters A to Z.
    std::sort(named.begin(), named.end(), [](const TSearchRec& a, const TSearchRec& b) {
        const std::size_t n = std::min(a.Name.size(), b.Name.size());
        for (std::size_t i = 0; i < n; ++i) {
            const char16_t x = native::FoldChar(a.Name[i]), y = native::FoldChar(b.Name[i]);
            if (x != y) return x < y;
        }
        return a.Name.size() < b.Name.size();
    });
    entries.insert(entries.end(), named.begin(), named.end());
    return entries;
}

int32_t NextMatch(TSearchRec& rec) {
    auto* state = static_cast<SearchState*>(rec.FindHandle.get());
    if (!state || state->Next >= state->Entries.size()) return ErrorNoMoreFiles;
    // The stored entry has an empty handle, so copying it over the record would release the list
    // in the middle of the copy. The local reference keeps the list alive until the handle is put
    // back.
    std::shared_ptr<void> handle = rec.FindHandle;
    rec = state->Entries[state->Next++];
    rec.FindHandle = std::move(handle);
    return 0;
}

std::size_t LastDelimiter(const UnicodeString& path, std::u16string_view delimiters) {
    return path.find_last_of(delimiters);
}

} // namespace

bool FileExists(const UnicodeString& path) {
    Target t;
    struct stat st;
    return StatPath(path, t, st) && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const UnicodeString& path) {
    Target t;
    struct stat st;
    return StatPath(path, t, st) && S_ISDIR(st.st_mode);
}

bool ForceDirectories(const UnicodeString& path) {
    const UnicodeString full = ExcludeTrailingPathDelimiter(FullWindowsPath(path));
    if (full.empty()) return false;
    if (DirectoryExists(full)) return true;
    // Level by level from the drive root, so that each level is found or made as the platform does.
    std::size_t pos = 3;
    // For "c:\a\b" the search starts behind "c:\", so the levels tried are "c:\a" and then
    // "c:\a\b". Levels already made stay in place when a later one fails.
    while (pos <= full.size()) {
        std::size_t next = full.find(u'\\', pos);
        if (next == UnicodeString::npos) next = full.size();
        const UnicodeString level = full.substr(0, next);
        if (!DirectoryExists(level) && !CreateDirectoryW(level)) return false;
        pos = next + 1;
    }
    return DirectoryExists(full);
}

bool DeleteFile(const UnicodeString& path) {
    return DeleteFileW(path);
}

bool RenameFile(const UnicodeString& from, const UnicodeString& to) {
    return MoveFileExW(from, to, false);
}

rtl::TDateTime FileAgeDateTime(const UnicodeString& path) {
    Target t;
    struct stat st;
    if (!StatPath(path, t, st) || t.Kind == native::TargetKind::DriveCRoot) return -1;
    return native::ToDateTime(st.st_mtim);
}

bool FileSetDate(const UnicodeString& path, rtl::TDateTime value) {
    Target t;
    struct stat st;
    if (!StatPath(path, t, st) || S_ISDIR(st.st_mode)) return false;
    // The first slot is the access time, which is left alone; only the last-write time is set. A
    // date that cannot be converted leaves the file untouched.
    timespec times[2] = {{0, UTIME_OMIT}, {}};
    if (!native::FromDateTime(value, times[1])) return false;
    return utimensat(AT_FDCWD, t.Path.c_str(), times, 0) == 0;
}

int64_t FileSize(const UnicodeString& path) {
    Target t;
    struct stat st;
    if (!StatPath(path, t, st) || S_ISDIR(st.st_mode)) return -1;
    return static_cast<int64_t>(st.st_size);
}

int32_t FindFirst(const UnicodeString& mask, int32_t attr, TSearchRec& rec) {
    // Any earlier search in the record is dropped first, so after a failed FindFirst a FindNext
    // reports that there are no more files.
    FindClose(rec);
    const UnicodeString full = FullWindowsPath(mask);
    if (full.empty()) return ErrorFileNotFound;
    const std::size_t cut = full.find_last_of(u'\\');
    // At least three characters are kept so that a root retains its backslash: "c:\*.txt" is cut
    // at 2 but gives folder "c:\" and pattern "*.txt".
    const UnicodeString folder = full.substr(0, std::max<std::size_t>(cut, 3));
    const UnicodeString pattern = full.substr(cut + 1);
    if (pattern.empty()) return ErrorFileNotFound;

    const Target t = native::Resolve(folder);
    struct stat st;
    if (!native::StatTarget(t, st) || !S_ISDIR(st.st_mode)) return ErrorPathNotFound;

    // As the platform's search: plain files always, folders, hidden and system entries only when asked for.
    const int32_t excluded = ~attr & (faHidden | faSysFile | faDirectory);
    auto state = std::make_shared<SearchState>();
    for (TSearchRec& e : FolderEntries(t))
        if ((e.Attr & excluded) == 0 && native::MatchMask(e.Name, pattern))
            state->Entries.push_back(std::move(e));
    if (state->Entries.empty()) return ErrorFileNotFound;
    rec.FindHandle = state;
    return NextMatch(rec);
}

int32_t FindNext(TSearchRec& rec) {
    return NextMatch(rec);
}

void FindClose(TSearchRec& rec) {
    rec.FindHandle.reset();
}

// Together with ExtractFileName this splits a path without loss: "c:\dir\a.txt" gives "c:\dir\"
// and "a.txt", and "c:a.txt" gives "c:" and "a.txt".
UnicodeString ExtractFilePath(const UnicodeString& path) {
    const std::size_t i = LastDelimiter(path, u"\\:");
    return i == UnicodeString::npos ? UnicodeString() : path.substr(0, i + 1);
}

UnicodeString ExtractFileName(const UnicodeString& path) {
    const std::size_t i = LastDelimiter(path, u"\\:");
    return i == UnicodeString::npos ? path : path.substr(i + 1);
}

UnicodeString ExtractFileExt(const UnicodeString& path) {
    // Searching for the path delimiters as well stops a dot in a folder name from counting:
    // "c:\a.b\name" has no extension. Only the last dot matters, so "x.tar.gz" gives ".gz".
    const std::size_t i = LastDelimiter(path, u".\\:");
    return i != UnicodeString::npos && path[i] == u'.' ? path.substr(i) : UnicodeString();
}

// The new extension must bring its own dot. Without an old one it is appended, and an empty one
// just removes the old.
UnicodeString ChangeFileExt(const UnicodeString& path, const UnicodeString& ext) {
    const std::size_t i = LastDelimiter(path, u".\\:");
    const std::size_t cut = i != UnicodeString::npos && path[i] == u'.' ? i : path.size();
    return path.substr(0, cut) + ext;
}

// An empty path becomes a lone backslash.
UnicodeString IncludeTrailingPathDelimiter(const UnicodeString& path) {
    return !path.empty() && path.back() == u'\\' ? path : path + u'\\';
}

// Removes one backslash at most, and does so on a root too: "c:\" becomes "c:".
UnicodeString ExcludeTrailingPathDelimiter(const UnicodeString& path) {
    return !path.empty() && path.back() == u'\\' ? path.substr(0, path.size() - 1) : path;
}

} // namespace win
