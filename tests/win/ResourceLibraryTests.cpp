// Resource libraries: the file written and read back, the string table read as the platform reads
// it, named data as streams, and damaged files refused.
#include "WinTestSupport.h"

#include "common/SaveFailures.h"

#include "win/ResourceLibrary.h"
#include "win/Windows.h"

#include <cstring>

namespace {

using namespace wintest;
using namespace std::string_literals;

// The same file as LibraryNative, under its system name; the two have to change together.
const char16_t* const LibraryPath = u"c:\\kesp\\lib\\GL64.dll";
std::string LibraryNative() {
    return Root() + "/lib/GL64.dll";
}

UnicodeString Repeat(char16_t c, std::size_t n) {
    return UnicodeString(n, c);
}

// The contents sit on the edges the tests need: lengths around the 254 characters a 255-character
// buffer can hold, the largest 32-bit id, an empty string and an empty data block. Each call
// builds a fresh copy, so a test may change or index its own freely.
win::ResourceLibraryData Sample() {
    win::ResourceLibraryData d;
    d.Strings[31000] = u"1";
    d.Strings[31001] = u"Main series";
    // Fifteen UTF-16 units: eleven for "Light Blue " with its space, one each for the next two
    // characters, and two for the last, which needs a surrogate pair.
    d.Strings[11001] = u"Light Blue \u00e9\u4e2d\U0001F48E";
    d.Strings[11002] = u"";
    d.Strings[1] = Repeat(u'a', 253);
    d.Strings[2] = Repeat(u'b', 254);
    d.Strings[3] = Repeat(u'c', 255);
    d.Strings[4] = Repeat(u'd', 300);
    d.Strings[0xFFFFFFFFu] = u"last";
    d.Data[u"JpgImage_1"] = {0xFF, 0xD8, 0xFF, 0x00, 0x10, 0xFF, 0xD9};
    d.Data[u"TexturePng_1"] = std::vector<uint8_t>(5000, 0x5A);
    d.Data[u"Empty"] = {};
    return d;
}

void WriteSample() {
    // The writer raises an error when the folder is missing, so the lib folder has to be there
    // before it is called.
    WriteFile(LibraryNative(), "");
    win::WriteResourceLibrary(LibraryNative(), Sample());
}

// A module handle that is freed when the case ends.
class Loaded {
public:
    // A failed load leaves a null handle, which the destructor skips; tests check Get() before
    // going on.
    explicit Loaded(const UnicodeString& path) : FModule(win::LoadLibraryW(path)) {}
    ~Loaded() {
        if (FModule) win::FreeLibrary(FModule);
    }
    // A copy would free the same load a second time.
    Loaded(const Loaded&) = delete;
    Loaded& operator=(const Loaded&) = delete;
    win::HMODULE Get() const { return FModule; }

private:
    win::HMODULE FModule;
};

TEST(ResourceLibrary, RoundTrip) {
    WriteSample();
    const win::ResourceLibraryData back = win::ReadResourceLibrary(LibraryNative());
    EXPECT_EQ(back.Strings, Sample().Strings);
    EXPECT_EQ(back.Data, Sample().Data);
    EXPECT_TRUE(win::IsResourceLibraryFile(LibraryNative()));
    // Seven bytes, one short of the eight-letter signature KESPRLIB.
    WriteFile(Root() + "/plain.txt", "KESPRLI");
    EXPECT_FALSE(win::IsResourceLibraryFile(Root() + "/plain.txt"));
    EXPECT_FALSE(win::IsResourceLibraryFile(Root() + "/missing"));
}

TEST(ResourceLibrary, AnEmptyLibraryIsALibrary) {
    WriteFile(LibraryNative(), "");
    win::WriteResourceLibrary(LibraryNative(), {});
    const win::ResourceLibraryData back = win::ReadResourceLibrary(LibraryNative());
    EXPECT_TRUE(back.Strings.empty());
    EXPECT_TRUE(back.Data.empty());
}

struct StringCase {
    uint32_t Id;
    std::size_t Length; // what comes back through the 255-character buffer
    char16_t First;
};

class LoadStringTest : public testing::TestWithParam<StringCase> {};

TEST_P(LoadStringTest, ReadsThroughTheUsualBuffer) {
    WriteSample();
    Loaded lib(LibraryPath);
    ASSERT_NE(lib.Get(), nullptr) << U(win::LibraryLoadError());
    const UnicodeString text = win::LoadStringText(lib.Get(), GetParam().Id);
    EXPECT_EQ(text.size(), GetParam().Length);
    // front() may not be called on an empty string, which is what the cases 11002 and 12345 give.
    if (!text.empty()) {
        EXPECT_EQ(text.front(), GetParam().First);
    }
    // The expected text is cut to 254 characters, so the string of 255 loses its last one. For the
    // id 12345, which the sample lacks, indexing adds an empty string to the temporary copy, and
    // that is the expected answer.
    EXPECT_EQ(text, Sample().Strings[GetParam().Id].substr(0, 254));
}

INSTANTIATE_TEST_SUITE_P(Strings, LoadStringTest,
                         testing::Values(StringCase{1, 253, u'a'}, StringCase{2, 254, u'b'},
                                         StringCase{3, 254, u'c'}, StringCase{4, 254, u'd'},
                                         StringCase{31001, 11, u'M'}, StringCase{11001, 15, u'L'},
                                         StringCase{11002, 0, 0}, StringCase{0xFFFFFFFFu, 4, u'l'},
                                         StringCase{12345, 0, 0}));

TEST(ResourceLibrary, LoadStringCopiesAtMostTheBufferLessOne) {
    WriteSample();
    Loaded lib(LibraryPath);
    ASSERT_NE(lib.Get(), nullptr);
    char16_t buffer[16];
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    // Room for five means four characters and the closing zero in buffer[4]; the filler in
    // buffer[5] has to stay.
    EXPECT_EQ(win::LoadStringW(lib.Get(), 31001, buffer, 5), 4);
    EXPECT_EQ(UnicodeString(buffer), u"Main");
    EXPECT_EQ(buffer[5], u'#');
    EXPECT_EQ(win::LoadStringW(lib.Get(), 31001, buffer, 1), 0);
    EXPECT_EQ(buffer[0], 0);
    // The call before left a zero here. Without the filler, the next check would pass even if a
    // missing id wrote nothing.
    buffer[0] = u'#';
    EXPECT_EQ(win::LoadStringW(lib.Get(), 777, buffer, 16), 0);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(win::LoadStringW(lib.Get(), 31001, buffer, 0), 0);
    EXPECT_EQ(win::LoadStringW(nullptr, 31001, buffer, 16), 0);
}

class ResourceStreamTest : public testing::TestWithParam<const char16_t*> {};

TEST_P(ResourceStreamTest, FindsNamesInAnyCase) {
    WriteSample();
    Loaded lib(LibraryPath);
    ASSERT_NE(lib.Get(), nullptr);
    win::TResourceStream stream(lib.Get(), GetParam());
    EXPECT_EQ(stream.Size(), 7);
    EXPECT_EQ(stream.Position(), 0);
    // The first two bytes, FF and D8, are read low byte first. Data() below still gives all seven
    // bytes, whatever has been read.
    EXPECT_EQ(stream.ReadUInt16(), 0xD8FF);
    EXPECT_EQ(stream.Data(), Sample().Data[u"JpgImage_1"]);
}

INSTANTIATE_TEST_SUITE_P(Names, ResourceStreamTest,
                         testing::Values(u"JpgImage_1", u"JPGIMAGE_1", u"jpgimage_1", u"jPgImAgE_1"));

TEST(ResourceLibrary, AMissingNameRaises) {
    WriteSample();
    Loaded lib(LibraryPath);
    ASSERT_NE(lib.Get(), nullptr);
    try {
        win::TResourceStream stream(lib.Get(), u"JpgImage_99");
        FAIL() << "no error";
    } catch (const win::EResNotFound& e) {
        EXPECT_EQ(U(e.Message()), "Resource JpgImage_99 not found");
    }
    EXPECT_THROW(win::TResourceStream(nullptr, u"JpgImage_1"), win::EResNotFound);
    // An entry of no length counts as found: it opens as an empty stream and raises nothing.
    win::TResourceStream empty(lib.Get(), u"empty");
    EXPECT_EQ(empty.Size(), 0);
}

TEST(ResourceLibrary, LoadsAreCountedPerFile) {
    WriteSample();
    win::HMODULE a = win::LoadLibraryW(LibraryPath);
    ASSERT_NE(a, nullptr);
    win::HMODULE b = win::LoadLibraryA("C:\\KESP\\LIB\\gl64.DLL");
    // Another spelling of the path, through the narrow-character call, gives the same handle and
    // adds one to its count. The first FreeLibrary therefore leaves the strings readable, the
    // second ends them, and a third reports false.
    EXPECT_EQ(a, b);
    EXPECT_TRUE(win::FreeLibrary(a));
    EXPECT_EQ(win::LoadStringText(b, 31001), u"Main series");
    EXPECT_TRUE(win::FreeLibrary(b));
    EXPECT_EQ(win::LoadStringText(b, 31001), u"");
    EXPECT_FALSE(win::FreeLibrary(b));
}

TEST(ResourceLibrary, TheWriterRefusesNamesThatCannotBeTold) {
    win::ResourceLibraryData d;
    d.Data[u"Model_1"] = {1};
    // Lookups ignore case, so these two names could not be told apart. Each attempt below starts
    // from a cleared map, so that one bad name alone causes the error.
    d.Data[u"MODEL_1"] = {2};
    EXPECT_THROW(win::WriteResourceLibrary(Root() + "/x.dll", d), rtl::EInOutError);
    d.Data.clear();
    d.Data[Repeat(u'n', 256)] = {1};
    EXPECT_THROW(win::WriteResourceLibrary(Root() + "/x.dll", d), rtl::EInOutError);
    d.Data.clear();
    d.Data[u""] = {1};
    EXPECT_THROW(win::WriteResourceLibrary(Root() + "/x.dll", d), rtl::EInOutError);
    try {
        win::WriteResourceLibrary(Root() + "/no/such/folder.dll", {});
        FAIL() << "no error";
    } catch (const rtl::EInOutError& e) {
        EXPECT_NE(U(e.Message()).find(Root() + "/no/such/folder.dll"), std::string::npos);
    }
}

// A library that cannot be written whole leaves the one before it in place, still loadable.
TEST(ResourceLibrary, AFailedWriteKeepsTheOldLibrary) {
    WriteSample();
    const std::string before = ReadFile(LibraryNative());
    win::ResourceLibraryData big = Sample();
    big.Data[u"Large"] = std::vector<uint8_t>(64 * 1024, 1);
    {
        // The new library holds 65536 bytes more than the old one, far over the 100 allowed here.
        // The block ends the limit before the checks that follow.
        kesptest::FileSizeLimit limit(before.size() + 100);
        EXPECT_THROW(win::WriteResourceLibrary(LibraryNative(), big), rtl::EInOutError);
    }
    EXPECT_EQ(ReadFile(LibraryNative()), before);
    // The folder listing also shows that the failed write left no partial file beside the library.
    EXPECT_EQ(kesptest::FolderNames(Root() + "/lib"), std::vector<std::string>{"GL64.dll"});
    Loaded lib(LibraryPath);
    ASSERT_NE(lib.Get(), nullptr);
    EXPECT_EQ(win::LoadStringText(lib.Get(), 31001), u"Main series");
}

// --- damaged files ---------------------------------------------------------------------------

uint32_t Crc32(const std::string& bytes, std::size_t from) {
    uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = from; i < bytes.size(); ++i) {
        // char may be signed; without the cast a byte such as 0xFF would be widened with ones and
        // disturb the upper 24 bits.
        crc ^= static_cast<uint8_t>(bytes[i]);
        // 0 - (crc & 1) is all ones when the low bit is set and zero otherwise, so the polynomial
        // is applied without a branch: 1 becomes 0xEDB88320, 2 becomes 1.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

// Overwrites four bytes in place, so at + 4 must not pass the end of the string.
void Put32(std::string& bytes, std::size_t at, uint32_t v) {
    std::memcpy(bytes.data() + at, &v, 4);
}

// The bytes are taken as they lie in memory, which is low byte first on a little-endian machine.
// The explicit length keeps zero bytes: 1 gives 01 00 00 00.
std::string Le32(uint32_t v) {
    return std::string(reinterpret_cast<const char*>(&v), 4);
}
std::string Le16(uint16_t v) {
    return std::string(reinterpret_cast<const char*>(&v), 2);
}

// A library file whose header (size, checksum) fits its payload, whatever the payload says.
std::string Craft(uint32_t strings, uint32_t data, const std::string& payload) {
    // The header takes 32 bytes: the signature at 0, the version at 8, the two entry counts at 12
    // and 16, the file size at 20, the checksum at 24 and a word left zero at 28.
    std::string bytes =
        "KESPRLIB" + Le32(1) + Le32(strings) + Le32(data) + Le32(0) + Le32(0) + Le32(0) + payload;
    Put32(bytes, 20, static_cast<uint32_t>(bytes.size()));
    // The checksum covers the payload from byte 32 on. As it fits, a reader gets past it and has
    // to find the fault in the entries themselves.
    Put32(bytes, 24, Crc32(bytes, 32));
    return bytes;
}

std::string SampleBytes() {
    WriteSample();
    return ReadFile(LibraryNative());
}

struct DamageCase {
    const char* Name;
    // A function and not the bytes themselves, because SampleBytes writes into the case root and
    // so has to run inside the test.
    std::string (*Make)();
    const char* Reason;
};

class DamagedLibraryTest : public testing::TestWithParam<DamageCase> {};

TEST_P(DamagedLibraryTest, IsRefusedWithTheFileNamed) {
    const std::string bytes = GetParam().Make();
    WriteFile(LibraryNative(), bytes);
    try {
        win::ReadResourceLibrary(LibraryNative());
        FAIL() << "no error";
    } catch (const rtl::EInOutError& e) {
        const std::string message = U(e.Message());
        EXPECT_NE(message.find(LibraryNative()), std::string::npos) << message;
        EXPECT_NE(message.find(GetParam().Reason), std::string::npos) << message;
    }
    // The loader answers with null where the reader raises, and its message carries the system
    // path instead of the native one.
    EXPECT_EQ(win::LoadLibraryW(LibraryPath), nullptr);
    const std::string why = U(win::LibraryLoadError());
    EXPECT_NE(why.find("c:\\kesp\\lib\\GL64.dll"), std::string::npos) << why;
}

// The earlier cases harm a good library; those built with Craft have a fitting header and a faulty
// payload. Lengths of 31 and 32 bytes lie on both sides of the header's end. "ab" is one UTF-16
// character, so in MoreStringsThanWritten the count of 3 is followed by a single whole entry. The
// s suffix on "A\0" keeps the zero byte that completes a one-character name.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedLibraryTest,
    testing::Values(
        DamageCase{"Empty", [] { return std::string(); }, "not a resource library"},
        DamageCase{"OtherSignature", [] { return "MZ" + SampleBytes().substr(2); }, "not a resource library"},
        DamageCase{"InsideTheHeader", [] { return SampleBytes().substr(0, 31); }, "header"},
        DamageCase{"HeaderOnly", [] { return SampleBytes().substr(0, 32); }, "truncated"},
        DamageCase{"LastByteMissing",
                   [] {
                       const std::string b = SampleBytes();
                       return b.substr(0, b.size() - 1);
                   },
                   "truncated"},
        DamageCase{"BytesAppended", [] { return SampleBytes() + "xyz"; }, "longer"},
        DamageCase{"FlippedByte",
                   [] {
                       std::string b = SampleBytes();
                       // The middle of the file lies past the header, so the size still fits and
                       // the checksum has to catch the change.
                       b[b.size() / 2] ^= 0x40;
                       return b;
                   },
                   "checksum"},
        DamageCase{"UnknownVersion",
                   [] {
                       std::string b = SampleBytes();
                       // The version is outside the checksummed part, so the checksum still fits
                       // and the version alone is at fault.
                       Put32(b, 8, 2);
                       return b;
                   },
                   "version 2"},
        DamageCase{"StringPastTheEnd", [] { return Craft(1, 0, Le32(7) + Le32(0x7FFFFFFF) + "ab"); },
                   "past the end"},
        DamageCase{"MoreStringsThanWritten", [] { return Craft(3, 0, Le32(7) + Le32(1) + "ab"); },
                   "past the end"},
        DamageCase{"IdsOutOfOrder",
                   [] { return Craft(2, 0, Le32(9) + Le32(1) + "ab" + Le32(8) + Le32(1) + "cd"); },
                   "ascending"},
        DamageCase{"EmptyDataName", [] { return Craft(0, 1, Le16(0) + Le32(0)); }, "length of 0"},
        DamageCase{"DataPastTheEnd", [] { return Craft(0, 1, Le16(1) + "A\0"s + Le32(1000) + "xx"); },
                   "past the end"},
        DamageCase{"NamesDifferingInCase",
                   [] { return Craft(0, 2, Le16(1) + "a\0"s + Le32(0) + Le16(1) + "A\0"s + Le32(0)); },
                   "twice"},
        DamageCase{"TrailingEntry", [] { return Craft(0, 0, Le32(1) + Le32(0)); }, "after the last entry"}),
    [](const testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.Name); });

} // namespace
