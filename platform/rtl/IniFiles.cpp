/*
 * Parses INI text into a list of lines, looks up sections and keys in that list, and changes a
 * file by editing the list and writing all of it back. Reads go through LoadDocument, which
 * fetches the bytes from disk and lets a process-wide cache hand out a shared, immutable parse of
 * them. Writes take their own copy of that parse through DocumentToChange, edit its lines and pass
 * it to SaveDocument. Comments, blank lines and unknown text survive an edit elsewhere because
 * they stay in the list as ordinary lines.
 */
#include "rtl/IniFiles.h"

#include "rtl/Classes.h"
#include "rtl/SysUtils.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace rtl {

namespace {

// One line of the file. Lines of an ANSI file that are not changed are written back as the
// bytes they were, so that nothing the code page cannot decode is lost by a write elsewhere.
struct TIniLine {
    UnicodeString Text;
    // The line's bytes without their break, set only when an ANSI file is split. A changed line
    // must leave this empty, because SaveDocument prefers it to Text and would write the old line
    // again.
    std::optional<std::string> Raw;
};

struct TIniDocument {
    TTextEncoding Encoding = TTextEncoding::Ansi;
    std::vector<TIniLine> Lines;
};

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t';
}

// Strips spaces and tabs only, unlike Trim, which also takes other control characters. Text made
// of blanks alone gives an empty result.
UnicodeString TrimBlanks(std::u16string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    return UnicodeString(text.substr(begin, end - begin));
}

// "[name]" (blanks around the name and the brackets allowed).
bool SectionOf(const UnicodeString& line, UnicodeString& name) {
    std::size_t i = 0;
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i >= line.size() || line[i] != u'[') return false;
    // The last bracket closes the name, so "[a]b]" is the section "a]b", and anything after that
    // bracket is ignored. "[]" is a section with an empty name.
    const std::size_t close = line.rfind(u']');
    if (close == UnicodeString::npos || close < i) return false;
    name = TrimBlanks(std::u16string_view(line).substr(i + 1, close - i - 1));
    return true;
}

// "key=value"; comment lines and lines without an equals sign hold no value.
bool KeyOf(const UnicodeString& line, UnicodeString& key, UnicodeString* value) {
    std::size_t i = 0;
    while (i < line.size() && IsBlank(line[i])) ++i;
    // A line that opens with '[' is refused even without a closing bracket, so "[a=b" is neither a
    // section nor a key.
    if (i >= line.size() || line[i] == u';' || line[i] == u'[') return false;
    // The first equals sign splits the line: "a=b=c" gives the key "a" and the value "b=c".
    const std::size_t equals = line.find(u'=', i);
    if (equals == UnicodeString::npos) return false;
    key = TrimBlanks(std::u16string_view(line).substr(i, equals - i));
    if (key.empty()) return false;
    if (value) *value = TrimBlanks(std::u16string_view(line).substr(equals + 1));
    return true;
}

// The first section of that name: the index of its header line and the end of its lines.
bool FindSection(const TIniDocument& doc, const UnicodeString& section, std::size_t& header,
                 std::size_t& end) {
    UnicodeString name;
    for (std::size_t i = 0; i < doc.Lines.size(); ++i) {
        if (!SectionOf(doc.Lines[i].Text, name) || !SameText(name, section)) continue;
        header = i;
        // The end is one past the section's last line: with the lines "[A]", "x=1", "[B]", section
        // A has header 0 and end 2. The last section ends at the size of the list. The match is
        // already made here, so name can be overwritten.
        end = i + 1;
        while (end < doc.Lines.size() && !SectionOf(doc.Lines[end].Text, name)) ++end;
        return true;
    }
    return false;
}

// The first line of the key in the first section of that name.
bool FindKey(const TIniDocument& doc, const UnicodeString& section, const UnicodeString& key,
             std::size_t& line, UnicodeString* value) {
    std::size_t header, end;
    if (!FindSection(doc, section, header, end)) return false;
    UnicodeString name;
    // KeyOf fills value for each key it passes, so after a failed search value may hold the text
    // of another key. Callers must use it only when the result is true.
    for (std::size_t i = header + 1; i < end; ++i) {
        if (KeyOf(doc.Lines[i].Text, name, value) && SameText(name, key)) {
            line = i;
            return true;
        }
    }
    return false;
}

// Appends one entry for each line. A break at the end of the text adds no empty line after it, so
// "a\r\nb\r\n" gives two lines. A carriage return in the middle of a line does not split it.
void SplitLines(std::string_view bytes, TIniDocument& doc) {
    std::size_t bom = 0;
    doc.Encoding = DetectTextEncoding(bytes, bom);
    if (doc.Encoding == TTextEncoding::Ansi) {
        std::size_t start = 0;
        while (start < bytes.size()) {
            std::size_t end = bytes.find('\n', start);
            const std::size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
            if (end == std::string_view::npos) end = bytes.size();
            if (end > start && bytes[end - 1] == '\r') --end;
            const std::string_view raw = bytes.substr(start, end - start);
            // An ANSI file is split as bytes first and decoded line by line, which is what lets
            // each line keep its own bytes.
            doc.Lines.push_back({AnsiToUnicode(raw), std::string(raw)});
            start = next;
        }
        return;
    }
    // UTF-16 must be decoded before it is split, since a byte equal to '\n' can be half of another
    // character. These lines keep no raw bytes and are encoded again on saving.
    const UnicodeString text = DecodeText(bytes.substr(bom), doc.Encoding);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(u'\n', start);
        const std::size_t next = end == UnicodeString::npos ? text.size() : end + 1;
        if (end == UnicodeString::npos) end = text.size();
        if (end > start && text[end - 1] == u'\r') --end;
        doc.Lines.push_back({text.substr(start, end - start), std::nullopt});
        start = next;
    }
}

enum class TLoadResult { Loaded, Missing, Failed };

// Only a path that does not exist counts as Missing, so that callers can tell a file yet to be
// created from one they must not replace. After Failed, bytes may hold part of the file.
TLoadResult ReadBytes(const std::string& native, std::string& bytes) {
    const int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? TLoadResult::Missing : TLoadResult::Failed;
    struct stat st {};
    // A directory can be opened read-only on POSIX systems, so it has to be refused here.
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return TLoadResult::Failed;
    }
    // The size only guides the allocation; the loop reads to the end of the file even if its
    // length changes meanwhile.
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            // A signal that interrupts the call before any data arrives is no failure, so the read
            // is repeated.
            if (errno == EINTR) continue;
            ::close(fd);
            return TLoadResult::Failed;
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return TLoadResult::Loaded;
}

// The files read last, parsed. Every call reads the file again and takes the parsed form only
// when the bytes are the same, so a change by anyone is seen at once; what is saved is the
// splitting of the lines, which a language file read key by key would otherwise repeat.
class TParsedCache {
public:
    // Entries are kept in order of last use. The lock is held during parsing too, so threads
    // asking for the same new content parse it once. The result is shared and const, so its holder
    // can go on using it after the entry is replaced or dropped.
    std::shared_ptr<const TIniDocument> Get(const std::string& native, std::string&& bytes) {
        std::lock_guard lock(FMutex);
        for (auto it = FEntries.begin(); it != FEntries.end(); ++it) {
            if (it->Native != native) continue;
            if (it->Bytes != bytes) {
                // The content has changed, so the entry is useless. The loop must end here,
                // because erase invalidates the iterator.
                FEntries.erase(it);
                break;
            }
            // Moves the hit to the front and the entries before it back by one, so that the entry
            // at the back is the one unused for longest.
            std::rotate(FEntries.begin(), it, it + 1);
            return FEntries.front().Document;
        }
        auto doc = std::make_shared<TIniDocument>();
        // Parsing has to come before the move below, which gives bytes away. The document holds
        // copies of its lines and does not point into bytes.
        SplitLines(bytes, *doc);
        FEntries.insert(FEntries.begin(), {native, std::move(bytes), doc});
        if (FEntries.size() > MaxEntries) FEntries.pop_back();
        return doc;
    }

private:
    static constexpr std::size_t MaxEntries = 8;
    struct TEntry {
        std::string Native;
        std::string Bytes;
        std::shared_ptr<const TIniDocument> Document;
    };
    std::mutex FMutex;
    std::vector<TEntry> FEntries;
};

TParsedCache& ParsedCache() {
    static TParsedCache cache;
    return cache;
}

// Sets doc in every case, to an empty document when nothing could be read, so callers dereference
// it without a test. The result tells a missing file from an unreadable one.
TLoadResult LoadDocument(const UnicodeString& fileName, std::shared_ptr<const TIniDocument>& doc) {
    const std::string native = NativePath(fileName);
    std::string bytes;
    const TLoadResult result = ReadBytes(native, bytes);
    doc = result == TLoadResult::Loaded ? ParsedCache().Get(native, std::move(bytes))
                                        : std::make_shared<const TIniDocument>();
    return result;
}

// What reading sees: a file that is missing or cannot be read holds nothing.
std::shared_ptr<const TIniDocument> ReadDocument(const UnicodeString& fileName) {
    std::shared_ptr<const TIniDocument> doc;
    LoadDocument(fileName, doc);
    return doc;
}

[[noreturn]] void WriteFailed(const UnicodeString& fileName) {
    throw EIniFileException(u"Unable to write to " + fileName);
}

// The document to change; a file that exists but cannot be read is not replaced.
TIniDocument DocumentToChange(const UnicodeString& fileName) {
    std::shared_ptr<const TIniDocument> doc;
    if (LoadDocument(fileName, doc) == TLoadResult::Failed) WriteFailed(fileName);
    // Returns a copy, because the cached document is shared with readers. A missing file gives an
    // empty document, and saving that creates the file.
    return *doc;
}

void SaveDocument(const UnicodeString& fileName, const TIniDocument& doc) {
    std::string bytes;
    if (doc.Encoding != TTextEncoding::Ansi) bytes = EncodeText(u"", doc.Encoding, true);
    for (const TIniLine& line : doc.Lines) {
        if (doc.Encoding == TTextEncoding::Ansi)
            bytes += line.Raw ? *line.Raw : UnicodeToAnsi(line.Text);
        else
            bytes += EncodeText(line.Text, doc.Encoding, false);
        // Each line gets CR LF whatever break it was read with, so the first write converts a file
        // with plain line feeds and completes an unterminated last line.
        bytes += EncodeText(u"\r\n", doc.Encoding, false);
    }
    try {
        // The cache needs no update here: the next read finds different bytes under this path and
        // parses them again.
        SaveBytesToFile(fileName, bytes.data(), bytes.size());
    } catch (const EInOutError&) {
        WriteFailed(fileName);
    }
}

// A name or value is one line of the file: a line break in it would start lines of its own.
UnicodeString OneLine(const UnicodeString& text) {
    // Characters are replaced one for one, so a CR LF pair becomes two spaces.
    UnicodeString out = text;
    for (char16_t& c : out)
        if (c == u'\r' || c == u'\n') c = u' ';
    return out;
}

bool IsEmptyLine(const TIniLine& line) {
    return TrimBlanks(line.Text).empty();
}

} // namespace

TIniFile::TIniFile(const UnicodeString& fileName) : FFileName(fileName) {}

UnicodeString TIniFile::ReadString(const UnicodeString& section, const UnicodeString& key,
                                   const UnicodeString& def) const {
    const auto doc = ReadDocument(FFileName);
    std::size_t line;
    UnicodeString value;
    if (!FindKey(*doc, TrimBlanks(section), TrimBlanks(key), line, &value)) return def;
    return value;
}

void TIniFile::WriteString(const UnicodeString& section, const UnicodeString& key,
                           const UnicodeString& value) {
    // OneLine runs first so that a break at either end of a name turns into a blank and is
    // trimmed. The value is written untrimmed, but its outer blanks are lost when it is read back.
    const UnicodeString sectionName = TrimBlanks(OneLine(section));
    const UnicodeString keyName = TrimBlanks(OneLine(key));
    const UnicodeString text = OneLine(value);
    TIniDocument doc = DocumentToChange(FFileName);
    std::size_t line, header, end;
    UnicodeString name;
    if (FindKey(doc, sectionName, keyName, line, nullptr)) {
        // Fetches the key as the file spells it, so that a write keeps its case. Writing "7" to
        // "width" over the line "  Width = 5" gives "Width=7"; the blanks around the name go.
        KeyOf(doc.Lines[line].Text, name, nullptr);
        doc.Lines[line] = {name + u"=" + text, std::nullopt};
    } else if (FindSection(doc, sectionName, header, end)) {
        // After the last line of the section that is not empty, so that blank lines before the
        // next section stay where they are.
        std::size_t at = end;
        while (at > header + 1 && IsEmptyLine(doc.Lines[at - 1])) --at;
        // With "[A]", "x=1", "", "[B]" the section ends at 3, the blank line moves the position
        // back to 2, and the new key lands right below "x=1". A section with no keys gets it
        // directly under the header.
        doc.Lines.insert(doc.Lines.begin() + static_cast<std::ptrdiff_t>(at),
                         {keyName + u"=" + text, std::nullopt});
    } else {
        // Sets the new section off with one blank line, unless the file is empty or already ends
        // with one.
        if (!doc.Lines.empty() && !IsEmptyLine(doc.Lines.back())) doc.Lines.push_back({u"", std::nullopt});
        doc.Lines.push_back({u"[" + sectionName + u"]", std::nullopt});
        doc.Lines.push_back({keyName + u"=" + text, std::nullopt});
    }
    SaveDocument(FFileName, doc);
}

int32_t TIniFile::ReadInteger(const UnicodeString& section, const UnicodeString& key, int32_t def) const {
    // Hexadecimal is read as a 32-bit pattern: a stored "0xFFFFFFFF" gives -1, while 4294967295 in
    // decimal is out of range and gives def.
    return StrToIntDef(ReadString(section, key, u""), def);
}

void TIniFile::WriteInteger(const UnicodeString& section, const UnicodeString& key, int32_t value) {
    WriteString(section, key, IntToStr(value));
}

bool TIniFile::ReadBool(const UnicodeString& section, const UnicodeString& key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TIniFile::WriteBool(const UnicodeString& section, const UnicodeString& key, bool value) {
    WriteString(section, key, value ? u"1" : u"0");
}

double TIniFile::ReadFloat(const UnicodeString& section, const UnicodeString& key, double def) const {
    double value = def;
    // The decimal separator comes from FormatSettings at the time of reading, so "1,5" stored
    // under a decimal comma gives def once the separator is a point.
    return TryStrToFloat(ReadString(section, key, u""), value) ? value : def;
}

void TIniFile::WriteFloat(const UnicodeString& section, const UnicodeString& key, double value) {
    // FloatToStr keeps 15 significant digits, so a double that needs more does not read back
    // exactly.
    WriteString(section, key, FloatToStr(value));
}

bool TIniFile::SectionExists(const UnicodeString& section) const {
    // A section with a header but no keys is reported as absent here, although ReadSections lists
    // it.
    return !ReadSection(section).empty();
}

bool TIniFile::ValueExists(const UnicodeString& section, const UnicodeString& key) const {
    const auto doc = ReadDocument(FFileName);
    std::size_t line;
    // A key with nothing after its equals sign still exists.
    return FindKey(*doc, TrimBlanks(section), TrimBlanks(key), line, nullptr);
}

std::vector<UnicodeString> TIniFile::ReadSection(const UnicodeString& section) const {
    const auto doc = ReadDocument(FFileName);
    std::vector<UnicodeString> keys;
    std::size_t header, end;
    if (!FindSection(*doc, TrimBlanks(section), header, end)) return keys;
    UnicodeString name;
    for (std::size_t i = header + 1; i < end; ++i) {
        if (!KeyOf(doc->Lines[i].Text, name, nullptr)) continue;
        bool seen = false;
        for (const UnicodeString& k : keys) seen = seen || SameText(k, name);
        // A repeated key is listed once, in its first spelling, which is the one ReadString finds.
        if (!seen) keys.push_back(name);
    }
    return keys;
}

std::vector<UnicodeString> TIniFile::ReadSections() const {
    const auto doc = ReadDocument(FFileName);
    std::vector<UnicodeString> sections;
    UnicodeString name;
    for (const TIniLine& line : doc->Lines) {
        if (!SectionOf(line.Text, name)) continue;
        bool seen = false;
        for (const UnicodeString& s : sections) seen = seen || SameText(s, name);
        if (!seen) sections.push_back(name);
    }
    return sections;
}

void TIniFile::EraseSection(const UnicodeString& section) {
    TIniDocument doc = DocumentToChange(FFileName);
    const UnicodeString sectionName = TrimBlanks(section);
    bool changed = false;
    std::size_t header, end;
    // Every section of the name goes, so that none of its keys shows again afterwards.
    while (FindSection(doc, sectionName, header, end)) {
        // Removes the header and everything up to the next header, comments and blank lines
        // included. Erasing shifts the later lines, so the loop searches again from the top and
        // uses no old index.
        doc.Lines.erase(doc.Lines.begin() + static_cast<std::ptrdiff_t>(header),
                        doc.Lines.begin() + static_cast<std::ptrdiff_t>(end));
        changed = true;
    }
    if (changed) SaveDocument(FFileName, doc);
}

void TIniFile::DeleteKey(const UnicodeString& section, const UnicodeString& key) {
    TIniDocument doc = DocumentToChange(FFileName);
    const UnicodeString sectionName = TrimBlanks(section);
    const UnicodeString keyName = TrimBlanks(key);
    bool changed = false;
    std::size_t line;
    // Duplicates of the key in the section would show once the first is gone: they go too.
    while (FindKey(doc, sectionName, keyName, line, nullptr)) {
        // Only the first section of the name is searched, so the same key in a later section of
        // that name stays.
        doc.Lines.erase(doc.Lines.begin() + static_cast<std::ptrdiff_t>(line));
        changed = true;
    }
    if (changed) SaveDocument(FFileName, doc);
}

} // namespace rtl
