// Seamless square tiles for the textures of the factory catalog: a tile repeated side by side
// shows no seam.
#pragma once

#include "pictures/Raster.h"

#include <optional>
#include <string>
#include <vector>

namespace factorypictures {

// "dots", "diamonds", "waves", "stripes".
const std::vector<std::string>& TilePatterns();
// nullopt for a pattern that is not one of them.
std::optional<RgbImage> DrawTile(const std::string& pattern, int size);

} // namespace factorypictures
