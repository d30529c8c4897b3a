#include "win/Windows.h"

#include "win/ElfImage.h"
#include "win/Native.h"
#include "win/Paths.h"
#include "win/ResourceLibrary.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace win {

namespace {

using native::Target;
using native::TargetKind;

// The name the caller gave for the last level of a path.
std::string GivenName(const Target& t) {
    // Taken from Full, which keeps the caller's case, because Path carries the case found on disk.
    // "c:\kesp\Star\" loses its trailing "\" and gives "Star"; "c:\" is left alone and gives an
    // empty name.
    UnicodeString full = t.Full;
    if (full.size() > 3 && full.back() == u'\\') full.pop_back();
    return rtl::ToUtf8(full.substr(full.find_last_of(u'\\') + 1));
}

// Device and inode together identify a file, so two different paths to one file compare equal.
bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Copies from the current offset of both descriptors until read() reports the end. A write may
// take only part of the buffer, so the inner loop goes on from what was accepted.
bool CopyContents(int from, int to) {
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const ssize_t n = read(from, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = write(to, buffer.data() + done, static_cast<std::size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) return false;
            done += w;
        }
    }
}

// Makes a copy of the source beside the target under a temporary name, with the source's
// permissions, stored attributes and dates; returns that name, or an empty text on failure.
std::string CopyToTemporary(const std::string& source, const struct stat& st, const std::string& target) {
    native::Fd in(open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.Get() < 0) return {};
    // In the target's own folder, so that the later rename stays within one file system. mkostemp
    // overwrites the X's in place, which leaves the real name in temp.
    std::string temp = native::ParentFolder(target) + "/.kesp-copy-XXXXXX";
    native::Fd out(mkostemp(temp.data(), O_CLOEXEC));
    if (out.Get() < 0) return {};
    // mkostemp creates the file for its owner only, so the source's mode has to be set; the mask
    // drops the file type bits.
    bool ok = CopyContents(in.Get(), out.Get()) && fchmod(out.Get(), st.st_mode & 07777) == 0;
    char attrib[64];
    // The stored attributes are copied when they can be: a source without them, a value above 64
    // bytes or a failed store does not fail the copy.
    const ssize_t n = fgetxattr(in.Get(), "user.DOSATTRIB", attrib, sizeof(attrib));
    if (ok && n > 0) fsetxattr(out.Get(), "user.DOSATTRIB", attrib, static_cast<std::size_t>(n), 0);
    // Set after the contents are written, since writing would move the modification time again.
    const timespec times[2] = {st.st_atim, st.st_mtim};
    ok = ok && futimens(out.Get(), times) == 0;
    // On the disk before it takes the target's place.
    ok = ok && fsync(out.Get()) == 0;
    // Close() stands first so that it runs even when an earlier step has failed, and its own
    // result still counts.
    ok = out.Close() && ok;
    if (!ok) {
        unlink(temp.c_str());
        return {};
    }
    return temp;
}

// Renames without replacing an existing target, in one step where the file system allows it.
bool RenameNoReplace(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    // These two errors mean that the kernel or the file system does not know the flag. Any other
    // one, such as EEXIST for a target that is there, is the final answer.
    if (errno != EINVAL && errno != ENOSYS) return false;
    struct stat st;
    // lstat, so that a symbolic link that leads nowhere also counts as an existing target.
    if (lstat(to.c_str(), &st) == 0) return false;
    return rename(from.c_str(), to.c_str()) == 0;
}

// --- libraries -------------------------------------------------------------------------------------

struct Library {
    // Device and inode identify the loaded file, so that loading it again by another path finds
    // this entry.
    dev_t Device = 0;
    ino_t Inode = 0;
    // Loads not yet matched by FreeLibrary; the entry goes when this reaches zero.
    int Count = 0;
    // Stays null for a resource library, which therefore has no symbols to look up and nothing to
    // dlclose.
    void* Dl = nullptr;                                 // an ELF shared object
    std::map<uint32_t, UnicodeString> Strings;          // a resource library
    std::map<UnicodeString, std::vector<uint8_t>> Data; // by folded name
};

// Recursive: a module's load may load further libraries (its factory catalog) from inside dlopen.
std::recursive_mutex gLibraryMutex;
// Guarded by gLibraryMutex. The address of a Library is the handle callers hold, so entries are
// held by pointer and do not move when the vector grows.
std::vector<std::unique_ptr<Library>> gLibraries;
// One text per thread, so a failed load on one thread does not overwrite the reason another is
// about to read.
thread_local UnicodeString gLibraryError;

// The caller must hold gLibraryMutex. The handle is only compared, not followed, so null or an
// unknown value simply is not found.
Library* FindLibrary(HMODULE module) {
    for (const auto& l : gLibraries)
        if (l.get() == module) return l.get();
    return nullptr;
}

// Always returns null, so a failing load can return its result directly. The report flag is set
// for files that exist but cannot be used; a missing path stays quiet on stderr.
HMODULE Refuse(const UnicodeString& path, const std::string& reason, bool report) {
    gLibraryError = u"Cannot load library " + path + u": " + rtl::FromUtf8(reason);
    if (report) std::fprintf(stderr, "%s\n", rtl::ToUtf8(gLibraryError).c_str());
    return nullptr;
}

// Returns a copy made under the lock, so a stream built on it outlives FreeLibrary. An unknown
// module and an unknown name raise the same exception.
std::vector<uint8_t> ResourceData(HMODULE module, const UnicodeString& name) {
    std::lock_guard lock(gLibraryMutex);
    if (Library* l = FindLibrary(module)) {
        auto it = l->Data.find(native::FoldName(name));
        if (it != l->Data.end()) return it->second;
    }
    throw EResNotFound(u"Resource " + name + u" not found");
}

// --- version information ------------------------------------------------------------------------

constexpr uint32_t VersionBlockMagic = 0x5245564Bu; // "KVER"
// What GetFileVersionInfoW writes into the caller's buffer. Magic and Length let VerQueryValueW
// recognise such a block before it hands out a pointer to Fixed.
struct VersionBlock {
    uint32_t Magic;
    uint32_t Length;
    VS_FIXEDFILEINFO Fixed;
};

// The record is the start of the ELF section ".kesp_version". It is copied out rather than cast,
// so the section's bytes need no alignment, and it counts only with the signature that
// VS_FIXEDFILEINFO carries. On false, fixed may already have been overwritten.
bool FindVersionRecord(const UnicodeString& path, VS_FIXEDFILEINFO& fixed) {
    const std::string nativePath = ToNativePath(path);
    if (nativePath.empty()) return false;
    ElfImage image(nativePath);
    std::optional<std::vector<uint8_t>> section = image.Section(".kesp_version");
    if (!section || section->size() < sizeof(VS_FIXEDFILEINFO)) return false;
    std::memcpy(&fixed, section->data(), sizeof(fixed));
    return fixed.dwSignature == 0xFEEF04BDu;
}

bool LooksLikeAddress(const UnicodeString& text) {
    // A scheme of two or more characters before ":" ("https:", "mailto:"); "c:" is a drive.
    const std::size_t colon = text.find(u':');
    // In "c:\star" the colon is at index 1, so it is a path; in "mailto:ann" it is at index 6, and
    // the six characters before it are checked.
    if (colon == UnicodeString::npos || colon < 2) return false;
    // The first character must be a letter; digits, "+", "-" and "." are accepted from the second
    // on.
    for (std::size_t i = 0; i < colon; ++i) {
        const char16_t c = text[i];
        const bool ok = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                        (i > 0 && ((c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.'));
        if (!ok) return false;
    }
    return true;
}

} // namespace

// --- files and folders -------------------------------------------------------------------------

bool CreateDirectoryW(const UnicodeString& path) {
    const Target t = native::Resolve(path);
    struct stat st;
    if (t.Path.empty() || native::StatTarget(t, st)) return false;
    // c:\ always exists, so its first level can always be made: for the kesp folder that may mean
    // making the data folder that holds the root ($XDG_DATA_HOME and the like) first.
    std::error_code ec;
    // Only the kesp root gets its missing parents; elsewhere mkdir makes one level and fails
    // without a parent. The error code can be ignored, because mkdir then fails too.
    if (t.Kind == TargetKind::KespRoot) fs::create_directories(native::ParentFolder(t.Path), ec);
    native::EnsureDriveFolder(t);
    return mkdir(t.Path.c_str(), 0777) == 0;
}

bool RemoveDirectoryW(const UnicodeString& path) {
    const Target t = native::Resolve(path);
    if (t.Path.empty() || t.Kind == TargetKind::DriveCRoot) return false;
    // A link to a folder goes itself, as on the platform; what it leads to stays.
    struct stat st;
    // stat looks through the link, so a link to a file, or one that leads nowhere, is refused
    // here.
    if (native::IsLink(t.Path))
        return stat(t.Path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && unlink(t.Path.c_str()) == 0;
    return rmdir(t.Path.c_str()) == 0;
}

bool SetCurrentDirectoryW(const UnicodeString& path) {
    const Target t = native::Resolve(path);
    struct stat st;
    if (!native::StatTarget(t, st) || !S_ISDIR(st.st_mode)) return false;
    // Only the emulated current folder changes; the process's own working folder stays as it is.
    // Full is absolute, so later relative paths do not depend on how this one was given.
    native::SetCurrentFolder(t.Full);
    return true;
}

UnicodeString GetCurrentDirectoryW() {
    return native::CurrentFolder();
}

bool CopyFileW(const UnicodeString& source, const UnicodeString& target, bool failIfExists) {
    const Target s = native::Resolve(source), d = native::Resolve(target);
    struct stat src, dst;
    if (s.Path.empty() || d.Path.empty() || stat(s.Path.c_str(), &src) != 0 || S_ISDIR(src.st_mode))
        return false;
    // These two stand for folders even when nothing on disk does yet, so the stat below could miss
    // them.
    if (d.Kind == TargetKind::DriveCRoot || d.Kind == TargetKind::KespRoot) return false;
    if (stat(d.Path.c_str(), &dst) == 0) {
        // As on the platform: an existing target stays untouched when asked, a folder or a
        // read-only file is never replaced, and a file is not copied onto itself.
        if (failIfExists || S_ISDIR(dst.st_mode) || native::IsReadOnly(dst) || SameFile(src, dst))
            return false;
    }
    native::EnsureDriveFolder(d);
    // The contents are complete under the temporary name before the target is touched, so a copy
    // that fails halfway leaves an existing target whole.
    const std::string temp = CopyToTemporary(s.Path, src, d.Path);
    if (temp.empty()) return false;
    bool ok;
    if (failIfExists) {
        // Asks again at the moment of renaming, because a target may have appeared while the
        // contents were being copied.
        ok = RenameNoReplace(temp, d.Path);
    } else {
        ok = rename(temp.c_str(), d.Path.c_str()) == 0;
    }
    if (!ok) unlink(temp.c_str());
    return ok;
}

bool DeleteFileW(const UnicodeString& path) {
    const Target t = native::Resolve(path);
    struct stat st;
    // lstat, so a symbolic link is deleted itself, even one that leads to a folder.
    if (t.Path.empty() || lstat(t.Path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    // The platform refuses to delete a read-only file; its attributes must be changed first.
    if (S_ISREG(st.st_mode) && native::IsReadOnly(st)) return false;
    return unlink(t.Path.c_str()) == 0;
}

bool MoveFileExW(const UnicodeString& source, const UnicodeString& target, bool replaceExisting) {
    const Target s = native::Resolve(source), d = native::Resolve(target);
    struct stat src, dst;
    // lstat, so a symbolic link is moved itself and not what it leads to.
    if (s.Path.empty() || d.Path.empty() || lstat(s.Path.c_str(), &src) != 0) return false;
    if (s.Kind == TargetKind::DriveCRoot || s.Kind == TargetKind::KespRoot) return false;
    if (d.Kind == TargetKind::DriveCRoot || d.Kind == TargetKind::KespRoot) return false;
    std::string to = d.Path;
    if (lstat(to.c_str(), &dst) == 0) {
        // Moving "c:\kesp\star.txt" to "c:\kesp\STAR.txt" resolves both to the existing star.txt,
        // so the new spelling has to come from GivenName. This stands before the replaceExisting
        // test, which would otherwise refuse a mere change of case.
        if (SameFile(src, dst)) {
            // The same entry found without regard to case: a change of case of its name.
            to = native::ParentFolder(d.Path) + "/" + GivenName(d);
            return to == s.Path || rename(s.Path.c_str(), to.c_str()) == 0;
        }
        if (!replaceExisting || S_ISDIR(dst.st_mode) || native::IsReadOnly(dst)) return false;
    }
    native::EnsureDriveFolder(d);
    if (!replaceExisting) return RenameNoReplace(s.Path, to);
    return rename(s.Path.c_str(), to.c_str()) == 0;
}

DWORD GetFileAttributesW(const UnicodeString& path) {
    const Target t = native::Resolve(path);
    struct stat st;
    if (!native::StatTarget(t, st)) return INVALID_FILE_ATTRIBUTES;
    if (t.Kind == TargetKind::DriveCRoot) return FILE_ATTRIBUTE_DIRECTORY;
    return native::Attributes(t.Path, st);
}

bool SetFileAttributesW(const UnicodeString& path, DWORD attributes) {
    const Target t = native::Resolve(path);
    struct stat st;
    if (t.Path.empty() || t.Kind == TargetKind::DriveCRoot || stat(t.Path.c_str(), &st) != 0) return false;
    return native::StoreAttributes(t.Path, st, attributes);
}

// --- libraries -----------------------------------------------------------------------------------

HMODULE LoadLibraryW(const UnicodeString& path) {
    // Held through dlopen as well, so other threads wait until the entry is in the table or the
    // load is refused.
    std::lock_guard lock(gLibraryMutex);
    gLibraryError.clear();
    const Target t = native::Resolve(path);
    struct stat st;
    if (t.Path.empty() || stat(t.Path.c_str(), &st) != 0)
        return Refuse(path, "the file does not exist", false);
    if (!S_ISREG(st.st_mode)) return Refuse(path, "not a file", false);
    // A file that is already loaded gives the same handle again, and each such load needs its own
    // FreeLibrary.
    for (const auto& l : gLibraries) {
        if (l->Device == st.st_dev && l->Inode == st.st_ino) {
            ++l->Count;
            return l.get();
        }
    }

    auto library = std::make_unique<Library>();
    library->Device = st.st_dev;
    library->Inode = st.st_ino;
    library->Count = 1;
    if (IsResourceLibraryFile(t.Path)) {
        try {
            ResourceLibraryData data = ReadResourceLibrary(t.Path);
            library->Strings = std::move(data.Strings);
            // Keys are folded here and in ResourceData, which makes lookups ignore case. The
            // reader has already refused names that fold alike, so emplace drops none.
            for (auto& [name, bytes] : data.Data)
                library->Data.emplace(native::FoldName(name), std::move(bytes));
        } catch (const rtl::Exception& e) {
            return Refuse(path, e.what(), true);
        }
    } else if (ElfImage::IsElfFile(t.Path)) {
        // RTLD_NOW makes unresolved functions fail here, where the reason can be reported, rather
        // than at a first call. RTLD_LOCAL keeps the symbols out of the lookup for libraries
        // loaded later.
        library->Dl = dlopen(t.Path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library->Dl) {
            const char* why = dlerror();
            return Refuse(path, why ? why : "the shared object cannot be loaded", true);
        }
    } else {
        return Refuse(path, "neither a shared object nor a resource library", true);
    }
    // Added only once loading has succeeded, so a refused file leaves no entry. Libraries loaded
    // from inside dlopen are already in the table by now.
    gLibraries.push_back(std::move(library));
    return gLibraries.back().get();
}

HMODULE LoadLibraryA(const char* path) {
    // Returns before LoadLibraryW runs, so the text of LibraryLoadError stays as it was.
    if (!path) return nullptr;
    return LoadLibraryW(rtl::AnsiToUnicode(path));
}

UnicodeString LibraryLoadError() {
    return gLibraryError;
}

FARPROC GetProcAddress(HMODULE module, const char* name) {
    if (!name) return nullptr;
    std::lock_guard lock(gLibraryMutex);
    Library* l = FindLibrary(module);
    if (!l || !l->Dl) return nullptr;
    void* symbol = dlsym(l->Dl, name);
    return reinterpret_cast<FARPROC>(symbol);
}

bool FreeLibrary(HMODULE module) {
    std::lock_guard lock(gLibraryMutex);
    for (auto it = gLibraries.begin(); it != gLibraries.end(); ++it) {
        if (it->get() != module) continue;
        // Other loads still use the library, so its entry and handle stay valid.
        if (--(*it)->Count > 0) return true;
        // Out of the table before the object's finalisation runs, which may free libraries of its own.
        std::unique_ptr<Library> library = std::move(*it);
        gLibraries.erase(it);
        return !library->Dl || dlclose(library->Dl) == 0;
    }
    return false;
}

int32_t LoadStringW(HMODULE module, uint32_t id, char16_t* buffer, int32_t bufferMax) {
    if (!buffer || bufferMax <= 0) return 0;
    // From here on the buffer holds a terminated text even when the module or the string is not
    // found.
    buffer[0] = 0;
    std::lock_guard lock(gLibraryMutex);
    Library* l = FindLibrary(module);
    if (!l) return 0;
    auto it = l->Strings.find(id);
    if (it == l->Strings.end()) return 0;
    // One unit is kept for the terminator: with bufferMax 4, "Hello" becomes "Hel" and the result
    // is 3. A missing string and an empty one both give 0.
    const std::size_t n = std::min<std::size_t>(it->second.size(), static_cast<std::size_t>(bufferMax - 1));
    std::copy_n(it->second.data(), n, buffer);
    buffer[n] = 0;
    return static_cast<int32_t>(n);
}

UnicodeString LoadStringText(HMODULE module, uint32_t id) {
    // Room for 254 units and the terminator; a longer string is cut there. A missing string comes
    // back empty.
    char16_t buffer[255];
    const int32_t n = LoadStringW(module, id, buffer, 255);
    return UnicodeString(buffer, static_cast<std::size_t>(n));
}

TResourceStream::TResourceStream(HMODULE module, const UnicodeString& name)
    : rtl::TMemoryStream(ResourceData(module, name)) {}

// --- version information -----------------------------------------------------------------------

DWORD GetFileVersionInfoSizeW(const UnicodeString& path, DWORD* handle) {
    if (handle) *handle = 0;
    VS_FIXEDFILEINFO fixed;
    // The size is the same for every file that has a record; 0 says that there is none.
    return FindVersionRecord(path, fixed) ? static_cast<DWORD>(sizeof(VersionBlock)) : 0;
}

bool GetFileVersionInfoW(const UnicodeString& path, DWORD handle, DWORD size, void* data) {
    (void)handle;
    VersionBlock block;
    // The block is built locally and copied out whole, so the caller's buffer is untouched on
    // failure and needs no alignment.
    if (!data || size < sizeof(block) || !FindVersionRecord(path, block.Fixed)) return false;
    block.Magic = VersionBlockMagic;
    block.Length = sizeof(block);
    std::memcpy(data, &block, sizeof(block));
    return true;
}

bool VerQueryValueW(const void* block, const UnicodeString& subBlock, void** buffer, uint32_t* length) {
    // Only the root entry "\" can be asked for.
    if (!block || !buffer || subBlock != u"\\") return false;
    VersionBlock header;
    // Reads just Magic and Length, the first 8 bytes, which the caller's block must at least have.
    // The pointer handed out leads into that block and is good only as long as it is.
    std::memcpy(&header, block, offsetof(VersionBlock, Fixed));
    if (header.Magic != VersionBlockMagic || header.Length != sizeof(VersionBlock)) return false;
    *buffer = const_cast<char*>(static_cast<const char*>(block)) + offsetof(VersionBlock, Fixed);
    if (length) *length = sizeof(VS_FIXEDFILEINFO);
    return true;
}

// --- the rest ------------------------------------------------------------------------------------

DWORD GetTickCount() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Counted in 64 bits and cut to 32 only at the end: 5 s and 250000000 ns give 5250. Unsigned
    // differences between two results stay right across one wrap.
    const uint64_t ms =
        static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
    return static_cast<DWORD>(ms); // wraps after 49.7 days, as on the platform
}

intptr_t ShellExecuteW(const UnicodeString& operation, const UnicodeString& file) {
    // The results the platform gives.
    constexpr intptr_t Done = 42, FileNotFound = 2, OutOfResources = 8, NoAssociation = 31;
    // An empty operation means "open"; other verbs, such as "print", are refused before the file
    // is looked at.
    if (!operation.empty() && operation != u"open" && operation != u"explore") return NoAssociation;
    std::string argument;
    if (LooksLikeAddress(file)) {
        argument = rtl::ToUtf8(file);
    } else {
        const Target t = native::Resolve(file);
        struct stat st;
        if (!native::StatTarget(t, st) || t.Kind == TargetKind::DriveCRoot) return FileNotFound;
        argument = t.Path;
    }

    // xdg-open runs detached (a grandchild, so no zombie is left); the file or address is one
    // argument and no shell sees it. A pipe closed by the exec tells whether xdg-open started.
    std::string program = "xdg-open";
    // Prepared before the fork, so the new processes have nothing left to allocate before the
    // exec.
    char* argv[] = {program.data(), argument.data(), nullptr};
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return OutOfResources;
    const pid_t child = fork();
    if (child < 0) {
        close(pipeFds[0]);
        close(pipeFds[1]);
        return OutOfResources;
    }
    if (child == 0) {
        const pid_t grandchild = fork();
        if (grandchild == 0) {
            // A session of its own keeps the started program clear of signals sent to the caller's
            // terminal.
            setsid();
            execvp(argv[0], argv);
            const int error = errno;
            (void)!write(pipeFds[1], &error, sizeof(error));
            _exit(127);
        }
        // The child ends at once and tells by its exit code whether the second fork worked; the
        // grandchild is then no longer the caller's to wait for.
        _exit(grandchild < 0 ? 1 : 0);
    }
    // The caller's own write end must go, or the read below would never see the pipe close.
    close(pipeFds[1]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t n;
    // Waits until the exec closes the pipe, giving 0 bytes, or until the grandchild sends its
    // errno.
    while ((n = read(pipeFds[0], &error, sizeof(error))) < 0 && errno == EINTR) {
    }
    close(pipeFds[0]);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return OutOfResources;
    // A whole errno means that the exec failed. Done says only that xdg-open was started, not that
    // it managed to open anything.
    return n == static_cast<ssize_t>(sizeof(error)) ? NoAssociation : Done;
}

} // namespace win
