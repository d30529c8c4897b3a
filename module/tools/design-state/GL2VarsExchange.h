// The catalog's exchange files without any window: the series exchange file (".glc"), which carries
// one series with its sizes, colours, colour pictures and stones to another installation, and the
// price list, a semicolon-separated text file of every stone's price for a spreadsheet.
// ExportSeries, ImportSeries, ExportPricesCsv and ImportPricesCsv (GL2Vars.h) run them on StonesLib.
#pragma once

#include "catalog/GL2LibClass.h"
#include "rtl/Classes.h"

#include <cstdint>
#include <functional>
#include <string>

inline constexpr char16_t GL2TempFolder[] = u"c:\\kesp\\temp\\";
inline constexpr char16_t GL2TempPicture[] = u"c:\\kesp\\temp\\temp.jpg";

// --- series exchange file -----------------------------------------------------------------------

// Writes the series at list index seriesIndex of lib with its sizes, colours and stones; a colour
// whose picture file exists in the picture folder carries it. Creates or replaces the file whole; a
// failure (an index out of range included) raises an error and leaves the old file as it was.
void WriteSeriesExchangeFile(const TGlintorLib& lib, int32_t seriesIndex, const rtl::UnicodeString& fileName);

// Creates a missing folder chain (the module passes ForceDirectoryChain).
using TMakeFolder = std::function<void(const rtl::UnicodeString& folder)>;

// Reads a series exchange file into an empty catalog, adding the series, then each size, colour
// and stone once it is read whole. A colour's picture is placed in the picture folder as it is
// read, through GL2TempPicture, unless a file of that name is there already. False when the file
// cannot be read, holds 3 bytes or fewer, or ends before its last field; pictures placed by then
// stay.
bool ReadSeriesExchangeFile(const rtl::UnicodeString& fileName, TGlintorLib& into,
                            const TMakeFolder& makeFolder);

// Takes the series read into `imported` over into `target` and sorts `target`. The main series
// (ID 1) gives only the memos and prices of the stones that target holds under the same IDs; any
// other series is added under new IDs, named with "_" and the number of series of that name when
// the name is taken. A stone whose colour or size the file does not hold is left out.
void MergeImportedSeries(TGlintorLib& imported, TGlintorLib& target);

// --- price list ---------------------------------------------------------------------------------

// The price list of every stone of lib, as the file holds it: ANSI code page, CR LF, ";" after
// each field, the price with the locale's decimal separator.
std::string PriceListText(const TGlintorLib& lib);

// Sets the price of each stone that a line of the list names; lines that do not fit are skipped.
// Lookups go through lib's order arrays, so lib is sorted.
void ApplyPriceList(const rtl::TStringList& lines, TGlintorLib& lib);
