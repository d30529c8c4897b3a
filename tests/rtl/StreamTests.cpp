// File and memory streams: little-endian layout, errors that name the file.
#include "RtlTestSupport.h"

#include <filesystem>

using namespace rtl;
using rtltest::RtlTest;

namespace {

// The fixture maps c:\kesp into the case's own root, so Path names a file for the streams and
// Native the same file for direct access.
class StreamTest : public RtlTest {};

// Runs f and returns the message of the EInOutError it must raise.
template <typename F> UnicodeString InOutErrorOf(F f) {
    try {
        f();
    } catch (const EInOutError& e) {
        return e.Message();
    }
    // ADD_FAILURE is used because FAIL returns without a value and would not compile here. The
    // empty text returned next holds no file name, so the caller's search fails too.
    ADD_FAILURE() << "no EInOutError";
    return {};
}

// Order and widths must stay in step with SampleBytes and ExpectSample; a field changed here has
// to change in both. Negative values show that the sign survives each width.
void WriteSample(TStream& s) {
    s.WriteUInt8(0xAB);
    s.WriteInt16(-2);
    s.WriteUInt16(0x1234);
    s.WriteInt32(-123456789);
    s.WriteUInt32(0xDEADBEEF);
    s.WriteInt64(0x0102030405060708LL);
    s.WriteDouble(1.5);
    s.WriteInt8(-1);
    s.WriteBytes({1, 2, 3});
}

// Low byte first: -2 is 0xFFFE and becomes FE FF, and -123456789 is 0xF8A432EB and becomes EB 32
// A4 F8. The double 1.5 starts with six zero bytes, so its literal needs the explicit length 8;
// without it the string would end at the first zero.
const std::string SampleBytes = std::string("\xAB", 1) + "\xFE\xFF" + "\x34\x12" + "\xEB\x32\xA4\xF8" +
                                "\xEF\xBE\xAD\xDE" + "\x08\x07\x06\x05\x04\x03\x02\x01" +
                                std::string("\0\0\0\0\0\0\xF8\x3F", 8) + "\xFF" + "\x01\x02\x03";

void ExpectSample(TStream& s) {
    EXPECT_EQ(s.ReadUInt8(), 0xAB);
    EXPECT_EQ(s.ReadInt16(), -2);
    EXPECT_EQ(s.ReadUInt16(), 0x1234);
    EXPECT_EQ(s.ReadInt32(), -123456789);
    EXPECT_EQ(s.ReadUInt32(), 0xDEADBEEFu);
    EXPECT_EQ(s.ReadInt64(), 0x0102030405060708LL);
    EXPECT_EQ(s.ReadDouble(), 1.5);
    EXPECT_EQ(s.ReadInt8(), -1);
    EXPECT_EQ(s.ReadBytes(3), (std::vector<uint8_t>{1, 2, 3}));
    // Nothing may be left over, which would show a field written too wide.
    EXPECT_EQ(s.Remaining(), 0);
}

TEST_F(StreamTest, FileLayoutIsLittleEndianAndReadsBack) {
    {
        TFileStream out(Path(u"sample.bin"), fmCreate);
        WriteSample(out);
        // Closed before the file is read by other means, so that the comparison sees the finished
        // content.
        out.Close();
    }
    EXPECT_EQ(kesptest::ReadNativeFile(Native(u"sample.bin")), SampleBytes);
    TFileStream in(Path(u"sample.bin"), fmOpenRead);
    EXPECT_EQ(in.Size(), static_cast<int64_t>(SampleBytes.size()));
    ExpectSample(in);
}

TEST_F(StreamTest, MemoryLayoutMatchesTheFile) {
    TMemoryStream m;
    WriteSample(m);
    EXPECT_EQ(std::string(m.Data().begin(), m.Data().end()), SampleBytes);
    // Writing left the position at the end, so reading has to start over.
    m.SetPosition(0);
    ExpectSample(m);
}

TEST_F(StreamTest, ReadingPastTheEndRaisesWithTheFileName) {
    kesptest::WriteNativeFile(Native(u"short.cat"), std::string("\x01\x02\x03", 3));
    TFileStream in(Path(u"short.cat"), fmOpenRead);
    EXPECT_EQ(in.ReadUInt16(), 0x0201);
    // Two of the three bytes are consumed, so one is left where four are needed.
    const UnicodeString message = InOutErrorOf([&] { in.ReadInt32(); });
    EXPECT_NE(message.find(u"c:\\kesp\\short.cat"), UnicodeString::npos) << ToUtf8(message);
    // Read itself only reports how much there was.
    in.SetPosition(1);
    uint8_t buffer[8];
    // From position 1 two bytes remain: the first call returns 2 and the next 0, without an
    // exception.
    EXPECT_EQ(in.Read(buffer, sizeof buffer), 2u);
    EXPECT_EQ(in.Read(buffer, sizeof buffer), 0u);
}

// A memory stream has no file name, so its errors say memory instead, both for a short read and
// for a seek before the start.
TEST_F(StreamTest, MemoryStreamEndingEarlyNamesMemory) {
    TMemoryStream m(std::vector<uint8_t>{1, 2, 3});
    const UnicodeString message = InOutErrorOf([&] { m.ReadDouble(); });
    EXPECT_NE(message.find(u"memory"), UnicodeString::npos) << ToUtf8(message);
    EXPECT_NE(InOutErrorOf([&] { m.Seek(-1, TSeekOrigin::soBeginning); }).find(u"memory"),
              UnicodeString::npos);
}

// The cases cover a missing file, a missing parent folder and a folder in place of a file. The
// message must hold the path as the caller gave it, not the native one.
TEST_F(StreamTest, FailingOpenNamesTheFile) {
    std::filesystem::create_directories(Native(u"folder"));
    struct Case {
        UnicodeString path;
        uint16_t mode;
    };
    const Case cases[] = {
        {Path(u"missing.bin"), fmOpenRead},
        {Path(u"missing.bin"), fmOpenReadWrite},
        {Path(u"no folder\\new.bin"), fmCreate},
        {Path(u"folder"), fmOpenRead},
        {Path(u"folder"), fmCreate},
    };
    for (const Case& c : cases) {
        const UnicodeString message = InOutErrorOf([&] { TFileStream f(c.path, c.mode); });
        EXPECT_NE(message.find(c.path), UnicodeString::npos) << ToUtf8(message);
    }
    // Opening for reading and writing must not create the file as a side effect.
    EXPECT_FALSE(std::filesystem::exists(Native(u"missing.bin")));
}

TEST_F(StreamTest, WritingToAStreamOpenedForReadingRaises) {
    kesptest::WriteNativeFile(Native(u"ro.bin"), "abc");
    TFileStream in(Path(u"ro.bin"), fmOpenRead);
    EXPECT_NE(InOutErrorOf([&] { in.WriteInt32(1); }).find(u"ro.bin"), UnicodeString::npos);
}

TEST_F(StreamTest, CreateTruncatesAndOpenWriteKeepsTheRest) {
    kesptest::WriteNativeFile(Native(u"f.bin"), "abcdef");
    {
        // Opening for writing keeps the content, so only the first byte changes; fmCreate below
        // empties the file first, leaving the single Y.
        TFileStream f(Path(u"f.bin"), fmOpenWrite | fmShareDenyWrite);
        f.WriteUInt8('X');
        f.Close();
    }
    EXPECT_EQ(kesptest::ReadNativeFile(Native(u"f.bin")), "Xbcdef");
    {
        TFileStream f(Path(u"f.bin"), fmCreate);
        // No Close here: leaving the block must be enough to get the byte into the file.
        f.WriteUInt8('Y');
    }
    EXPECT_EQ(kesptest::ReadNativeFile(Native(u"f.bin")), "Y");
}

// Reads and writes share one position: a is read at 0, B written at 1, c read at 2. The byte added
// at the end then moves the position to 7.
TEST_F(StreamTest, ReadWriteStreamMixesReadsAndWrites) {
    kesptest::WriteNativeFile(Native(u"rw.bin"), "abcdef");
    TFileStream f(Path(u"rw.bin"), fmOpenReadWrite);
    EXPECT_EQ(f.ReadUInt8(), 'a');
    f.WriteUInt8('B');
    EXPECT_EQ(f.ReadUInt8(), 'c');
    f.Seek(0, TSeekOrigin::soEnd);
    f.WriteUInt8('g');
    EXPECT_EQ(f.Position(), 7);
    f.Close();
    EXPECT_EQ(kesptest::ReadNativeFile(Native(u"rw.bin")), "aBcdefg");
    // A closed stream raises too, and still knows its name.
    EXPECT_NE(InOutErrorOf([&] { f.ReadUInt8(); }).find(u"rw.bin"), UnicodeString::npos);
}

TEST_F(StreamTest, MemoryStreamFilesAndCopies) {
    TMemoryStream m;
    m.WriteInt32(7);
    m.SaveToFile(Path(u"m.bin"));
    TMemoryStream back;
    back.LoadFromFile(Path(u"m.bin"));
    EXPECT_EQ(back.Data(), m.Data());
    // Loading leaves the position at the start, ready for reading.
    EXPECT_EQ(back.Position(), 0);
    EXPECT_NE(InOutErrorOf([&] { back.LoadFromFile(Path(u"none.bin")); }).find(u"none.bin"),
              UnicodeString::npos);

    TMemoryStream source(std::vector<uint8_t>{1, 2, 3, 4, 5});
    source.SetPosition(1);
    TMemoryStream target;
    // Copying begins at the source's current position, 1, so the first call takes 2 and 3. A count
    // of 0 then means all that remains, 4 and 5.
    EXPECT_EQ(target.CopyFrom(source, 2), 2);
    EXPECT_EQ(target.CopyFrom(source, 0), 2); // the rest
    EXPECT_EQ(target.Data(), (std::vector<uint8_t>{2, 3, 4, 5}));
    source.SetPosition(4);
    // One byte is left and three are asked for, which raises instead of returning a smaller count.
    EXPECT_THROW(target.CopyFrom(source, 3), EInOutError);
}

TEST_F(StreamTest, MemoryStreamWritesBeyondTheEndFillWithZeros) {
    TMemoryStream m;
    m.SetPosition(3);
    m.WriteUInt8(9);
    EXPECT_EQ(m.Data(), (std::vector<uint8_t>{0, 0, 0, 9}));
    // The position was 4, past the new end, and is pulled back to 2.
    m.SetSize(2);
    EXPECT_EQ(m.Position(), 2);
    m.Clear();
    EXPECT_EQ(m.Size(), 0);
}

TEST_F(StreamTest, DefaultPathMappingSwapsBackslashes) {
    // A null resolver brings back the default mapping. The resolver is process-wide, and the
    // fixture's SetUp installs its own again for the next case.
    SetNativePathResolver(nullptr);
    EXPECT_EQ(NativePath(u"dir\\sub\\caf\u00e9.ini"), "dir/sub/caf\xc3\xa9.ini");
    SetNativePathResolver([](const UnicodeString& p) { return "/mapped/" + ToUtf8(p); });
    EXPECT_EQ(NativePath(u"x"), "/mapped/x");
}

} // namespace
