// kesp-factory-pictures: draws the pictures that the factory catalog's resource script names.
//
//   kesp-factory-pictures <resources.txt> <output folder>
//
// For every colour whose picture is a library resource ("JpgImage..."), a faceted stone in the
// colour value, as JPEG; for every texture, the seamless tile its file is named after
// ("dots.png" is the "dots" pattern), as PNG. Each goes to the file that the script's data line
// for that resource names, below the output folder. Models are not drawn here.
#include "pictures/ImageFiles.h"
#include "pictures/StonePicture.h"
#include "pictures/TextureTiles.h"
#include "rescomp/ResourceScript.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using namespace factorypictures;

namespace {

constexpr const char* Program = "kesp-factory-pictures";
constexpr int StonePictureSize = 64, TileSize = 64, JpegQuality = 92;

// Entry numbers of the factory catalog library.
constexpr uint32_t ColorCount = 11000, ColorPicture = 12001, ColorValue = 14001;
constexpr uint32_t TextureCount = 41000, TexturePicture = 42001;

class Generator {
public:
    Generator(const rescomp::ResourceScript& script, fs::path output)
        : FScript(script), FOutput(std::move(output)) {}

    void Colours() {
        for (int64_t i = 0; i < FScript.Number(ColorCount); ++i) {
            const std::string name = FScript.TextUtf8(ColorPicture + i);
            // Any other picture name is a file of the user's picture folder, not of the library.
            if (name.size() <= 8 || name.compare(0, 8, "JpgImage") != 0) continue;
            const rescomp::StringEntry* value = FScript.FindString(ColorValue + i);
            uint32_t colour = 0;
            if (!value || !ParseColour(value->TextUtf8, colour)) {
                Fail(value ? value->Line : 0, "colour " + std::to_string(i + 1) +
                                                  " has no value of eight hexadecimal digits (00BBGGRR)");
                continue;
            }
            if (const rescomp::DataEntry* data = Data(name))
                Report(data, WriteJpegFile(Target(*data), DrawStone(colour, StonePictureSize), JpegQuality));
        }
    }

    void Textures() {
        for (int64_t i = 0; i < FScript.Number(TextureCount); ++i) {
            const rescomp::DataEntry* data = Data(FScript.TextUtf8(TexturePicture + i));
            if (!data) continue;
            const std::string pattern = fs::path(data->File).stem().string();
            auto tile = DrawTile(pattern, TileSize);
            if (!tile) {
                std::string known;
                for (const std::string& p : TilePatterns()) known += (known.empty() ? "" : ", ") + p;
                Fail(data->Line, "no tile pattern \"" + pattern + "\" (there are " + known + ")");
                continue;
            }
            Report(data, WritePngFile(Target(*data), *tile));
        }
    }

    bool Failed() const { return FFailed; }

private:
    static bool ParseColour(const std::string& text, uint32_t& value) {
        if (text.size() != 8 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            return false;
        value = static_cast<uint32_t>(std::stoul(text, nullptr, 16));
        return true;
    }

    const rescomp::DataEntry* Data(const std::string& name) {
        const rescomp::DataEntry* data = FScript.FindData(*rescomp::DecodeUtf8(name));
        if (!data) Fail(0, "no data line for the picture \"" + name + "\"");
        return data;
    }

    std::string Target(const rescomp::DataEntry& data) {
        fs::path target = FOutput / data.File;
        std::error_code ec;
        fs::create_directories(target.parent_path(), ec);
        return target.string();
    }

    void Report(const rescomp::DataEntry* data, const std::string& failure) {
        if (!failure.empty()) Fail(data->Line, failure);
    }

    void Fail(int line, const std::string& message) {
        std::fprintf(stderr, "%s: error: %s\n", Program,
                     rescomp::Diagnostic{FScript.Path, line, message}.Text().c_str());
        FFailed = true;
    }

    const rescomp::ResourceScript& FScript;
    fs::path FOutput;
    bool FFailed = false;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <resources.txt> <output folder>\n", Program);
        return 2;
    }
    const rescomp::ResourceScript script = rescomp::LoadResourceScript(argv[1]);
    for (const rescomp::Diagnostic& d : script.Errors)
        std::fprintf(stderr, "%s: error: %s\n", Program, d.Text().c_str());
    if (!script.Errors.empty()) return 1;

    Generator generator(script, argv[2]);
    generator.Colours();
    generator.Textures();
    return generator.Failed() ? 1 : 0;
}
