#include "catalog/GL2LibClass.h"

#include "catalog/GL2LibClassReader.h"

#include "rtl/Classes.h"
#include "rtl/SysUtils.h"
#include "win/FileUtils.h"
#include "win/Windows.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

// Owned by the initialization and finalization routines below; null before the first, after the
// second, and when the catalog object could not be created.
constinit TGlintorLib* StonesLib = nullptr;

namespace {

[[noreturn]] void IndexError(int32_t index) {
    throw rtl::EListError("List index out of bounds (" + std::to_string(index) + ")");
}

[[noreturn]] void IDError(const char* kind, int32_t id) {
    throw rtl::EListError(std::string("No ") + kind + " with ID " + std::to_string(id) + " in the catalog");
}

template <typename T> const T& At(const std::vector<T>& list, int32_t index) {
    // The negative test comes before the cast, which would turn -1 into a huge unsigned number.
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) IndexError(index);
    return list[static_cast<std::size_t>(index)];
}

template <typename T> T& At(std::vector<T>& list, int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) IndexError(index);
    return list[static_cast<std::size_t>(index)];
}

template <typename T> void RemoveAt(std::vector<T>& list, int32_t index) {
    // Called only for its bounds check, so that erase never gets an iterator outside the list.
    At(list, index);
    list.erase(list.begin() + index);
}

template <typename T> void BuildOrder(TOrderArray& order, int32_t maxID, const std::vector<T>& list) {
    const int32_t top = std::min(maxID, GL2MaxCatalogID);
    order.Reset(top);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const int32_t id = list[i].ID;
        if (id >= 0 && id <= top) order.Set(id, static_cast<int32_t>(i));
    }
}

// The maximum only rises: removing the item with the highest ID does not lower it.
void RaiseMaxID(int32_t& maxID, int32_t id) {
    if (id > maxID) maxID = id;
}

// --- the factory catalog library --------------------------------------------------------------

class TFactoryLibrary {
public:
    // Raises when the library cannot be loaded, so every existing object has a valid handle for
    // its destructor to free.
    TFactoryLibrary() : FModule(win::LoadLibraryW(GL2FactoryLibraryFile)) {
        if (!FModule)
            throw rtl::EInOutError(rtl::UnicodeString(u"Cannot open the catalog library ") +
                                   GL2FactoryLibraryFile);
    }
    ~TFactoryLibrary() { win::FreeLibrary(FModule); }
    // A copy would free the same module handle twice.
    TFactoryLibrary(const TFactoryLibrary&) = delete;
    TFactoryLibrary& operator=(const TFactoryLibrary&) = delete;

    rtl::UnicodeString String(uint32_t id) const { return win::LoadStringText(FModule, id); }
    rtl::ShortString Text(uint32_t id) const { return rtl::ShortString::FromUnicode(String(id)); }
    std::vector<uint8_t> Data(const rtl::UnicodeString& name) const {
        return std::move(win::TResourceStream(FModule, name).Data());
    }
    // A missing entry or one that is not a number reads as -1.
    int32_t Number(uint32_t id) const { return rtl::StrToIntDef(String(id), -1); }
    // Hexadecimal digits, 0x00BBGGRR; white when the entry is not one.
    int32_t ColorValue(uint32_t id) const {
        const rtl::UnicodeString text = String(id);
        if (text.empty()) return 0xFFFFFF;
        // Leading zeros add nothing; what follows must fit in 32 bits.
        const std::size_t first = std::min(text.find_first_not_of(u'0'), text.size());
        // "00000000FF" has ten digits but only two that count, and reads as 255; "123456789" has
        // nine and gives white. A text of zeros alone leaves nothing to count and reads as 0,
        // black.
        if (text.size() - first > 8) return 0xFFFFFF;
        uint32_t value = 0;
        for (char16_t c : text) {
            uint32_t digit;
            if (c >= u'0' && c <= u'9')
                digit = c - u'0';
            else if (c >= u'a' && c <= u'f')
                digit = c - u'a' + 10;
            else if (c >= u'A' && c <= u'F')
                digit = c - u'A' + 10;
            else
                return 0xFFFFFF;
            value = value * 16 + digit;
        }
        return static_cast<int32_t>(value);
    }

private:
    win::HMODULE FModule;
};

// --- the user catalog files -------------------------------------------------------------------

class TCatalogWriter {
public:
    void Byte(uint8_t value) { FStream.WriteUInt8(value); }
    void Bool(bool value) { FStream.WriteUInt8(value ? 1 : 0); }
    void Int(int32_t value) { FStream.WriteInt32(value); }
    // A 32-bit length followed by the bare bytes, with no terminator; an empty text is just the
    // length 0.
    void Text(const rtl::ShortString& value) {
        Int(static_cast<int32_t>(value.Length()));
        if (value.Length() > 0) FStream.WriteBuffer(value.Bytes().data(), value.Length());
    }

    const std::vector<uint8_t>& Data() const { return FStream.Data(); }

private:
    rtl::TMemoryStream FStream;
};

// The user catalog files change together: each is written to the disk beside its target first,
// and only when all of them are there are they put in place, so a failure before that keeps the
// whole old set, never a mix of old and new files.
void ReplaceTogether(const std::vector<std::pair<const char16_t*, const TCatalogWriter*>>& files) {
    std::vector<std::unique_ptr<rtl::TReplacingFileStream>> prepared;
    for (const auto& [path, writer] : files) {
        auto file = std::make_unique<rtl::TReplacingFileStream>(path);
        if (!writer->Data().empty()) file->WriteBuffer(writer->Data().data(), writer->Data().size());
        file->Prepare();
        prepared.push_back(std::move(file));
    }
    for (const auto& file : prepared) file->Commit();
}

// A stored whole number from a double: saturated at the ends of the 32-bit range, 0 for NaN, so
// that no value held in memory can make a save fail or wrap around.
double Saturate32(double value) {
    // Tested first because clamp passes NaN through, and converting NaN to an integer is
    // undefined. Infinities need no test of their own: clamp brings them to the ends of the range.
    if (std::isnan(value)) return 0;
    return std::clamp(value, -2147483648.0, 2147483647.0);
}

// Thousandths of a millimetre, to the nearest, halves to the even neighbour.
int32_t StoredDiameter(double d) {
    // 2.8 mm is stored as 2800, and 0.0625 mm, which is 62.5 thousandths, as 62. LoadUserSizes
    // divides by 1000 to undo this.
    return static_cast<int32_t>(rtl::Round(Saturate32(d * 1000)));
}

// Hundredths, truncated toward zero. Price * 100 comes out a hair below the whole cents it stands
// for (0.29 gives 28.999...); the slack, far below a cent but above the rounding error of the
// product, keeps whole cents whole however often a catalog is saved and loaded.
int32_t StoredPrice(double price) {
    const double cents = Saturate32(price * 100);
    // The fixed part serves small prices, the proportional part grows with the rounding error of
    // large ones. For 0.29 the sum is just above 29 and truncates to 29, while 0.299 still gives
    // 29. The slack takes the sign of the price, so -0.29 gives -29.
    const double slack = 1e-7 + std::fabs(cents) * 1e-14;
    return static_cast<int32_t>(rtl::Trunc(Saturate32(cents + std::copysign(slack, cents))));
}

} // namespace

// --- order arrays ---------------------------------------------------------------------------------

void TOrderArray::Reset(int32_t maxID) {
    FLength = maxID < 0 ? 0 : static_cast<uint32_t>(maxID) + 1;
    FPages.assign((FLength + PageMask) >> PageBits, 0);
    FEntries.assign(FLength > 0 ? PageSize : 0, -1);
}

void TOrderArray::Set(int32_t id, int32_t index) {
    const auto k = static_cast<uint32_t>(id);
    uint32_t& page = FPages.at(k >> PageBits);
    if (page == 0) {
        page = static_cast<uint32_t>(FEntries.size());
        FEntries.resize(FEntries.size() + PageSize, -1);
    }
    FEntries[page + (k & PageMask)] = index;
}

// --- construction ---------------------------------------------------------------------------------

TGlintorLib::TGlintorLib() = default;
TGlintorLib::~TGlintorLib() = default;

// --- access by list index -------------------------------------------------------------------------

TOneSeries TGlintorLib::GetSeries(int32_t index) const {
    // The getters return copies; a change to one reaches the catalog only through the matching
    // setter.
    return At(FSeriesList, index);
}
void TGlintorLib::SetSeries(int32_t index, const TOneSeries& value) {
    // Replaces the whole record, its ID included, without touching the order array or the highest
    // ID.
    At(FSeriesList, index) = value;
}
TOneSize TGlintorLib::GetSize(int32_t index) const {
    return At(FSizesList, index);
}
void TGlintorLib::SetSize(int32_t index, const TOneSize& value) {
    At(FSizesList, index) = value;
}
TOneColor TGlintorLib::GetColor(int32_t index) const {
    return At(FColorsList, index);
}
void TGlintorLib::SetColor(int32_t index, const TOneColor& value) {
    At(FColorsList, index) = value;
}
TOneStone TGlintorLib::GetStone(int32_t index) const {
    return At(FStonesList, index);
}
void TGlintorLib::SetStone(int32_t index, const TOneStone& value) {
    At(FStonesList, index) = value;
}
TOneTexture TGlintorLib::GetTexture(int32_t index) const {
    return At(FTextureList, index);
}
TOneModel TGlintorLib::GetModel(int32_t index) const {
    return At(FModelList, index);
}

// --- access by ID ---------------------------------------------------------------------------------

int32_t TGlintorLib::StoneIndexByID(int32_t stoneID) const {
    const int32_t index = FStonesOrder.Get(stoneID);
    if (index < 0) IDError("stone", stoneID);
    return index;
}

TOneStone TGlintorLib::GetStonebyID(int32_t stoneID) const {
    // At checks the index once more, because the list may have become shorter since the order
    // array was built.
    return At(FStonesList, StoneIndexByID(stoneID));
}

void TGlintorLib::SetStonebyID(int32_t stoneID, const TOneStone& value) {
    At(FStonesList, StoneIndexByID(stoneID)) = value;
}

bool TGlintorLib::IsStoneExistsByStoneID(int32_t stoneID) const {
    return FStonesOrder.Get(stoneID) >= 0;
}

TOneSeries TGlintorLib::GetSeriesByStoneID(int32_t stoneID) const {
    const int32_t seriesID = At(FStonesList, StoneIndexByID(stoneID)).SeriesID;
    const int32_t index = FSeriesOrder.Get(seriesID);
    if (index < 0) IDError("series", seriesID);
    return At(FSeriesList, index);
}

TOneSize TGlintorLib::GetSizeByStoneID(int32_t stoneID) const {
    const int32_t sizeID = At(FStonesList, StoneIndexByID(stoneID)).SizesID;
    const int32_t index = FSizesOrder.Get(sizeID);
    if (index < 0) IDError("size", sizeID);
    return At(FSizesList, index);
}

TOneColor TGlintorLib::GetColorByStoneID(int32_t stoneID) const {
    return GetColorByID(At(FStonesList, StoneIndexByID(stoneID)).ColorsID);
}

TOneColor TGlintorLib::GetColorByID(int32_t colorID) const {
    const int32_t index = FColorsOrder.Get(colorID);
    if (index < 0) IDError("colour", colorID);
    return At(FColorsList, index);
}

// --- adding and removing --------------------------------------------------------------------------

void TGlintorLib::AddSeries(const TOneSeries& value) {
    // Duplicate IDs are not refused here. The new item can be reached by index at once, but by ID
    // only after SortCatalog.
    FSeriesList.push_back(value);
    RaiseMaxID(FSeriesListMaxID, value.ID);
}

void TGlintorLib::AddSize(const TOneSize& value) {
    FSizesList.push_back(value);
    RaiseMaxID(FSizesListMaxID, value.ID);
}

void TGlintorLib::AddColor(const TOneColor& value) {
    FColorsList.push_back(value);
    RaiseMaxID(FColorsListMaxID, value.ID);
}

void TGlintorLib::AddStone(const TOneStone& value) {
    FStonesList.push_back(value);
    RaiseMaxID(FStonesListMaxID, value.ID);
}

void TGlintorLib::AddTexture(const TOneTexture& value) {
    // Textures and models keep neither a highest ID nor an order array; they are reached by list
    // index alone.
    FTextureList.push_back(value);
}
void TGlintorLib::AddModel(const TOneModel& value) {
    FModelList.push_back(value);
}

// Later items move down by one, so indexes held from before the call no longer fit. Stones, sizes
// and colours that refer to the removed series stay in their lists.
void TGlintorLib::RemoveSeries(int32_t index) {
    RemoveAt(FSeriesList, index);
}
void TGlintorLib::RemoveSize(int32_t index) {
    RemoveAt(FSizesList, index);
}
void TGlintorLib::RemoveColor(int32_t index) {
    RemoveAt(FColorsList, index);
}
void TGlintorLib::RemoveStone(int32_t index) {
    RemoveAt(FStonesList, index);
}

// Searches the list itself rather than the order array, so it also works on a catalog not yet
// sorted. Only the first match goes, and an unknown ID changes nothing.
void TGlintorLib::RemoveSeriesBySeriesID(int32_t seriesID) {
    if (seriesID < 0) return;
    for (std::size_t i = 0; i < FSeriesList.size(); ++i)
        if (FSeriesList[i].ID == seriesID) {
            RemoveSeries(static_cast<int32_t>(i));
            return;
        }
}

// --- ordering -------------------------------------------------------------------------------------

void TGlintorLib::SortCatalog() {
    if (!win::FileExists(GL2FactoryLibraryFile)) return;

    BuildOrder(FSeriesOrder, FSeriesListMaxID, FSeriesList);
    BuildOrder(FSizesOrder, FSizesListMaxID, FSizesList);
    BuildOrder(FColorsOrder, FColorsListMaxID, FColorsList);
    BuildOrder(FStonesOrder, FStonesListMaxID, FStonesList);

    for (std::size_t i = 0; i < FColorsList.size(); ++i) FColorsList[i].Index = static_cast<int32_t>(i);
    for (std::size_t i = 0; i < FSizesList.size(); ++i) FSizesList[i].Index = static_cast<int32_t>(i);

    // Each name is converted once, not once per stone that uses it.
    auto unicodeNames = [](const auto& list) {
        std::vector<rtl::UnicodeString> names;
        names.reserve(list.size());
        for (const auto& item : list) names.push_back(item.Name.ToUnicode());
        return names;
    };
    const std::vector<rtl::UnicodeString> seriesNames = unicodeNames(FSeriesList);
    const std::vector<rtl::UnicodeString> sizeNames = unicodeNames(FSizesList);
    const std::vector<rtl::UnicodeString> colorNames = unicodeNames(FColorsList);

    // A damaged file can leave a stone whose colour, size or series is gone: its name is made of
    // the parts that exist.
    for (TOneStone& stone : FStonesList) {
        stone.Name.clear();
        auto append = [&stone](const std::vector<rtl::UnicodeString>& names, int32_t index) {
            if (index < 0) return;
            if (!stone.Name.empty()) stone.Name += u", ";
            stone.Name += names[static_cast<std::size_t>(index)];
        };
        append(colorNames, FColorsOrder.Get(stone.ColorsID));
        append(sizeNames, FSizesOrder.Get(stone.SizesID));
        append(seriesNames, FSeriesOrder.Get(stone.SeriesID));
    }
}

// --- loading --------------------------------------------------------------------------------------

void TGlintorLib::LoadFromFile() {
    if (!win::FileExists(GL2FactoryLibraryFile)) return;

    int32_t seriesCount = 0, sizesCount = 0, colorsCount = 0;
    {
        const TFactoryLibrary lib;
        // A count is checked against what the entries can hold before anything is made for it.
        for (const auto& [entry, kind] :
             {std::pair{31000u, "series"}, std::pair{21000u, "sizes"}, std::pair{11000u, "colours"},
              std::pair{41000u, "textures"}, std::pair{51000u, "models"}})
            if (lib.Number(entry) > GL2MaxFactoryItems)
                throw rtl::EInOutError(u"The catalog library " + rtl::UnicodeString(GL2FactoryLibraryFile) +
                                       u" is damaged: it counts " + rtl::IntToStr(lib.Number(entry)) + u" " +
                                       rtl::FromUtf8(kind) + u", more than the " +
                                       rtl::IntToStr(GL2MaxFactoryItems) + u" it can hold");
        FSeriesListMaxID = 0;
        seriesCount = lib.Number(31000);
        for (int32_t i = 0; i < seriesCount; ++i) {
            const uint32_t k = static_cast<uint32_t>(i);
            TOneSeries series;
            series.ID = lib.Number(32001 + k);
            series.Name = lib.Text(31001 + k);
            series.Type_ = 0;
            AddSeries(series);
        }

        // Every factory size and colour belongs to the highest factory series.
        FSizesListMaxID = 0;
        sizesCount = lib.Number(21000);
        for (int32_t i = 0; i < sizesCount; ++i) {
            const uint32_t k = static_cast<uint32_t>(i);
            TOneSize size;
            size.ID = lib.Number(23001 + k);
            size.SeriesID = FSeriesListMaxID;
            size.Name = lib.Text(21001 + k);
            size.D = lib.Number(22001 + k) / 100.0;
            AddSize(size);
        }

        FColorsListMaxID = 0;
        colorsCount = lib.Number(11000);
        for (int32_t i = 0; i < colorsCount; ++i) {
            const uint32_t k = static_cast<uint32_t>(i);
            TOneColor color;
            color.ID = lib.Number(13001 + k);
            color.SeriesID = FSeriesListMaxID;
            color.Name = lib.Text(11001 + k);
            color.Color = lib.ColorValue(14001 + k);
            color.JPGName = lib.Text(12001 + k);
            color.UseToGetColor = lib.Number(15001 + k) == 1;
            AddColor(color);
        }

        const int32_t texturesCount = lib.Number(41000);
        for (int32_t i = 0; i < texturesCount; ++i) {
            const uint32_t k = static_cast<uint32_t>(i);
            TOneTexture texture;
            texture.ID = lib.Number(43001 + k);
            texture.Name = lib.Text(41001 + k);
            texture.PNGName = lib.Text(42001 + k);
            AddTexture(texture);
        }

        const int32_t modelsCount = lib.Number(51000);
        for (int32_t i = 0; i < modelsCount; ++i) {
            const uint32_t k = static_cast<uint32_t>(i);
            TOneModel model;
            model.ID = lib.Number(53001 + k);
            model.Name = lib.Text(51001 + k);
            model.PNGName = lib.Text(52001 + k);
            model.AIName = lib.Text(54001 + k);
            AddModel(model);
        }
    }

    LoadUserSeries();
    LoadUserSizes();
    LoadUserColors();
    if (win::FileExists(GL2StonesCatFile))
        LoadUserStones();
    else
        MakeDefaultStones(std::max(seriesCount, 0), std::max(colorsCount, 0), std::max(sizesCount, 0));
}

// Entries are added one by one as each is read whole; the first damaged one ends the file.
void TGlintorLib::LoadUserSeries() {
    TCatalogReader in;
    int32_t maxID, count;
    if (!in.Open(GL2SeriesCatFile) || !in.Header(maxID)) return;
    // Applied before any item is read, so the stored maximum survives a damaged list. It can be
    // higher than every ID in the file, since removals do not lower it.
    RaiseMaxID(FSeriesListMaxID, maxID);
    if (!in.Int(count)) return;
    for (int32_t i = 0; i < count; ++i) {
        TOneSeries series;
        if (!in.ID(series.ID) || !in.Text(series.Name) || !in.Int(series.Type_)) return;
        AddSeries(series);
    }
}

void TGlintorLib::LoadUserSizes() {
    TCatalogReader in;
    int32_t maxID, count;
    if (!in.Open(GL2SizesCatFile) || !in.Header(maxID)) return;
    RaiseMaxID(FSizesListMaxID, maxID);
    if (!in.Int(count)) return;
    for (int32_t i = 0; i < count; ++i) {
        TOneSize size;
        int32_t d;
        if (!in.ID(size.ID) || !in.Int(size.SeriesID) || !in.Text(size.Name) || !in.Int(d)) return;
        // Undoes StoredDiameter: 2800 becomes 2.8.
        size.D = d / 1000.0;
        AddSize(size);
    }
}

void TGlintorLib::LoadUserColors() {
    TCatalogReader in;
    int32_t maxID, count;
    if (!in.Open(GL2ColorsCatFile) || !in.Header(maxID)) return;
    RaiseMaxID(FColorsListMaxID, maxID);
    if (!in.Int(count)) return;
    for (int32_t i = 0; i < count; ++i) {
        TOneColor color;
        // The reads run left to right and stop at the first failure, so their order must stay the
        // order in which SaveToFile writes the fields.
        if (!in.ID(color.ID) || !in.Int(color.SeriesID) || !in.Text(color.Name) || !in.Int(color.Color) ||
            !in.Text(color.JPGName) || !in.Bool(color.UseToGetColor))
            return;
        AddColor(color);
    }
}

void TGlintorLib::LoadUserStones() {
    TCatalogReader in;
    uint8_t version;
    int32_t count;
    // Unlike the other three files this one holds no highest ID; AddStone works it out from the
    // stones as they come.
    if (!in.Open(GL2StonesCatFile) || !in.Byte(version) || !in.Int(count)) return;
    for (int32_t i = 0; i < count; ++i) {
        TOneStone stone;
        int32_t price;
        if (!in.ID(stone.ID) || !in.Bool(stone.ShowInCatalog) || !in.Int(stone.SeriesID) ||
            !in.Int(stone.ColorsID) || !in.Int(stone.SizesID) || !in.Int(price) || !in.Text(stone.Memo))
            return;
        // Prices are kept as whole hundredths: 1250 becomes 12.5.
        stone.Price = price / 100.0;
        AddStone(stone);
    }
}

// One stone per factory series, colour and size, numbered from 1 with the size varying fastest:
// these numbers are what favourites and placed stones keep.
void TGlintorLib::MakeDefaultStones(int32_t seriesCount, int32_t colorsCount, int32_t sizesCount) {
    FStonesListMaxID = 0;
    const int64_t stones = int64_t{seriesCount} * colorsCount * sizesCount;
    if (stones > GL2MaxDefaultStones)
        throw rtl::EInOutError(u"The catalog library " + rtl::UnicodeString(GL2FactoryLibraryFile) +
                               u" is damaged: its series, colours and sizes would make " +
                               rtl::FromUtf8(std::to_string(stones)) + u" stones, more than " +
                               rtl::FromUtf8(std::to_string(GL2MaxDefaultStones)));
    FStonesList.reserve(FStonesList.size() + static_cast<std::size_t>(stones));
    int32_t k = 0;
    for (int32_t s = 0; s < seriesCount; ++s)
        for (int32_t c = 0; c < colorsCount; ++c)
            for (int32_t z = 0; z < sizesCount; ++z) {
                TOneStone stone;
                stone.ID = k + 1;
                stone.ShowInCatalog = true;
                stone.ShowInFavorite = false;
                stone.SeriesID = At(FSeriesList, s).ID;
                stone.ColorsID = At(FColorsList, c).ID;
                stone.SizesID = At(FSizesList, z).ID;
                stone.Price = 0;
                AddStone(stone);
                ++k;
            }
}

// --- saving ---------------------------------------------------------------------------------------

// Series.cat, Sizes.cat and Colors.cat hold only the user's part: the main series (list index 0)
// and its sizes and colours come from the factory library at every load.
void TGlintorLib::SaveToFile() const {
    TCatalogWriter seriesFile, sizesFile, colorsFile, stonesFile;
    {
        TCatalogWriter& out = seriesFile;
        out.Byte(1);
        out.Int(FSeriesListMaxID);
        out.Int(SeriesCount() - 1);
        for (std::size_t i = 1; i < FSeriesList.size(); ++i) {
            const TOneSeries& series = FSeriesList[i];
            out.Int(series.ID);
            out.Text(series.Name);
            out.Int(series.Type_);
        }
    }

    // Without any series nothing is the main series' own.
    auto isUsers = [this](int32_t seriesID) { return FSeriesList.empty() || seriesID != FSeriesList[0].ID; };
    auto countUsers = [&isUsers](const auto& list) {
        int32_t n = 0;
        for (const auto& item : list)
            if (isUsers(item.SeriesID)) ++n;
        return n;
    };

    {
        TCatalogWriter& out = sizesFile;
        out.Byte(1);
        out.Int(FSizesListMaxID);
        out.Int(countUsers(FSizesList));
        for (const TOneSize& size : FSizesList) {
            if (!isUsers(size.SeriesID)) continue;
            out.Int(size.ID);
            out.Int(size.SeriesID);
            out.Text(size.Name);
            out.Int(StoredDiameter(size.D));
        }
    }

    {
        TCatalogWriter& out = colorsFile;
        out.Byte(1);
        out.Int(FColorsListMaxID);
        out.Int(countUsers(FColorsList));
        for (const TOneColor& color : FColorsList) {
            if (!isUsers(color.SeriesID)) continue;
            out.Int(color.ID);
            out.Int(color.SeriesID);
            out.Text(color.Name);
            out.Int(color.Color);
            out.Text(color.JPGName);
            out.Bool(color.UseToGetColor);
        }
    }

    {
        TCatalogWriter& out = stonesFile;
        out.Byte(1);
        out.Int(StonesCount());
        for (const TOneStone& stone : FStonesList) {
            out.Int(stone.ID);
            out.Bool(stone.ShowInCatalog);
            out.Int(stone.SeriesID);
            out.Int(stone.ColorsID);
            out.Int(stone.SizesID);
            out.Int(StoredPrice(stone.Price));
            out.Text(stone.Memo);
        }
    }

    ReplaceTogether({{GL2SeriesCatFile, &seriesFile},
                     {GL2SizesCatFile, &sizesFile},
                     {GL2ColorsCatFile, &colorsFile},
                     {GL2StonesCatFile, &stonesFile}});
}

// --- the module's catalog -------------------------------------------------------------------------

const char16_t* SeriesTypeText(int32_t type) {
    static const char16_t* const texts[] = {u"circle", u"star", u"rectangle", u"user"};
    // A type outside 0 to 3, which a user's file may hold, gives an empty text instead of reading
    // past the table.
    return type >= 0 && type <= 3 ? texts[type] : u"";
}

std::vector<uint8_t> ReadFactoryResource(const rtl::UnicodeString& name) {
    // Loads the library for this one read and frees it again; raises when it cannot be opened.
    return TFactoryLibrary().Data(name);
}

void GL2LibClassInitialization() {
    // Each step on its own: a catalog that failed to load is still sorted and kept.
    try {
        // Drops the catalog of an earlier initialization; deleting a null pointer does nothing.
        delete StonesLib;
        StonesLib = new TGlintorLib;
    } catch (...) {
        // The old object is already deleted, so the pointer must not keep its address.
        StonesLib = nullptr;
        return;
    }
    try {
        StonesLib->LoadFromFile();
    } catch (...) {
    }
    try {
        StonesLib->SortCatalog();
    } catch (...) {
    }
    // Stones.bak keeps the stones as they were when the module first met a Stones.cat.
    try {
        // Copied only while no backup exists, so later starts leave the first copy alone.
        if (win::FileExists(GL2StonesCatFile) && !win::FileExists(GL2StonesBakFile))
            win::CopyFileW(GL2StonesCatFile, GL2StonesBakFile, true);
    } catch (...) {
    }
}

void GL2LibClassFinalization() {
    delete StonesLib;
    // Cleared so that a second finalization or a new initialization does not delete the object
    // again.
    StonesLib = nullptr;
}

// --- names below the picture folder -------------------------------------------------------------

namespace {

bool IsPictureNameDelimiter(char16_t c) {
    return c == u'\\' || c == u'/';
}

// Calls `level` with each level of the path, empty ones included; false when a character is
// refused.
template <class Level> bool ForEachPictureLevel(const rtl::UnicodeString& path, Level&& level) {
    rtl::UnicodeString current;
    for (char16_t c : path) {
        if (c < 0x20 || c == u':') return false;
        if (!IsPictureNameDelimiter(c)) {
            current += c;
            continue;
        }
        if (!level(current)) return false;
        current.clear();
    }
    return level(current);
}

bool ClimbsOut(const rtl::UnicodeString& level) {
    return !level.empty() && level.find_first_not_of(u". ") == rtl::UnicodeString::npos;
}

} // namespace

bool StaysInPictureFolder(const rtl::UnicodeString& path) {
    return ForEachPictureLevel(path, [](const rtl::UnicodeString& level) { return !ClimbsOut(level); });
}

bool IsPictureNameInsideFolder(const rtl::UnicodeString& name) {
    return !name.empty() && !IsPictureNameDelimiter(name.back()) && StaysInPictureFolder(name);
}

rtl::UnicodeString PictureFolderPath(const rtl::UnicodeString& path) {
    if (!StaysInPictureFolder(path)) return {};
    rtl::UnicodeString result = GL2PictureFolder;
    for (char16_t c : path) result += IsPictureNameDelimiter(c) ? u'\\' : c;
    return result;
}

rtl::UnicodeString PictureFolderFile(const rtl::UnicodeString& name) {
    return IsPictureNameInsideFolder(name) ? PictureFolderPath(name) : rtl::UnicodeString();
}
