// Fixtures of the catalog tests, built in code: a small factory catalog library, the bytes of the
// user catalog files, and the native places of those files in the case's kesp root.
#pragma once

#include "catalog/GL2LibClass.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cattest {

struct FactorySeries {
    int32_t ID;
    std::u16string Name;
};
struct FactorySize {
    int32_t ID;
    std::u16string Name;
    int32_t Hundredths; // diameter
};
struct FactoryColor {
    int32_t ID;
    std::u16string Name;
    std::u16string Hex;
    std::u16string JPGName;
    int32_t UseToGetColor;
};
struct FactoryTexture {
    int32_t ID;
    std::u16string Name, PNGName;
};
struct FactoryModel {
    int32_t ID;
    std::u16string Name, PNGName, AIName;
};

struct FactoryCatalog {
    std::vector<FactorySeries> Series;
    std::vector<FactorySize> Sizes;
    std::vector<FactoryColor> Colors;
    std::vector<FactoryTexture> Textures;
    std::vector<FactoryModel> Models;
};

// One main series (ID 1) with three sizes and two colours, one texture, one model.
FactoryCatalog SmallFactory();
// Writes c:\kesp\lib\GL64.dll of the case's root; `extra` entries are added or override.
void WriteFactory(const FactoryCatalog& factory,
                  const std::vector<std::pair<uint32_t, std::u16string>>& extra = {});
void RemoveFactory();

// The native path of a user catalog file ("Series.cat", ...) in the case's root.
std::string UserFile(const std::string& name);
void WriteUserFile(const std::string& name, const std::string& bytes);
std::string ReadUserFile(const std::string& name);
bool UserFileExists(const std::string& name);
// Creates c:\kesp\ini\Glintor, which the catalog's save expects to exist.
void MakeUserFolder();
// The names of the files in c:\kesp\ini\Glintor, sorted.
std::vector<std::string> UserFolderNames();

// Little-endian bytes as the catalog's binary files hold them.
class Bytes {
public:
    Bytes& U8(uint8_t v);
    Bytes& I32(int32_t v);
    Bytes& F64(double v);
    Bytes& Text(std::string_view s); // length, then the bytes
    Bytes& Raw(std::string_view s);
    const std::string& Str() const { return FBytes; }
    std::size_t Size() const { return FBytes.size(); }

private:
    std::string FBytes;
};

// Records, shortened.
TOneSeries Series(int32_t id, std::string_view name, int32_t type = 0);
TOneSize Size(int32_t id, int32_t seriesID, std::string_view name, double d);
TOneColor Color(int32_t id, int32_t seriesID, std::string_view name, int32_t color = 0,
                std::string_view jpg = "", bool useToGetColor = false);
TOneStone Stone(int32_t id, int32_t seriesID, int32_t colorID, int32_t sizeID, double price = 0,
                std::string_view memo = "", bool showInCatalog = true);

// A fresh catalog loaded as at start-up (LoadFromFile, SortCatalog).
struct LoadedCatalog {
    TGlintorLib Lib;
    LoadedCatalog();
};

} // namespace cattest
