// Illustrator 8 files: the PostScript-based text format of that version. A file has its header
// comments, a prolog and a setup section, then one block per layer ("Lb" ... "LB") holding the art:
// paths as moveto / lineto / curveto operators ended by a painting operator, groups between "u" and
// "U", compound paths between "*u" and "*U", and the paint operators before each path.
//
// What the format cannot say (object names, the artboard, clipping paths, the items that are not
// paths) goes into comments of our own ("%Kesp..."), which other readers skip as every comment.
// Texts in strings are UTF-8 with every byte outside printable ASCII written as an octal escape, so
// no string holds a blank and no word of a name can be read as an operator.
#pragma once

#include "illustrator/Document.h"

#include <memory>
#include <string>
#include <string_view>

namespace illustrator {

std::string WriteAI8(const TDocument& document, const UnicodeString& title);
void SaveAI8File(const TDocument& document, const UnicodeString& path);

// True when the bytes start as an Illustrator or EPS file (the PostScript header, or the binary
// preamble of an EPS file).
bool IsAI8Data(std::string_view bytes);
// Reads a document; raises EFileFormatError when the bytes are not such a file. Malformed
// operators are skipped one by one; nothing is read beyond the bytes given.
std::shared_ptr<TDocument> ReadAI8(std::string_view bytes);

} // namespace illustrator
