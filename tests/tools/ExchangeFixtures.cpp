/*
 * Prepares the catalogs and files of the exchange tests and reads results back for comparison. A
 * test first writes the factory files, loads a catalog from them and adds the user series to it;
 * the expected bytes of a series file are spelled out by hand from those same values, so a change
 * to one of Pearl's items must be made in both places. Paths are taken relative to the case's
 * root. The list helpers select items by their series ID and keep the catalog's order.
 */
#include "ExchangeFixtures.h"

#include "common/TestRoot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace fs = std::filesystem;
using cattest::Color;
using cattest::Series;
using cattest::Size;
using cattest::Stone;

namespace exchtest {

void WriteFactory() {
    cattest::WriteFactory(cattest::SmallFactory());
}

void AddUserSeries(TGlintorLib& lib) {
    // The items of series 3 are added between those of series 2 on purpose: code that takes a run
    // of neighbours instead of comparing series IDs would pick up size 6, colour 5 or stone 10 as
    // Pearl's.
    lib.AddSeries(Series(2, "Pearl", 2));
    lib.AddSeries(Series(3, "Other"));
    lib.AddSize(Size(4, 2, "P3", 3.0));
    lib.AddSize(Size(6, 3, "O1", 1.0));
    lib.AddSize(Size(5, 2, "P5", 5.25));
    lib.AddColor(Color(3, 2, "White", 0xF0F0F0, "pearl\\white.jpg", true));
    lib.AddColor(Color(5, 3, "Black", 0, "black.jpg"));
    lib.AddColor(Color(4, 2, "Cream", 0x80C0E0, "cream.jpg"));
    lib.AddStone(Stone(7, 2, 3, 4, 0.5, "round"));
    lib.AddStone(Stone(10, 3, 5, 6, 9));
    lib.AddStone(Stone(8, 2, 3, 5, 1.25, "", false));
    lib.AddStone(Stone(9, 2, 4, 4, 2, "big"));
    lib.SortCatalog();
}

void WritePearlPicture() {
    kesptest::WriteNativeFile(Native("ini/Glintor/img/pearl/white.jpg"), PearlPicture);
}

std::string PearlFileBytes() {
    cattest::Bytes b;
    b.Raw("glc").U8(1).I32(2).Text("Pearl").I32(2);
    // A count stands before each list: two sizes, two colours, three stones. Items of the series
    // Other are left out, so sizes 4 and 5 follow each other here without 6.
    b.I32(2);
    b.I32(4).I32(2).Text("P3").F64(3.0);
    b.I32(5).I32(2).Text("P5").F64(5.25);
    b.I32(2);
    // The 1 after the file name announces the picture's bytes, and the colour's own flag closes
    // the record. Cream's picture is not on disk, so a 0 stands there and no bytes follow.
    b.I32(3).I32(2).Text("White").I32(0xF0F0F0).Text("pearl\\white.jpg").U8(1).Text(PearlPicture).U8(1);
    b.I32(4).I32(2).Text("Cream").I32(0x80C0E0).Text("cream.jpg").U8(0).U8(0);
    b.I32(3);
    b.I32(7).U8(1).I32(2).I32(3).I32(4).Text("round").F64(0.5);
    // Stone 8 was added with its flag off, hence the 0 after its ID, and its empty text is still
    // written.
    b.I32(8).U8(0).I32(2).I32(3).I32(5).Text("").F64(1.25);
    b.I32(9).U8(1).I32(2).I32(4).I32(4).Text("big").F64(2);
    return b.Str();
}

std::string Native(const std::string& relative) {
    return (fs::path(kesptest::CaseRoot()) / relative).string();
}

bool NativeExists(const std::string& relative) {
    return fs::exists(Native(relative));
}

std::vector<std::string> FilesInRoot() {
    std::vector<std::string> files;
    const fs::path root = kesptest::CaseRoot();
    // Whatever is not a folder is listed, so a name made by MakeUnopenable appears too. The
    // iterator gives no fixed order, which is why the result is sorted.
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (!entry.is_directory()) files.push_back(fs::relative(entry.path(), root).string());
    std::sort(files.begin(), files.end());
    return files;
}

void MakeUnopenable(const std::string& relative) {
    const fs::path path = Native(relative);
    fs::create_directories(path.parent_path());
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string name = path.filename().string();
    // Strictly less, so that one of the zeroes set above is left to end the name.
    ASSERT_LT(name.size(), sizeof address.sun_path);
    std::copy(name.begin(), name.end(), address.sun_path);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    // A socket's address is short: bind it by its name from inside its folder.
    const fs::path back = fs::current_path();
    fs::current_path(path.parent_path());
    const int bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    // Closing the socket does not remove its name from the folder, and that name is what the tests
    // need. The working folder belongs to the whole process, so it is put back before the result
    // is checked, as a failing ASSERT returns at once.
    close(fd);
    fs::current_path(back);
    ASSERT_EQ(bound, 0);
}

std::vector<TOneSeries> SeriesNamed(const TGlintorLib& lib, const std::string& name) {
    std::vector<TOneSeries> found;
    for (int32_t i = 0; i < lib.SeriesCount(); ++i)
        if (lib.GetSeries(i).Name.Bytes() == name) found.push_back(lib.GetSeries(i));
    return found;
}

// T appears only in the return type and so must be named in the call. The getter runs twice for a
// match, so it has to be cheap and without side effects.
template <class T, class Get> std::vector<T> OfSeries(int32_t count, int32_t seriesID, Get get) {
    std::vector<T> found;
    for (int32_t i = 0; i < count; ++i)
        if (get(i).SeriesID == seriesID) found.push_back(get(i));
    return found;
}

std::vector<TOneSize> SizesOf(const TGlintorLib& lib, int32_t seriesID) {
    return OfSeries<TOneSize>(lib.SizesCount(), seriesID, [&](int32_t i) { return lib.GetSize(i); });
}
std::vector<TOneColor> ColorsOf(const TGlintorLib& lib, int32_t seriesID) {
    return OfSeries<TOneColor>(lib.ColorsCount(), seriesID, [&](int32_t i) { return lib.GetColor(i); });
}
std::vector<TOneStone> StonesOf(const TGlintorLib& lib, int32_t seriesID) {
    return OfSeries<TOneStone>(lib.StonesCount(), seriesID, [&](int32_t i) { return lib.GetStone(i); });
}

} // namespace exchtest
