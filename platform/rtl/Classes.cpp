/*
 * Implements byte streams over files and memory, and line-based text files, on top of C stdio and
 * POSIX calls. The typed reads and writes go through ReadBuffer and WriteBuffer, which rest on the
 * virtual Read, Write and Seek of the concrete stream. A replacing save has a fixed order: follow
 * links, create a temporary beside the target, write, Prepare, then rename in Commit; leaving
 * before the rename removes the temporary. Memory streams and string lists load through
 * TFileStream and save through that replacing route. Only the path resolver, guarded by a mutex,
 * and the atomic counter for temporary names are shared between objects.
 */
#include "rtl/Classes.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace rtl {

// ---------------------------------------------------------------------------------------------
// Native paths

namespace {

struct ResolverSlot {
    std::mutex Mutex;
    NativePathResolver Resolver;
};

// The function-local static is built on first use, so a resolver can be installed even while other
// static objects are still being initialised.
ResolverSlot& Slot() {
    static ResolverSlot slot;
    return slot;
}

UnicodeString ErrorText(int error) {
    return FromUtf8(std::strerror(error));
}

UnicodeString Quoted(const UnicodeString& name) {
    return u"\"" + name + u"\"";
}

} // namespace

// Replaces the earlier resolver for the whole process. Passing an empty function brings back the
// default conversion in NativePath.
void SetNativePathResolver(NativePathResolver resolver) {
    ResolverSlot& slot = Slot();
    std::lock_guard lock(slot.Mutex);
    slot.Resolver = std::move(resolver);
}

std::string NativePath(const UnicodeString& path) {
    // The resolver is copied under the lock and called after its release. The mutex is not
    // recursive, so a resolver that itself called NativePath or SetNativePathResolver would
    // otherwise deadlock.
    NativePathResolver resolver;
    {
        ResolverSlot& slot = Slot();
        std::lock_guard lock(slot.Mutex);
        resolver = slot.Resolver;
    }
    if (resolver) return resolver(path);
    std::string native = ToUtf8(path);
    // Without a resolver only the separators change: "ini\Conf.ini" becomes "ini/Conf.ini", and a
    // drive letter would stay in the text.
    std::replace(native.begin(), native.end(), '\\', '/');
    return native;
}

// ---------------------------------------------------------------------------------------------
// TStream

int64_t TStream::Size() {
    // The size is found by seeking to the end, so the old position is noted first and restored
    // last. Callers such as Remaining rely on the position being unchanged afterwards.
    const int64_t position = Seek(0, TSeekOrigin::soCurrent);
    const int64_t size = Seek(0, TSeekOrigin::soEnd);
    Seek(position, TSeekOrigin::soBeginning);
    return size;
}

// Read may return fewer bytes than asked for, so the loop goes on until count is reached; only a
// return of 0 means the end. With 5 bytes left and 8 wanted, the first pass takes 5, the second
// gets 0, and the message says 3 bytes short. A count of 0 never calls Read.
void TStream::ReadBuffer(void* buffer, std::size_t count) {
    auto* bytes = static_cast<uint8_t*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const std::size_t n = Read(bytes + done, count - done);
        if (n == 0) {
            const int64_t at = Position();
            throw EInOutError(u"Cannot read from " + Quoted(DisplayName()) + u": the data ends at offset " +
                              FromUtf8(std::to_string(at)) + u", " + FromUtf8(std::to_string(count - done)) +
                              u" bytes short");
        }
        done += n;
    }
}

// Makes a single Write call: unlike in ReadBuffer, a short count is not retried but counts as
// failure.
void TStream::WriteBuffer(const void* buffer, std::size_t count) {
    if (Write(buffer, count) != count)
        throw EInOutError(u"Cannot write to " + Quoted(DisplayName()) + u": not all bytes were written");
}

namespace {

// Assembles the value by shifts, so the result does not depend on the byte order of the host:
// bytes 34 12 (hex) give 0x1234. The work is done in the unsigned type and cast at the end, so FF
// FF read as int16_t gives -1.
template <typename T> T ReadLittleEndian(TStream& stream) {
    uint8_t bytes[sizeof(T)];
    stream.ReadBuffer(bytes, sizeof bytes);
    using U = std::make_unsigned_t<T>;
    U v = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) v |= static_cast<U>(static_cast<U>(bytes[i]) << (8 * i));
    return static_cast<T>(v);
}

// Mirror of ReadLittleEndian: the lowest byte goes out first, so 0x1234 is written as 34 12 (hex).
// The bytes are gathered first and passed on in one WriteBuffer call.
template <typename T> void WriteLittleEndian(TStream& stream, T value) {
    using U = std::make_unsigned_t<T>;
    const U v = static_cast<U>(value);
    uint8_t bytes[sizeof(T)];
    for (std::size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<uint8_t>(v >> (8 * i));
    stream.WriteBuffer(bytes, sizeof bytes);
}

} // namespace

uint8_t TStream::ReadUInt8() {
    return ReadLittleEndian<uint8_t>(*this);
}
int8_t TStream::ReadInt8() {
    return ReadLittleEndian<int8_t>(*this);
}
uint16_t TStream::ReadUInt16() {
    return ReadLittleEndian<uint16_t>(*this);
}
int16_t TStream::ReadInt16() {
    return ReadLittleEndian<int16_t>(*this);
}
uint32_t TStream::ReadUInt32() {
    return ReadLittleEndian<uint32_t>(*this);
}
int32_t TStream::ReadInt32() {
    return ReadLittleEndian<int32_t>(*this);
}
int64_t TStream::ReadInt64() {
    return ReadLittleEndian<int64_t>(*this);
}
double TStream::ReadDouble() {
    // The helper works on integers only, so a double travels as the uint64_t with the same bits;
    // no value is rounded or converted.
    return std::bit_cast<double>(ReadLittleEndian<uint64_t>(*this));
}

std::vector<uint8_t> TStream::ReadBytes(std::size_t count) {
    std::vector<uint8_t> bytes(count);
    if (count) ReadBuffer(bytes.data(), count);
    return bytes;
}

void TStream::WriteUInt8(uint8_t v) {
    WriteLittleEndian(*this, v);
}
void TStream::WriteInt8(int8_t v) {
    WriteLittleEndian(*this, v);
}
void TStream::WriteUInt16(uint16_t v) {
    WriteLittleEndian(*this, v);
}
void TStream::WriteInt16(int16_t v) {
    WriteLittleEndian(*this, v);
}
void TStream::WriteUInt32(uint32_t v) {
    WriteLittleEndian(*this, v);
}
void TStream::WriteInt32(int32_t v) {
    WriteLittleEndian(*this, v);
}
void TStream::WriteInt64(int64_t v) {
    WriteLittleEndian(*this, v);
}
void TStream::WriteDouble(double v) {
    WriteLittleEndian(*this, std::bit_cast<uint64_t>(v));
}

void TStream::WriteBytes(const std::vector<uint8_t>& bytes) {
    if (!bytes.empty()) WriteBuffer(bytes.data(), bytes.size());
}

int64_t TStream::CopyFrom(TStream& source, int64_t count) {
    // Zero stands for "the rest", so a source already at its end copies nothing and returns 0. A
    // memory stream positioned past its end has a negative rest, which the next check rejects.
    if (count == 0) count = source.Remaining();
    if (count < 0) throw EInOutError(u"Cannot copy a negative byte count into " + Quoted(DisplayName()));
    // Copies in blocks of at most 64 KiB, with a smaller buffer for a smaller count. 150000 bytes
    // go as 65536, 65536 and 18928. If the source ends early, ReadBuffer raises and the blocks
    // already written stay in the target.
    std::vector<uint8_t> buffer(static_cast<std::size_t>(std::min<int64_t>(count, 64 * 1024)));
    int64_t left = count;
    while (left > 0) {
        const auto n = static_cast<std::size_t>(std::min<int64_t>(left, static_cast<int64_t>(buffer.size())));
        source.ReadBuffer(buffer.data(), n);
        WriteBuffer(buffer.data(), n);
        left -= static_cast<int64_t>(n);
    }
    return count;
}

// ---------------------------------------------------------------------------------------------
// TFileStream

TFileStream::TFileStream(const UnicodeString& path, uint16_t mode) : FFileName(path) {
    // All the bits of fmCreate must be set. The access bits are then not looked at: a created file
    // is open for both reading and writing.
    const bool create = (mode & fmCreate) == fmCreate;
    // Close-on-exec keeps the descriptor from leaking into programs started by this process.
    int flags = O_CLOEXEC;
    const char* fdMode;
    if (create) {
        flags |= O_RDWR | O_CREAT | O_TRUNC;
        fdMode = "w+b";
    } else {
        // The low four bits hold the access mode; the mask drops the sharing flags, so fmOpenRead
        // | fmShareDenyWrite (0x0020) is still case 0. A value such as 3 raises before any file is
        // touched.
        switch (mode & 0x000F) {
        case fmOpenRead:
            flags |= O_RDONLY;
            fdMode = "rb";
            break;
        case fmOpenWrite:
            flags |= O_WRONLY;
            fdMode = "wb"; // fdopen does not truncate
            break;
        case fmOpenReadWrite:
            flags |= O_RDWR;
            fdMode = "r+b";
            break;
        default:
            throw EInOutError(u"Cannot open file " + Quoted(path) + u": invalid file mode");
        }
    }
    const char* verb = create ? "Cannot create file " : "Cannot open file ";
    const std::string native = NativePath(path);
    const int fd = ::open(native.c_str(), flags, 0666);
    if (fd < 0) {
        // errno is saved at once, because building the message may make library calls that
        // overwrite it.
        const int error = errno;
        throw EInOutError(FromUtf8(verb) + Quoted(path) + u": " + ErrorText(error));
    }
    struct stat st {};
    // Opening a folder read-only succeeds in POSIX, so it has to be recognised here. The
    // destructor does not run for a constructor that throws, hence the explicit close before each
    // throw from here on.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        throw EInOutError(FromUtf8(verb) + Quoted(path) + u": " + ErrorText(EISDIR));
    }
    // From here the FILE owns the descriptor, and fclose closes both.
    FFile = ::fdopen(fd, fdMode);
    if (!FFile) {
        const int error = errno;
        ::close(fd);
        throw EInOutError(FromUtf8(verb) + Quoted(path) + u": " + ErrorText(error));
    }
}

// Takes over the descriptor: it is closed here when fdopen fails, and by the stream otherwise. The
// mode "w+b" leaves the file's content alone, since fdopen does not truncate.
TFileStream::TFileStream(const UnicodeString& displayName, TOpenedFile file) : FFileName(displayName) {
    FFile = ::fdopen(file.Fd, "w+b");
    if (!FFile) {
        const int error = errno;
        ::close(file.Fd);
        throw EInOutError(u"Cannot create file " + Quoted(displayName) + u": " + ErrorText(error));
    }
}

TFileStream::~TFileStream() {
    // FFile is null after Close, so a stream closed by hand is not closed twice.
    if (FFile) std::fclose(FFile);
}

void TFileStream::Sync() {
    CheckOpen();
    // The order matters: fflush hands the stdio buffer to the system, and fsync then forces the
    // system's copy to the disk. An fsync alone would miss bytes still in the buffer.
    if (std::fflush(FFile) != 0) Fail("Cannot write to ", errno);
    if (::fsync(::fileno(FFile)) != 0) Fail("Cannot write to ", errno);
}

void TFileStream::Fail(const char* what, int error) const {
    throw EInOutError(FromUtf8(what) + Quoted(FFileName) + u": " + ErrorText(error));
}

void TFileStream::CheckOpen() const {
    if (!FFile) throw EInOutError(u"The file " + Quoted(FFileName) + u" is closed");
}

// The C library wants a positioning call between reading and writing on one stream.
void TFileStream::Switch(TLastOp next) {
    // Seeking by 0 from the current place keeps the position and meets that rule. Read after Read
    // needs no call; Write after Read makes one. After opening or a real Seek the state is None,
    // and either operation may follow directly.
    if (FLastOp != TLastOp::None && FLastOp != next && std::fseek(FFile, 0, SEEK_CUR) != 0)
        Fail("Cannot seek in ", errno);
    FLastOp = next;
}

std::size_t TFileStream::Read(void* buffer, std::size_t count) {
    CheckOpen();
    if (count == 0) return 0;
    Switch(TLastOp::Read);
    const std::size_t n = std::fread(buffer, 1, count, FFile);
    // A short count alone may just be the end of the file; ferror tells the two apart. The error
    // flag is cleared, or a later short read at the end would look like a failure.
    if (n < count && std::ferror(FFile)) {
        const int error = errno;
        std::clearerr(FFile);
        Fail("Cannot read from ", error);
    }
    return n;
}

std::size_t TFileStream::Write(const void* buffer, std::size_t count) {
    CheckOpen();
    if (count == 0) return 0;
    Switch(TLastOp::Write);
    // fwrite may only fill the stdio buffer, so success here does not mean the bytes reached the
    // file. A full disk can show up as late as Sync, Close or a Seek.
    const std::size_t n = std::fwrite(buffer, 1, count, FFile);
    if (n < count) {
        const int error = errno;
        std::clearerr(FFile);
        Fail("Cannot write to ", error);
    }
    return n;
}

int64_t TFileStream::Seek(int64_t offset, TSeekOrigin origin) {
    CheckOpen();
    // A pure position query skips fseeko, which keeps the read buffer usable when Position is
    // called between small reads. FLastOp must stay as it is here, since ftello does not count as
    // a positioning call.
    if (origin == TSeekOrigin::soCurrent && offset == 0) {
        const off_t at = ::ftello(FFile);
        if (at < 0) Fail("Cannot seek in ", errno);
        return at;
    }
    const int whence = origin == TSeekOrigin::soBeginning ? SEEK_SET
                       : origin == TSeekOrigin::soCurrent ? SEEK_CUR
                                                          : SEEK_END;
    if (::fseeko(FFile, static_cast<off_t>(offset), whence) != 0) Fail("Cannot seek in ", errno);
    // fseeko is the positioning call that Switch would make, so the next operation may be of
    // either kind.
    FLastOp = TLastOp::None;
    const off_t at = ::ftello(FFile);
    if (at < 0) Fail("Cannot seek in ", errno);
    return at;
}

void TFileStream::Close() {
    if (!FFile) return;
    // The pointer is cleared before fclose because the FILE is gone even when fclose fails;
    // neither the destructor nor a second Close may touch it again.
    std::FILE* file = FFile;
    FFile = nullptr;
    if (std::fclose(file) != 0) Fail("Cannot close ", errno);
}

// ---------------------------------------------------------------------------------------------
// TReplacingFileStream

namespace {

// The folder part of a native path: "/a/b" gives "/a", "/a" gives "/", and a bare "a" gives "."
// for the current folder.
std::string ParentOf(const std::string& path) {
    const std::size_t cut = path.find_last_of('/');
    if (cut == std::string::npos) return ".";
    return cut == 0 ? std::string("/") : path.substr(0, cut);
}

// The file a path names once its links are followed, whether or not that file exists yet.
std::string FollowLinks(std::string path) {
    // The limit ends a circle of links. lstat looks at the link itself rather than what it leads
    // to, and a path that does not exist is returned as it is, so a new file can be created there.
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        std::string link(static_cast<std::size_t>(PATH_MAX), '\0');
        const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
        // readlink adds no terminator and cuts off silently, so a result that fills the buffer may
        // be incomplete and is not followed.
        if (n <= 0 || static_cast<std::size_t>(n) >= link.size()) return path;
        link.resize(static_cast<std::size_t>(n));
        // A relative link counts from the folder that holds it: "/a/cur" pointing to "v2/x"
        // becomes "/a/v2/x".
        path = link[0] == '/' ? link : ParentOf(path) + "/" + link;
    }
    return path;
}

// A name of its own beside the target: hidden, ending in no extension a folder listing looks for,
// and short enough for any file system.
int CreateTemporaryBeside(const std::string& target, std::string& temporary) {
    static std::atomic<uint64_t> counter{0};
    // The temporary must share the target's folder, since rename cannot cross file systems. The
    // folder keeps its final slash and is empty for a bare name.
    const std::size_t cut = target.find_last_of('/');
    const std::string folder = cut == std::string::npos ? std::string() : target.substr(0, cut + 1);
    // At most 200 bytes of the name are kept. With the leading dot and a suffix of at most 18
    // characters (dot, 16 hex digits, tilde) the result stays within 219 bytes.
    const std::string name = target.substr(cut == std::string::npos ? 0 : cut + 1).substr(0, 200);
    for (int attempt = 0; attempt < 100; ++attempt) {
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        // Process, counter and clock make clashes between processes and threads unlikely; the
        // guarantee comes from O_EXCL below, which refuses a name that already exists.
        const uint64_t tag = (static_cast<uint64_t>(::getpid()) << 40) ^ (counter.fetch_add(1) << 20) ^
                             static_cast<uint64_t>(now.tv_nsec);
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".%llx~", static_cast<unsigned long long>(tag));
        temporary = folder + "." + name + suffix;
        const int fd = ::open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Only a name clash is worth another try. Any other failure returns -1 with errno intact,
        // which the constructor reads for its message.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// What the old file had beyond its bytes: owner, extended attributes (the platform's attributes and
// access lists among them), permissions. Each is kept where the file system and rights allow.
void TakeOverFileState(int fd, const std::string& old, const struct stat& st) {
    struct stat mine {};
    // Ownership is changed only where it differs, and a refusal is ignored, as an ordinary user
    // usually may not give files away.
    if (::fstat(fd, &mine) == 0 && (mine.st_uid != st.st_uid || mine.st_gid != st.st_gid))
        (void)!::fchown(fd, st.st_uid, st.st_gid);
    // The first call asks for the size of the list, the second fetches the names, which lie one
    // after another, each ended by a zero byte. The list can change in between, so the loop relies
    // on the count from the second call.
    const ssize_t size = ::listxattr(old.c_str(), nullptr, 0);
    if (size > 0) {
        std::string names(static_cast<std::size_t>(size), '\0');
        const ssize_t n = ::listxattr(old.c_str(), names.data(), names.size());
        for (std::size_t at = 0; n > 0 && at < static_cast<std::size_t>(n);) {
            const char* name = names.c_str() + at;
            // The index moves on before anything can fail, so skipping an unreadable attribute
            // still advances the loop.
            at += std::strlen(name) + 1;
            const ssize_t length = ::getxattr(old.c_str(), name, nullptr, 0);
            if (length < 0) continue;
            std::string value(static_cast<std::size_t>(length), '\0');
            const ssize_t got = ::getxattr(old.c_str(), name, value.data(), value.size());
            if (got >= 0) ::fsetxattr(fd, name, value.data(), static_cast<std::size_t>(got), 0);
        }
    }
    ::fchmod(fd, st.st_mode & 07777);
}

} // namespace

TReplacingFileStream::TReplacingFileStream(const UnicodeString& path)
    : TReplacingFileStream(NativePath(path), path) {}

// Links are followed before anything else, because rename would replace the link itself and not
// the file it leads to.
TReplacingFileStream::TReplacingFileStream(const std::string& nativePath, const UnicodeString& displayName)
    : FName(displayName), FTarget(FollowLinks(nativePath)) {
    auto refuse = [this](int error) {
        throw EInOutError(u"Cannot create file " + Quoted(FName) + u": " + ErrorText(error));
    };
    struct stat st {};
    const bool exists = ::stat(FTarget.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) refuse(EISDIR);
    // Rename needs write permission on the folder, not on the file, so a read-only file has to be
    // turned away here. Mode 0444 is refused; 0644 passes, since one write bit is enough.
    if (exists && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) refuse(EACCES);
    const int fd = CreateTemporaryBeside(FTarget, FTemporary);
    if (fd < 0) refuse(errno);
    if (exists) TakeOverFileState(fd, FTarget, st);
    // The destructor does not run when this constructor throws, so the temporary has to be removed
    // here.
    try {
        FFile.reset(new TFileStream(FName, TFileStream::TOpenedFile{fd}));
    } catch (...) {
        ::unlink(FTemporary.c_str());
        throw;
    }
}

TReplacingFileStream::~TReplacingFileStream() {
    if (!FCommitted) Discard();
}

// Closes before unlinking and empties the name, so a repeated call does nothing. With FFile gone,
// each later read, write or seek raises through File.
void TReplacingFileStream::Discard() noexcept {
    FFile.reset();
    if (!FTemporary.empty()) ::unlink(FTemporary.c_str());
    FTemporary.clear();
}

TFileStream& TReplacingFileStream::File() const {
    if (!FFile) throw EInOutError(u"Cannot write to " + Quoted(FName) + u": the save was given up");
    return *FFile;
}

std::size_t TReplacingFileStream::Read(void* buffer, std::size_t count) {
    return File().Read(buffer, count);
}

std::size_t TReplacingFileStream::Write(const void* buffer, std::size_t count) {
    return File().Write(buffer, count);
}

int64_t TReplacingFileStream::Seek(int64_t offset, TSeekOrigin origin) {
    return File().Seek(offset, origin);
}

void TReplacingFileStream::Prepare() {
    // A second call must stop here: the file is already closed, and Sync would raise.
    if (FPrepared) return;
    TFileStream& file = File();
    try {
        file.Sync();
        // Closing explicitly brings a late write error to light before the rename. When either
        // step fails the save is given up and the target stays untouched.
        file.Close();
    } catch (...) {
        Discard();
        throw;
    }
    FPrepared = true;
}

void TReplacingFileStream::Commit() {
    if (FCommitted) return;
    Prepare();
    if (::rename(FTemporary.c_str(), FTarget.c_str()) != 0) {
        const int error = errno;
        Discard();
        throw EInOutError(u"Cannot replace " + Quoted(FName) + u": " + ErrorText(error));
    }
    // Set as soon as the rename has succeeded, so that the destructor leaves things alone. The
    // folder sync that follows is best effort: its failure raises nothing, as the new file is
    // already in place.
    FCommitted = true;
    // The rename itself reaches the disk with the folder.
    const int folder = ::open(ParentOf(FTarget).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

void SaveBytesToFile(const UnicodeString& path, const void* data, std::size_t size) {
    TReplacingFileStream file(path);
    // With size 0 nothing is written, yet the commit still leaves an empty file at the target.
    // When a write raises, Commit is skipped and the destructor removes the temporary.
    if (size > 0) file.WriteBuffer(data, size);
    file.Commit();
}

void SaveBytesToFile(const std::string& nativePath, const UnicodeString& displayName, const void* data,
                     std::size_t size) {
    TReplacingFileStream file(nativePath, displayName);
    if (size > 0) file.WriteBuffer(data, size);
    file.Commit();
}

// ---------------------------------------------------------------------------------------------
// TMemoryStream

TMemoryStream::TMemoryStream(std::vector<uint8_t> data) : FData(std::move(data)) {}

std::size_t TMemoryStream::Read(void* buffer, std::size_t count) {
    // The position may lie past the end, where the unsigned subtraction below would wrap around.
    // With 10 bytes and position 8, a request for 5 returns 2.
    if (FPosition >= FData.size()) return 0;
    const std::size_t n = std::min(count, FData.size() - FPosition);
    std::memcpy(buffer, FData.data() + FPosition, n);
    FPosition += n;
    return n;
}

std::size_t TMemoryStream::Write(const void* buffer, std::size_t count) {
    if (count == 0) return 0;
    // Overwrites in place and grows only as needed. After a seek past the end, resize fills the
    // gap with zeros: 4 bytes, position 10 and a write of 2 give 12 bytes, with 4 to 9 zero.
    if (FPosition + count > FData.size()) FData.resize(FPosition + count);
    std::memcpy(FData.data() + FPosition, buffer, count);
    FPosition += count;
    return count;
}

int64_t TMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
    const int64_t base = origin == TSeekOrigin::soBeginning ? 0
                         : origin == TSeekOrigin::soCurrent ? static_cast<int64_t>(FPosition)
                                                            : Size();
    // The offset is added for each origin, so going back from the end takes a negative one: size
    // 10 and offset -3 give 7. A target past the end is allowed and does not change the size; one
    // before the start raises and leaves the position alone.
    const int64_t target = base + offset;
    if (target < 0) throw EInOutError(u"Cannot seek in \"memory\": the position lies before the start");
    FPosition = static_cast<std::size_t>(target);
    return target;
}

void TMemoryStream::SetSize(int64_t size) {
    if (size < 0) throw EInOutError(u"Cannot set a negative size of \"memory\"");
    FData.resize(static_cast<std::size_t>(size));
    // Shrinking pulls the position back to the new end; growing adds zero bytes and leaves it
    // where it was.
    FPosition = std::min(FPosition, FData.size());
}

void TMemoryStream::Clear() {
    FData.clear();
    FPosition = 0;
}

void TMemoryStream::LoadFromFile(const UnicodeString& path) {
    TFileStream file(path, fmOpenRead);
    LoadFromStream(file);
    // Closed by hand so that a failing close raises; the destructor would swallow it.
    file.Close();
}

void TMemoryStream::SaveToFile(const UnicodeString& path) const {
    SaveBytesToFile(path, FData.data(), FData.size());
}

void TMemoryStream::LoadFromStream(TStream& source) {
    // Loads the source from its start, wherever it stood. The bytes go to a local vector first, so
    // a failing read leaves the old content and position in place.
    source.SetPosition(0);
    const int64_t size = source.Size();
    std::vector<uint8_t> data(static_cast<std::size_t>(size));
    if (size > 0) source.ReadBuffer(data.data(), data.size());
    FData = std::move(data);
    FPosition = 0;
}

// Writes the whole content at the target's current position, regardless of this stream's own
// position, which does not move.
void TMemoryStream::SaveToStream(TStream& target) const {
    if (!FData.empty()) target.WriteBuffer(FData.data(), FData.size());
}

// ---------------------------------------------------------------------------------------------
// Text encodings

TTextEncoding DetectTextEncoding(std::string_view bytes, std::size_t& bomLength) {
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        bomLength = 3;
        return TTextEncoding::Utf8;
    }
    if (bytes.starts_with("\xFF\xFE")) {
        bomLength = 2;
        return TTextEncoding::Utf16LE;
    }
    if (bytes.starts_with("\xFE\xFF")) {
        bomLength = 2;
        return TTextEncoding::Utf16BE;
    }
    bomLength = 0;
    return TTextEncoding::Ansi;
}

UnicodeString DecodeText(std::string_view bytes, TTextEncoding encoding) {
    switch (encoding) {
    case TTextEncoding::Ansi:
        return AnsiToUnicode(bytes);
    case TTextEncoding::Utf8:
        return FromUtf8(bytes);
    case TTextEncoding::Utf16LE:
    case TTextEncoding::Utf16BE: {
        const bool little = encoding == TTextEncoding::Utf16LE;
        UnicodeString text;
        text.reserve(bytes.size() / 2 + 1);
        std::size_t i = 0;
        // Takes two bytes at a time: 41 00 (hex) is U+0041 in little-endian order, 00 41 in
        // big-endian. Surrogate pairs pass through as two units. Five bytes give two units, and
        // the byte left over is handled after the loop.
        for (; i + 1 < bytes.size(); i += 2) {
            const auto a = static_cast<unsigned char>(bytes[i]);
            const auto b = static_cast<unsigned char>(bytes[i + 1]);
            text += static_cast<char16_t>(little ? (a | (b << 8)) : ((a << 8) | b));
        }
        if (i < bytes.size()) text += u'\uFFFD';
        return text;
    }
    }
    return {};
}

// withBom has no effect for ANSI, which has no mark. DecodeText does not strip a mark, so a caller
// reading the result back has to skip it first, as TStringList::LoadFromFile does.
std::string EncodeText(std::u16string_view text, TTextEncoding encoding, bool withBom) {
    std::string out;
    switch (encoding) {
    case TTextEncoding::Ansi:
        return UnicodeToAnsi(text);
    case TTextEncoding::Utf8:
        if (withBom) out = "\xEF\xBB\xBF";
        return out + ToUtf8(text);
    case TTextEncoding::Utf16LE:
    case TTextEncoding::Utf16BE: {
        const bool little = encoding == TTextEncoding::Utf16LE;
        if (withBom) out = little ? "\xFF\xFE" : "\xFE\xFF";
        out.reserve(out.size() + 2 * text.size());
        for (char16_t c : text) {
            const char lo = static_cast<char>(c & 0xFF);
            const char hi = static_cast<char>(c >> 8);
            out += little ? lo : hi;
            out += little ? hi : lo;
        }
        return out;
    }
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// TStringList

void TStringList::LoadFromFile(const UnicodeString& path) {
    TMemoryStream stream;
    stream.LoadFromFile(path);
    // This view points into the stream's buffer, so the stream must stay alive and unchanged until
    // the text is decoded.
    const std::string_view bytes(reinterpret_cast<const char*>(stream.Data().data()), stream.Data().size());
    std::size_t bom = 0;
    const TTextEncoding encoding = DetectTextEncoding(bytes, bom);
    const UnicodeString text = DecodeText(bytes.substr(bom), encoding);
    std::vector<UnicodeString> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n') continue;
        lines.emplace_back(text, start, i - start);
        // CR LF counts as one line end, so its LF is skipped. The text "a", CR LF, "b", LF, LF,
        // "c" gives four lines: "a", "b", an empty one and "c".
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    // Only text after the last line end makes a further line, so a file that ends in a line break
    // gains no empty line, and an empty file gives an empty list.
    if (start < text.size()) lines.emplace_back(text, start);
    // The list is replaced only now, so a load that raises leaves the old lines.
    Strings = std::move(lines);
}

void TStringList::SaveToFile(const UnicodeString& path) const {
    const std::string bytes = UnicodeToAnsi(Text());
    SaveBytesToFile(path, bytes.data(), bytes.size());
}

// Because the last line is ended too, an empty list gives an empty text while a list with one
// empty line gives a single CR LF, and LoadFromFile can tell them apart.
UnicodeString TStringList::Text() const {
    UnicodeString text;
    for (const UnicodeString& line : Strings) {
        text += line;
        text += u"\r\n";
    }
    return text;
}

} // namespace rtl
