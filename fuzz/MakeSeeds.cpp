// Writes the seeds of every fuzz target, each file made by the system's own writers: catalogs
// saved, series exported, price lists, INI files, favourites, documents of the host as AI8 and SVG
// files, resource libraries, JPEG and PNG pictures. Usage: kesp-fuzz-seeds <folder>; the seeds of
// target T go to <folder>/T/.
#include "FuzzCatalog.h"

#include "IllustratorTestSupport.h"
#include "common/CatalogFixtures.h"
#include "common/TestRoot.h"
#include "illustrator/AI8File.h"
#include "illustrator/SvgFile.h"
#include "rtl/Classes.h"
#include "rtl/IniFiles.h"
#include "tools/design-state/GL2VarsExchange.h"
#include "tools/main-window/GL2MainForm.h"
#include "vcl/Jpeg.h"
#include "vcl/PngImage.h"
#include "win/FileUtils.h"
#include "win/ResourceLibrary.h"

#include "ExchangeFixtures.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>

namespace fs = std::filesystem;
using namespace kespfuzz;
using namespace illustrator;

namespace {

// Set once in main before the first seed, and absolute, so a relative argument is resolved only
// there.
fs::path gOut;

// The target's name is the folder and has to match the fuzz target that reads the seed; a second
// seed of the same name would take the first one's place.
void Seed(const std::string& target, const std::string& name, const std::string& bytes) {
    kesptest::WriteNativeFile((gOut / target / name).string(), bytes);
}

std::string Bytes(const std::vector<uint8_t>& data) {
    return std::string(data.begin(), data.end());
}

// A catalog as the module has it: the factory's series with its default stones, and two user series.
struct TCatalog {
    // Loading reads files below the root, so main writes the factory before the first TCatalog is
    // made.
    TGlintorLib Lib;
    TCatalog() {
        Lib.LoadFromFile();
        Lib.SortCatalog();
        exchtest::AddUserSeries(Lib);
    }
};

// The order is part of the seed format: a part carries no name, so part 0 is the series file and
// part 3 the stones.
const char* const CatalogFiles[] = {"Series.cat", "Sizes.cat", "Colors.cat", "Stones.cat"};

// The user catalog files as saved, those named in `missing` left out.
std::string SavedCatalog(const TGlintorLib& lib, const std::vector<std::string>& missing = {}) {
    // All four files are saved even when some are to be missing; a name in missing only turns its
    // part into the marker for no file.
    lib.SaveToFile();
    std::vector<std::optional<std::string>> parts;
    for (const char* file : CatalogFiles) {
        if (std::find(missing.begin(), missing.end(), file) != missing.end())
            parts.emplace_back();
        else
            parts.emplace_back(cattest::ReadUserFile(file));
    }
    // The saved files are removed so that the next catalog loaded in this process does not start
    // from this one.
    for (const char* file : CatalogFiles) RemoveAll(cattest::UserFile(file));
    return JoinParts(parts);
}

void UserCatalogSeeds() {
    const std::string t = "fuzz_user_catalog";
    // Each empty brace is a part without a value, not an empty file, so this seed is four
    // missing-file markers, 16 bytes of 0xFF.
    Seed(t, "none", JoinParts({{}, {}, {}, {}}));
    TCatalog two;
    Seed(t, "two-series", SavedCatalog(two.Lib));
    Seed(t, "default-stones", SavedCatalog(two.Lib, {"Stones.cat"}));
    // Names outside ASCII, a memo longer than a short string holds, a stone of no size, cents.
    TCatalog odd;
    // The escapes are single bytes of an ANSI code page, not UTF-8.
    odd.Lib.AddSeries(cattest::Series(40, "S\xE9rie \xA9", 3));
    odd.Lib.AddSize(cattest::Size(41, 40, "\xBD mm", 0.5));
    odd.Lib.AddColor(cattest::Color(42, 40, "Gr\xFCn", 0x00FF00, "gr\xFCn\\a.jpg", true));
    // The leading numbers are the stone's own ID, then its series, colour and size. In binary
    // doubles 0.29 times 100 comes out just below 29, so cutting instead of rounding would give 28
    // cents.
    odd.Lib.AddStone(cattest::Stone(43, 40, 42, 41, 0.29, std::string(300, 'm')));
    // Size 99 is not among the sizes added here, and the price has a third decimal that whole
    // cents cannot hold.
    odd.Lib.AddStone(cattest::Stone(44, 40, 42, 99, 1.239, "", false));
    odd.Lib.SortCatalog();
    Seed(t, "odd-names", SavedCatalog(odd.Lib));
    Seed(t, "odd-no-series", SavedCatalog(odd.Lib, {"Series.cat", "Colors.cat"}));
}

void SeriesExchangeSeeds() {
    const std::string t = "fuzz_series_exchange";
    TCatalog lib;
    exchtest::WritePearlPicture();
    // The literal is split because a hex escape takes in every hex digit that follows: in one
    // piece, the c of cream would become part of the second escape. The same holds for the a of
    // "ab" below.
    kesptest::WriteNativeFile(exchtest::Native("ini/Glintor/img/cream.jpg"), "\xFF\xD8"
                                                                             "cream\xFF\xD9");
    // A series whose pictures lie in folders of the picture folder.
    lib.Lib.AddSeries(cattest::Series(70, "Deep"));
    lib.Lib.AddSize(cattest::Size(71, 70, "D1", 1.5));
    // The backslash in the picture name is a folder step: "ab\c.jpg" is the file written below as
    // img/ab/c.jpg. The second colour goes two folders deep.
    lib.Lib.AddColor(cattest::Color(72, 70, "Up", 0xFF, "ab\\c.jpg"));
    lib.Lib.AddColor(cattest::Color(73, 70, "Down", 0xFF00, "x\\y\\z.jpg", true));
    lib.Lib.AddStone(cattest::Stone(74, 70, 72, 71, 3.5, "deep"));
    lib.Lib.AddStone(cattest::Stone(75, 70, 73, 71));
    lib.Lib.SortCatalog();
    kesptest::WriteNativeFile(exchtest::Native("ini/Glintor/img/ab/c.jpg"), "\xFF\xD8"
                                                                            "ab\xFF\xD9");
    kesptest::WriteNativeFile(exchtest::Native("ini/Glintor/img/x/y/z.jpg"), "\xFF\xD8"
                                                                             "xyz\xFF\xD9");
    const rtl::UnicodeString file = u"c:\\kesp\\seed.glc";
    // One exchange file is reused for all series, so its bytes are read back and stored as a seed
    // before the next round writes it again.
    for (int32_t index = 0; index < lib.Lib.SeriesCount(); ++index) {
        WriteSeriesExchangeFile(lib.Lib, index, file);
        rtl::TMemoryStream bytes;
        bytes.LoadFromFile(file);
        Seed(t, "series-" + std::to_string(index), Bytes(bytes.Data()));
    }
}

void PriceListSeeds() {
    const std::string t = "fuzz_price_list";
    TCatalog lib;
    Seed(t, "prices", PriceListText(lib.Lib));
    for (int32_t i = 0; i < lib.Lib.StonesCount(); ++i) {
        TOneStone stone = lib.Lib.GetStone(i);
        // Stone 0 costs 0.01, stone 1 costs 1.135 and stone 2 costs 2.26, so every odd index has a
        // third decimal and no price is zero.
        stone.Price = i * 1.125 + 0.01;
        lib.Lib.SetStone(i, stone);
    }
    Seed(t, "changed-prices", PriceListText(lib.Lib));
    rtl::TStringList lines;
    // These lines vary the fields: a decimal comma with an empty sixth field after it, then empty
    // middle fields with a price in exponent form, then five empty fields.
    lines.Add(u"7;Pearl;White;P3;2,5;");
    lines.Add(u"8;;;;1e2");
    lines.Add(u";;;;");
    lines.SaveToFile(u"c:\\kesp\\list.csv");
    rtl::TMemoryStream saved;
    saved.LoadFromFile(u"c:\\kesp\\list.csv");
    Seed(t, "string-list", Bytes(saved.Data()));
}

std::string IniBytes(const std::string& name, rtl::TTextEncoding encoding, bool bom) {
    const std::string native = exchtest::Native(name);
    // A file that exists keeps its encoding through every write.
    kesptest::WriteNativeFile(native, bom ? rtl::EncodeText(u"", encoding, true) : std::string());
    // Opened only after the file exists, since its first bytes settle the encoding. Without a mark
    // the file starts out empty.
    rtl::TIniFile ini(u"c:\\kesp\\" + rtl::FromUtf8(name));
    ini.WriteString(u"Form", u"Caption", u" Glintor \u00E9t\u00E9 ");
    ini.WriteInteger(u"Form", u"Left", -120);
    ini.WriteBool(u"Form", u"GLFormPortrait", true);
    ini.WriteFloat(u"Filter", u"ACF_dx", 25.4);
    ini.WriteString(u"Filter", u"FSeries", u"0x3");
    ini.WriteString(u"About", u"HelpAddress", u"https://example.org/help?a=b;c");
    ini.WriteString(u"Empty", u"Key", u"");
    ini.WriteString(u"\u0421\u0435\u043A\u0446\u0438\u044F", u"\u041A\u043B\u044E\u0447",
                    u"\u0417\u043D\u0430\u0447\u0435\u043D\u0438\u0435");
    ini.DeleteKey(u"Form", u"Left");
    // Section and key names are found without regard to case, so this puts the deleted key back
    // into the section Form under another spelling.
    ini.WriteInteger(u"form", u"left", 7);
    // The section and key that the target writes, deletes and erases.
    ini.WriteString(u"Fuzz", u"Key", u"first");
    ini.WriteString(u"Fuzz", u"Other", u"second");
    // The ini object is still alive here, so the seed holds what its writes have put on disk by
    // now.
    return kesptest::ReadNativeFile(native);
}

void IniSeeds() {
    const std::string t = "fuzz_ini_file";
    // Only the ANSI file goes without a byte order mark; the other three start with the mark of
    // their encoding.
    Seed(t, "ansi", IniBytes("ansi.ini", rtl::TTextEncoding::Ansi, false));
    Seed(t, "utf8", IniBytes("utf8.ini", rtl::TTextEncoding::Utf8, true));
    Seed(t, "utf16le", IniBytes("utf16le.ini", rtl::TTextEncoding::Utf16LE, true));
    Seed(t, "utf16be", IniBytes("utf16be.ini", rtl::TTextEncoding::Utf16BE, true));
}

void FavoritesSeeds() {
    const std::string t = "fuzz_favorites";
    TCatalog lib;
    // SaveFavorites takes no catalog and works on this global, which points at a local object
    // until the end of the function sets it back to null.
    StonesLib = &lib.Lib;
    cattest::MakeUserFolder();
    const std::vector<std::vector<int32_t>> marked = {
        {}, {1}, {2, 5, 7, 10}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}};
    for (std::size_t k = 0; k < marked.size(); ++k) {
        for (int32_t i = 0; i < lib.Lib.StonesCount(); ++i) {
            TOneStone stone = lib.Lib.GetStone(i);
            // The flag is set or cleared on every stone, so no mark carries over from the round
            // before: stone 1 is marked in marked-1 and cleared again for marked-2.
            stone.ShowInFavorite = std::find(marked[k].begin(), marked[k].end(), stone.ID) != marked[k].end();
            lib.Lib.SetStone(i, stone);
        }
        SaveFavorites();
        Seed(t, "marked-" + std::to_string(k), cattest::ReadUserFile("Favorite.cat"));
    }
    StonesLib = nullptr;
}

// Shapes the host draws, on a CMYK document: an ellipse, a star and a rectangle at the top, groups
// nested in groups with a compound path, a clipping path, and a path far from the origin.
std::shared_ptr<TDocument> ShapesDocument() {
    auto doc = std::make_shared<TDocument>(595, 842, 2);
    TLayer& layer = *doc->CurrentLayer();
    doc->AddEllipse(layer, 400, 100, 80, 40, false, false);
    doc->AddStar(layer, 300, 300, 50, 20, 5, true);
    doc->AddRectangle(layer, 700, 50, 120.5, 60.25, false)->StrokeWidth = 0.3;

    auto outer = std::make_shared<TPageItem>(TItemKind::Group);
    auto inner = std::make_shared<TPageItem>(TItemKind::Group);
    auto ring = std::make_shared<TPageItem>(TItemKind::CompoundPath);
    // Both outlines share one centre: radius 20 starts at 520 and 380 and is 40 wide, radius 10
    // starts at 510 and 390 and is 20 wide. The flag r < 15 is true for the inner one alone.
    for (double r : {20.0, 10.0}) {
        auto member = TPageItem::NewPath(EllipseOutline(500 + r, 400 - r, 2 * r, 2 * r, r < 15, false), true);
        member->Filled = true;
        member->FillColor = TColorValue::CMYK(10, 20, 30, 40);
        ring->AddMember(member);
    }
    inner->AddMember(ring);
    // An open path of a single point, the shortest that still has an anchor.
    inner->AddMember(TPageItem::NewPath({TPathPoint::Corner({1, 2})}, false));
    outer->AddMember(inner);
    auto clip = TPageItem::NewPath(RectangleOutline(800, 0, 595, 842, false), true);
    clip->Clipping = true;
    outer->AddMember(clip);
    layer.AddItem(outer);

    auto far = TPageItem::NewPath({TPathPoint::Smooth({-12000.5, 9000.25}, {-12010, 9000}, {-11990, 9001}),
                                   TPathPoint::Corner({-11000, 8000})},
                                  false);
    far->Stroked = true;
    far->StrokeColor = TColorValue::RGB(0, 0, 0);
    layer.AddItem(far);
    return doc;
}

// The binary preamble of an EPS file around the PostScript text.
std::string WithEpsPreamble(const std::string& ps) {
    cattest::Bytes b;
    // The preamble is 30 bytes long, which is the offset given here for the text: 4 of signature,
    // 4 of offset, 4 of length, 16 for the four zeros and 2 of checksum. The zeros say that no
    // preview picture follows, and a checksum of 0xFFFF means that it is not to be checked.
    b.Raw("\xC5\xD0\xD3\xC6").I32(30).I32(static_cast<int32_t>(ps.size()));
    for (int i = 0; i < 4; ++i) b.I32(0);
    b.Raw(std::string(2, '\xFF')).Raw(ps);
    return b.Str();
}

void DocumentSeeds() {
    const auto sample = illustratortest::SampleDocument();
    const auto shapes = ShapesDocument();
    const TDocument blank(612, 792);
    // Both AI8 targets get the same four files, the last being the shapes again behind the EPS
    // preamble.
    for (const std::string t : {"fuzz_module_ai8", "fuzz_host_ai8"}) {
        Seed(t, "sample.ai", WriteAI8(*sample, u"sample.ai"));
        Seed(t, "shapes.ai", WriteAI8(*shapes, u"shapes.ai"));
        Seed(t, "blank.ai", WriteAI8(blank, u"blank.ai"));
        Seed(t, "shapes.eps", WithEpsPreamble(WriteAI8(*shapes, u"shapes.eps")));
    }
    Seed("fuzz_host_svg", "sample.svg", WriteSvg(*sample));
    Seed("fuzz_host_svg", "shapes.svg", WriteSvg(*shapes));
    Seed("fuzz_host_svg", "blank.svg", WriteSvg(blank));
}

// The first byte tells the target what to mend: 3 mends the size and the checksum.
void ResourceLibrarySeeds() {
    const std::string t = "fuzz_resource_library";
    cattest::WriteFactory(cattest::SmallFactory());
    const std::string factory = kesptest::ReadNativeFile(exchtest::Native("lib/GL64.dll"));
    // The lead byte is built with a count because a literal "\0" added to a string ends at once
    // and would add nothing.
    Seed(t, "factory", std::string(1, '\0') + factory);
    Seed(t, "factory-mended", std::string(1, '\3') + factory);

    win::ResourceLibraryData data;
    data.Strings[1] = u"one";
    // The IDs cover the smallest used here, the largest of 16 bits, and one beyond the signed
    // 32-bit range.
    data.Strings[65535] = std::u16string(300, u'\u00E9');
    // The explicit length 3 keeps the zero character and the b after it; without it the string
    // would end after the a.
    data.Strings[4000000000u] = std::u16string(u"a\0b", 3);
    data.Data[u"JpgImage1"] = {0xFF, 0xD8, 0xFF, 0xD9};
    // An entry with no bytes, which is not the same as an entry that is absent.
    data.Data[u"PngSand"] = {};
    data.Data[std::u16string(255, u'n')] = {1, 2, 3};
    const std::string path = exchtest::Native("seed.dll");
    win::WriteResourceLibrary(path, data);
    Seed(t, "strings-and-data", std::string(1, '\3') + kesptest::ReadNativeFile(path));
    win::WriteResourceLibrary(path, {});
    Seed(t, "empty", std::string(1, '\0') + kesptest::ReadNativeFile(path));
}

// A colour ramp with a dark diagonal.
void DrawRamp(vcl::TBitmap& bitmap, int32_t width, int32_t height) {
    bitmap.SetSize(width, height);
    // The loop writes four bytes per pixel, so the format has to be 32 bits before the first row
    // is fetched.
    bitmap.SetPixelFormat(vcl::pf32bit);
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* row = bitmap.ScanLine(y);
        for (int32_t x = 0; x < width; ++x) {
            const bool diagonal = x == y;
            row[4 * x] = diagonal ? 0 : static_cast<uint8_t>(x * 255 / width);
            row[4 * x + 1] = diagonal ? 0 : static_cast<uint8_t>(y * 255 / height);
            // The cast keeps the low byte, so this channel starts over once x + y reaches 37,
            // where 259 becomes 3. Only the 33x17 picture is large enough for that.
            row[4 * x + 2] = diagonal ? 0 : static_cast<uint8_t>((x + y) * 7);
            row[4 * x + 3] = 0xFF;
        }
    }
}

void PictureSeeds() {
    // JPEG codes blocks of 8 by 8 pixels: 16x16 fills them exactly, 33x17 runs one column and one
    // row over, and 7x5 does not fill one. The only pixel of 1x1 lies on the diagonal and is
    // black.
    const struct {
        int32_t Width, Height, Quality;
    } pictures[] = {{1, 1, 90}, {7, 5, 10}, {16, 16, 50}, {33, 17, 100}};
    for (const auto& p : pictures) {
        vcl::TBitmap bitmap;
        DrawRamp(bitmap, p.Width, p.Height);
        const std::string name = std::to_string(p.Width) + "x" + std::to_string(p.Height);
        vcl::TJPEGImage jpeg;
        jpeg.Assign(bitmap);
        // The quality applies when the picture is encoded, so it is set before SaveToStream.
        jpeg.SetCompressionQuality(p.Quality);
        rtl::TMemoryStream jpegBytes;
        jpeg.SaveToStream(jpegBytes);
        Seed("fuzz_jpeg", name + "-q" + std::to_string(p.Quality) + ".jpg", Bytes(jpegBytes.Data()));
        vcl::TPngImage png;
        png.Assign(bitmap);
        rtl::TMemoryStream pngBytes;
        png.SaveToStream(pngBytes);
        Seed("fuzz_png", name + ".png", Bytes(pngBytes.Data()));
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kesp-fuzz-seeds <folder>\n");
        return 2;
    }
    gOut = fs::absolute(argv[1]);
    // The order matters: the root comes first, because the files written below are placed under
    // it, then the factory and the folders that the seed functions rely on.
    MakeRoot();
    cattest::WriteFactory(cattest::SmallFactory());
    cattest::MakeUserFolder();
    win::ForceDirectories(GL2PictureFolder);
    try {
        UserCatalogSeeds();
        SeriesExchangeSeeds();
        PriceListSeeds();
        IniSeeds();
        FavoritesSeeds();
        DocumentSeeds();
        ResourceLibrarySeeds();
        PictureSeeds();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kesp-fuzz-seeds: %s\n", e.what());
        // Returning from main still runs the exit handler, so the temporary root goes away on
        // failure too, while the seeds written so far stay in the output folder.
        return 1;
    }
    return 0;
}
