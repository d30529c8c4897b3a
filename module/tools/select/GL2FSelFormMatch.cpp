// The reference stone of the selection by tag and the rule of each mode.
#include "tools/select/GL2FSelForm.h"

#include "catalog/GL2LibClass.h"
#include "tools/edit/GL2FEditForm.h"

constinit int32_t SearchMode = 0;

bool ReadSearchReference(const rtl::UnicodeString& name, TSearchReference& ref) {
    TStoneTag tag;
    // The catalog check comes before the lookup by ID, and ref is written only after both tests
    // pass, so on false the caller's values stay as they were.
    if (!IsStoneTag(name, tag) || !StoneInCatalog(tag.ID)) return false;
    const TOneStone stone = StonesLib->GetStonebyID(tag.ID);
    ref.ID = tag.ID;
    ref.Flags = tag.Flags;
    ref.Size = (tag.Flags & StoneFlagCatalogSize) != 0;
    ref.Color = (tag.Flags & StoneFlagCatalogColor) != 0;
    ref.SizesID = stone.SizesID;
    ref.ColorsID = stone.ColorsID;
    return true;
}

bool SearchMatches(int32_t mode, const TSearchReference& ref, const rtl::UnicodeString& name) {
    TStoneTag tag;
    if (!IsStoneTag(name, tag)) return false;
    switch (mode) {
    case SearchSameColor:
        // Stones with different IDs match when their catalog records share ColorsID. A reference
        // without the catalog colour flag matches nothing in this mode.
        return ref.Color && (tag.Flags & StoneFlagCatalogColor) != 0 && StoneInCatalog(tag.ID) &&
               StonesLib->GetStonebyID(tag.ID).ColorsID == ref.ColorsID;
    case SearchSameSize:
        return ref.Size && (tag.Flags & StoneFlagCatalogSize) != 0 && StoneInCatalog(tag.ID) &&
               StonesLib->GetStonebyID(tag.ID).SizesID == ref.SizesID;
    case SearchIdentical:
        // All flags must agree, so the same stone ID with a different colour or size flag is not
        // identical.
        return tag.ID == ref.ID && tag.Flags == ref.Flags;
    case SearchAllStones:
        return true;
    // SearchStatistics (-1) ends here too and selects nothing.
    default:
        return false;
    }
}
