// The stone catalog: series, their sizes and colours, the stones (one per combination offered),
// and the textures and apparel models of the factory catalog library; the catalog class with its
// lookups, the factory and user catalog files, and the module's one catalog StonesLib.
//
// Names are short strings in the ANSI code page; only the stone's derived Name is UTF-16.
// IDs are stable and stored in files and documents. Accessors whose names lack "ByStoneID" or
// "ByID" take list indices, which shift when items are removed. Lookups by ID are valid after
// SortCatalog: change the lists, then SortCatalog, then look up by ID.
#pragma once

#include "rtl/System.h"

#include <cstdint>
#include <vector>

// --- records ------------------------------------------------------------------------------------

struct TOneSeries {
    int32_t ID = 0;
    rtl::ShortString Name;
    int32_t Type_ = 0; // stone shape: 0 circle, 1 star, 2 square, 3 shape captured for the series

    friend bool operator==(const TOneSeries&, const TOneSeries&) = default;
};

// The type as the series lists show it: "circle", "star", "rectangle", "user" for 0 to 3, empty
// for any other value.
const char16_t* SeriesTypeText(int32_t type);

struct TOneSize {
    int32_t ID = 0;
    int32_t SeriesID = 0;
    rtl::ShortString Name;
    double D = 0;         // diameter in millimetres
    int32_t Index = 0;    // own list index, written by SortCatalog
    int32_t NewIndex = 0; // series import: the ID given to the size in the receiving catalog

    friend bool operator==(const TOneSize&, const TOneSize&) = default;
};

struct TOneColor {
    int32_t ID = 0;
    int32_t SeriesID = 0;
    rtl::ShortString Name;
    int32_t Color = 0; // 0x00BBGGRR
    // A factory JPEG resource when longer than 8 characters and starting with "JpgImage", else a
    // path relative to the picture folder c:\kesp\ini\Glintor\img\.
    rtl::ShortString JPGName;
    bool UseToGetColor = false;
    int32_t Index = 0;    // own list index, written by SortCatalog
    int32_t NewIndex = 0; // series import: the ID given to the colour in the receiving catalog

    friend bool operator==(const TOneColor&, const TOneColor&) = default;
};

struct TOneStone {
    int32_t ID = 0;
    bool ShowInCatalog = false;
    bool ShowInFavorite = false; // kept in the favourites file, not in the catalog files
    rtl::UnicodeString Name;     // "colour, size, series", derived by SortCatalog; never stored
    int32_t SeriesID = 0;
    int32_t ColorsID = 0;
    int32_t SizesID = 0;
    rtl::ShortString Memo;
    double Price = 0;

    friend bool operator==(const TOneStone&, const TOneStone&) = default;
};

struct TOneTexture {
    int32_t ID = 0;
    rtl::ShortString Name;
    rtl::ShortString PNGName; // PNG resource of the factory library with the tile

    friend bool operator==(const TOneTexture&, const TOneTexture&) = default;
};

struct TOneModel {
    int32_t ID = 0;
    rtl::ShortString Name;
    rtl::ShortString PNGName; // PNG resource with the preview
    rtl::ShortString AIName;  // resource holding the model as a drawing document

    friend bool operator==(const TOneModel&, const TOneModel&) = default;
};

// --- fixed paths --------------------------------------------------------------------------------

inline constexpr char16_t GL2FactoryLibraryFile[] = u"c:\\kesp\\lib\\GL64.dll";
inline constexpr char16_t GL2SeriesCatFile[] = u"c:\\kesp\\ini\\Glintor\\Series.cat";
inline constexpr char16_t GL2SizesCatFile[] = u"c:\\kesp\\ini\\Glintor\\Sizes.cat";
inline constexpr char16_t GL2ColorsCatFile[] = u"c:\\kesp\\ini\\Glintor\\Colors.cat";
inline constexpr char16_t GL2StonesCatFile[] = u"c:\\kesp\\ini\\Glintor\\Stones.cat";
inline constexpr char16_t GL2StonesBakFile[] = u"c:\\kesp\\ini\\Glintor\\Stones.bak";
// The picture folder, as every reader of a colour's JPGName puts it in front of the stored name.
inline constexpr char16_t GL2PictureFolder[] = u"c:\\kesp\\ini\\Glintor\\img\\";

// The one rule on names below the picture folder, for every reader and writer of a colour's
// JPGName and the picture page alike. A name is put behind GL2PictureFolder, so "\" and "/" both
// separate its levels and empty levels (a leading or doubled separator, as picked names have)
// collapse; it stays inside the folder when it has no ":" (a drive), no control character and no
// level of dots and blanks alone ("..", and "..." or ". ." that the platform trims to it).
bool StaysInPictureFolder(const rtl::UnicodeString& path);
// Whether a picture name stays inside the picture folder and ends in a file name.
bool IsPictureNameInsideFolder(const rtl::UnicodeString& name);
// The folder a path below the picture folder names, its levels separated by "\"; empty when the
// path leaves the folder.
rtl::UnicodeString PictureFolderPath(const rtl::UnicodeString& path);
// The file a picture name names, as PictureFolderPath gives it; empty when the name leaves the
// folder or names no file.
rtl::UnicodeString PictureFolderFile(const rtl::UnicodeString& name);

// IDs only ever grow by one per item added, so an ID above this comes from a damaged file: such an
// ID is not given an order entry, and the catalog files reject it.
constexpr int32_t GL2MaxCatalogID = 0xFFFFFF;
// Item i of a factory list has its entries at the list's base numbers plus 1 + i, below the next
// field's base (31001 + i names a series, 32001 + i is its ID): no list holds more than this.
constexpr int32_t GL2MaxFactoryItems = 1000;
// The most default stones a first run makes (one per factory series, colour and size): far above
// any real catalog; a factory library asking for more is damaged.
constexpr int64_t GL2MaxDefaultStones = 1000000;

// An order array: entry k holds the list index of the item whose ID is k, or -1, for every k from
// 0 to the highest ID. It is kept in pages, of which only those that hold an ID take memory, so a
// few items with very high IDs cost little; a lookup is one comparison and two reads.
class TOrderArray {
public:
    // Entries 0 to maxID (none when maxID is negative), all -1.
    void Reset(int32_t maxID);
    // id in 0 .. maxID.
    void Set(int32_t id, int32_t index);
    int32_t Get(int32_t id) const {
        const auto k = static_cast<uint32_t>(id);
        if (k >= FLength) return -1;
        return FEntries[FPages[k >> PageBits] + (k & PageMask)];
    }

private:
    static constexpr uint32_t PageBits = 8;
    static constexpr uint32_t PageSize = 1u << PageBits;
    static constexpr uint32_t PageMask = PageSize - 1;
    uint32_t FLength = 0;
    std::vector<uint32_t> FPages; // where each page's entries start; 0 is the shared page of -1s
    std::vector<int32_t> FEntries;
};

// --- the catalog --------------------------------------------------------------------------------

// A list index out of range, or an ID without an order entry, raises rtl::EListError and changes
// nothing.
class TGlintorLib {
public:
    TGlintorLib();
    virtual ~TGlintorLib();
    TGlintorLib(const TGlintorLib&) = delete;
    TGlintorLib& operator=(const TGlintorLib&) = delete;

    int32_t SeriesCount() const { return static_cast<int32_t>(FSeriesList.size()); }
    int32_t SizesCount() const { return static_cast<int32_t>(FSizesList.size()); }
    int32_t ColorsCount() const { return static_cast<int32_t>(FColorsList.size()); }
    int32_t StonesCount() const { return static_cast<int32_t>(FStonesList.size()); }
    int32_t TexturesCount() const { return static_cast<int32_t>(FTextureList.size()); }
    int32_t ModelsCount() const { return static_cast<int32_t>(FModelList.size()); }

    // The highest ID of each kind seen; removals never lower them.
    int32_t SeriesListMaxID() const { return FSeriesListMaxID; }
    int32_t SizesListMaxID() const { return FSizesListMaxID; }
    int32_t ColorsListMaxID() const { return FColorsListMaxID; }
    int32_t StonesListMaxID() const { return FStonesListMaxID; }

    // By list index. Reads hand out copies; writes store a copy.
    TOneSeries GetSeries(int32_t index) const;
    void SetSeries(int32_t index, const TOneSeries& value);
    TOneSize GetSize(int32_t index) const;
    void SetSize(int32_t index, const TOneSize& value);
    TOneColor GetColor(int32_t index) const;
    void SetColor(int32_t index, const TOneColor& value);
    TOneStone GetStone(int32_t index) const;
    void SetStone(int32_t index, const TOneStone& value);
    TOneTexture GetTexture(int32_t index) const;
    TOneModel GetModel(int32_t index) const;

    // By ID, through the order arrays of the last SortCatalog.
    TOneStone GetStonebyID(int32_t stoneID) const;
    // Stores the record as given, its own ID field included.
    void SetStonebyID(int32_t stoneID, const TOneStone& value);
    bool IsStoneExistsByStoneID(int32_t stoneID) const;
    TOneSeries GetSeriesByStoneID(int32_t stoneID) const;
    TOneSize GetSizeByStoneID(int32_t stoneID) const;
    TOneColor GetColorByStoneID(int32_t stoneID) const;
    TOneColor GetColorByID(int32_t colorID) const;

    // Append a copy; the four kinds with IDs raise their MaxID. No uniqueness check, no sort.
    void AddSeries(const TOneSeries& value);
    void AddSize(const TOneSize& value);
    void AddColor(const TOneColor& value);
    void AddStone(const TOneStone& value);
    void AddTexture(const TOneTexture& value);
    void AddModel(const TOneModel& value);

    // By list index; later items move down. Nothing cascades.
    void RemoveSeries(int32_t index);
    void RemoveSize(int32_t index);
    void RemoveColor(int32_t index);
    void RemoveStone(int32_t index);
    // The first series with that ID; a negative or unknown ID does nothing.
    void RemoveSeriesBySeriesID(int32_t seriesID);

    // Rebuilds the order arrays, the sizes' and colours' Index and the stones' names. Does nothing
    // while the factory catalog library is missing.
    void SortCatalog();

    // Appends the factory catalog and the user catalog files (call it on an empty catalog). Nothing
    // is read while the factory catalog library is missing; a user file that is damaged keeps the
    // entries read whole before the damage. Raises rtl::EInOutError when the factory library
    // exists but cannot be opened, and when it is damaged: a list count beyond what its entries can
    // hold (nothing is read then), or more default stones to make than GL2MaxDefaultStones (the
    // catalog then holds no stones).
    void LoadFromFile();
    // Rewrites the four user catalog files as one set: all are written whole beside their targets
    // before any replaces its target, so a failure raises rtl::EInOutError and leaves the old set.
    void SaveToFile() const;

private:
    std::vector<TOneSeries> FSeriesList;
    std::vector<TOneSize> FSizesList;
    std::vector<TOneColor> FColorsList;
    std::vector<TOneStone> FStonesList;
    std::vector<TOneTexture> FTextureList;
    std::vector<TOneModel> FModelList;
    TOrderArray FSeriesOrder;
    TOrderArray FSizesOrder;
    TOrderArray FColorsOrder;
    TOrderArray FStonesOrder;
    int32_t FSeriesListMaxID = 0;
    int32_t FSizesListMaxID = 0;
    int32_t FColorsListMaxID = 0;
    int32_t FStonesListMaxID = 0;

    int32_t StoneIndexByID(int32_t stoneID) const;
    void LoadFactoryCatalog();
    void LoadUserSeries();
    void LoadUserSizes();
    void LoadUserColors();
    void LoadUserStones();
    void MakeDefaultStones(int32_t seriesCount, int32_t colorsCount, int32_t sizesCount);
};

// The module's catalog, from the module's load to its unload.
extern TGlintorLib* StonesLib;

// A named data resource of the factory catalog library (a colour picture, a texture tile, a model's
// preview or document), read whole; the library is loaded for the read and released at once.
// Raises rtl::EInOutError when the library cannot be opened and win::EResNotFound when it holds no
// resource of that name.
std::vector<uint8_t> ReadFactoryResource(const rtl::UnicodeString& name);

// Load: make StonesLib, load and sort it, and keep the first Stones.cat seen as Stones.bak.
// Nothing escapes it. Unload: release StonesLib.
void GL2LibClassInitialization();
void GL2LibClassFinalization();
