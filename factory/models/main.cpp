// kesp-factory-models: draws the apparel models that the factory catalog's resource script names.
//
//   kesp-factory-models <resources.txt> <output folder>
//
// For every model, the garment its document file is named after ("tshirt.ai" is the T-shirt),
// written as an Illustrator 8 document to the file of the model's document resource, and its
// preview picture as PNG to the file of its picture resource, both below the output folder.
#include "illustrator/AI8File.h"
#include "models/ApparelModels.h"
#include "pictures/ImageFiles.h"
#include "rescomp/ResourceScript.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr const char* Program = "kesp-factory-models";
// Entry numbers of the factory catalog library.
constexpr uint32_t ModelCount = 51000, ModelPicture = 52001, ModelDocument = 54001;
// Twice the size of the model window's pictures, which draw it stretched.
constexpr int PreviewWidth = 180, PreviewHeight = 200;

bool Failed = false;

void Fail(const rescomp::ResourceScript& script, int line, const std::string& message) {
    std::fprintf(stderr, "%s: error: %s\n", Program,
                 rescomp::Diagnostic{script.Path, line, message}.Text().c_str());
    Failed = true;
}

// The file below the output folder that the data line of resource `name` names.
const rescomp::DataEntry* Data(const rescomp::ResourceScript& script, const std::string& name) {
    auto decoded = rescomp::DecodeUtf8(name);
    const rescomp::DataEntry* data = decoded ? script.FindData(*decoded) : nullptr;
    if (!data) Fail(script, 0, "no data line for the resource \"" + name + "\"");
    return data;
}

std::string Target(const fs::path& output, const rescomp::DataEntry& data) {
    fs::path target = output / data.File;
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    return target.string();
}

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
    const fs::path output = argv[2];

    for (int64_t i = 0; i < script.Number(ModelCount); ++i) {
        const rescomp::DataEntry* document = Data(script, script.TextUtf8(ModelDocument + uint32_t(i)));
        const rescomp::DataEntry* picture = Data(script, script.TextUtf8(ModelPicture + uint32_t(i)));
        if (!document || !picture) continue;
        const std::string garment = fs::path(document->File).stem().string();
        auto doc = apparelmodels::DrawGarment(garment);
        if (!doc) {
            std::string known;
            for (const std::string& g : apparelmodels::GarmentNames())
                known += (known.empty() ? "" : ", ") + g;
            Fail(script, document->Line, "no garment \"" + garment + "\" (there are " + known + ")");
            continue;
        }
        const std::string text =
            illustrator::WriteAI8(*doc, rtl::FromUtf8(fs::path(document->File).filename().string()));
        std::ofstream file(Target(output, *document), std::ios::binary | std::ios::trunc);
        file.write(text.data(), static_cast<std::streamsize>(text.size()));
        file.close();
        if (!file) Fail(script, document->Line, "cannot write " + Target(output, *document));
        const std::string failure = factorypictures::WritePngFile(
            Target(output, *picture), apparelmodels::RenderPreview(*doc, PreviewWidth, PreviewHeight));
        if (!failure.empty()) Fail(script, picture->Line, failure);
    }
    return Failed ? 1 : 0;
}
