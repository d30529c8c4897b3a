// Fixtures of the stand-in's tests: a document with one item of every sort, comparisons of
// documents with a tolerance, and paths of the case's own root.
#pragma once

#include "illustrator/Document.h"
#include "ole/OleErrors.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace illustratortest {

using namespace illustrator;

// Layer "Art": an open curve, a CMYK box, a group holding a path and a nested group with a circle,
// a compound ring, a raster item and a text frame; layer "Скрытый слой" hidden and locked with one path.
std::shared_ptr<TDocument> SampleDocument();

// The same structure, kinds, names, paint and geometry within `tolerance` points (colour channels
// within `colourTolerance`).
void ExpectSameDocument(const TDocument& expected, const TDocument& actual, double tolerance = 1e-4,
                        double colourTolerance = 0.02);
void ExpectSameItem(const TPageItem& expected, const TPageItem& actual, double tolerance,
                    double colourTolerance, const std::string& where);

void ExpectNear(TPointD expected, TPointD actual, double tolerance = 1e-9);

// The automation error code a call raises; S_OK when it raises none.
ole::HRESULT CodeOf(const std::function<void()>& call);

// "c:\kesp\<name>" and its native path in the case's root.
rtl::UnicodeString RootFile(const std::string& name);
std::string RootNative(const std::string& name);

} // namespace illustratortest
