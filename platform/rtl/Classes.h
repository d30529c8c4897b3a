// Streams: files and memory, with little-endian reads and writes. Every failing open, read, write
// or close raises EInOutError with a message that names the file.
#pragma once

#include "rtl/System.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rtl {

// Turns a path as the system writes it (a Windows path such as "c:\kesp\ini\Conf.ini") into a
// native path. The operating-system layer installs its drive mapping here when it loads; without
// it, backslashes become slashes and the text is taken as UTF-8.
using NativePathResolver = std::function<std::string(const UnicodeString&)>;
void SetNativePathResolver(NativePathResolver resolver);
std::string NativePath(const UnicodeString& path);

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream {
public:
    virtual ~TStream() = default;

    // Reads up to count bytes; returns how many were read (0 at the end).
    virtual std::size_t Read(void* buffer, std::size_t count) = 0;
    virtual std::size_t Write(const void* buffer, std::size_t count) = 0;
    virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;

    int64_t Position() { return Seek(0, TSeekOrigin::soCurrent); }
    void SetPosition(int64_t position) { Seek(position, TSeekOrigin::soBeginning); }
    virtual int64_t Size();
    int64_t Remaining() { return Size() - Position(); }

    // Exactly count bytes or EInOutError.
    void ReadBuffer(void* buffer, std::size_t count);
    void WriteBuffer(const void* buffer, std::size_t count);

    uint8_t ReadUInt8();
    int8_t ReadInt8();
    uint16_t ReadUInt16();
    int16_t ReadInt16();
    uint32_t ReadUInt32();
    int32_t ReadInt32();
    int64_t ReadInt64();
    double ReadDouble();
    std::vector<uint8_t> ReadBytes(std::size_t count);

    void WriteUInt8(uint8_t v);
    void WriteInt8(int8_t v);
    void WriteUInt16(uint16_t v);
    void WriteInt16(int16_t v);
    void WriteUInt32(uint32_t v);
    void WriteInt32(int32_t v);
    void WriteInt64(int64_t v);
    void WriteDouble(double v);
    void WriteBytes(const std::vector<uint8_t>& bytes);

    // Copies count bytes (all the rest when count is 0) from source at its position.
    int64_t CopyFrom(TStream& source, int64_t count);

protected:
    // What error messages call this stream: the file's path, or "memory".
    virtual UnicodeString DisplayName() const = 0;
};

// File open modes, as the platform's file stream has them.
enum : uint16_t {
    fmOpenRead = 0x0000,
    fmOpenWrite = 0x0001,
    fmOpenReadWrite = 0x0002,
    fmCreate = 0xFF00, // create or truncate, read and write
    // Sharing flags are accepted and ignored: nothing here locks files.
    fmShareCompat = 0x0000,
    fmShareExclusive = 0x0010,
    fmShareDenyWrite = 0x0020,
    fmShareDenyRead = 0x0030,
    fmShareDenyNone = 0x0040,
};

class TReplacingFileStream;

class TFileStream : public TStream {
public:
    TFileStream(const UnicodeString& path, uint16_t mode);
    ~TFileStream() override; // closes; a failing close in the destructor is swallowed
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    std::size_t Read(void* buffer, std::size_t count) override;
    std::size_t Write(const void* buffer, std::size_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    // Flushes and closes now, raising EInOutError when that fails.
    void Close();
    const UnicodeString& FileName() const { return FFileName; }

protected:
    UnicodeString DisplayName() const override { return FFileName; }

private:
    friend class TReplacingFileStream;
    // A file the caller has opened for reading and writing; errors name it by displayName.
    struct TOpenedFile {
        int Fd;
    };
    TFileStream(const UnicodeString& displayName, TOpenedFile file);
    // Flushes the buffered bytes and has them written to the disk.
    void Sync();

    enum class TLastOp { None, Read, Write };
    [[noreturn]] void Fail(const char* what, int error) const;
    void CheckOpen() const;
    void Switch(TLastOp next);

    UnicodeString FFileName;
    std::FILE* FFile = nullptr;
    TLastOp FLastOp = TLastOp::None;
};

// A file written by replacement, so that a save that fails never loses the old file: the bytes go
// to a temporary file in the target's folder, which is flushed to the disk and renamed over the
// target only when the writer commits. Destroyed without a commit (after a write that raised, say)
// it removes the temporary, and the target stays as it was. Failures raise EInOutError naming the
// target. The new file keeps the old one's permissions, owner and extended attributes; a target
// that is a link is replaced where the link leads, so the link stays. As on the platform, a folder
// or a read-only file is never replaced.
class TReplacingFileStream : public TStream {
public:
    explicit TReplacingFileStream(const UnicodeString& path);
    // A native path, for writers below the drive mapping; displayName is what errors call it.
    TReplacingFileStream(const std::string& nativePath, const UnicodeString& displayName);
    ~TReplacingFileStream() override;
    TReplacingFileStream(const TReplacingFileStream&) = delete;
    TReplacingFileStream& operator=(const TReplacingFileStream&) = delete;

    std::size_t Read(void* buffer, std::size_t count) override;
    std::size_t Write(const void* buffer, std::size_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;

    // Has the bytes written to the disk and closes the temporary; the target is not touched yet.
    // Files that must change together are all prepared before any is committed.
    void Prepare();
    // Prepares when that is not done yet, then puts the new file in the target's place.
    void Commit();

protected:
    UnicodeString DisplayName() const override { return FName; }

private:
    TFileStream& File() const;
    void Discard() noexcept;

    UnicodeString FName;
    std::string FTarget;    // native, links followed
    std::string FTemporary; // native, beside FTarget
    std::unique_ptr<TFileStream> FFile;
    bool FPrepared = false;
    bool FCommitted = false;
};

// Writes a whole file by replacement (see TReplacingFileStream).
void SaveBytesToFile(const UnicodeString& path, const void* data, std::size_t size);
// The same for a native path, for writers below the drive mapping; displayName is what errors call it.
void SaveBytesToFile(const std::string& nativePath, const UnicodeString& displayName, const void* data,
                     std::size_t size);

class TMemoryStream : public TStream {
public:
    TMemoryStream() = default;
    explicit TMemoryStream(std::vector<uint8_t> data);

    std::size_t Read(void* buffer, std::size_t count) override;
    std::size_t Write(const void* buffer, std::size_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t Size() override { return static_cast<int64_t>(FData.size()); }
    void SetSize(int64_t size);
    void Clear();

    const std::vector<uint8_t>& Data() const { return FData; }
    std::vector<uint8_t>& Data() { return FData; }
    void LoadFromFile(const UnicodeString& path);
    void SaveToFile(const UnicodeString& path) const;
    void LoadFromStream(TStream& source);
    void SaveToStream(TStream& target) const;

protected:
    UnicodeString DisplayName() const override { return u"memory"; }

private:
    std::vector<uint8_t> FData;
    std::size_t FPosition = 0;
};

// Texts in files: a byte-order mark selects UTF-8 or UTF-16, anything else is the ANSI code page.
enum class TTextEncoding { Ansi, Utf8, Utf16LE, Utf16BE };
// The encoding that the byte-order mark at the start names (ANSI without one) and the mark's length.
TTextEncoding DetectTextEncoding(std::string_view bytes, std::size_t& bomLength);
// Bytes without their byte-order mark; an odd last byte of UTF-16 becomes U+FFFD.
UnicodeString DecodeText(std::string_view bytes, TTextEncoding encoding);
std::string EncodeText(std::u16string_view text, TTextEncoding encoding, bool withBom);

// A list of texts, as the platform's string list: lines of a text file and the like.
class TStringList {
public:
    std::vector<UnicodeString> Strings;
    int32_t Count() const { return static_cast<int32_t>(Strings.size()); }
    void Add(const UnicodeString& s) { Strings.push_back(s); }
    void Clear() { Strings.clear(); }
    // Lines separated by CR LF, LF or CR; a UTF-8 or UTF-16 byte-order mark is honoured, else the
    // ANSI code page.
    void LoadFromFile(const UnicodeString& path);
    // Every line ended by CR LF, written in the ANSI code page (so a load gives the same lines), by
    // replacement (see TReplacingFileStream).
    void SaveToFile(const UnicodeString& path) const;
    // Every line ended by CR LF.
    UnicodeString Text() const;
};

} // namespace rtl
