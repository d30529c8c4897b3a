// The garment outlines of the factory catalog's apparel models, drawn as documents of the drawing
// application, and their preview pictures.
#pragma once

#include "illustrator/Document.h"
#include "pictures/Raster.h"

#include <memory>
#include <string>
#include <vector>

namespace apparelmodels {

// The garments by the names their files are called after ("tshirt" is drawn into tshirt.ai).
std::vector<std::string> GarmentNames();
// A front view on a 400 x 450 point artboard: the body outline ("Body", a closed path) and its
// seams and edges as open paths. nullptr for a name that is not a garment.
std::shared_ptr<illustrator::TDocument> DrawGarment(const std::string& name);

// The visible paths of a document drawn into a picture of the given size, the artboard fitted in
// with a margin, on white.
factorypictures::RgbImage RenderPreview(const illustrator::TDocument& document, int width, int height);

} // namespace apparelmodels
