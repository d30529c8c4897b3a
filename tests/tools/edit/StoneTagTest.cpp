// The stone tag: its format, how it is taken apart, and what each reading tool accepts.
#include "ToolFixtures.h"
#include "tools/edit/GL2FEditForm.h"

#include <gtest/gtest.h>

namespace {

TEST(StoneTag, FormatOfIdAndFlags) {
    const struct {
        int32_t id;
        bool color, size;
        std::u16string tag;
    } cases[] = {
        {26, true, true, u"GL-001A03"},
        {255, false, true, u"GL-00FF01"},
        {0, false, false, u"GL-000000"},
        {0xABCD, true, false, u"GL-ABCD02"},
        {65535, true, true, u"GL-FFFF03"},
        // Five digits: a longer name that no reader accepts.
        {65536, true, true, u"GL-1000003"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StoneNameTag(c.id, StoneTagFlags(c.color, c.size)), c.tag) << c.id;
        TStoneTag tag;
        EXPECT_EQ(IsStoneTag(c.tag, tag), c.tag.size() == 9) << c.id;
    }
}

TEST(StoneTag, FieldsReadAsHexadecimalOrMinusOne) {
    const struct {
        std::u16string name;
        int32_t id, flags;
    } cases[] = {
        {u"GL-001A03", 26, 3},
        {u"GL-001a03", 26, 3},   // lower case digits read alike
        {u"GL-00G103", -1, 3},   // one character that is not a digit spoils only its field
        {u"GL-001A0z", 26, -1},
        {u"GL- 01A03", -1, 3},   // no blanks
        {u"GL-+01A03", -1, 3},   // no signs
        {u"GL-001A", 26, -1},    // missing characters
        {u"GL", -1, -1},
        {u"", -1, -1},
        {u"XX-FFFFFF", 0xFFFF, 0xFF}, // the prefix is not this reading's business
    };
    for (const auto& c : cases) {
        const TStoneTag tag = ReadStoneTag(c.name);
        EXPECT_EQ(tag.ID, c.id) << std::string(c.name.begin(), c.name.end());
        EXPECT_EQ(tag.Flags, c.flags) << std::string(c.name.begin(), c.name.end());
    }
}

class StoneTagReaders : public tools::ToolTest {};

// The readers side by side: each tool's demands differ, and those differences are behaviour.
TEST_F(StoneTagReaders, EachReaderDemandsItsOwn) {
    const int32_t id = AddStone(2, 0xFF);
    ASSERT_EQ(id, 0x65);
    const struct {
        std::u16string name;
        bool selection, overlap, connect, prefix;
    } cases[] = {
        {u"GL-006503", true, true, true, true},
        {u"GL-006501", true, true, true, true},
        {u"GL-006502", true, true, false, true},  // not the catalog size: connect and align refuse
        {u"GL-006500", true, true, false, true},
        {u"GL-00650Z", false, false, true, true}, // unreadable flags count as odd
        {u"GL_006503", false, true, false, false}, // overlap removal tests only "GL"
        {u"GLX006503", false, true, false, false},
        {u"GL-00FF03", true, false, false, true}, // not in the catalog
        {u"GL-Z06503", false, false, false, true},
        {u"GL-0065030", false, false, false, true}, // ten characters
        {u"GL-00650", false, false, false, true},
        {u"gl-006503", false, false, false, false},
        {u"GL-", false, false, false, true},
        {u"GL", false, false, false, false},
        {u"", false, false, false, false},
    };
    for (const auto& c : cases) {
        const std::string name(c.name.begin(), c.name.end());
        TStoneTag tag;
        EXPECT_EQ(IsStoneTag(c.name, tag), c.selection) << name;
        EXPECT_EQ(IsOverlapStoneTag(c.name, tag), c.overlap) << name;
        EXPECT_EQ(IsCatalogSizeStoneTag(c.name, tag), c.connect) << name;
        EXPECT_EQ(HasStoneTagPrefix(c.name), c.prefix) << name;
    }
    TStoneTag tag;
    ASSERT_TRUE(IsOverlapStoneTag(u"GL_006502", tag));
    EXPECT_EQ(tag.ID, id);
    EXPECT_EQ(tag.Flags, 2);
}

TEST(StoneTagWithoutCatalog, NoStoneIsInTheCatalog) {
    TStoneTag tag;
    EXPECT_FALSE(StoneInCatalog(1));
    EXPECT_FALSE(IsOverlapStoneTag(u"GL-000103", tag));
    EXPECT_FALSE(IsCatalogSizeStoneTag(u"GL-000103", tag));
    EXPECT_TRUE(IsStoneTag(u"GL-000103", tag));
}

} // namespace
