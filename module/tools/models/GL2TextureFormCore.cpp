/*
 * Works out picture size and tile count for a tiling choice, and passes the finished scratch
 * picture to the application.
 */
#include "tools/models/GL2TextureFormCore.h"

#include "win/FileUtils.h"

#include <iterator>

bool TextureTiling(int32_t choice, int32_t tileWidth, int32_t tileHeight, TTextureTiling& tiling) {
    if (choice < 0 || choice >= static_cast<int32_t>(std::size(GL2TilingChoices))) return false;
    if (choice == 0) {
        // Integer division: a tile 101 pixels wide gives a picture 50 wide.
        tiling = {tileWidth / 2, tileHeight / 2, 1};
        return true;
    }
    // Choices 1, 2, 3 and 4 give 1, 2, 4 and 8 tiles per side.
    const int32_t repeat = 1 << (choice - 1);
    tiling = {tileWidth * repeat, tileHeight * repeat, repeat};
    return true;
}

void PlaceTextureFile(const ole::OleVariant& app) {
    if (!win::FileExists(GL2TempBMPFile)) return;
    // The application is given the path in the form it has always been given.
    app.Get("aiAD").Get("caGP").Call("EmFc", {u"C:\\kesp\\temp\\temp.bmp"});
    app.Call("REFR");
}
