/*
 * Builds the input of the catalog tests and reads back what the catalog saved. WriteFactory turns
 * a FactoryCatalog into the numbered strings of a resource library, while Bytes assembles user
 * file contents that WriteUserFile puts on disk. All paths hang off CaseRoot, so they follow the
 * root of the running case. The files have to be written before a LoadedCatalog is constructed,
 * because its constructor does the loading.
 */
#include "common/CatalogFixtures.h"

#include "common/TestRoot.h"
#include "win/ResourceLibrary.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>

namespace fs = std::filesystem;

namespace cattest {

// The texture and model IDs, 7 and 9, differ from their positions, so mixing up ID and index
// shows. Sizes are whole hundredths: 280 stands for a diameter of 2.80.
FactoryCatalog SmallFactory() {
    FactoryCatalog f;
    f.Series = {{1, u"Main"}};
    f.Sizes = {{1, u"SS6", 200}, {2, u"SS10", 280}, {3, u"SS16", 390}};
    f.Colors = {{1, u"Crystal", u"F0F0F0", u"JpgImage1", 1}, {2, u"Siam", u"1020C0", u"JpgImage2", 0}};
    f.Textures = {{7, u"Sand", u"PngSand"}};
    f.Models = {{9, u"Shirt", u"PngShirt", u"AiShirt"}};
    return f;
}

// Widening char by char is enough, since the text holds only digits and perhaps a minus sign.
static std::u16string Num(int64_t v) {
    std::string s = std::to_string(v);
    return std::u16string(s.begin(), s.end());
}

// Each group keeps its count at a round number and each field in a block of its own, indexed by
// position. The second size of SmallFactory thus has its name at 21002, its diameter at 22002 and
// its ID at 23002. Blocks are 1000 apart, so a group of 1001 entries would run into the next one.
void WriteFactory(const FactoryCatalog& f, const std::vector<std::pair<uint32_t, std::u16string>>& extra) {
    win::ResourceLibraryData data;
    auto& t = data.Strings;
    t[31000] = Num(static_cast<int64_t>(f.Series.size()));
    for (uint32_t i = 0; i < f.Series.size(); ++i) {
        t[32001 + i] = Num(f.Series[i].ID);
        t[31001 + i] = f.Series[i].Name;
    }
    t[21000] = Num(static_cast<int64_t>(f.Sizes.size()));
    for (uint32_t i = 0; i < f.Sizes.size(); ++i) {
        t[23001 + i] = Num(f.Sizes[i].ID);
        t[21001 + i] = f.Sizes[i].Name;
        t[22001 + i] = Num(f.Sizes[i].Hundredths);
    }
    t[11000] = Num(static_cast<int64_t>(f.Colors.size()));
    for (uint32_t i = 0; i < f.Colors.size(); ++i) {
        t[13001 + i] = Num(f.Colors[i].ID);
        t[11001 + i] = f.Colors[i].Name;
        t[14001 + i] = f.Colors[i].Hex;
        t[12001 + i] = f.Colors[i].JPGName;
        t[15001 + i] = Num(f.Colors[i].UseToGetColor);
    }
    t[41000] = Num(static_cast<int64_t>(f.Textures.size()));
    for (uint32_t i = 0; i < f.Textures.size(); ++i) {
        t[43001 + i] = Num(f.Textures[i].ID);
        t[41001 + i] = f.Textures[i].Name;
        t[42001 + i] = f.Textures[i].PNGName;
    }
    t[51000] = Num(static_cast<int64_t>(f.Models.size()));
    for (uint32_t i = 0; i < f.Models.size(); ++i) {
        t[53001 + i] = Num(f.Models[i].ID);
        t[51001 + i] = f.Models[i].Name;
        t[52001 + i] = f.Models[i].PNGName;
        t[54001 + i] = f.Models[i].AIName;
    }
    for (const auto& [id, text] : extra) {
        // Applied last, so it wins over the generated entries. An empty text removes the entry:
        // {21000, u""} drops the size count, while {21000, u"5"} claims five sizes whatever the
        // list holds.
        if (text.empty())
            t.erase(id);
        else
            t[id] = text;
    }
    const fs::path lib = fs::path(kesptest::CaseRoot()) / "lib";
    fs::create_directories(lib);
    win::WriteResourceLibrary((lib / "GL64.dll").string(), data);
}

void RemoveFactory() {
    // A library that isn't there is no error.
    fs::remove(fs::path(kesptest::CaseRoot()) / "lib" / "GL64.dll");
}

std::string UserFile(const std::string& name) {
    return (fs::path(kesptest::CaseRoot()) / "ini" / "Glintor" / name).string();
}

// Creates the user folder too when it is missing, through WriteNativeFile.
void WriteUserFile(const std::string& name, const std::string& bytes) {
    kesptest::WriteNativeFile(UserFile(name), bytes);
}

std::string ReadUserFile(const std::string& name) {
    return kesptest::ReadNativeFile(UserFile(name));
}

bool UserFileExists(const std::string& name) {
    return fs::is_regular_file(UserFile(name));
}

void MakeUserFolder() {
    // "x" is a placeholder; only its parent folder is used.
    fs::create_directories(fs::path(UserFile("x")).parent_path());
}

std::vector<std::string> UserFolderNames() {
    std::vector<std::string> names;
    // Throws when the folder doesn't exist. Subfolders are listed as well, and the order is
    // unspecified until the sort.
    for (const auto& entry : fs::directory_iterator(fs::path(UserFile("x")).parent_path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

Bytes& Bytes::U8(uint8_t v) {
    FBytes.push_back(static_cast<char>(v));
    return *this;
}

Bytes& Bytes::I32(int32_t v) {
    // Shifting the unsigned value avoids sign trouble: -2 becomes FE FF FF FF.
    const auto u = static_cast<uint32_t>(v);
    for (int shift = 0; shift < 32; shift += 8) FBytes.push_back(static_cast<char>((u >> shift) & 0xFF));
    return *this;
}

Bytes& Bytes::F64(double v) {
    uint64_t u;
    // Copies the bit pattern, not the number: 1.0 gives six zero bytes, then F0 3F, whatever the
    // host's byte order.
    std::memcpy(&u, &v, sizeof u);
    for (int shift = 0; shift < 64; shift += 8) FBytes.push_back(static_cast<char>((u >> shift) & 0xFF));
    return *this;
}

Bytes& Bytes::Text(std::string_view s) {
    // The length counts bytes and takes four of them: "ab" becomes 02 00 00 00 61 62.
    I32(static_cast<int32_t>(s.size()));
    return Raw(s);
}

Bytes& Bytes::Raw(std::string_view s) {
    FBytes.append(s);
    return *this;
}

TOneSeries Series(int32_t id, std::string_view name, int32_t type) {
    TOneSeries s;
    s.ID = id;
    s.Name = rtl::ShortString(name);
    s.Type_ = type;
    return s;
}

TOneSize Size(int32_t id, int32_t seriesID, std::string_view name, double d) {
    TOneSize s;
    s.ID = id;
    s.SeriesID = seriesID;
    s.Name = rtl::ShortString(name);
    s.D = d;
    return s;
}

TOneColor Color(int32_t id, int32_t seriesID, std::string_view name, int32_t color, std::string_view jpg,
                bool useToGetColor) {
    TOneColor c;
    c.ID = id;
    c.SeriesID = seriesID;
    c.Name = rtl::ShortString(name);
    c.Color = color;
    c.JPGName = rtl::ShortString(jpg);
    c.UseToGetColor = useToGetColor;
    return c;
}

TOneStone Stone(int32_t id, int32_t seriesID, int32_t colorID, int32_t sizeID, double price,
                std::string_view memo, bool showInCatalog) {
    TOneStone s;
    s.ID = id;
    s.SeriesID = seriesID;
    s.ColorsID = colorID;
    s.SizesID = sizeID;
    s.Price = price;
    s.Memo = rtl::ShortString(memo);
    s.ShowInCatalog = showInCatalog;
    return s;
}

LoadedCatalog::LoadedCatalog() {
    Lib.LoadFromFile();
    Lib.SortCatalog();
}

} // namespace cattest
