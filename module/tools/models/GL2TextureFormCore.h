// Textures without the window: how the tiling choice lays tiles of the factory texture out on the
// picture, and the hand-over of the scratch picture temp.bmp to the active document. The window and
// the command ImportTexture are in GL2TextureForm.h.
#pragma once

#include "ole/OleVariant.h"
#include "rtl/System.h"

#include <cstdint>

inline constexpr char16_t GL2TempBMPFile[] = u"c:\\kesp\\temp\\temp.bmp";

// The items of the tiling box, in order; "x1" is chosen when the window opens.
inline constexpr const char16_t* GL2TilingChoices[] = {u"x0.5", u"x1", u"x2", u"x4", u"x8"};
inline constexpr int32_t GL2TilingDefault = 1;

// The picture made from a W x H tile: its size, and the tiles drawn unscaled at (W * i, H * j)
// for i, j from 0 to Repeat - 1. "x0.5" keeps one tile on a picture of half its size, so the
// picture shows the tile's top-left part.
struct TTextureTiling {
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t Repeat = 0;
};

// The tiling of a choice (an index into GL2TilingChoices); false for any other index.
bool TextureTiling(int32_t choice, int32_t tileWidth, int32_t tileHeight, TTextureTiling& tiling);

// Places temp.bmp, when it exists, in the active document as a new picture and has the
// application redraw.
void PlaceTextureFile(const ole::OleVariant& app);
