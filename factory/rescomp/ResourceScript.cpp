/*
 * Reads the script into string and data entries and answers lookups on them. LoadResourceScript
 * fetches the bytes, ParseResourceScript cuts them into numbered lines, and Parser sorts each line
 * into an entry, a message or nothing. A bad line is recorded and skipped, so parsing reaches the
 * end of the text and callers judge the result by Errors. Lookups scan the entries in file order,
 * and the parser uses the same FindData to refuse duplicate names.
 */
#include "rescomp/ResourceScript.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace rescomp {

std::string Diagnostic::Text() const {
    if (Line > 0) return File + ":" + std::to_string(Line) + ": " + Message;
    return File + ": " + Message;
}

// The lead byte tells how many continuation bytes follow and the smallest code point that needs
// that length. Each continuation byte then adds six bits: E2 82 AC starts with 2, grows to 0x82
// and ends as U+20AC.
std::optional<rtl::UnicodeString> DecodeUtf8(std::string_view bytes) {
    rtl::UnicodeString out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        int extra;
        char32_t cp, minimum;
        if (lead < 0x80) {
            extra = 0, cp = lead, minimum = 0;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1, cp = lead & 0x1F, minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2, cp = lead & 0x0F, minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3, cp = lead & 0x07, minimum = 0x10000;
        } else {
            // A continuation byte without a lead, or a byte from F8 up, ends here.
            return std::nullopt;
        }
        // i + extra is the index of the sequence's last byte, so a sequence cut off by the end of
        // the text is refused before it is read.
        if (i + extra >= bytes.size()) return std::nullopt;
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            cp = (cp << 6) | (next & 0x3F);
        }
        // The minimum catches overlong forms: C0 80 decodes to 0, which is below 0x80.
        if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
        if (cp >= 0x10000) {
            // Splits the code point into a surrogate pair of ten bits each. U+1F600 leaves 0xF600,
            // whose high part 0x3D gives D83D and whose low part 0x200 gives DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += extra + 1;
    }
    return out;
}

static char16_t FoldAscii(char16_t c) {
    // Only a to z are folded, so names that differ in the case of an accented letter remain
    // different.
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
}

bool SameNameIgnoringCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    return true;
}

const StringEntry* ResourceScript::FindString(uint32_t id) const {
    for (const StringEntry& e : Strings)
        if (e.Id == id) return &e;
    return nullptr;
}

const DataEntry* ResourceScript::FindData(std::u16string_view name) const {
    for (const DataEntry& e : Data)
        if (SameNameIgnoringCase(e.Name, name)) return &e;
    return nullptr;
}

static bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

static std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

static bool AllDigits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// Accepts blanks around the number and one leading sign. A stored "-1" gives the same result as a
// missing entry, so callers cannot tell the two apart.
int64_t ResourceScript::Number(uint32_t id) const {
    const StringEntry* e = FindString(id);
    if (!e) return -1;
    std::string_view t = TrimBlanks(e->TextUtf8);
    bool negative = !t.empty() && t.front() == '-';
    if (negative || (!t.empty() && t.front() == '+')) t.remove_prefix(1);
    // A sign alone leaves no digits and fails here. The limit of ten digits, leading zeros
    // included, keeps stoll within 64 bits, so it cannot throw.
    if (!AllDigits(t) || t.size() > 10) return -1;
    int64_t v = std::stoll(std::string(t));
    return negative ? -v : v;
}

std::string ResourceScript::TextUtf8(uint32_t id) const {
    const StringEntry* e = FindString(id);
    return e ? e->TextUtf8 : std::string();
}

namespace {

class Parser {
public:
    Parser(ResourceScript& script) : FScript(script) {}

    void Line(int number, std::string_view line) {
        FLine = number;
        std::string_view body = TrimBlanks(line);
        if (body.empty() || body.front() == '#') return;
        // Checking the whole line here lets StringLine and DataLine dereference DecodeUtf8 without
        // a test. Their pieces are cut only at ASCII characters, which never split a sequence.
        // Comment lines have already returned and may hold any bytes.
        if (!DecodeUtf8(line)) return Error("the line is not valid UTF-8");

        // The first "=" separates, so a text or file name may contain further ones but a data name
        // cannot.
        const std::size_t eq = body.find('=');
        if (eq == std::string_view::npos) return Malformed();
        std::string_view key = TrimBlanks(body.substr(0, eq));
        std::string_view value = TrimBlanks(body.substr(eq + 1));

        constexpr std::string_view dataWord = "data";
        // The word has to stand alone: "database = x" is not taken as a data line and ends up as
        // malformed, while "data = x" gets through to DataLine and its message about the missing
        // name.
        if (key.substr(0, dataWord.size()) == dataWord &&
            (key.size() == dataWord.size() || IsBlank(key[dataWord.size()])))
            return DataLine(TrimBlanks(key.substr(dataWord.size())), value);
        if (!AllDigits(key)) return Malformed();
        StringLine(key, value);
    }

private:
    void StringLine(std::string_view key, std::string_view value) {
        // The length is tested first so that stoul never sees a number too large for it. It also
        // refuses "000001", although its value would be in range; "99999" passes the length test
        // and fails the second one.
        if (key.size() > 5 || std::stoul(std::string(key)) > MaxStringId)
            return Error("string id " + std::string(key) + " is out of the range 0.." +
                         std::to_string(MaxStringId));
        const auto id = static_cast<uint32_t>(std::stoul(std::string(key)));
        // At least two characters are required, so a single quote mark stays as text. The blanks
        // outside the quotes are already gone, and those inside are kept.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        // The map is keyed by value, so "7" and "007" collide. emplace leaves an existing entry
        // alone, which keeps the first line number for the message, and the first definition
        // stands.
        auto [first, added] = FIds.emplace(id, FLine);
        if (!added)
            return Error("duplicate string id " + std::to_string(id) + " (first defined at line " +
                         std::to_string(first->second) + ")");
        StringEntry entry{id, *DecodeUtf8(value), std::string(value), FLine};
        // The length counts UTF-16 units, so a character outside the basic plane counts as two.
        // This is only a warning: the full text is still stored.
        if (entry.Text.size() > ReadableStringLength)
            Warning("string " + std::to_string(id) + " has " + std::to_string(entry.Text.size()) +
                    " characters; readers see only the first " + std::to_string(ReadableStringLength));
        FScript.Strings.push_back(std::move(entry));
    }

    void DataLine(std::string_view name, std::string_view file) {
        if (name.empty()) return Error("a data line needs a name: \"data <name> = <file>\"");
        if (file.empty()) return Error("data \"" + std::string(name) + "\" names no file");
        rtl::UnicodeString wide = *DecodeUtf8(name);
        if (wide.size() > MaxDataNameLength)
            return Error("data name of " + std::to_string(wide.size()) + " characters; at most " +
                         std::to_string(MaxDataNameLength) + " are allowed");
        // Entries are added as the lines are read, so this search covers just the data lines above
        // the current one.
        if (const DataEntry* first = FScript.FindData(wide))
            return Error("duplicate data name \"" + std::string(name) + "\" (first defined as \"" +
                         first->NameUtf8 + "\" at line " + std::to_string(first->Line) + ")");
        FScript.Data.push_back(DataEntry{std::move(wide), std::string(name), std::string(file), FLine});
    }

    void Malformed() { Error("expected \"<id> = <text>\" or \"data <name> = <file>\""); }
    void Error(std::string message) { FScript.Errors.push_back({FScript.Path, FLine, std::move(message)}); }
    void Warning(std::string message) {
        FScript.Warnings.push_back({FScript.Path, FLine, std::move(message)});
    }

    ResourceScript& FScript;
    std::map<uint32_t, int> FIds;
    // Set by Line() before any handler runs; entries and messages take their line number from
    // here.
    int FLine = 0;
};

} // namespace

ResourceScript ParseResourceScript(const std::string& path, std::string_view content) {
    ResourceScript script;
    script.Path = path;
    if (content.substr(0, 3) == "\xEF\xBB\xBF") content.remove_prefix(3);
    Parser parser(script);
    int number = 0;
    // The test for number 0 runs the loop once for empty content. A final line feed leaves nothing
    // behind it, so "a\n" is one line, not two.
    while (!content.empty() || number == 0) {
        ++number;
        const std::size_t end = content.find('\n');
        std::string_view line = content.substr(0, end);
        // The cut is made at the line feed, which leaves the carriage return of a CR LF ending on
        // the line.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        parser.Line(number, line);
        if (end == std::string_view::npos) break;
        content.remove_prefix(end + 1);
    }
    return script;
}

ResourceScript LoadResourceScript(const std::string& path) {
    std::error_code ec;
    std::ifstream in;
    if (std::filesystem::is_regular_file(path, ec)) in.open(path, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    // A stream that was never opened still tests as good, so is_open() is what catches a missing
    // file or a folder. The state of the text stream is not consulted, because inserting an empty
    // file sets its fail bit although nothing went wrong.
    if (!in.is_open() || in.bad()) {
        ResourceScript script;
        script.Path = path;
        script.Errors.push_back({path, 0, "cannot read the resource script"});
        return script;
    }
    return ParseResourceScript(path, text.str());
}

} // namespace rescomp
