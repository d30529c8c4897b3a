#include "tools/design-state/GL2VarsExchange.h"

#include "catalog/GL2LibClassReader.h"
#include "rtl/SysUtils.h"
#include "win/FileUtils.h"
#include "win/Windows.h"

#include <climits>
#include <exception>
#include <string>
#include <string_view>

namespace {

// --- writing --------------------------------------------------------------------------------------

class TSeriesWriter {
public:
    explicit TSeriesWriter(const rtl::UnicodeString& fileName) : FFile(fileName) {}

    void Byte(uint8_t value) { FFile.WriteUInt8(value); }
    void Flag(bool value) { FFile.WriteUInt8(value ? 1 : 0); }
    void Int(int32_t value) { FFile.WriteInt32(value); }
    void Double(double value) { FFile.WriteDouble(value); }
    // The UTF-16 code units of the name, one byte each: only U+0000 to U+00FF survive.
    void Name(const rtl::ShortString& value) {
        const rtl::UnicodeString text = value.ToUnicode();
        std::string bytes;
        bytes.reserve(text.size());
        for (char16_t c : text) bytes += static_cast<char>(c & 0xFF);
        Int(static_cast<int32_t>(bytes.size()));
        Raw(bytes.data(), bytes.size());
    }
    void Raw(const void* data, std::size_t size) {
        if (size > 0) FFile.WriteBuffer(data, size);
    }
    void Commit() { FFile.Commit(); }

private:
    rtl::TReplacingFileStream FFile;
};

// The file in the picture folder that a colour's JPGName names (a factory resource name names
// none there); empty for a name that would reach outside the folder, whether it came from an
// exchange file now or was kept in the catalog from an earlier one.
rtl::UnicodeString PicturePath(const rtl::ShortString& jpgName) {
    return PictureFolderFile(jpgName.ToUnicode());
}

// --- reading --------------------------------------------------------------------------------------

// Each byte stands for the character of that code, then the text goes to the ANSI code page.
bool ReadName(TCatalogReader& in, rtl::ShortString& value) {
    std::string_view bytes;
    if (!in.Length(bytes)) return false;
    rtl::UnicodeString text;
    text.reserve(bytes.size());
    for (char b : bytes) text += static_cast<char16_t>(static_cast<unsigned char>(b));
    value = rtl::ShortString::FromUnicode(text);
    return true;
}

// The picture goes through the scratch file, whose date the placed copy keeps. A picture already
// in the folder under that name is the user's and stays as it is.
void PlacePicture(const rtl::ShortString& jpgName, std::string_view bytes, const TMakeFolder& makeFolder) {
    // A name that would leave the picture folder is not followed; the colour keeps it all the same.
    const rtl::UnicodeString target = PicturePath(jpgName);
    if (target.empty()) return;
    rtl::SaveBytesToFile(GL2TempPicture, bytes.data(), bytes.size());
    if (win::FileExists(target)) return;
    const rtl::UnicodeString folder = win::ExtractFilePath(target);
    if (!win::DirectoryExists(folder)) makeFolder(folder);
    // A target that cannot be written (a folder of that name) leaves the colour without picture.
    win::CopyFileW(GL2TempPicture, target, false);
}

bool ReadSeries(TCatalogReader& in, TGlintorLib& into, const TMakeFolder& makeFolder) {
    std::string_view magic;
    uint8_t version;
    if (!in.Bytes(3, magic) || !in.Byte(version)) return false;

    TOneSeries series;
    if (!in.ID(series.ID) || !ReadName(in, series.Name) || !in.Int(series.Type_)) return false;
    into.AddSeries(series);

    int32_t count;
    if (!in.Int(count)) return false;
    for (int32_t i = 0; i < count; ++i) {
        TOneSize size;
        if (!in.ID(size.ID) || !in.Int(size.SeriesID) || !ReadName(in, size.Name) || !in.Double(size.D))
            return false;
        into.AddSize(size);
    }

    if (!in.Int(count)) return false;
    for (int32_t i = 0; i < count; ++i) {
        TOneColor color;
        bool hasPicture;
        if (!in.ID(color.ID) || !in.Int(color.SeriesID) || !ReadName(in, color.Name) ||
            !in.Int(color.Color) || !ReadName(in, color.JPGName) || !in.Bool(hasPicture))
            return false;
        if (hasPicture) {
            std::string_view picture;
            if (!in.Length(picture)) return false;
            PlacePicture(color.JPGName, picture, makeFolder);
        }
        if (!in.Bool(color.UseToGetColor)) return false;
        into.AddColor(color);
    }

    if (!in.Int(count)) return false;
    for (int32_t i = 0; i < count; ++i) {
        TOneStone stone;
        if (!in.ID(stone.ID) || !in.Bool(stone.ShowInCatalog) || !in.Int(stone.SeriesID) ||
            !in.Int(stone.ColorsID) || !in.Int(stone.SizesID) || !ReadName(in, stone.Memo) ||
            !in.Double(stone.Price))
            return false;
        into.AddStone(stone);
    }
    return true;
}

} // namespace

void WriteSeriesExchangeFile(const TGlintorLib& lib, int32_t seriesIndex,
                             const rtl::UnicodeString& fileName) {
    // Whatever fails below, the file that was there stays as it was.
    TSeriesWriter out(fileName);
    out.Raw("glc", 3);
    out.Byte(1);

    const TOneSeries series = lib.GetSeries(seriesIndex);
    out.Int(series.ID);
    out.Name(series.Name);
    out.Int(series.Type_);

    // The series' items of one kind: their count, then each in list order.
    auto writeOfSeries = [&series, &out](int32_t n, auto item, auto write) {
        int32_t count = 0;
        for (int32_t i = 0; i < n; ++i)
            if (item(i).SeriesID == series.ID) ++count;
        out.Int(count);
        for (int32_t i = 0; i < n; ++i) {
            const auto record = item(i);
            if (record.SeriesID == series.ID) write(record);
        }
    };
    writeOfSeries(
        lib.SizesCount(), [&lib](int32_t i) { return lib.GetSize(i); },
        [&out](const TOneSize& size) {
            out.Int(size.ID);
            out.Int(size.SeriesID);
            out.Name(size.Name);
            out.Double(size.D);
        });
    writeOfSeries(
        lib.ColorsCount(), [&lib](int32_t i) { return lib.GetColor(i); },
        [&out](const TOneColor& color) {
            out.Int(color.ID);
            out.Int(color.SeriesID);
            out.Name(color.Name);
            out.Int(color.Color);
            out.Name(color.JPGName);
            const rtl::UnicodeString picture = PicturePath(color.JPGName);
            if (!picture.empty() && win::FileExists(picture)) {
                rtl::TMemoryStream bytes;
                bytes.LoadFromFile(picture);
                if (bytes.Size() > INT32_MAX)
                    throw rtl::EInOutError(u"Picture too large for the file: " + picture);
                out.Flag(true);
                out.Int(static_cast<int32_t>(bytes.Size()));
                out.Raw(bytes.Data().data(), bytes.Data().size());
            } else {
                out.Flag(false);
            }
            out.Flag(color.UseToGetColor);
        });
    writeOfSeries(
        lib.StonesCount(), [&lib](int32_t i) { return lib.GetStone(i); },
        [&out](const TOneStone& stone) {
            out.Int(stone.ID);
            out.Flag(stone.ShowInCatalog);
            out.Int(stone.SeriesID);
            out.Int(stone.ColorsID);
            out.Int(stone.SizesID);
            out.Name(stone.Memo);
            out.Double(stone.Price);
        });
    out.Commit();
}

bool ReadSeriesExchangeFile(const rtl::UnicodeString& fileName, TGlintorLib& into,
                            const TMakeFolder& makeFolder) {
    TCatalogReader in;
    if (!in.Open(fileName) || in.Size() <= 3) return false;
    try {
        return ReadSeries(in, into, makeFolder);
    } catch (const std::exception&) {
        // The scratch picture or its folder could not be written.
        return false;
    }
}

void MergeImportedSeries(TGlintorLib& imported, TGlintorLib& target) {
    TOneSeries series = imported.GetSeries(0);
    if (series.ID == 1) {
        for (int32_t i = 0; i < imported.StonesCount(); ++i) {
            const TOneStone read = imported.GetStone(i);
            if (!target.IsStoneExistsByStoneID(read.ID)) continue;
            TOneStone stone = target.GetStonebyID(read.ID);
            stone.Memo = read.Memo;
            stone.Price = read.Price;
            target.SetStonebyID(read.ID, stone);
        }
        target.SortCatalog();
        return;
    }

    imported.SortCatalog();
    series.ID = target.SeriesListMaxID() + 1;
    int32_t sameName = 0;
    for (int32_t i = 0; i < target.SeriesCount(); ++i)
        if (target.GetSeries(i).Name == series.Name) ++sameName;
    if (sameName > 0) series.Name = rtl::ShortString(series.Name.Bytes() + "_" + std::to_string(sameName));
    target.AddSeries(series);

    for (int32_t i = 0; i < imported.SizesCount(); ++i) {
        TOneSize size = imported.GetSize(i);
        size.SeriesID = series.ID;
        size.ID = target.SizesListMaxID() + 1;
        target.AddSize(size);
        TOneSize kept = imported.GetSize(i);
        kept.NewIndex = size.ID;
        imported.SetSize(i, kept);
    }
    for (int32_t i = 0; i < imported.ColorsCount(); ++i) {
        TOneColor color = imported.GetColor(i);
        color.SeriesID = series.ID;
        color.ID = target.ColorsListMaxID() + 1;
        target.AddColor(color);
        TOneColor kept = imported.GetColor(i);
        kept.NewIndex = color.ID;
        imported.SetColor(i, kept);
    }
    for (int32_t i = 0; i < imported.StonesCount(); ++i) {
        TOneStone stone = imported.GetStone(i);
        // A stone whose colour or size the file does not hold (or whose ID it repeats as another's
        // that lacks them) would name nothing in the catalog.
        if (!imported.IsStoneExistsByStoneID(stone.ID)) continue;
        TOneColor color;
        TOneSize size;
        try {
            color = imported.GetColorByStoneID(stone.ID);
            size = imported.GetSizeByStoneID(stone.ID);
        } catch (const rtl::EListError&) {
            continue;
        }
        stone.ColorsID = color.NewIndex;
        stone.SizesID = size.NewIndex;
        stone.SeriesID = series.ID;
        stone.ID = target.StonesListMaxID() + 1;
        target.AddStone(stone);
    }
    target.SortCatalog();
}
