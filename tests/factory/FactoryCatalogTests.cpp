// The string table and resources of the staged factory catalog, read as the catalog loader reads
// them.
#include "factory/FactoryCatalog.h"
#include "rescomp/ResourceScript.h"

#include <algorithm>
#include <filesystem>
#include <set>

namespace factorytest {
namespace {

const std::vector<uint8_t> JpegStart{0xFF, 0xD8};
const std::vector<uint8_t> PngSignature{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// The size is compared first, because std::equal would read past the end of data shorter than the
// prefix.
bool StartsWith(const std::vector<uint8_t>& bytes, const std::vector<uint8_t>& prefix) {
    return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

// Widens char by char, which is right for ASCII only. The names passed in come from Ascii(), which
// has already replaced other characters with a question mark.
rtl::UnicodeString Wide(const std::string& ascii) {
    return rtl::UnicodeString(ascii.begin(), ascii.end());
}

// One kind of item: its count entry, the entries of item i (base + 1 + i), and which of them is the ID.
struct Kind {
    const char* Name;
    uint32_t Count;
    std::vector<uint32_t> Bases;
    // Has to be one of Bases as well, so that the ID entries are also checked for being present
    // and for ending at the count.
    uint32_t IdBase;
};

// In each row the count entry is also the first base, so the items start right behind their count:
// 31000 holds the number of series and 31001 the first series' text.
const std::vector<Kind> Kinds{
    {"series", 31000, {31000, 32000}, 32000},
    {"sizes", 21000, {21000, 22000, 23000}, 23000},
    {"colours", 11000, {11000, 12000, 13000, 14000, 15000}, 13000},
    {"textures", 41000, {41000, 42000, 43000}, 43000},
    {"models", 51000, {51000, 52000, 53000, 54000}, 53000},
};

// With a count of 1 for the series, entries 31001 and 32001 must hold text, while 31002 and 32002
// must be empty.
TEST_F(FactoryCatalogTest, EveryKindHasItsCountAndEveryEntryOfEachItem) {
    for (const Kind& kind : Kinds) {
        SCOPED_TRACE(kind.Name);
        const int64_t count = Number(kind.Count);
        // Number gives -1 for a missing or malformed entry. Stopping here matters, as the loop
        // would otherwise run zero times and check nothing.
        ASSERT_GE(count, 0) << "the count entry is missing or not a number";
        std::set<int64_t> ids;
        for (int64_t i = 0; i < count; ++i) {
            for (uint32_t base : kind.Bases)
                EXPECT_FALSE(Text(base + 1 + i).empty()) << "entry " << base + 1 + i;
            const int64_t id = Number(kind.IdBase + 1 + i);
            // A missing ID reads as -1 and fails here; a second one would also be reported as a
            // duplicate.
            EXPECT_GE(id, 1) << "item " << i;
            EXPECT_TRUE(ids.insert(id).second) << "ID " << id << " given twice";
        }
        // Nothing stands beyond the count, where a reader would never look.
        for (uint32_t base : kind.Bases)
            EXPECT_TRUE(Text(base + 1 + count).empty()) << "entry " << base + 1 + count;
    }
}

TEST_F(FactoryCatalogTest, HasExactlyTheMainSeries) {
    EXPECT_EQ(Number(31000), 1);
    EXPECT_EQ(Number(32001), 1);
    EXPECT_FALSE(Text(31001).empty());
}

TEST_F(FactoryCatalogTest, SizesAreTheTradesStoneSizesWithTheirDiameters) {
    const std::vector<std::pair<std::string, int64_t>> expected{{"SS6", 200},  {"SS10", 280}, {"SS16", 390},
                                                                {"SS20", 470}, {"SS30", 640}, {"SS34", 720}};
    std::map<std::string, int64_t> sizes;
    // Starting from 0 means the first size is checked too: its number and diameter must be
    // positive, and a missing diameter, read as -1, fails the comparison.
    int64_t previousSs = 0, previousDiameter = 0;
    for (int64_t i = 0; i < Number(21000); ++i) {
        const std::string name = Ascii(21001 + i);
        // Makes sure that at least one digit and nothing but digits follows SS, so that std::stoll
        // below has a number to parse. SS10 gives 10.
        ASSERT_TRUE(name.size() > 2 && name.starts_with("SS") &&
                    name.find_first_not_of("0123456789", 2) == std::string::npos)
            << name;
        // Listed from small to large, the diameter growing with the stone size.
        const int64_t ss = std::stoll(name.substr(2)), diameter = Number(22001 + i);
        EXPECT_GT(ss, previousSs) << name;
        EXPECT_GT(diameter, previousDiameter) << name;
        previousSs = ss, previousDiameter = diameter;
        sizes[name] = diameter;
    }
    // The catalog may hold more sizes than these. Presence is asserted first, because the lookup
    // with [] would insert a missing size with diameter 0.
    for (const auto& [name, diameter] : expected) {
        ASSERT_TRUE(sizes.count(name)) << name;
        EXPECT_EQ(sizes[name], diameter) << name;
    }
}

TEST_F(FactoryCatalogTest, ColoursHaveGenericNamesHexadecimalValuesAndJpegPictures) {
    const int64_t count = Number(11000);
    ASSERT_GE(count, 12);
    std::set<std::string> names;
    std::set<uint32_t> values;
    for (int64_t i = 0; i < count; ++i) {
        const std::string name = Ascii(11001 + i);
        SCOPED_TRACE(name);
        names.insert(name);

        const std::string value = Ascii(14001 + i);
        // Eight hexadecimal digits fit exactly into 32 bits, so with this check and the next one
        // std::stoul can neither throw nor lose digits.
        ASSERT_EQ(value.size(), 8u);
        ASSERT_EQ(value.find_first_not_of("0123456789ABCDEFabcdef"), std::string::npos);
        const auto colour = static_cast<uint32_t>(std::stoul(value, nullptr, 16));
        EXPECT_EQ(colour >> 24, 0u) << "0x00BBGGRR has nothing in the top byte";
        // Compared as numbers, so two values that differ only in the case of their letters count
        // as the same colour.
        EXPECT_TRUE(values.insert(colour).second) << "two colours with the value " << value;

        const int64_t useToGetColor = Number(15001 + i);
        EXPECT_TRUE(useToGetColor == 0 || useToGetColor == 1);

        const std::string picture = Ascii(12001 + i);
        // JpgImage has 8 characters, so a longer name is one with something behind the prefix.
        EXPECT_TRUE(picture.size() > 8 && picture.starts_with("JpgImage")) << picture;
        EXPECT_TRUE(StartsWith(Data(Wide(picture)), JpegStart)) << picture;
    }
    for (const char* generic : {"Clear", "Black", "Red", "Rose", "Blue", "Light Blue", "Green", "Olive",
                                "Yellow", "Amber", "Violet", "Grey"})
        EXPECT_TRUE(names.count(generic)) << generic;
    // The set keeps a repeated name once, so its size falls below the count as soon as two colours
    // share a name.
    EXPECT_EQ(names.size(), std::size_t(count)) << "colour names repeat";
}

TEST_F(FactoryCatalogTest, TexturesAndModelsHaveTheirPictures) {
    ASSERT_GE(Number(41000), 3);
    // A name without a resource makes Data throw EResNotFound, which ends the test as a failure
    // before the signature is compared.
    for (int64_t i = 0; i < Number(41000); ++i)
        EXPECT_TRUE(StartsWith(Data(Text(42001 + i)), PngSignature)) << Ascii(42001 + i);
    for (int64_t i = 0; i < Number(51000); ++i) {
        EXPECT_TRUE(StartsWith(Data(Text(52001 + i)), PngSignature)) << Ascii(52001 + i);
        EXPECT_FALSE(Data(Text(54001 + i)).empty()) << Ascii(54001 + i);
    }
}

TEST_F(FactoryCatalogTest, PictureNamesAreFoundInAnyLetterCase) {
    // Whole contents are compared, so both spellings have to lead to the same resource. The next
    // line shows that an unknown name throws and does not come back as empty data.
    EXPECT_EQ(Data(u"JPGIMAGE_1"), Data(u"JpgImage_1"));
    EXPECT_THROW(Data(u"JpgImage_0"), win::EResNotFound);
}

// The staged library is the build of the catalog's source as it stands, entry for entry.
TEST_F(FactoryCatalogTest, HoldsEveryEntryOfTheCatalogSource) {
    const std::string source = kesptest::SourceDir() + "/factory/catalog/resources.txt";
    const rescomp::ResourceScript script = rescomp::LoadResourceScript(source);
    // The message is evaluated only if the assertion fails, so front() is not called on an empty
    // list.
    ASSERT_TRUE(script.Errors.empty()) << script.Errors.front().Text();
    // Without this, a script with no strings would pass the loop below unchecked.
    ASSERT_FALSE(script.Strings.empty());
    for (const rescomp::StringEntry& e : script.Strings)
        EXPECT_EQ(Text(e.Id), e.Text.substr(0, rescomp::ReadableStringLength)) << "entry " << e.Id;
    const std::string generated = kesptest::BinaryDir() + "/factory/generated/";
    for (const rescomp::DataEntry& e : script.Data) {
        // A data file may be made by the build or kept beside the script. The generated one is
        // taken if it exists, and the source folder is used otherwise.
        const std::string file = std::filesystem::exists(generated + e.File)
                                     ? generated + e.File
                                     : kesptest::SourceDir() + "/factory/catalog/" + e.File;
        const std::string bytes = kesptest::ReadNativeFile(file);
        EXPECT_EQ(Data(e.Name), std::vector<uint8_t>(bytes.begin(), bytes.end())) << e.NameUtf8;
    }
}

} // namespace
} // namespace factorytest
