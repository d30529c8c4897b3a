// The stone tag: writing it, taking it apart, and what each reading tool demands of it.
#include "tools/edit/GL2FEditForm.h"

#include "catalog/GL2LibClass.h"
#include "rtl/SysUtils.h"

namespace {

// Builds and parses the fixed-width name that marks a stone: this prefix, four hex digits of stone
// ID, two of flags. StoneNameTag writes it; the Is... readers check length and prefix, then take
// the fields from fixed positions through ReadStoneTag, and differ in how strict they are. ID 300
// with flags 3 gives GL-012C03.
constexpr char16_t TagPrefix[] = u"GL-";

int32_t HexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    return -1;
}

// Characters first .. first + count - 1 (0-based) as hexadecimal; -1 unless all are digits.
int32_t ReadHex(const rtl::UnicodeString& text, size_t first, size_t count) {
    if (text.size() < first + count) return -1;
    int32_t value = 0;
    for (size_t k = first; k < first + count; ++k) {
        const int32_t digit = HexDigit(text[k]);
        if (digit < 0) return -1;
        value = value * 16 + digit;
    }
    return value;
}

bool HasLengthAndPrefix(const rtl::UnicodeString& name, size_t prefixLength) {
    return name.size() == StoneNameTagLength &&
           rtl::UnicodeString::traits_type::compare(name.data(), TagPrefix, prefixLength) == 0;
}

} // namespace

// The ID must fit four hex digits and the flags two: IntToHex pads but does not cut, so a longer
// ID would shift the flags away from position 7, where ReadStoneTag looks.
rtl::UnicodeString StoneNameTag(int32_t stoneId, int32_t flags) {
    return TagPrefix + rtl::IntToHex(stoneId, 4) + rtl::IntToHex(flags, 2);
}

int32_t StoneTagFlags(bool catalogColor, bool catalogSize) {
    return (catalogColor ? StoneFlagCatalogColor : 0) + (catalogSize ? StoneFlagCatalogSize : 0);
}

TStoneTag ReadStoneTag(const rtl::UnicodeString& name) {
    return {ReadHex(name, 3, 4), ReadHex(name, 7, 2)};
}

bool StoneInCatalog(int32_t stoneId) {
    return StonesLib != nullptr && StonesLib->IsStoneExistsByStoneID(stoneId);
}

// Needs no catalog. Once length and prefix match, tag is overwritten even when the result is
// false.
bool IsStoneTag(const rtl::UnicodeString& name, TStoneTag& tag) {
    if (!HasLengthAndPrefix(name, 3)) return false;
    tag = ReadStoneTag(name);
    return tag.ID >= 0 && tag.Flags >= 0;
}

// The third character is not compared: GL_012C03 passes here, but not in IsStoneTag.
bool IsOverlapStoneTag(const rtl::UnicodeString& name, TStoneTag& tag) {
    if (!HasLengthAndPrefix(name, 2)) return false;
    tag = ReadStoneTag(name);
    return tag.ID >= 0 && tag.Flags >= 0 && StoneInCatalog(tag.ID);
}

bool IsCatalogSizeStoneTag(const rtl::UnicodeString& name, TStoneTag& tag) {
    if (!HasLengthAndPrefix(name, 3)) return false;
    tag = ReadStoneTag(name);
    // -1 for an unreadable field is odd as well.
    return StoneInCatalog(tag.ID) && (tag.Flags & 1) != 0;
}

// Looks at the first three characters only, so true does not mean the fields can be read.
bool HasStoneTagPrefix(const rtl::UnicodeString& name) {
    return name.size() >= 3 && rtl::UnicodeString::traits_type::compare(name.data(), TagPrefix, 3) == 0;
}
