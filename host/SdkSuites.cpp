// The suites the host offers, over the document model of the application.
#include "SdkHost.h"
#include "SdkRecords.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace kesphost {

using illustrator::TPageItem;
using illustrator::TPathPoint;

// The functions behind the suite tables at the end of the file. They are static because a table
// holds plain function pointers, so a call carries no host object and each function that needs one
// fetches it through H(). Being a friend of TSdkHost, the struct reads and changes the host's
// private records directly. Failures come back as error codes, and outputs go through pointers
// that the caller supplies.
struct TSuiteImpl {
    // Null while no host exists, so the callers test the result before they use it.
    static TSdkHost* H() { return TSdkHost::Current(); }
    // The record behind a handle the host gave out: the handle is the record's address, and only
    // records the host still holds are answered.
    template <class Record, class Handle>
    static Record* Lookup(const std::vector<std::unique_ptr<Record>>& records, Handle handle) {
        // A null handle is answered here, so callers may pass an optional handle straight through
        // and get a null record.
        if (!handle) return nullptr;
        // Compares addresses without following the handle, so a stale or foreign handle gives
        // nullptr instead of a read through a bad pointer. The cost is a linear walk on each
        // lookup.
        for (const auto& r : records)
            if (reinterpret_cast<Handle>(r.get()) == handle) return r.get();
        return nullptr;
    }
    // A non-null result from this and the next three lookups also proves that a host exists, which
    // is why callers such as EnableItem use H() afterwards without testing it.
    static TPluginRecord* PluginOf(SPPluginRef ref) { return H() ? Lookup(H()->FPlugins, ref) : nullptr; }
    static TMenuItem* ItemOf(AIMenuItemHandle handle) { return H() ? Lookup(H()->FItems, handle) : nullptr; }
    static TMenuGroup* GroupOf(AIMenuGroup handle) { return H() ? Lookup(H()->FGroups, handle) : nullptr; }
    static TFilterRecord* FilterOf(AIFilterHandle handle) {
        return H() ? Lookup(H()->FFilters, handle) : nullptr;
    }
    // An art handle is an item of the active document.
    static std::shared_ptr<TPageItem> ArtOf(AIArtHandle handle) {
        // Only the active document is searched, so a handle stops resolving when another document
        // becomes active and resolves again when its own returns. The result is a shared pointer,
        // which keeps the item alive for the length of the caller's work.
        TSdkHost* h = H();
        if (!h || !handle || !h->Document()) return nullptr;
        // Deleted items can still be listed by the document, so the address alone is not enough;
        // without the IsDeleted test a disposed handle would still reach its item.
        for (const auto& item : h->Document()->AllItems())
            if (reinterpret_cast<AIArtHandle>(item.get()) == handle && !item->IsDeleted()) return item;
        return nullptr;
    }
    // Runs a suite function's body and turns a std::exception into kCantHappenErr, so that it does
    // not travel through the function table into the plug-in that called. The body has to return
    // ASErr, which is why the lambdas passed in spell out their return type.
    template <class F> static ASErr Guard(F&& f) {
        try {
            return f();
        } catch (const std::exception&) {
            return kCantHappenErr;
        }
    }

    // --- basic ---------------------------------------------------------------------------------
    struct TSuiteEntry {
        // A suite is found by name and version together; Table is untyped because each suite has
        // its own struct of function pointers. An entry with a null Name ends the list.
        const char* Name;
        int32_t Version;
        const void* Table;
    };
    // Only declared here, because the definition needs the addresses of the tables, and those in
    // turn need the functions of this struct.
    static const TSuiteEntry* Entries();

    // Hands out the table for an exact name and version. The output is cleared before the search,
    // so a refused request leaves the caller with null and not with an old pointer.
    static SPErr AcquireSuite(const char* name, int32_t version, const void** suite) {
        TSdkHost* h = H();
        if (!h || !name || !suite) return kBadParameterErr;
        *suite = nullptr;
        // Withheld names are tested before the table, and by name alone, so withholding a suite
        // hides it whatever version is asked for. Tables acquired earlier keep working, since
        // nothing is taken back.
        for (const std::string& w : h->FWithheld)
            if (w == name) return kSuiteNotFoundErr;
        for (const TSuiteEntry* e = Entries(); e->Name; ++e) {
            // The version must be equal, not merely high enough: a request for version 2 of a
            // suite listed as version 3 goes on to the end and yields kSuiteNotFoundErr.
            if (std::strcmp(e->Name, name) != 0 || e->Version != version) continue;
            *suite = e->Table;
            // Counts successful acquisitions over all suites together; ReleaseSuite takes one off,
            // so the count returns to its start when a plug-in pairs its calls.
            ++h->FAcquired;
            return kNoErr;
        }
        return kSuiteNotFoundErr;
    }
    static SPErr ReleaseSuite(const char*, int32_t) {
        if (TSdkHost* h = H()) --h->FAcquired;
        return kNoErr;
    }
    // Two null pointers do not count as equal, because strcmp may not be given null.
    static bool IsEqual(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }
    // A request for 0 bytes takes 1, because malloc(0) may return null and that would be reported
    // as out of memory. These blocks are apart from the handles of NewHandle and do not enter its
    // live count.
    static SPErr AllocateBlock(size_t size, void** block) {
        *block = std::malloc(size ? size : 1);
        return *block ? kNoErr : kOutOfMemoryErr;
    }
    // Null is accepted, as free ignores it.
    static SPErr FreeBlock(void* block) {
        std::free(block);
        return kNoErr;
    }
    // On failure the old block stays valid and still belongs to the caller, and newBlock is left
    // untouched. On success the old pointer must no longer be used, even when the size shrank.
    // Size 0 becomes 1 so that realloc is not asked for an empty block, which may free the old one
    // and return null.
    static SPErr ReallocateBlock(void* block, size_t size, void** newBlock) {
        void* p = std::realloc(block, size ? size : 1);
        if (!p) return kOutOfMemoryErr;
        *newBlock = p;
        return kNoErr;
    }

    // --- menus ---------------------------------------------------------------------------------
    static ASErr AddMenuItemZString(SPPluginRef plugin, const char* key, const char* groupName,
                                    const char* text, int32_t options, AIMenuItemHandle* out) {
        TSdkHost* h = H();
        if (!h || !groupName || !text) return kBadParameterErr;
        // The group has to exist first: an item for an unknown group is refused, not kept until
        // the group appears.
        TMenuGroup* group = h->FindGroup(groupName);
        if (!group) return kNotFoundErr;
        auto item = std::make_unique<TMenuItem>();
        // A null or unknown plug-in reference gives a null owner, which marks the item as the
        // host's own. AddFilter relies on this when it passes nullptr.
        item->Owner = PluginOf(plugin);
        item->Key = key ? key : "";
        item->Text = text;
        item->Options = options;
        item->Group = group;
        // The group keeps a plain pointer while FItems, a few lines below, takes ownership. Moving
        // the unique_ptr does not move the record, so this pointer and the handle given out stay
        // good.
        group->Items.push_back(item.get());
        if (out) *out = reinterpret_cast<AIMenuItemHandle>(item.get());
        h->FItems.push_back(std::move(item));
        // Comes last, when the item is both in its group and owned by the host, so that whoever
        // rebuilds the menus from here finds it complete.
        h->MenusChanged();
        return kNoErr;
    }
    static ASErr AddMenuGroup(const char* name, int32_t options, const char*, AIMenuGroup* out) {
        TSdkHost* h = H();
        if (!h || !name) return kBadParameterErr;
        // Group names are the keys by which items find their group, so a second group of the same
        // name is refused.
        if (h->FindGroup(name)) return kNameInUseErr;
        TMenuGroup* g = h->AddGroup(name, options, nullptr);
        if (out) *out = reinterpret_cast<AIMenuGroup>(g);
        return kNoErr;
    }
    // Attaches a new group to an existing item, which then opens it as a submenu. An item that
    // already has a submenu is refused, as is a handle that does not resolve; a name in use is
    // reported separately as kNameInUseErr.
    static ASErr AddMenuGroupAsSubMenu(const char* name, int32_t options, AIMenuItemHandle handle,
                                       AIMenuGroup* out) {
        TSdkHost* h = H();
        TMenuItem* item = ItemOf(handle);
        if (!h || !name || !item || item->SubMenu) return kBadParameterErr;
        if (h->FindGroup(name)) return kNameInUseErr;
        TMenuGroup* g = h->AddGroup(name, options, item);
        if (out) *out = reinterpret_cast<AIMenuGroup>(g);
        h->MenusChanged();
        return kNoErr;
    }
    static ASErr CountMenuGroups(int32_t* count) {
        TSdkHost* h = H();
        if (!h || !count) return kBadParameterErr;
        *count = static_cast<int32_t>(h->FGroups.size());
        return kNoErr;
    }
    // Valid positions run from 0 to one less than CountMenuGroups gives: with 5 groups, 4 is the
    // last and 5 is refused.
    static ASErr GetNthMenuGroup(int32_t n, AIMenuGroup* group) {
        TSdkHost* h = H();
        if (!h || !group || n < 0 || n >= static_cast<int32_t>(h->FGroups.size())) return kBadParameterErr;
        *group = reinterpret_cast<AIMenuGroup>(h->FGroups[static_cast<std::size_t>(n)].get());
        return kNoErr;
    }
    // The text stays the host's: the pointer leads into the group's own string, so the caller must
    // neither free it nor use it after the group is gone.
    static ASErr GetMenuGroupName(AIMenuGroup handle, const char** name) {
        TMenuGroup* g = GroupOf(handle);
        if (!g || !name) return kBadParameterErr;
        *name = g->Name.c_str();
        return kNoErr;
    }
    // Only stores the rule and changes nothing about the item now. The order is action, the four
    // masks a to d, then ifTrue and ifNotTrue, and whoever evaluates AutoUpdateValues depends on
    // it. A later call replaces the whole earlier rule.
    static ASErr UpdateMenuItemAutomatically(AIMenuItemHandle handle, int32_t action, int32_t a, int32_t b,
                                             int32_t c, int32_t d, int32_t ifTrue, int32_t ifNotTrue) {
        TMenuItem* item = ItemOf(handle);
        if (!item) return kBadParameterErr;
        item->AutoUpdate = true;
        const int32_t values[7] = {action, a, b, c, d, ifTrue, ifNotTrue};
        std::memcpy(item->AutoUpdateValues, values, sizeof(values));
        return kNoErr;
    }
    static ASErr EnableItem(AIMenuItemHandle handle, bool enable) {
        TMenuItem* item = ItemOf(handle);
        if (!item) return kBadParameterErr;
        item->Enabled = enable;
        H()->MenusChanged();
        return kNoErr;
    }
    // Lends the item's own string, as GetMenuGroupName does for groups; a caller that needs the
    // text for longer should copy it.
    static ASErr GetItemText(AIMenuItemHandle handle, const char** text) {
        TMenuItem* item = ItemOf(handle);
        if (!item || !text) return kBadParameterErr;
        *text = item->Text.c_str();
        return kNoErr;
    }

    // --- filters -------------------------------------------------------------------------------
    static ASErr AddFilter(SPPluginRef plugin, const char* name, const PlatformAddFilterData* data,
                           int32_t options, AIFilterHandle* out) {
        TSdkHost* h = H();
        if (!h || !name || !data || !data->category || !data->title) return kBadParameterErr;
        if (h->FindFilter(name)) return kNameInUseErr;
        // Filters appear in the Filter menu, in a submenu per category.
        const std::string categoryGroup = std::string("Filter:") + data->category;
        if (!h->FindGroup(categoryGroup)) {
            AIMenuItemHandle categoryItem = nullptr;
            // The category item gets no owner, since it belongs to the host and may later hold
            // filters of several plug-ins.
            if (ASErr err = AddMenuItemZString(nullptr, categoryGroup.c_str(), kFilterMenuGroup,
                                               data->category, 0, &categoryItem))
                return err;
            if (ASErr err = AddMenuGroupAsSubMenu(categoryGroup.c_str(), 0, categoryItem, nullptr))
                return err;
        }
        AIMenuItemHandle itemHandle = nullptr;
        // The filter's name serves as the item's key, while the title is the text shown.
        if (ASErr err = AddMenuItemZString(nullptr, name, categoryGroup.c_str(), data->title, 0, &itemHandle))
            return err;
        auto filter = std::make_unique<TFilterRecord>();
        filter->Owner = PluginOf(plugin);
        filter->Name = name;
        filter->Category = data->category;
        filter->Title = data->title;
        filter->Options = options;
        filter->Item = ItemOf(itemHandle);
        // The item was made without an owner, so the filter's is copied over here; the link to the
        // record follows, and it tells this item from a plain menu item.
        filter->Item->Owner = filter->Owner;
        filter->Item->Filter = filter.get();
        if (out) *out = reinterpret_cast<AIFilterHandle>(filter.get());
        h->FFilters.push_back(std::move(filter));
        return kNoErr;
    }
    static ASErr GetFilterMenuItem(AIFilterHandle handle, AIMenuItemHandle* item) {
        TFilterRecord* f = FilterOf(handle);
        if (!f || !item) return kBadParameterErr;
        *item = reinterpret_cast<AIMenuItemHandle>(f->Item);
        return kNoErr;
    }
    // The host takes over the block: the one stored before is disposed of, and the plug-in must
    // not dispose of the new one itself. Storing the same handle again frees nothing, as it would
    // otherwise leave the filter with a dead block. Passing null clears the parameters.
    static ASErr SetFilterParameters(AIFilterHandle handle, AIFilterParameters parameters) {
        TFilterRecord* f = FilterOf(handle);
        if (!f) return kBadParameterErr;
        if (f->Parameters != parameters) H()->DisposeBlock(f->Parameters);
        f->Parameters = parameters;
        return kNoErr;
    }
    // Lends the stored block, which stays the host's and may be null when nothing was stored. It
    // is valid only until SetFilterParameters replaces it.
    static ASErr GetFilterParameters(AIFilterHandle handle, AIFilterParameters* parameters) {
        TFilterRecord* f = FilterOf(handle);
        if (!f || !parameters) return kBadParameterErr;
        *parameters = f->Parameters;
        return kNoErr;
    }
    static ASErr GetFilterName(AIFilterHandle handle, const char** name) {
        TFilterRecord* f = FilterOf(handle);
        if (!f || !name) return kBadParameterErr;
        *name = f->Name.c_str();
        return kNoErr;
    }

    // --- art and paths -------------------------------------------------------------------------
    static ASErr NewArt(int16_t type, int16_t paintOrder, AIArtHandle prep, AIArtHandle* out) {
        return Guard([&]() -> ASErr {
            TSdkHost* h = H();
            if (!h || !out) return kBadParameterErr;
            auto doc = h->Document();
            if (!doc) return kNoDocumentErr;
            std::shared_ptr<TPageItem> item;
            // The path starts open and without points; SetPathSegments and SetPathClosed fill it
            // in afterwards.
            if (type == kPathArt)
                item = TPageItem::NewPath({}, false);
            else if (type == kGroupArt)
                item = std::make_shared<TPageItem>(illustrator::TItemKind::Group);
            else
                return kBadParameterErr;
            illustrator::TContainerRef target;
            // prep matters only for kPlaceInsideOnTop, where it must be a container of the active
            // document; for kPlaceAboveAll it is ignored and the item goes to the current layer.
            if (paintOrder == kPlaceAboveAll) {
                target.Layer = doc->CurrentLayer();
            } else if (paintOrder == kPlaceInsideOnTop) {
                auto container = ArtOf(prep);
                if (!container || !container->IsContainer()) return kBadParameterErr;
                target.Group = container.get();
            } else {
                return kBadParameterErr;
            }
            doc->Insert(target, item);
            doc->Changed();
            *out = reinterpret_cast<AIArtHandle>(item.get());
            return kNoErr;
        });
    }
    static ASErr DisposeArt(AIArtHandle handle) {
        return Guard([&]() -> ASErr {
            auto item = ArtOf(handle);
            if (!item) return kBadParameterErr;
            // ArtOf has just found the item, so both host and document exist here. Once the item
            // is marked deleted, its handle no longer resolves and a second disposal returns
            // kBadParameterErr.
            H()->Document()->Delete(*item);
            return kNoErr;
        });
    }
    // Kinds without a counterpart here are reported as kUnknownArt with kNoErr, so callers have to
    // look at the type and not only at the error.
    static ASErr GetArtType(AIArtHandle handle, int16_t* type) {
        auto item = ArtOf(handle);
        if (!item || !type) return kBadParameterErr;
        *type = item->IsPath()                                       ? kPathArt
                : item->Kind == illustrator::TItemKind::Group        ? kGroupArt
                : item->Kind == illustrator::TItemKind::CompoundPath ? kCompoundPathArt
                                                                     : kUnknownArt;
        return kNoErr;
    }
    // which selects the attributes to touch and attr gives their new values. With which set to
    // kArtSelected and kArtHidden and attr to kArtHidden alone, the item is deselected and hidden;
    // with which set to kArtHidden alone, its selection stays as it was.
    static ASErr SetArtUserAttr(AIArtHandle handle, int32_t which, int32_t attr) {
        auto item = ArtOf(handle);
        if (!item) return kBadParameterErr;
        auto doc = H()->Document();
        if (which & kArtSelected) doc->SetSelected(*item, (attr & kArtSelected) != 0);
        if (which & kArtHidden) {
            item->Hidden = (attr & kArtHidden) != 0;
            doc->Changed();
        }
        return kNoErr;
    }
    // Reports only attributes named in which, so a zero bit means either not set or not asked for.
    static ASErr GetArtUserAttr(AIArtHandle handle, int32_t which, int32_t* attr) {
        auto item = ArtOf(handle);
        if (!item || !attr) return kBadParameterErr;
        *attr = ((which & kArtSelected) && item->IsSelected() ? kArtSelected : 0) |
                ((which & kArtHidden) && item->Hidden ? kArtHidden : 0);
        return kNoErr;
    }

    static ASErr GetPathSegmentCount(AIArtHandle handle, int32_t* count) {
        auto item = ArtOf(handle);
        if (!item || !item->IsPath() || !count) return kBadParameterErr;
        // The count goes out as 32 bits, so a larger number of points is refused instead of being
        // cut down to a wrong one.
        if (item->Points.size() > static_cast<std::size_t>(INT32_MAX)) return kBadParameterErr;
        *count = static_cast<int32_t>(item->Points.size());
        return kNoErr;
    }
    // Overwrites count points from first on and lengthens the path when they reach past its end;
    // it never shortens it. All checks come before the first write, so a refused call changes no
    // point.
    static ASErr SetPathSegments(AIArtHandle handle, int32_t first, int32_t count,
                                 const AIPathSegment* segments) {
        auto item = ArtOf(handle);
        if (!item || !item->IsPath() || first < 0 || count < 0 || (count && !segments))
            return kBadParameterErr;
        // first may equal the number of points, which appends, but may not lie beyond it, as that
        // would leave a gap of unset points.
        if (static_cast<std::size_t>(first) > item->Points.size()) return kBadParameterErr;
        // Added as size_t so that two large int32_t values cannot overflow. With 4 points, first 3
        // and count 2, the end is 5: the path grows by one, point 3 is replaced and point 4 is
        // new.
        const std::size_t end = static_cast<std::size_t>(first) + static_cast<std::size_t>(count);
        if (end > item->Points.size()) item->Points.resize(end);
        for (int32_t i = 0; i < count; ++i) {
            const AIPathSegment& s = segments[i];
            TPathPoint& p = item->Points[static_cast<std::size_t>(first + i)];
            p.Anchor = {s.p.h, s.p.v};
            p.LeftDirection = {s.in.h, s.in.v};
            p.RightDirection = {s.out.h, s.out.v};
            p.PointType = s.corner ? illustrator::ptCorner : illustrator::ptSmooth;
            // A written point follows the selection of its item, so points added to a selected
            // path are selected too; a selection set on single points before is replaced.
            p.Selection = item->Selected ? illustrator::psAnchor : illustrator::psNone;
        }
        H()->Document()->Changed();
        return kNoErr;
    }
    // Unlike SetPathSegments this demands that the whole range exists: with 4 points, first 3 and
    // count 2 is refused and nothing is written. The caller provides room for count segments.
    static ASErr GetPathSegments(AIArtHandle handle, int32_t first, int32_t count, AIPathSegment* segments) {
        auto item = ArtOf(handle);
        if (!item || !item->IsPath() || first < 0 || count < 0 || (count && !segments))
            return kBadParameterErr;
        if (static_cast<std::size_t>(first) + static_cast<std::size_t>(count) > item->Points.size())
            return kBadParameterErr;
        for (int32_t i = 0; i < count; ++i) {
            const TPathPoint& p = item->Points[static_cast<std::size_t>(first + i)];
            // AIReal is the type the suites exchange, so each coordinate is converted explicitly
            // on the way out.
            segments[i].p = {static_cast<AIReal>(p.Anchor.X), static_cast<AIReal>(p.Anchor.Y)};
            segments[i].in = {static_cast<AIReal>(p.LeftDirection.X), static_cast<AIReal>(p.LeftDirection.Y)};
            segments[i].out = {static_cast<AIReal>(p.RightDirection.X),
                               static_cast<AIReal>(p.RightDirection.Y)};
            segments[i].corner = p.PointType == illustrator::ptCorner;
        }
        return kNoErr;
    }
    static ASErr SetPathClosed(AIArtHandle handle, bool closed) {
        auto item = ArtOf(handle);
        if (!item || !item->IsPath()) return kBadParameterErr;
        item->Closed = closed;
        H()->Document()->Changed();
        return kNoErr;
    }
    static ASErr GetPathClosed(AIArtHandle handle, bool* closed) {
        auto item = ArtOf(handle);
        if (!item || !item->IsPath() || !closed) return kBadParameterErr;
        *closed = item->Closed;
        return kNoErr;
    }

    // --- arithmetic, random numbers, the view --------------------------------------------------
    static AIReal RealAdd(AIReal a, AIReal b) { return a + b; }
    static AIReal RealMul(AIReal a, AIReal b) { return a * b; }
    // Division by zero gives 0 here instead of infinity or NaN, so a caller cannot detect it from
    // the result.
    static AIReal RealDiv(AIReal a, AIReal b) { return b == 0 ? 0 : a / b; }
    static AIReal FloatRnd() { return H() ? H()->NextRandom() : 0; }
    static void SetRndSeed(int32_t seed) {
        if (H()) H()->SetRandomSeed(seed);
    }
    // Returns the generator's present state, not necessarily the number last given to SetRndSeed.
    // Unsigned state and signed seed convert into each other, so a seed read right after setting
    // it comes back unchanged, negative ones included.
    static int32_t GetRndSeed() { return H() ? static_cast<int32_t>(H()->FRandom) : 0; }

    // The view handle is ignored: the first view of the active document is meant, here and in
    // SetDocumentViewCenter. A document without views reports a default point and is not given a
    // view by asking.
    static ASErr GetDocumentViewCenter(AIDocumentViewHandle, AIRealPoint* centre) {
        TSdkHost* h = H();
        if (!h || !centre) return kBadParameterErr;
        auto doc = h->Document();
        if (!doc) return kNoDocumentErr;
        illustrator::TPointD c = doc->Views.empty() ? illustrator::TPointD{} : doc->Views[0].Centre;
        *centre = {static_cast<AIReal>(c.X), static_cast<AIReal>(c.Y)};
        return kNoErr;
    }
    static ASErr SetDocumentViewCenter(AIDocumentViewHandle, const AIRealPoint* centre) {
        TSdkHost* h = H();
        if (!h || !centre) return kBadParameterErr;
        auto doc = h->Document();
        if (!doc) return kNoDocumentErr;
        // A document without views gets its first one here, since the next line needs an element
        // 0.
        if (doc->Views.empty()) doc->Views.push_back({});
        // Moving the view reports ViewChanged and not Changed, as the drawing itself stays the
        // same.
        doc->Views[0].Centre = {centre->h, centre->v};
        doc->ViewChanged();
        return kNoErr;
    }

    // --- actions -------------------------------------------------------------------------------
    static ASErr NewActionParamType(AIActionParamTypeRef* type) {
        if (!type) return kBadParameterErr;
        *type = new _AIActionParamType;
        return kNoErr;
    }
    static ASErr SetTypeKey(AIActionParamTypeRef type, ActionParamKeyID key, const char* name,
                            ActionParamTypeID id, bool show) {
        if (!type) return kBadParameterErr;
        // Keys are appended in call order and not checked for duplicates, so naming a key twice
        // lists it twice.
        type->Keys.push_back({key, name ? name : "", id, show});
        return kNoErr;
    }
    static ASErr DeleteActionParamType(AIActionParamTypeRef type) {
        delete type;
        return kNoErr;
    }
    static ASErr RegisterActionEvent(const char* name, const char* localized, int32_t version, int32_t flags,
                                     AIActionParamTypeRef type, SPPluginRef plugin) {
        TSdkHost* h = H();
        if (!h || !name) return kBadParameterErr;
        for (const auto& e : h->FActionEvents)
            if (e->Name == name) return kNameInUseErr;
        auto event = std::make_unique<TActionEvent>();
        event->Owner = PluginOf(plugin);
        event->Name = name;
        event->LocalizedName = localized ? localized : "";
        event->Version = version;
        event->Flags = flags;
        // The keys are copied, so the plug-in may delete its type object straight after
        // registering; without one the event has no keys.
        if (type) event->Keys = type->Keys;
        h->FActionEvents.push_back(std::move(event));
        return kNoErr;
    }
    // Answers false during playback even while recording is switched on, so a plug-in that asks
    // first does not record the steps being replayed.
    static ASErr InRecordMode(bool* recording) {
        TSdkHost* h = H();
        if (!h || !recording) return kBadParameterErr;
        *recording = h->FRecording && !h->FPlaying;
        return kNoErr;
    }
    static ASErr NewActionParamValue(AIActionParamValueRef* value) {
        if (!value) return kBadParameterErr;
        *value = new _AIActionParamValue;
        return kNoErr;
    }
    // The conversion to the base struct keeps null as null, so callers can test the result instead
    // of the handle.
    static TActionValue* ValueOf(AIActionParamValueRef value) { return value; }
    static ASErr SetInteger(AIActionParamValueRef value, ActionParamKeyID key, int32_t number) {
        TActionValue* v = ValueOf(value);
        if (!v) return kBadParameterErr;
        v->Integers[key] = number;
        return kNoErr;
    }
    static ASErr GetInteger(AIActionParamValueRef value, ActionParamKeyID key, int32_t* number) {
        TActionValue* v = ValueOf(value);
        if (!v || !number) return kBadParameterErr;
        const auto it = v->Integers.find(key);
        // A missing key is an error of its own and leaves number untouched, so a caller can set a
        // default first and ignore kNotFoundErr.
        if (it == v->Integers.end()) return kNotFoundErr;
        *number = it->second;
        return kNoErr;
    }
    static ASErr DeleteActionParamValue(AIActionParamValueRef value) {
        delete value;
        return kNoErr;
    }
    static ASErr RecordActionEvent(const char* name, int32_t dialogMode, AIActionParamValueRef value) {
        TSdkHost* h = H();
        if (!h || !name) return kBadParameterErr;
        // Outside recording the call succeeds without storing anything, so plug-ins may report
        // their steps unconditionally.
        if (!h->FRecording) return kNoErr;
        TActionStep step;
        step.EventName = name;
        step.DialogMode = dialogMode;
        // The values are copied into the step, so the caller still owns its object and may delete
        // or change it at once.
        if (TActionValue* v = ValueOf(value)) step.Value = *v;
        h->FRecorded.push_back(std::move(step));
        return kNoErr;
    }
    static ASErr PlayActionEvent(const char* name, int32_t dialogMode, AIActionParamValueRef value) {
        TSdkHost* h = H();
        if (!h || !name) return kBadParameterErr;
        TActionStep step;
        step.EventName = name;
        step.DialogMode = dialogMode;
        if (TActionValue* v = ValueOf(value)) step.Value = *v;
        // The step keeps the full dialog mode, while only kDialogOn asks for the dialog; any other
        // mode plays without it.
        return h->PlayStep(step, dialogMode == kDialogOn);
    }

    // --- memory and texts ----------------------------------------------------------------------
    static ASErr NewHandle(size_t size, AIMdMemoryHandle* handle) {
        TSdkHost* h = H();
        if (!h || !handle) return kBadParameterErr;
        *handle = nullptr;
        if (h->FFailAllocations > 0) {
            --h->FFailAllocations;
            return kOutOfMemoryErr;
        }
        auto* block = new _AIMdMemory;
        block->Bytes.resize(size);
        ++h->FLiveBlocks;
        *handle = block;
        return kNoErr;
    }
    static ASErr DisposeHandle(AIMdMemoryHandle handle) {
        if (TSdkHost* h = H()) h->DisposeBlock(handle);
        return kNoErr;
    }
    static ASErr GetSize(AIMdMemoryHandle handle, size_t* size) {
        if (!handle || !size) return kBadParameterErr;
        *size = handle->Bytes.size();
        return kNoErr;
    }
    static ASErr Resize(AIMdMemoryHandle handle, size_t size) {
        // A locked block may not change size, because growing the vector can move its bytes and
        // leave the address given out by Lock pointing at freed memory.
        if (!handle || handle->Locks) return kBadParameterErr;
        handle->Bytes.resize(size);
        return kNoErr;
    }
    // Locks nest, and the address holds until the last Unlock. For a block of size 0 it may be
    // null although the call succeeds.
    static ASErr Lock(AIMdMemoryHandle handle, void** block) {
        if (!handle || !block) return kBadParameterErr;
        ++handle->Locks;
        *block = handle->Bytes.data();
        return kNoErr;
    }
    static ASErr Unlock(AIMdMemoryHandle handle) {
        // An Unlock without its Lock is refused, which keeps the count from going below zero and
        // letting a later Lock go unnoticed by Resize.
        if (!handle || handle->Locks <= 0) return kBadParameterErr;
        --handle->Locks;
        return kNoErr;
    }

    // Reads a decimal number that must fill the text apart from blanks: " 12 " gives 12, while
    // "12a" and "" are refused. The result is set to 0 first, so it is defined after a failure
    // too.
    static ASErr StringToInteger(const char* text, int32_t* value) {
        if (!value) return kBadParameterErr;
        *value = 0;
        if (!text) return kBadParameterErr;
        // strtol sets errno on overflow but does not reset it on success, so an old ERANGE would
        // make a good number fail.
        errno = 0;
        char* end = nullptr;
        const long n = std::strtol(text, &end, 10);
        // strtol leaves end at the start when it found no digits; without this test a text of
        // blanks alone could pass as 0.
        if (end == text) return kBadParameterErr;
        while (*end == ' ' || *end == '\t') ++end;
        // Two range checks are needed because the width of long differs: for "3000000000" a 32-bit
        // long reports ERANGE, while a 64-bit long holds the number and only the comparison with
        // INT32_MAX refuses it.
        if (*end || errno == ERANGE || n < INT32_MIN || n > INT32_MAX) return kBadParameterErr;
        *value = static_cast<int32_t>(n);
        return kNoErr;
    }
    static ASErr IntegerToString(int32_t value, char* buffer, size_t size) {
        if (!buffer || !size) return kBadParameterErr;
        const int n = std::snprintf(buffer, size, "%d", value);
        // snprintf returns the length the full text needs, without the terminator. For -120 that
        // is 4, so a buffer of 5 suffices, while one of 4 receives "-12" and the call reports an
        // error.
        return n >= 0 && static_cast<size_t>(n) < size ? kNoErr : kBadParameterErr;
    }

    // --- notifiers -----------------------------------------------------------------------------
    static ASErr AddNotifier(SPPluginRef plugin, const char* name, const char* type, AINotifierHandle* out) {
        TSdkHost* h = H();
        if (!h || !name || !type) return kBadParameterErr;
        auto n = std::make_unique<TNotifierRecord>();
        n->Owner = PluginOf(plugin);
        n->Name = name;
        n->Type = type;
        if (out) *out = reinterpret_cast<AINotifierHandle>(n.get());
        h->FNotifiers.push_back(std::move(n));
        return kNoErr;
    }
    static ASErr BroadcastNotifier(const char* type, void* data) {
        TSdkHost* h = H();
        if (!h || !type) return kBadParameterErr;
        return h->Broadcast(type, data);
    }
    static ASErr SetNotifierActive(AINotifierHandle handle, bool active) {
        TNotifierRecord* n = H() ? Lookup(H()->FNotifiers, handle) : nullptr;
        if (!n) return kBadParameterErr;
        n->Active = active;
        return kNoErr;
    }

    // --- the user, contexts, access ------------------------------------------------------------
    static ASErr CreateCursorResourceMgr(SPPluginRef plugin, AIResourceManagerHandle* out) {
        TSdkHost* h = H();
        if (!h || !out) return kBadParameterErr;
        *out = new _AIResourceManager{plugin};
        ++h->FCursorManagers;
        return kNoErr;
    }
    static ASErr DisposeCursorResourceMgr(AIResourceManagerHandle manager) {
        TSdkHost* h = H();
        if (!h || !manager) return kBadParameterErr;
        delete manager;
        --h->FCursorManagers;
        return kNoErr;
    }
    static ASErr MessageAlert(const char* title, const char* text) {
        TSdkHost* h = H();
        if (!h) return kBadParameterErr;
        // Without a handler the alert is dropped and still counts as shown, so a host without a
        // window does not stop the plug-in.
        if (h->OnAlert) h->OnAlert(title ? title : "", text ? text : "");
        return kNoErr;
    }
    static ASErr PushAppContext(SPPluginRef plugin, AIAppContextHandle* out) {
        TSdkHost* h = H();
        if (!h || !out) return kBadParameterErr;
        *out = new _AIAppContext{plugin};
        h->FContexts.push_back(PluginOf(plugin));
        // Keeps the deepest nesting ever reached, which stays after the contexts are popped: two
        // nested pushes and two pops leave a depth of 0 and a maximum of 2.
        h->FMaxContextDepth = std::max(h->FMaxContextDepth, static_cast<int32_t>(h->FContexts.size()));
        return kNoErr;
    }
    // Ends the context and takes the top entry off the stack. The stack holds plug-ins and not
    // contexts, so pushes and pops have to nest for the entry removed to be the one that belongs
    // to this context.
    static ASErr PopAppContext(AIAppContextHandle context) {
        TSdkHost* h = H();
        if (!h || !context || h->FContexts.empty()) return kBadParameterErr;
        delete context;
        h->FContexts.pop_back();
        return kNoErr;
    }
    // Each access raises the plug-in's count by one and is an object of its own, to be given back
    // once through ReleasePlugin. The access points at the plug-in's record, which has to outlive
    // it.
    static SPErr AcquirePlugin(SPPluginRef plugin, SPAccessRef* out) {
        TPluginRecord* p = PluginOf(plugin);
        if (!p || !out) return kBadParameterErr;
        ++p->AccessCount;
        *out = new _SPAccess{p};
        return kNoErr;
    }
    static SPErr ReleasePlugin(SPAccessRef access) {
        if (!access) return kBadParameterErr;
        --access->Plugin->AccessCount;
        delete access;
        return kNoErr;
    }
};

// The one place where memory blocks end, used by DisposeHandle and when a filter's parameters are
// replaced, so that FLiveBlocks stays in step with NewHandle. Null is ignored and not counted.
void TSdkHost::DisposeBlock(AIMdMemoryHandle block) {
    if (!block) return;
    delete block;
    --FLiveBlocks;
}

namespace {

using S = TSuiteImpl;
// The tables are filled by position, so the order must follow the members of the suite structs.
// The compiler catches a swap only where the signatures differ: RealAdd and RealMul, for instance,
// could trade places unnoticed.
const AIMenuSuite kMenu = {
    S::AddMenuItemZString, S::AddMenuGroup,     S::AddMenuGroupAsSubMenu,       S::CountMenuGroups,
    S::GetNthMenuGroup,    S::GetMenuGroupName, S::UpdateMenuItemAutomatically, S::EnableItem,
    S::GetItemText};
const AIFilterSuite kFilter = {S::AddFilter, S::GetFilterMenuItem, S::SetFilterParameters,
                               S::GetFilterParameters, S::GetFilterName};
const AIArtSuite kArt = {S::NewArt, S::DisposeArt, S::GetArtType, S::SetArtUserAttr, S::GetArtUserAttr};
const AIPathSuite kPath = {S::GetPathSegmentCount, S::SetPathSegments, S::GetPathSegments, S::SetPathClosed,
                           S::GetPathClosed};
const AIRealMathSuite kRealMath = {S::RealAdd, S::RealMul, S::RealDiv};
const AIRandomSuite kRandom = {S::FloatRnd, S::SetRndSeed, S::GetRndSeed};
const AIDocumentViewSuite kView = {S::GetDocumentViewCenter, S::SetDocumentViewCenter};
const AIActionManagerSuite kActions = {S::NewActionParamType,  S::SetTypeKey,     S::DeleteActionParamType,
                                       S::RegisterActionEvent, S::InRecordMode,   S::NewActionParamValue,
                                       S::SetInteger,          S::GetInteger,     S::DeleteActionParamValue,
                                       S::RecordActionEvent,   S::PlayActionEvent};
const AIMdMemorySuite kMemory = {S::NewHandle, S::DisposeHandle, S::GetSize, S::Resize, S::Lock, S::Unlock};
const AIStringFormatUtilsSuite kStrings = {S::StringToInteger, S::IntegerToString};
const AINotifierSuite kNotifier = {S::AddNotifier, S::BroadcastNotifier, S::SetNotifierActive};
const AIUserSuite kUser = {S::CreateCursorResourceMgr, S::DisposeCursorResourceMgr, S::MessageAlert};
const AIAppContextSuite kAppContext = {S::PushAppContext, S::PopAppContext};
const SPAccessSuite kAccess = {S::AcquirePlugin, S::ReleasePlugin};

} // namespace

// Declared here because its table is defined elsewhere. The extern is needed: a const object at
// namespace scope would otherwise be local to its own source file.
extern const PlugPlugSuite gHostPlugPlugSuite;

const TSuiteImpl::TSuiteEntry* TSuiteImpl::Entries() {
    // Pairs each table with the name and version it answers to. A new suite goes before the last
    // entry, whose null name ends the loop in AcquireSuite. The list is static, so the pointer
    // returned stays valid.
    static const TSuiteEntry entries[] = {
        {kAIMenuSuite, kAIMenuSuiteVersion, &kMenu},
        {kAIFilterSuite, kAIFilterSuiteVersion, &kFilter},
        {kAIArtSuite, kAIArtSuiteVersion, &kArt},
        {kAIPathSuite, kAIPathSuiteVersion, &kPath},
        {kAIRealMathSuite, kAIRealMathSuiteVersion, &kRealMath},
        {kAIRandomSuite, kAIRandomSuiteVersion, &kRandom},
        {kAIDocumentViewSuite, kAIDocumentViewSuiteVersion, &kView},
        {kAIActionManagerSuite, kAIActionManagerSuiteVersion, &kActions},
        {kAIMdMemorySuite, kAIMdMemorySuiteVersion, &kMemory},
        {kAIStringFormatUtilsSuite, kAIStringFormatUtilsSuiteVersion, &kStrings},
        {kAINotifierSuite, kAINotifierSuiteVersion, &kNotifier},
        {kAIUserSuite, kAIUserSuiteVersion, &kUser},
        {kAIAppContextSuite, kAIAppContextSuiteVersion, &kAppContext},
        {kSPAccessSuite, kSPAccessSuiteVersion, &kAccess},
        {kPlugPlugSuite, kPlugPlugSuiteVersion, &gHostPlugPlugSuite},
        {nullptr, 0, nullptr},
    };
    return entries;
}

// Plug-ins get this suite with every message and reach all others through its AcquireSuite, so it
// is not itself an entry of the list above.
SPBasicSuite gHostBasicSuite = {S::AcquireSuite,  S::ReleaseSuite, S::IsEqual,
                                S::AllocateBlock, S::FreeBlock,    S::ReallocateBlock};

const SPBasicSuite* TSdkHost::BasicSuite() {
    return &gHostBasicSuite;
}

} // namespace kesphost
