// A user of a Cyrillic system: the process starts with LANG=ru_RU.UTF-8 and no code page setting
// (tests/ui/CMakeLists.txt), so the ANSI code page is CP1251, as the platform takes it from the
// system locale, and the language file written in it reads as its Cyrillic texts.
#include "UiTestSupport.h"

#include "rtl/System.h"

#include <cstdlib>

using namespace vcl;

namespace {

// "Да", "Нет", "Выберите объекты!", "Глинтор" and "Применить" in CP1251.
const std::string Yes = "\xc4\xe0", No = "\xcd\xe5\xf2";
const std::string SelectObjects = "\xc2\xfb\xe1\xe5\xf0\xe8\xf2\xe5\x20\xee\xe1\xfa\xe5\xea\xf2\xfb\x21";
const std::string Glintor = "\xc3\xeb\xe8\xed\xf2\xee\xf0", Apply = "\xcf\xf0\xe8\xec\xe5\xed\xe8\xf2\xfc";

class TGL2MainFm : public TForm {
public:
    explicit TGL2MainFm(TComponent* owner) : TForm(owner) {
        SetCaption(u"Glintor for Adobe Illustrator");
        Button1 = new TButton(this);
        Button1->SetName(u"Button1");
        Button1->SetParent(this);
        Button1->SetCaption(u"Apply");
    }
    TButton* Button1;
};

using CyrillicSystem = uitest::UiTest;

TEST_F(CyrillicSystem, TheAnsiCodePageComesFromTheLocale) {
    ASSERT_STREQ(std::getenv("LANG"), "ru_RU.UTF-8");
    ASSERT_EQ(std::getenv("KESP_ANSI_CODEPAGE"), nullptr);
    EXPECT_EQ(rtl::AnsiCodePage(), "CP1251");
    EXPECT_EQ(rtl::AnsiToUnicode(Yes), u"\u0414\u0430");
}

TEST_F(CyrillicSystem, ALanguageFileInCP1251ReadsAsItsCyrillicTexts) {
    uitest::WriteKespFile("ini/LangAI.ini", "[ButtonCapAItions]\n000=" + Yes + "\n001=" + No +
                                                "\n[Errors]\n001=" + SelectObjects +
                                                "\n[TGL2MainFm]\n-1=" + Glintor + "\n" +
                                                rtl::ToUtf8(NameKey(u"Button1")) + "=" + Apply + "\n");
    LoadMessageTable();
    EXPECT_EQ(ButtonCaptions[0], u"\u0414\u0430");
    EXPECT_EQ(ButtonCaptions[1], u"\u041d\u0435\u0442");
    EXPECT_EQ(Errors[1], u"\u0412\u044b\u0431\u0435\u0440\u0438\u0442\u0435 "
                         u"\u043e\u0431\u044a\u0435\u043a\u0442\u044b!");
    TGL2MainFm form(nullptr);
    TranslateFormTexts(&form);
    EXPECT_EQ(form.Caption(), u"\u0413\u043b\u0438\u043d\u0442\u043e\u0440");
    EXPECT_EQ(form.Button1->Caption(), u"\u041f\u0440\u0438\u043c\u0435\u043d\u0438\u0442\u044c");
}

} // namespace
