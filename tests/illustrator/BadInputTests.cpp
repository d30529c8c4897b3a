// Damaged input: malformed, truncated, binary and empty files never crash either reader and never
// read beyond the bytes given (each case is read from a buffer of exactly its size, so the address
// sanitizer sees any read past it).
#include "IllustratorTestSupport.h"

#include "common/TestRoot.h"

#include "illustrator/AI8File.h"
#include "illustrator/Application.h"
#include "illustrator/SvgFile.h"

#include <cstring>
#include <memory>
#include <random>

namespace {

using namespace illustratortest;

// Reads the bytes from an exact copy; a refusal is fine, anything else must give a usable document.
void ReadExactly(const std::string& bytes, std::shared_ptr<TDocument> (*reader)(std::string_view)) {
    // Unlike a std::string, this block has no terminating zero after its last byte, so a reader
    // that looks for one runs off its end. Empty input still gets a one-byte block, and the view
    // given to the reader keeps length 0.
    std::unique_ptr<char[]> copy(new char[bytes.size() ? bytes.size() : 1]);
    std::memcpy(copy.get(), bytes.data(), bytes.size());
    // Only EFileFormatError counts as a refusal. Another exception, such as std::bad_alloc or
    // std::out_of_range, passes through and fails the test.
    try {
        auto doc = reader(std::string_view(copy.get(), bytes.size()));
        // A failed ASSERT_ returns from this helper only, so the caller's loop goes on with its
        // next case.
        ASSERT_NE(doc, nullptr);
        ASSERT_FALSE(doc->Layers().empty());
        ASSERT_NE(doc->CurrentLayer(), nullptr);
        // The bounds are worked out only to see that odd geometry, such as overflowed or missing
        // coordinates, does not break the walk. The result is dropped because damaged input has no
        // right answer.
        for (auto& item : doc->AllItems()) GeometricBounds(*item);
        // What was read can be written again.
        WriteAI8(*doc, u"again.ai");
        WriteSvg(*doc);
    } catch (const EFileFormatError&) {
    }
}

// Has exactly the signature that ReadExactly takes as a function pointer. It names no format, for
// bytes whose own header may be damaged.
std::shared_ptr<TDocument> Any(std::string_view bytes) {
    return ReadDrawing(bytes);
}

// A literal with its zero bytes, without the terminating one.
template <std::size_t N> std::string Bytes(const char (&text)[N]) {
    // N counts the zero the compiler appends: a literal of three bytes gives N = 4 and a string of
    // 3. Building from the pointer alone would stop at the first zero byte and leave
    // Bytes("\x00\x01\x02") empty.
    return std::string(text, N - 1);
}

TEST(BadInputTest, MalformedIllustratorFiles) {
    const std::string header = "%!PS-Adobe-3.0\n";
    // Entries holding a zero byte go through Bytes; the others can be plain literals because they
    // hold none. Being read or being refused both pass here, so a new entry needs no expected
    // result.
    const std::vector<std::string> cases = {
        "",
        "\n\n\n",
        "%!PS",
        header,
        header + "m l c v y f",
        header + "1 m\n2 3 4 c\nf\n",
        header + "0 0 m 1 1 l 2 2 3 3 4 4 5 5 6 6 7 c b\n",
        header + "(unclosed string m\n0 0 m (x) (y) l f\n",
        header + "\\ ( ) ) ( [ [ ] { } < > << >> / // %\n",
        header + "0 0 m " + std::string(5000, '(') + "\n",
        header + "1e999 1e999 m 1 1 l f\n-nan inf m 2 2 l f\n",
        header + "U U U *U *U LB LB Ln Lb\n",
        header + std::string(1000, 'u') + "\n" +
            [] {
                // Puts 2000 "u" lines without a "U" before one painted path. They differ from the
                // 1000 letters before them, which have no separator and so form one long word.
                std::string s;
                for (int i = 0; i < 2000; ++i) s += "u\n";
                s += "0 0 m 1 1 l S\n";
                return s;
            }(),
        header + "*u *u u 0 0 m 1 1 l f *U U *U\n",
        header + "%KespItem: 8 1 2 3\n%KespItem: 5 0 0 1 1\n%KespItem: 8 0 0 1 1 (unterminated\n",
        header + "%KespItem: 1e20 0 0 1 1\n%KespItem: -1e20 0 0 1 1\n%KespItem: 8.5 0 0 1 1\n",
        header + "%KespName: (\\\n%KespName: (\\777\\0)\n0 0 m 1 1 l S\n",
        header + "%%BeginSetup\n0 0 m 1 1 l f\n",
        header + "%KespArtboard: 1 2\n%AI5_ArtSize: -5 x\n",
        "\xC5\xD0\xD3\xC6",
        Bytes("\xC5\xD0\xD3\xC6\xFF\xFF\xFF\xFF\x10\x00\x00\x00"),
        Bytes("\xC5\xD0\xD3\xC6\x0C\x00\x00\x00\xFF\xFF\xFF\x7F"),
        Bytes("\xC5\xD0\xD3\xC6\x0C\x00\x00\x00\x00\x00\x00\x00"),
        Bytes("%!PS-Adobe\0\0\0\0 0 0 m\0 1 1 l\0 f"),
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // The index names the failing case, as the bytes themselves may be unprintable or
        // thousands of characters long.
        SCOPED_TRACE(i);
        ReadExactly(cases[i], ReadAI8);
    }
    // ReadExactly accepts a refusal but does not require one, so the inputs that have to be
    // refused are checked apart, with the reader called directly.
    EXPECT_THROW(ReadAI8(""), EFileFormatError);
    EXPECT_THROW(ReadAI8("not an illustrator file"), EFileFormatError);
    EXPECT_THROW(ReadAI8("\xC5\xD0\xD3\xC6"), EFileFormatError);
    // Deep nesting is read flat beyond the limit instead of exhausting anything.
    std::string deep = header;
    // The path comes after all 5000 openings, so finding it as the last item shows that reading
    // went on past the limit. The reader is called without ReadExactly, so a refusal fails the
    // test here.
    for (int i = 0; i < 5000; ++i) deep += "u\n";
    deep += "0 0 m 1 1 l S\n";
    auto doc = ReadAI8(deep);
    ASSERT_EQ(doc->AllItems().back()->Kind, TItemKind::Path);
}

TEST(BadInputTest, MalformedSvgFiles) {
    // The root element is left open. Apart from the case of stray end tags, the entries built on
    // it therefore lack "</svg>" as well as having their own damage.
    const std::string open = "<svg xmlns=\"http://www.w3.org/2000/svg\">";
    const std::vector<std::string> cases = {
        "",
        "<",
        "<svg",
        "<svg ",
        "<svg a",
        "<svg a=",
        "<svg a=\"",
        "<svg a='x",
        "<svg><",
        "<svg></",
        "<svg><!--",
        "<svg><![CDATA[",
        "<svg><!DOCTYPE [ [ ",
        "<svg><?pi",
        open + "<path d=\"M\"/>",
        open + "<path d=\"M 1\"/>",
        open + "<path d=\"Z Z Z L 1 1\"/>",
        open + "<path d=\"M0 0 A 0 0 0 0 0 10 10 A 1e308 1e308 0 1 1 -1e308 1e308 A 5 5 0 2 2 1 1\"/>",
        open + "<path d=\"M0 0 C 1e308 1e308 -1e308 -1e308 1e308 1e308 Q\"/>",
        open + "<path d=\"M0,0e L1e+ 2 T S s q t a h v\"/>",
        open + "<rect width=\"-5\" height=\"1e999\"/><circle r=\"nan\"/><ellipse rx=\"1\"/>",
        open + "<polygon points=\"1 2 3\"/><polyline points=\",,,,\"/><line x1=\"a\"/>",
        open + "<g transform=\"matrix(1e308 0 0 1e308 0 0)\"><rect width=\"1e308\" height=\"1e308\"/></g>",
        open +
            "<g transform=\"rotate( scale(,,) translate(1 skewX(90)\"><rect width=\"1\" height=\"1\"/></g>",
        open + "<rect width=\"1\" height=\"1\" fill=\"#12\" stroke=\"rgb(1,\" style=\";;:;fill:;stroke\"/>",
        open + "<image data-kind=\"1e20\"/><rect data-kind=\"-3e9\"/><image data-kind=\"99\"/><image "
               "data-kind=\"5\"/><rect "
               "data-kind=\"x\"/><text>&#xFFFFFFFF;&#;&#x;</text>",
        open + "</g></g></svg></svg>",
        open + std::string(3000, '<') + std::string(3000, '>'),
        open +
            [] {
                // Nests a rectangle in 3000 unclosed groups. ReadExactly also measures and writes
                // the result, so whatever depth the reader keeps has to be bearable for the bounds
                // and both writers too.
                std::string s;
                for (int i = 0; i < 3000; ++i) s += "<g>";
                s += "<rect width=\"1\" height=\"1\"/>";
                return s;
            }(),
        Bytes("<svg>\0\0<path d=\"M0 0L1 1\"/>\0"),
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        ReadExactly(cases[i], ReadSvg);
    }
    EXPECT_THROW(ReadSvg(""), EFileFormatError);
    // Markup with another root element has to be refused, not read as an empty drawing.
    EXPECT_THROW(ReadSvg("<html/>"), EFileFormatError);
}

TEST(BadInputTest, EveryTruncationOfValidFiles) {
    auto doc = SampleDocument();
    // Both readers have the same function type, which lets them stand in one list. Comparing the
    // pointer then picks the writer of the same format.
    for (auto reader : {ReadAI8, ReadSvg}) {
        std::string bytes = reader == ReadAI8 ? WriteAI8(*doc, u"x.ai") : WriteSvg(*doc);
        // Each length from 0 to 400 is tried, then every seventh (407, 414 and so on), which keeps
        // the run short. The full length is reached only if the steps land on it: a file of 1000
        // bytes is last cut at 995.
        for (std::size_t n = 0; n <= bytes.size(); n += (n < 400 ? 1 : 7))
            ReadExactly(bytes.substr(0, n), reader);
    }
}

TEST(BadInputTest, BinaryAndMutatedFiles) {
    // The fixed seed makes a failing round come back on the next run of the same build. An extra
    // draw anywhere shifts all the later ones and so changes the cases.
    std::mt19937 random(20240607);
    std::string binary(4096, '\0');
    for (char& c : binary) c = static_cast<char>(random());
    ReadExactly(binary, Any);
    // The same noise is put behind a valid beginning, so that it reaches the format's own parser
    // instead of being turned away for lack of a header.
    ReadExactly("%!PS-Adobe-3.0\n" + binary, ReadAI8);
    ReadExactly("<svg>" + binary, ReadSvg);

    auto doc = SampleDocument();
    const std::string files[2] = {WriteAI8(*doc, u"x.ai"), WriteSvg(*doc)};
    // Mostly characters that mean something to one of the formats, which do more harm than random
    // bytes. The zero and \xFF are part of the set; "sizeof alphabet - 1" leaves out only the
    // terminating zero.
    const char alphabet[] = "0123456789.-+eE ()[]<>{}/%\\\"'&;#mlcvyfFsSbBnNuU*MLCZzAaHhVv\n\r\0\xFF";
    for (const std::string& file : files) {
        for (int round = 0; round < 300; ++round) {
            // Each round starts from the undamaged file, so the damage does not pile up: a file
            // gets one to eight edits.
            std::string bytes = file;
            int edits = 1 + static_cast<int>(random() % 8);
            for (int e = 0; e < edits; ++e) {
                std::size_t at = random() % bytes.size();
                switch (random() % 3) {
                case 0:
                    bytes[at] = alphabet[random() % (sizeof alphabet - 1)];
                    break;
                case 1:
                    // Takes out 0 to 15 bytes. Near the end std::string cuts the count to what is
                    // left, and 0 changes nothing.
                    bytes.erase(at, random() % 16);
                    break;
                default:
                    bytes.insert(at, 1 + random() % 4, alphabet[random() % (sizeof alphabet - 1)]);
                    break;
                }
                // The next edit takes its position modulo the size, so an emptied string would
                // mean a division by zero.
                if (bytes.empty()) bytes = "x";
            }
            ReadExactly(bytes, Any);
        }
    }
}

// A compound path whose "*U" is missing ends with its layer or the file: with no path it is
// dropped, as a closed one is, so that what is read is written and read again unchanged.
TEST(BadInputTest, ACompoundPathLeftOpenWithoutAPathIsDropped) {
    const std::string header = "%!PS-Adobe-3.0\n";
    const std::string layer = "1 1 1 1 0 0 0 79 128 255 Lb\n";
    const std::string path = "0 0 m\n5 5 L\nS\n";
    const struct {
        std::string File;
        // Paths counts the members of a compound path as well: the last case has one compound path
        // and one path, which is the same path line inside it.
        std::size_t Compounds, Paths;
    } cases[] = {
        {header + layer + "*u\n" + layer + path + "LB\n", 0, 1},
        {header + layer + "*u\n0 0 m\n" + layer + path + "LB\n", 0, 1},
        {header + layer + "*u\nLB\n" + layer + path + "LB\n", 0, 1},
        {header + layer + path + "*u\n", 0, 1},
        {header + "*u\n", 0, 0},
        {header + "u\n*u\n0 0 m\n", 0, 0},
        {header + "*u\n*U\n" + path, 0, 1},
        // A compound path that got its path before its layer ended is kept.
        {header + layer + "*u\n" + path + layer + path, 1, 2},
        {header + "*u\n" + path, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        const auto doc = ReadAI8(c.File);
        std::size_t compounds = 0, paths = 0;
        for (const auto& item : doc->AllItems()) {
            // Each comparison adds 0 or 1. AllItems also lists what lies inside a compound path,
            // which the expected numbers rely on.
            compounds += item->Kind == TItemKind::CompoundPath;
            paths += item->IsPath();
        }
        EXPECT_EQ(compounds, c.Compounds);
        EXPECT_EQ(paths, c.Paths);
        const std::string written = WriteAI8(*doc, u"x.ai");
        // The input itself is not compared, since writing may put it in another form. What has to
        // hold is that text once written comes out the same after another read and write.
        EXPECT_EQ(WriteAI8(*ReadAI8(written), u"x.ai"), written);
    }
}

TEST(BadInputTest, OpeningDamagedFilesRaisesAFileError) {
    TApplication app;
    // RootNative names the file for the test's own writing, RootFile the same file for the
    // application.
    kesptest::WriteNativeFile(RootNative("empty.ai"), "");
    kesptest::WriteNativeFile(RootNative("junk.ai"), Bytes("\x00\x01\x02"));
    EXPECT_THROW(app.Open(RootFile("empty.ai")), EFileFormatError);
    EXPECT_THROW(app.Open(RootFile("junk.ai")), EFileFormatError);
    // A failed open must not leave a half-read document in the list.
    EXPECT_TRUE(app.Documents().empty());
}

} // namespace
