// Catalogs and files for the tests of the series exchange file and the price list: the small
// factory catalog with a user series "Pearl" (one picture file, one missing) and a series "Other"
// whose items lie between Pearl's in every list.
#pragma once

#include "catalog/GL2LibClass.h"
#include "common/CatalogFixtures.h"

#include <string>
#include <vector>

namespace exchtest {

// The picture of Pearl's colour "White", c:\kesp\ini\Glintor\img\pearl\white.jpg.
inline const std::string PearlPicture = "\xFF\xD8white\xFF\xD9";

// Writes the factory catalog library of the case's root.
void WriteFactory();
// Adds the series 2 "Pearl" (sizes 4, 5; colours 3, 4; stones 7, 8, 9) and 3 "Other" (size 6,
// colour 5, stone 10) to a catalog loaded from the factory, then sorts it.
void AddUserSeries(TGlintorLib& lib);
// Writes Pearl's picture into the picture folder.
void WritePearlPicture();
// The series exchange file of Pearl as ExportSeries writes it (with its picture).
std::string PearlFileBytes();

// Native paths in the case's root ("ini/Glintor/img/x.jpg").
std::string Native(const std::string& relative);
bool NativeExists(const std::string& relative);
// Every regular file below the case's root, relative and sorted.
std::vector<std::string> FilesInRoot();
// A name in the file system that exists but cannot be opened (a local socket).
void MakeUnopenable(const std::string& relative);

// The series of a catalog with that name; the sizes, colours and stones of a series; in list order.
std::vector<TOneSeries> SeriesNamed(const TGlintorLib& lib, const std::string& name);
std::vector<TOneSize> SizesOf(const TGlintorLib& lib, int32_t seriesID);
std::vector<TOneColor> ColorsOf(const TGlintorLib& lib, int32_t seriesID);
std::vector<TOneStone> StonesOf(const TGlintorLib& lib, int32_t seriesID);

} // namespace exchtest
