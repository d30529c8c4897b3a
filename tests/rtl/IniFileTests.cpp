// INI files with the semantics of the platform's profile functions.
#include "RtlTestSupport.h"

#include "rtl/IniFiles.h"

#include <filesystem>

using namespace rtl;
using rtltest::RtlTest;

namespace {

// The cases check INI reading and writing from both sides: raw bytes are put on disk and read
// through TIniFile, or values are written through it and the file's bytes compared, so line ends,
// order and encoding count too. Path gives the platform-style name handed to TIniFile and Native
// the host's name for the same file. Number formats follow the shared FormatSettings, which some
// cases change halfway.
class IniFileTest : public RtlTest {
protected:
    // Writes the file's bytes and returns an INI object on it.
    TIniFile Make(const UnicodeString& name, const std::string& bytes) {
        // The bytes reach the disk as given, so a case can choose its own line ends and encoding.
        kesptest::WriteNativeFile(Native(name), bytes);
        return TIniFile(Path(name));
    }
    std::string Bytes(const UnicodeString& name) { return kesptest::ReadNativeFile(Native(name)); }
};

// Starting and expected contents both come from this encoder, so a comparison covers the whole
// file, byte for byte.
std::string Utf16File(std::u16string_view text) {
    return EncodeText(text, TTextEncoding::Utf16LE, true);
}

// Tries one write and returns the text of the error it raises. A write that succeeds adds a test
// failure and leaves k=v in the file; an exception of another type passes through to the test
// framework.
UnicodeString WriteErrorOf(TIniFile& ini) {
    try {
        ini.WriteString(u"S", u"k", u"v");
    } catch (const EIniFileException& e) {
        return e.Message();
    }
    ADD_FAILURE() << "no EIniFileException";
    return {};
}

TEST_F(IniFileTest, LookupSemantics) {
    // Each line stands for a lookup rule. The first of two equal keys wins, so Left is 10. The
    // text is split at the first equals sign, so Url gives a=b. Outer spaces go while inner ones
    // and quotes stay, and a semicolon starts a comment only at the beginning of a line.
    TIniFile ini = Make(u"a.ini", "top=ignored\r\n"
                                  "[Form]\r\n"
                                  "Left=10\r\n"
                                  "Left=11\r\n"
                                  "  Caption  =  Stones  and  more  \r\n"
                                  "Quoted=\"a b\"\r\n"
                                  "Inline=1 ; not a comment\r\n"
                                  ";Hidden=1\r\n"
                                  "  ;Indented=1\r\n"
                                  "NoEquals\r\n"
                                  "Empty=\r\n"
                                  "Url=a=b\r\n"
                                  "\t[ Other ]  \r\n"
                                  "x=1\r\n"
                                  "[FORM]\r\n"
                                  "Second=2\r\n");
    struct Case {
        const char16_t* section;
        const char16_t* key;
        const char16_t* value; // nullptr: the default
    };
    const Case cases[] = {
        {u"Form", u"Left", u"10"},        {u"form", u"LEFT", u"10"},
        {u" Form ", u" left ", u"10"},    {u"Form", u"Caption", u"Stones  and  more"},
        {u"Form", u"Quoted", u"\"a b\""}, {u"Form", u"Inline", u"1 ; not a comment"},
        {u"Form", u"Hidden", nullptr},    {u"Form", u";Hidden", nullptr},
        {u"Form", u"Indented", nullptr},  {u"Form", u"NoEquals", nullptr},
        {u"Form", u"Empty", u""},         {u"Form", u"Url", u"a=b"},
        {u"Other", u"x", u"1"},           {u"other", u"X", u"1"},
        {u"Form", u"Second", nullptr}, // only the first section of a name is searched
        {u"Form", u"top", nullptr},       {u"Missing", u"Left", nullptr},
        {u"Form", u"x", nullptr},
    };
    // The default is a text found nowhere in the file, so a missing key cannot be confused with
    // one whose value is empty.
    for (const Case& c : cases)
        EXPECT_EQ(ini.ReadString(c.section, c.key, u"<def>"), c.value ? c.value : u"<def>")
            << ToUtf8(c.section) << "/" << ToUtf8(c.key);
    EXPECT_TRUE(ini.ValueExists(u"form", u"empty"));
    EXPECT_FALSE(ini.ValueExists(u"Form", u"Hidden"));
    // The doubled Left is listed once, in file order, and comment lines and the line without an
    // equals sign are left out. Second is absent because it belongs to the later [FORM].
    EXPECT_EQ(ini.ReadSection(u"FORM"),
              (std::vector<UnicodeString>{u"Left", u"Caption", u"Quoted", u"Inline", u"Empty", u"Url"}));
    EXPECT_EQ(ini.ReadSections(), (std::vector<UnicodeString>{u"Form", u"Other"}));
    EXPECT_TRUE(ini.SectionExists(u"other"));
    EXPECT_FALSE(ini.SectionExists(u"Missing"));
}

TEST_F(IniFileTest, MissingFileGivesDefaultsAndIsNotCreated) {
    TIniFile ini(Path(u"ini\\none.ini"));
    EXPECT_EQ(ini.ReadString(u"S", u"k", u"def"), u"def");
    EXPECT_EQ(ini.ReadInteger(u"S", u"k", 7), 7);
    EXPECT_TRUE(ini.ReadBool(u"S", u"k", true));
    EXPECT_EQ(ini.ReadFloat(u"S", u"k", 2.5), 2.5);
    EXPECT_TRUE(ini.ReadSections().empty());
    EXPECT_FALSE(ini.SectionExists(u"S"));
    // Deleting from a missing file is silent and must not create even the folder, which the last
    // check looks for.
    ini.DeleteKey(u"S", u"k");
    ini.EraseSection(u"S");
    EXPECT_FALSE(std::filesystem::exists(Native(u"ini")));
}

TEST_F(IniFileTest, TypedValues) {
    TIniFile ini = Make(u"t.ini", "[V]\nDec=12\nHex=0x3\nDollar=$10\nNeg=-4\nWord=yes\nNone=\n"
                                  "Two=2\nZero=0\nMm=25.4\nComma=25,4\nBig=2147483648\n");
    // Text that is no number gives the default 99, and so does an empty value. Big is one above
    // the largest 32-bit integer, so it gives the default too instead of wrapping to a negative
    // number.
    const std::pair<const char16_t*, int32_t> integers[] = {
        {u"Dec", 12}, {u"Hex", 3}, {u"Dollar", 16}, {u"Neg", -4}, {u"Word", 99}, {u"None", 99}, {u"Big", 99},
    };
    for (auto [key, value] : integers) EXPECT_EQ(ini.ReadInteger(u"V", key, 99), value) << ToUtf8(key);
    EXPECT_TRUE(ini.ReadBool(u"V", u"Two", false));
    EXPECT_FALSE(ini.ReadBool(u"V", u"Zero", true));
    // Word is tried with both defaults to show that the answer comes from the default and not from
    // the text "yes".
    EXPECT_TRUE(ini.ReadBool(u"V", u"Word", true));
    EXPECT_FALSE(ini.ReadBool(u"V", u"Word", false));
    EXPECT_EQ(ini.ReadFloat(u"V", u"Mm", 0), 25.4);
    EXPECT_EQ(ini.ReadFloat(u"V", u"Comma", -1), -1); // not this separator
    EXPECT_EQ(ini.ReadFloat(u"V", u"None", -1), -1);
    // The separator is looked up at the time of each read, so the same object now accepts 25,4 and
    // refuses 25.4.
    FormatSettings.DecimalSeparator = u',';
    EXPECT_EQ(ini.ReadFloat(u"V", u"Comma", -1), 25.4);
    EXPECT_EQ(ini.ReadFloat(u"V", u"Mm", -1), -1);
}

TEST_F(IniFileTest, TypedWrites) {
    TIniFile ini(Path(u"w.ini"));
    ini.WriteInteger(u"P", u"Count", -12);
    ini.WriteBool(u"P", u"On", true);
    ini.WriteBool(u"P", u"Off", false);
    ini.WriteFloat(u"P", u"Gap", 25.4);
    ini.WriteFloat(u"P", u"Tiny", 0.00001);
    // Changed between two writes: values already in the file keep their point, and only the next
    // one gets a comma.
    FormatSettings.DecimalSeparator = u',';
    ini.WriteFloat(u"P", u"Comma", 0.5);
    EXPECT_EQ(Bytes(u"w.ini"), "[P]\r\nCount=-12\r\nOn=1\r\nOff=0\r\nGap=25.4\r\nTiny=1E-5\r\nComma=0,5\r\n");
}

TEST_F(IniFileTest, WritesReplaceInsertAndAppend) {
    TIniFile ini = Make(u"c.ini", "; settings\n[Form]\nLeft=1\ntop=2\n\n[Filter]\nA=1\n");
    ini.WriteString(u"FORM", u"TOP", u"20");      // keeps the file's spelling of the key
    ini.WriteString(u"form", u"Width", u"300");   // joins the section before its blank line
    ini.WriteString(u"New", u"Key", u" spaced "); // a new section at the end
    // The file came with bare line feeds; a write leaves it with CR LF throughout. The new section
    // is set off by a blank line.
    EXPECT_EQ(Bytes(u"c.ini"),
              "; settings\r\n[Form]\r\nLeft=1\r\ntop=20\r\nWidth=300\r\n\r\n[Filter]\r\nA=1\r\n"
              "\r\n[New]\r\nKey= spaced \r\n");
    // The spaces around the value are stored in the file, but reading trims them.
    EXPECT_EQ(ini.ReadString(u"New", u"Key", u""), u"spaced");
}

TEST_F(IniFileTest, AKeyPresentWithAnEmptyValueReadsEmpty) {
    TIniFile ini(Path(u"e.ini"));
    ini.WriteString(u"Errors", u"001", u"");
    // The default stands in for a missing key only, so a text emptied on purpose stays empty.
    EXPECT_EQ(ini.ReadString(u"Errors", u"001", u"Select objects!"), u"");
    EXPECT_EQ(ini.ReadString(u"Errors", u"000", u"Create document!"), u"Create document!");
}

// The reader has already looked at the file before the first write, so a copy kept from that read
// would show up here as a stale value.
TEST_F(IniFileTest, WritesAreSeenByAnotherObjectAtOnce) {
    TIniFile writer(Path(u"shared.ini"));
    TIniFile reader(Path(u"shared.ini"));
    EXPECT_EQ(reader.ReadString(u"S", u"k", u"none"), u"none");
    writer.WriteString(u"S", u"k", u"one");
    EXPECT_EQ(reader.ReadString(u"S", u"k", u"none"), u"one");
    writer.WriteString(u"S", u"k", u"two");
    EXPECT_EQ(reader.ReadString(u"s", u"K", u"none"), u"two");
    // Changed without any INI object, and "ten" is as long as "two": the file's size stays the
    // same, so size alone could not reveal the change.
    kesptest::WriteNativeFile(Native(u"shared.ini"), "[S]\r\nk=ten\r\n");
    EXPECT_EQ(reader.ReadString(u"S", u"k", u"none"), u"ten");
}

TEST_F(IniFileTest, DeleteKeyAndEraseSection) {
    TIniFile ini = Make(u"d.ini", "[A]\r\nk=1\r\nK=2\r\nj=3\r\n[B]\r\nk=4\r\n[a]\r\nz=5\r\n");
    // Removes k and K together, since case does not matter; otherwise the second would surface
    // once the first was gone.
    ini.DeleteKey(u"a", u"k");
    EXPECT_FALSE(ini.ValueExists(u"A", u"k"));
    EXPECT_EQ(ini.ReadString(u"A", u"j", u""), u"3");
    EXPECT_EQ(ini.ReadString(u"B", u"k", u""), u"4");
    // Both [A] and [a] go, unlike a lookup, which stops at the first section of a name.
    ini.EraseSection(u"A");
    EXPECT_EQ(Bytes(u"d.ini"), "[B]\r\nk=4\r\n");
    ini.DeleteKey(u"B", u"missing");
    EXPECT_EQ(Bytes(u"d.ini"), "[B]\r\nk=4\r\n");
}

TEST_F(IniFileTest, AnsiFilesStayAnsi) {
    // The literal is split after \xfc because the c that follows would be taken as another hex
    // digit.
    TIniFile ini = Make(u"ansi.ini", "[Units]\r\n000=St\xfc"
                                     "ck\r\nraw=\x81\x8d\r\n");
    EXPECT_EQ(ini.ReadString(u"Units", u"000", u""), u"St\u00fcck");
    // The euro sign and the accented letter have one-byte codes, 80 and E9; the Chinese character
    // has none and becomes a question mark. The bytes 81 and 8D, which stand for no character in
    // this code page, must survive the rewrite.
    ini.WriteString(u"Units", u"001", u"\u20ac \u00e9 \u4e2d");
    EXPECT_EQ(Bytes(u"ansi.ini"), "[Units]\r\n000=St\xfc"
                                  "ck\r\nraw=\x81\x8d\r\n001=\x80 \xe9 ?\r\n");
    // A file created by a write gets the one-byte encoding as well.
    TIniFile fresh(Path(u"new.ini"));
    fresh.WriteString(u"S\u00e9", u"k", u"\u00e9");
    EXPECT_EQ(Bytes(u"new.ini"), "[S\xe9]\r\nk=\xe9\r\n");
    EXPECT_EQ(fresh.ReadString(u"S\u00e9", u"K", u""), u"\u00e9");
}

TEST_F(IniFileTest, Utf16FilesStayUtf16) {
    TIniFile ini =
        Make(u"lang.ini",
             Utf16File(u"[ProgressCaptions32]\r\n005=\u0412\u044b\u0431\u0435\u0440\u0438\u0442\u0435\r\n"));
    EXPECT_EQ(ini.ReadString(u"progresscaptions32", u"005", u""),
              u"\u0412\u044b\u0431\u0435\u0440\u0438\u0442\u0435");
    // The second character lies beyond 16 bits and takes a surrogate pair, and both halves must
    // come back intact.
    ini.WriteString(u"ProgressCaptions32", u"006", u"\u4e2d\U0001F48E");
    EXPECT_EQ(Bytes(u"lang.ini"),
              Utf16File(u"[ProgressCaptions32]\r\n005=\u0412\u044b\u0431\u0435\u0440\u0438\u0442\u0435\r\n"
                        u"006=\u4e2d\U0001F48E\r\n"));
    EXPECT_EQ(ini.ReadString(u"ProgressCaptions32", u"006", u""), u"\u4e2d\U0001F48E");
}

TEST_F(IniFileTest, Utf8FileWithByteOrderMark) {
    // The three leading bytes mark the file as UTF-8. They stay in place after a write, and the
    // Chinese character is stored as three bytes instead of a question mark.
    TIniFile ini = Make(u"u8.ini", "\xEF\xBB\xBF[S]\r\nk=\xE2\x82\xAC\r\n");
    EXPECT_EQ(ini.ReadString(u"S", u"k", u""), u"\u20ac");
    ini.WriteString(u"S", u"j", u"\u4e2d");
    EXPECT_EQ(Bytes(u"u8.ini"), "\xEF\xBB\xBF[S]\r\nk=\xE2\x82\xAC\r\nj=\xE4\xB8\xAD\r\n");
}

TEST_F(IniFileTest, ALineBreakInAValueCannotStartLinesOfItsOwn) {
    TIniFile ini(Path(u"n.ini"));
    // CR and LF each become a space, hence the two spaces in the value read back. Written as they
    // are, they would make [Other] a real section.
    ini.WriteString(u"S", u"k", u"a\r\n[Other]\r\nx=1");
    EXPECT_EQ(ini.ReadString(u"S", u"k", u""), u"a  [Other]  x=1");
    EXPECT_TRUE(ini.ReadSections() == std::vector<UnicodeString>{u"S"});
}

TEST_F(IniFileTest, AWriteCreatesTheFileButNotItsFolder) {
    TIniFile ini(Path(u"ini\\Glintor\\Conf.ini"));
    EXPECT_EQ(WriteErrorOf(ini), u"Unable to write to c:\\kesp\\ini\\Glintor\\Conf.ini");
    EXPECT_FALSE(std::filesystem::exists(Native(u"ini")));
    // The same object succeeds once the folder is there, so an earlier failure is not remembered.
    std::filesystem::create_directories(Native(u"ini\\Glintor"));
    ini.WriteString(u"Form", u"Left", u"5");
    EXPECT_EQ(Bytes(u"ini\\Glintor\\Conf.ini"), "[Form]\r\nLeft=5\r\n");
}

TEST_F(IniFileTest, FailedWritesRaiseWithThePathAsGiven) {
    kesptest::WriteNativeFile(Native(u"plain"), "not a folder");
    std::filesystem::create_directories(Native(u"folder.ini"));
    // Two ways to fail: a plain file where a folder is needed, and a folder bearing the INI file's
    // own name.
    const UnicodeString paths[] = {Path(u"plain\\x.ini"), Path(u"folder.ini")};
    for (const UnicodeString& path : paths) {
        TIniFile ini(path);
        EXPECT_EQ(WriteErrorOf(ini), u"Unable to write to " + path);
        EXPECT_THROW(ini.WriteInteger(u"S", u"k", 1), EIniFileException);
        // Erasing raises here, although on a file that merely does not exist it does nothing.
        EXPECT_THROW(ini.EraseSection(u"S"), EIniFileException);
    }
    EXPECT_EQ(kesptest::ReadNativeFile(Native(u"plain")), "not a folder");
}

} // namespace
