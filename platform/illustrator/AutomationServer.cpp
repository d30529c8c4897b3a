/*
 * Presents the application model to automation clients as small dispatch objects, one class for
 * each sort of thing a client can hold. Each class has a static table that maps member names to
 * lambdas, and those lambdas check their arguments, work on the model and wrap results in further
 * objects. The wrappers share ownership of the model objects, so a client may hold one after its
 * target was deleted or closed; CheckAlive turns that state into an error. Refusals raised by the
 * model become automation errors in TServerObject. Document wrappers come from DocumentRef, which
 * keeps their identity, while the others are made anew on each read.
 */
#include "illustrator/AutomationServer.h"

#include "ole/OleDispatch.h"
#include "rtl/Classes.h"
#include "win/FileUtils.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace illustrator {

using ole::DispArgs;
using ole::DispatchTable;
using ole::OleVariant;

namespace {

// Sent as the source of the automation exceptions raised here, so a client can tell which server
// an error came from.
const UnicodeString kSource = u"kesp-host";

// Marked noreturn, like the two helpers below, so that a function returning a value or a reference
// may end in a call to it without a return statement.
[[noreturn]] void RaiseDeleted() {
    throw ole::EOleException(AIERR_DELETED, u"The object has been deleted", kSource);
}
[[noreturn]] void RaiseRefused(const UnicodeString& message) {
    throw ole::EOleException(AIERR_REFUSED, message, kSource);
}
// Used when a member stands in the class's table but doesn't fit the object at hand, such as
// Length on a group. The client then sees the same error code as for a member that doesn't exist.
[[noreturn]] void RaiseNoMember(const char* message) {
    throw ole::EOleSysError(ole::DISP_E_MEMBERNOTFOUND, rtl::FromUtf8(message));
}

// Every server object turns the model's refusals into automation errors of its own codes.
template <class T> class TServerObject : public ole::TDispatchObject<T> {
public:
    // Wraps the base class's dispatch, so the lambdas in the tables can let exceptions of the
    // model pass through. Automation errors thrown by the lambdas themselves match none of the
    // handlers and reach the client unchanged.
    OleVariant Invoke(ole::DispId id, uint16_t flags, std::span<const OleVariant> args) override {
        try {
            return ole::TDispatchObject<T>::Invoke(id, flags, args);
        } catch (const EDocumentError& e) {
            throw ole::EOleException(AIERR_REFUSED, e.Message(), kSource);
        } catch (const EFileFormatError& e) {
            // A file with unreadable content and a file that failed to open or write share one
            // code; the message tells them apart.
            throw ole::EOleException(AIERR_FILE, e.Message(), kSource);
        } catch (const rtl::EInOutError& e) {
            throw ole::EOleException(AIERR_FILE, e.Message(), kSource);
        }
    }
};

// Points travel as a two-element array, X first; PointArg reads the same form back.
OleVariant PointVar(TPointD p) {
    return OleVariant::Array({p.X, p.Y});
}

// Elements after the second are ignored. The length is tested before the elements are read, so a
// short array gives a type mismatch and not an index error.
TPointD PointArg(const OleVariant& v) {
    if (!v.IsArray() || v.ArrayLength() < 2)
        throw ole::EOleSysError(ole::DISP_E_TYPEMISMATCH, u"A point is an array of two numbers");
    return {v[0].AsDouble(), v[1].AsDouble()};
}

// Clients count from 1, the model's vectors from 0: with a count of 3, index 3 gives 2, while 0
// and 4 are refused. A count of 0 refuses whatever index is asked for.
int32_t IndexArg(const DispArgs& a, int32_t count) {
    a.Require(1, 1);
    int32_t i = a.Integer(0);
    if (i < 1 || i > count) throw ole::EOleSysError(ole::DISP_E_BADINDEX, u"Index out of range");
    return i - 1;
}

// Makes a new wrapper on each call, so two reads of the same item give two different objects for
// one model item. Documents go through DocumentRef instead, because clients compare them.
template <class T, class... A> OleVariant Make(A&&... args) {
    return OleVariant(std::make_shared<T>(std::forward<A>(args)...));
}

// --- colours and save options --------------------------------------------------------------------

class TColorObject : public TServerObject<TColorObject> {
public:
    // The object's own copy. Changing a channel of a colour read from an item doesn't repaint the
    // item; the client has to assign the colour object back to FillColor or StrokeColor.
    TColorValue Value;
    explicit TColorObject(const TColorValue& v) : Value(v) {}

    // Gives the setters a reference to write through. A colour without a model becomes black RGB
    // on the first write, so setting Red to 255 gives (255, 0, 0). A CMYK colour isn't converted
    // but refused, since the two sets of channels would otherwise be mixed in one value.
    double& Rgb(double TColorValue::*channel) {
        if (Value.Model == TColorModel::None) Value = TColorValue::RGB(0, 0, 0);
        if (Value.Model != TColorModel::RGB) RaiseNoMember("The colour is not an RGB colour");
        return Value.*channel;
    }
    // The counterpart of Rgb: a colour without a model starts with the four inks at 0, and an RGB
    // colour is refused.
    double& Cmyk(double TColorValue::*channel) {
        if (Value.Model == TColorModel::None) Value = TColorValue::CMYK(0, 0, 0, 0);
        if (Value.Model != TColorModel::CMYK) RaiseNoMember("The colour is not a CMYK colour");
        return Value.*channel;
    }
    // Unlike the two writers, reading leaves a colour without a model as it is and raises an
    // error. ColorArg relies on such errors when it tries RGB members first on another server's
    // object.
    double Read(double TColorValue::*channel, TColorModel model) const {
        if (Value.Model != model)
            RaiseNoMember(model == TColorModel::RGB ? "The colour is not an RGB colour"
                                                    : "The colour is not a CMYK colour");
        return Value.*channel;
    }

    // The table is a function-local static: it is built on the first call, once even with several
    // threads, and shared by the objects of the class. Its lambdas capture nothing and get the
    // object as their first argument. The other classes follow the same pattern.
    static const DispatchTable<TColorObject>& Table() {
        using C = TColorObject;
        static const auto table =
            DispatchTable<C>("Color")
                .Property(
                    "RED ", "Red",
                    [](C& c, const DispArgs&) -> OleVariant {
                        return c.Read(&TColorValue::Red, TColorModel::RGB);
                    },
                    [](C& c, const DispArgs&, const OleVariant& v) {
                        // Values out of range are clamped, not refused: 300 becomes 255 and -5
                        // becomes 0. The right side is evaluated first, so a value that can't be
                        // converted fails before Rgb has turned an empty colour into black.
                        c.Rgb(&TColorValue::Red) = std::clamp(v.AsDouble(), 0.0, 255.0);
                    })
                .Property(
                    "GREN", "Green",
                    [](C& c, const DispArgs&) -> OleVariant {
                        return c.Read(&TColorValue::Green, TColorModel::RGB);
                    },
                    [](C& c, const DispArgs&, const OleVariant& v) {
                        c.Rgb(&TColorValue::Green) = std::clamp(v.AsDouble(), 0.0, 255.0);
                    })
                .Property(
                    "BLUE", "Blue",
                    [](C& c, const DispArgs&) -> OleVariant {
                        return c.Read(&TColorValue::Blue, TColorModel::RGB);
                    },
                    [](C& c, const DispArgs&, const OleVariant& v) {
                        c.Rgb(&TColorValue::Blue) = std::clamp(v.AsDouble(), 0.0, 255.0);
                    })
                .Property(
                    "CYAN", "Cyan",
                    [](C& c, const DispArgs&) -> OleVariant {
                        return c.Read(&TColorValue::Cyan, TColorModel::CMYK);
                    },
                    [](C& c, const DispArgs&, const OleVariant& v) {
                        // The CMYK channels run from 0 to 100 and the RGB ones from 0 to 255; the
                        // file writer divides by the same limits.
                        c.Cmyk(&TColorValue::Cyan) = std::clamp(v.AsDouble(), 0.0, 100.0);
                    })
                .Property(
                    "MAGE", "Magenta",
                    [](C& c, const DispArgs&) -> OleVariant {
                        return c.Read(&TColorValue::Magenta, TColorModel::CMYK);
                    },
                    [](C& c, const DispArgs&, const OleVariant& v) {
                        c.Cmyk(&TColorValue::Magenta) = std::clamp(v.AsDouble(), 0.0, 100.0);
                    })
                .Property(
                    "YELL", "Yellow",
                    [](C& c, const DispArgs&) -> OleVariant {
                        return c.Read(&TColorValue::Yellow, TColorModel::CMYK);
                    },
                    [](C& c, const DispArgs&, const OleVariant& v) {
                        c.Cmyk(&TColorValue::Yellow) = std::clamp(v.AsDouble(), 0.0, 100.0);
                    })
                .Property(
                    "BLAK", "Black",
                    [](C& c, const DispArgs&) -> OleVariant {
                        return c.Read(&TColorValue::Black, TColorModel::CMYK);
                    },
                    [](C& c, const DispArgs&, const OleVariant& v) {
                        c.Cmyk(&TColorValue::Black) = std::clamp(v.AsDouble(), 0.0, 100.0);
                    });
        return table;
    }
};

// A colour handed in by a client: one of ours, or any object with RGB or CMYK members.
TColorValue ColorArg(const OleVariant& v) {
    // One of our own colours is copied whole, so a colour without a model passes through as such.
    // The cast gives nullptr for other objects, which are then read through their members.
    if (auto* ours = dynamic_cast<TColorObject*>(v.ObjectPtr())) return ours->Value;
    if (!v.IsObject()) throw ole::EOleSysError(ole::DISP_E_TYPEMISMATCH, u"A colour object is expected");
    // The three RGB members are tried first. If one of them is missing or can't be read, the
    // object is taken for a CMYK colour; an error from those members isn't caught and goes back to
    // the client.
    try {
        return TColorValue::RGB(v.Get("Red").AsDouble(), v.Get("Green").AsDouble(), v.Get("Blue").AsDouble());
    } catch (const ole::EOleError&) {
        return TColorValue::CMYK(v.Get("Cyan").AsDouble(), v.Get("Magenta").AsDouble(),
                                 v.Get("Yellow").AsDouble(), v.Get("Black").AsDouble());
    }
}

class TSaveOptionsObject : public TServerObject<TSaveOptionsObject> {
public:
    // Starts at the one value that SaveAs accepts. The setter stores whatever integer it gets, so
    // a wrong value is reported when the options are used, not when they are set.
    int32_t Compatibility = 8;

    static const DispatchTable<TSaveOptionsObject>& Table() {
        using C = TSaveOptionsObject;
        static const auto table =
            DispatchTable<C>("IllustratorSaveOptions")
                .Property(
                    "pICp", "Compatibility",
                    [](C& c, const DispArgs&) -> OleVariant { return c.Compatibility; },
                    [](C& c, const DispArgs&, const OleVariant& v) { c.Compatibility = v.AsInteger(); });
        return table;
    }
};

// --- page items ------------------------------------------------------------------------------------

class TItemObject;
class TLayerObject;

// Refers to a point by its path and index. A pointer to the point would dangle once Points grows
// and moves its storage. The index is tied to the place and not to the point, so if the list
// changes, the object shows whatever point is now at that place.
class TPathPointObject : public TServerObject<TPathPointObject> {
public:
    std::shared_ptr<TPageItem> Path;
    std::size_t Index;
    TPathPointObject(std::shared_ptr<TPageItem> path, std::size_t index)
        : Path(std::move(path)), Index(index) {}

    // Covers a deleted path as well as a list that has become shorter than the index. Point does
    // no check of its own and depends on this one.
    void CheckAlive() const {
        if (Path->IsDeleted() || Index >= Path->Points.size()) RaiseDeleted();
    }
    // The reference holds only until Points is next resized, so the lambdas fetch it afresh for
    // each use.
    TPathPoint& Point() { return Path->Points[Index]; }
    // A path that belongs to no document has nobody to tell, so the edit is kept and the report
    // skipped.
    void Changed() {
        if (TDocument* d = Path->Document()) d->Changed();
    }

    static const DispatchTable<TPathPointObject>& Table() {
        using C = TPathPointObject;
        static const auto table =
            DispatchTable<C>("PathPoint")
                .Property(
                    nullptr, "Anchor", [](C& c, const DispArgs&) { return PointVar(c.Point().Anchor); },
                    [](C& c, const DispArgs&, const OleVariant& v) {
                        // Moves the anchor alone; the direction points keep their absolute
                        // positions. If all three lie at (10, 10) and the anchor goes to (20, 10),
                        // the directions stay at (10, 10), and the writer no longer takes them as
                        // retracted. To move a point as a whole a client sets all three.
                        c.Point().Anchor = PointArg(v);
                        c.Changed();
                    })
                .Property(
                    nullptr, "LeftDirection",
                    [](C& c, const DispArgs&) { return PointVar(c.Point().LeftDirection); },
                    [](C& c, const DispArgs&, const OleVariant& v) {
                        c.Point().LeftDirection = PointArg(v);
                        c.Changed();
                    })
                .Property(
                    nullptr, "RightDirection",
                    [](C& c, const DispArgs&) { return PointVar(c.Point().RightDirection); },
                    [](C& c, const DispArgs&, const OleVariant& v) {
                        c.Point().RightDirection = PointArg(v);
                        c.Changed();
                    })
                .Property(
                    nullptr, "PointType",
                    [](C& c, const DispArgs&) -> OleVariant { return c.Point().PointType; },
                    [](C& c, const DispArgs&, const OleVariant& v) {
                        int32_t t = v.AsInteger();
                        // Checked before storing, so a refused value leaves the point as it was.
                        if (t != ptSmooth && t != ptCorner) RaiseRefused(u"The point type is out of range");
                        c.Point().PointType = t;
                        c.Changed();
                    })
                .Property(
                    nullptr, "Selected",
                    [](C& c, const DispArgs&) -> OleVariant { return c.Point().Selection; },
                    [](C& c, const DispArgs&, const OleVariant& v) {
                        int32_t s = v.AsInteger();
                        // The selection states are consecutive numbers from psNone to psLeftRight,
                        // so testing both ends is enough.
                        if (s < psNone || s > psLeftRight)
                            RaiseRefused(u"The point selection is out of range");
                        c.Point().Selection = s;
                        // Selecting a point is reported as a change of the view, while the setters
                        // for its geometry and type report a change of the document.
                        if (TDocument* d = c.Path->Document()) d->ViewChanged();
                    });
        return table;
    }
};

// A live list: it holds the path, not a copy of the points, so Count and Item follow edits made
// through other objects.
class TPathPointsObject : public TServerObject<TPathPointsObject> {
public:
    std::shared_ptr<TPageItem> Path;
    explicit TPathPointsObject(std::shared_ptr<TPageItem> path) : Path(std::move(path)) {}
    void CheckAlive() const {
        if (Path->IsDeleted()) RaiseDeleted();
    }

    static const DispatchTable<TPathPointsObject>& Table() {
        using C = TPathPointsObject;
        static const auto table =
            DispatchTable<C>("PathPoints")
                .Property("cnte", "Count",
                          [](C& c, const DispArgs&) -> OleVariant { return c.Path->Points.size(); })
                .Property("", "Item",
                          [](C& c, const DispArgs& a) -> OleVariant {
                              int32_t i = IndexArg(a, static_cast<int32_t>(c.Path->Points.size()));
                              return Make<TPathPointObject>(c.Path, static_cast<std::size_t>(i));
                          })
                .Method(nullptr, "Add", [](C& c, const DispArgs&) -> OleVariant {
                    // The new point lies on the last anchor, or at the default position in an
                    // empty path. The client then moves it through the returned object, which
                    // refers to the last index.
                    TPointD at = c.Path->Points.empty() ? TPointD{} : c.Path->Points.back().Anchor;
                    c.Path->Points.push_back(TPathPoint::Corner(at));
                    if (TDocument* d = c.Path->Document()) d->Changed();
                    return Make<TPathPointObject>(c.Path, c.Path->Points.size() - 1);
                });
        return table;
    }
};

// Lists of items: a container's members, or every item (or path, or group) of a document.
class TItemsObject : public TServerObject<TItemsObject> {
public:
    // Says which items the list shows. The List methods of the layer, item and document objects
    // set it together with one of the three pointers below and leave the other two null. The
    // values beginning with All belong to a document, the others to a layer or an item.
    enum class TSource { Members, Paths, All, AllPaths, AllGroups };
    TSource Source;
    std::shared_ptr<TDocument> Doc;   // All, AllPaths, AllGroups
    std::shared_ptr<TLayer> Layer;    // Members, Paths of a layer
    std::shared_ptr<TPageItem> Owner; // Members, Paths of a group or compound path

    // The pointers that this sort of list doesn't use are null and are passed over.
    void CheckAlive() const {
        if ((Doc && Doc->IsClosed()) || (Layer && Layer->IsDeleted()) || (Owner && Owner->IsDeleted()))
            RaiseDeleted();
    }

    // Picks the container from whichever pointer is set, so a list without any of them must not
    // get here. The items are asked for anew on each call: a client that deletes while counting
    // upwards skips items, and should count downwards.
    const std::vector<std::shared_ptr<TPageItem>>& Base() const {
        if (Doc) return Doc->AllItems();
        return Owner ? Owner->Members() : Layer->Items();
    }
    // Unfiltered lists can answer Count and At straight from the vector; the others have to walk
    // it.
    bool Filtered() const {
        return Source == TSource::Paths || Source == TSource::AllPaths || Source == TSource::AllGroups;
    }
    // Members and All fall to the default and take every item. Count and At share this test, so an
    // index below Count finds an item in At.
    bool Takes(const TPageItem& item) const {
        switch (Source) {
        case TSource::Paths:
        case TSource::AllPaths:
            return item.IsPath();
        case TSource::AllGroups:
            return item.Kind == TItemKind::Group;
        default:
            return true;
        }
    }
    // Walks the whole container for a filtered list, so a client's loop over a large document does
    // well to read Count once.
    int32_t Count() const {
        const auto& items = Base();
        if (!Filtered()) return static_cast<int32_t>(items.size());
        return static_cast<int32_t>(
            std::count_if(items.begin(), items.end(), [&](auto& i) { return Takes(*i); }));
    }
    // Takes an index from 0 that is below Count. The index goes down only on items that pass the
    // filter: for path, group, path and index 1 of the paths, the first path lowers it to 0, the
    // group leaves it alone and the third item is returned. The nullptr is for an index past the
    // end, which IndexArg refuses beforehand.
    std::shared_ptr<TPageItem> At(int32_t index) const {
        const auto& items = Base();
        if (!Filtered()) return items[static_cast<std::size_t>(index)];
        for (auto& i : items)
            if (Takes(*i) && index-- == 0) return i;
        return nullptr;
    }

    // Where new paths go: the layer of this list, or the document's current layer.
    TLayer& TargetLayer() const {
        // The PageItems lists, a document's groups and the members of a compound path fall through
        // to the error, and so does a document without a current layer.
        if (Source == TSource::Paths && Layer) return *Layer;
        if (Source == TSource::AllPaths && Doc && Doc->CurrentLayer()) return *Doc->CurrentLayer();
        RaiseNoMember("Paths are made only by a layer's or a document's path items");
    }
    TDocument& Document() const {
        // The layer is found first, so a list that can't make paths reports that, before the
        // question whether the layer still belongs to a document.
        TLayer& l = TargetLayer();
        if (!l.Document()) RaiseDeleted();
        return *l.Document();
    }

    // Defined further down, because it makes TItemObject wrappers and that class isn't complete
    // yet here.
    static const DispatchTable<TItemsObject>& Table();
};

// Wraps one layer. It shares ownership, so the layer's memory outlives its removal from the
// document as long as a client holds the wrapper.
class TLayerObject : public TServerObject<TLayerObject> {
public:
    std::shared_ptr<TLayer> Layer;
    explicit TLayerObject(std::shared_ptr<TLayer> layer) : Layer(std::move(layer)) {}
    // The setters use Document() without testing it, so a layer that has lost its document must be
    // refused here along with a deleted one.
    void CheckAlive() const {
        if (Layer->IsDeleted() || !Layer->Document()) RaiseDeleted();
    }
    // Sets Layer and leaves Doc and Owner null, which makes Base read this layer's items. With
    // Paths as the source the list can also make new paths in this layer.
    OleVariant List(TItemsObject::TSource source) const {
        auto list = std::make_shared<TItemsObject>();
        list->Source = source;
        list->Layer = Layer;
        return OleVariant(std::move(list));
    }

    static const DispatchTable<TLayerObject>& Table() {
        using C = TLayerObject;
        static const auto table =
            DispatchTable<C>("Layer")
                .Property(
                    nullptr, "Name", [](C& c, const DispArgs&) -> OleVariant { return c.Layer->Name; },
                    [](C& c, const DispArgs&, const OleVariant& v) {
                        c.Layer->Name = v.AsText();
                        // Name, visibility and lock are plain fields that report nothing by
                        // themselves, so the setter tells the document after storing.
                        c.Layer->Document()->Changed();
                    })
                .Property(
                    nullptr, "Visible", [](C& c, const DispArgs&) -> OleVariant { return c.Layer->Visible; },
                    [](C& c, const DispArgs&, const OleVariant& v) {
                        c.Layer->Visible = v.AsBoolean();
                        c.Layer->Document()->Changed();
                    })
                .Property(
                    nullptr, "Locked", [](C& c, const DispArgs&) -> OleVariant { return c.Layer->Locked; },
                    [](C& c, const DispArgs&, const OleVariant& v) {
                        c.Layer->Locked = v.AsBoolean();
                        c.Layer->Document()->Changed();
                    })
                .Property("caPA", "PathItems",
                          [](C& c, const DispArgs&) { return c.List(TItemsObject::TSource::Paths); })
                .Property("caAT", "PageItems",
                          [](C& c, const DispArgs&) { return c.List(TItemsObject::TSource::Members); });
        return table;
    }
};

// One class serves all kinds of items, so its table holds members that fit some kinds only. Path,
// Painted and the tests of Kind raise the missing-member error for the rest. Edits go through the
// document, or are followed by a call to Changed.
class TItemObject : public TServerObject<TItemObject> {
public:
    std::shared_ptr<TPageItem> Item;
    explicit TItemObject(std::shared_ptr<TPageItem> item) : Item(std::move(item)) {}
    // Doc dereferences Document() unchecked, so an item outside a document is refused in the same
    // way as a deleted one.
    void CheckAlive() const {
        if (Item->IsDeleted() || !Item->Document()) RaiseDeleted();
    }
    TDocument& Doc() const { return *Item->Document(); }

    // Lets plain paths through; a compound path is refused too, since its outline is spread over
    // several members.
    TPageItem& Path() const {
        if (!Item->IsPath()) RaiseNoMember("The object is not a path");
        return *Item;
    }
    // The path whose paint a path or compound path shows.
    TPageItem& Painted() const {
        if (Item->IsPath()) return *Item;
        // The first member speaks for the whole compound path when paint is read. That holds
        // because Paint gives a change to all members alike.
        if (Item->Kind == TItemKind::CompoundPath) {
            if (Item->Members().empty()) RaiseRefused(u"The compound path is empty");
            return *Item->Members().front();
        }
        RaiseNoMember("The object has no fill or stroke");
    }
    // Applies one change to a path, or to each member of a compound path, and reports it once at
    // the end. The call to Painted in the first branch is there for its error: an empty compound
    // path is refused instead of reporting a change that touched nothing.
    template <class F> void Paint(F change) {
        if (Item->Kind == TItemKind::CompoundPath) {
            Painted();
            for (auto& m : Item->Members()) change(*m);
        } else {
            change(Painted());
        }
        Doc().Changed();
    }
    // Sets Owner alone, so the list shows the members of this group or compound path and can't be
    // used to make new paths.
    OleVariant List(TItemsObject::TSource source) const {
        auto list = std::make_shared<TItemsObject>();
        list->Source = source;
        list->Owner = Item;
        return OleVariant(std::move(list));
    }

    static const DispatchTable<TItemObject>& Table() {
        using C = TItemObject;
        static const auto table =
            DispatchTable<C>("PageItem")
                .Property(
                    nullptr, "PageItemType",
                    [](C& c, const DispArgs&) -> OleVariant { return static_cast<int32_t>(c.Item->Kind); })
                .Property(
                    nullptr, "Name", [](C& c, const DispArgs&) -> OleVariant { return c.Item->Name; },
                    [](C& c, const DispArgs&, const OleVariant& v) {
                        c.Item->Name = v.AsText();
                        c.Doc().Changed();
                    })
                .Property(
                    nullptr, "Position",
                    [](C& c, const DispArgs&) {
                        // The position is the top left corner of the geometric bounds, and the top
                        // is the larger Y. Assigning the value just read therefore names the
                        // corner where the item already is.
                        TRectD b = GeometricBounds(*c.Item);
                        return PointVar({b.Left, b.Top});
                    },
                    [](C& c, const DispArgs&, const OleVariant& v) {
                        TPointD p = PointArg(v);
                        c.Doc().SetPosition(*c.Item, p.X, p.Y);
                    })
                .Property(
                    nullptr, "Width",
                    [](C& c, const DispArgs&) -> OleVariant { return GeometricBounds(*c.Item).Width(); })
                .Property(
                    nullptr, "Height",
                    [](C& c, const DispArgs&) -> OleVariant { return GeometricBounds(*c.Item).Height(); })
                .Property(nullptr, "GeometricBounds",
                          [](C& c, const DispArgs&) {
                              TRectD b = GeometricBounds(*c.Item);
                              // The order is left, top, right, bottom, the same as for
                              // ArtboardRect, so the array of one can be assigned to the other.
                              return OleVariant::Array({b.Left, b.Top, b.Right, b.Bottom});
                          })
                .Property(nullptr, "ZOrderPosition",
                          [](C& c, const DispArgs&) -> OleVariant { return c.Item->ZOrderPosition(); })
                .Property(
                    nullptr, "Selected",
                    [](C& c, const DispArgs&) -> OleVariant { return c.Item->IsSelected(); },
                    [](C& c, const DispArgs&, const OleVariant& v) {
                        c.Doc().SetSelected(*c.Item, v.AsBoolean());
                    })
                .Property(
                    nullptr, "Hidden", [](C& c, const DispArgs&) -> OleVariant { return c.Item->Hidden; },
                    [](C& c, const DispArgs&, const OleVariant& v) {
                        c.Item->Hidden = v.AsBoolean();
                        c.Doc().Changed();
                    })
                .Property(nullptr, "Layer",
                          [](C& c, const DispArgs&) -> OleVariant {
                              // The item knows its layer by a plain pointer, but a wrapper needs
                              // shared ownership. The matching shared pointer is looked up by
                              // address in the document's layers.
                              TLayer* layer = c.Item->Layer();
                              for (auto& l : c.Doc().Layers())
                                  if (l.get() == layer) return Make<TLayerObject>(l);
                              RaiseDeleted();
                          })
                .Method(nullptr, "Delete",
                        [](C& c, const DispArgs&) -> OleVariant {
                            // The wrapper still holds the item afterwards, so this object remains
                            // usable enough to answer later calls with the error for a deleted
                            // object.
                            c.Doc().Delete(*c.Item);
                            return {};
                        })
                .Method(nullptr, "Duplicate",
                        [](C& c, const DispArgs& a) -> OleVariant {
                            // Without an argument the target stays empty and the choice of place
                            // is left to the document's Duplicate. With one, a layer or a group is
                            // filled in, not both.
                            TContainerRef target;
                            if (a.Has(0)) {
                                const OleVariant& t = a[0];
                                if (auto* layer = dynamic_cast<TLayerObject*>(t.ObjectPtr())) {
                                    // The target is a second object besides the one the call is
                                    // made on, so its state has to be checked here explicitly;
                                    // likewise for a group below.
                                    layer->CheckAlive();
                                    target.Layer = layer->Layer.get();
                                } else if (auto* group = dynamic_cast<TItemObject*>(t.ObjectPtr());
                                           group && group->Item->Kind == TItemKind::Group) {
                                    group->CheckAlive();
                                    target.Group = group->Item.get();
                                } else {
                                    RaiseRefused(u"Duplicate goes into a layer or a group");
                                }
                                // A group has no document test of its own here, so it is reduced
                                // to its layer, and one test of the layer's document covers both
                                // sorts of target.
                                TLayer* layer = target.Group ? target.Group->Layer() : target.Layer;
                                if (!layer || layer->Document() != &c.Doc())
                                    RaiseRefused(u"The target is in another document");
                            }
                            return Make<TItemObject>(c.Doc().Duplicate(*c.Item, target));
                        })
                .Method(nullptr, "Rotate",
                        [](C& c, const DispArgs& a) -> OleVariant {
                            a.Require(1, 7);
                            // The angle is the first argument. The integer at index 5 is optional
                            // and counts as 6 when left out.
                            c.Doc().Rotate(*c.Item, a.Double(0), a.Integer(5, 6));
                            return {};
                        })
                .Method(nullptr, "Translate",
                        [](C& c, const DispArgs& a) -> OleVariant {
                            a.Require(2, 6);
                            double dx = a.Double(0), dy = a.Double(1);
                            // An infinite or NaN offset would spread into the coordinates of the
                            // item, and no later move could bring them back.
                            if (!std::isfinite(dx) || !std::isfinite(dy))
                                RaiseRefused(u"A number is out of range");
                            TranslateItem(*c.Item, dx, dy);
                            // TranslateItem is a free function working on the item, so the report
                            // to the document is made here.
                            c.Doc().Changed();
                            return {};
                        })
                .Property(
                    nullptr, "Filled", [](C& c, const DispArgs&) -> OleVariant { return c.Painted().Filled; },
                    [](C& c, const DispArgs&, const OleVariant& v) {
                        // The value is converted before Paint starts, so one that can't be
                        // converted leaves a compound path untouched and not half changed. The
                        // other paint setters do the same.
                        bool on = v.AsBoolean();
                        c.Paint([&](TPageItem& p) { p.Filled = on; });
                    })
                .Property(
                    nullptr, "FillColor",
                    [](C& c, const DispArgs&) {
                        const TPageItem& p = c.Painted();
                        // An unfilled path answers with a default colour, not with the one still
                        // stored in it.
                        return ColorObject(p.Filled ? p.FillColor : TColorValue());
                    },
                    [](C& c, const DispArgs&, const OleVariant& v) {
                        TColorValue colour = ColorArg(v);
                        // Stores the colour and leaves Filled alone. On an unfilled path the new
                        // colour is kept but shows, and can be read back, only once Filled is set.
                        // StrokeColor and Stroked relate in the same way.
                        c.Paint([&](TPageItem& p) { p.FillColor = colour; });
                    })
                .Property(
                    nullptr, "Stroked",
                    [](C& c, const DispArgs&) -> OleVariant { return c.Painted().Stroked; },
                    [](C& c, const DispArgs&, const OleVariant& v) {
                        bool on = v.AsBoolean();
                        c.Paint([&](TPageItem& p) { p.Stroked = on; });
                    })
                .Property(
                    nullptr, "StrokeColor",
                    [](C& c, const DispArgs&) {
                        const TPageItem& p = c.Painted();
                        return ColorObject(p.Stroked ? p.StrokeColor : TColorValue());
                    },
                    [](C& c, const DispArgs&, const OleVariant& v) {
                        TColorValue colour = ColorArg(v);
                        c.Paint([&](TPageItem& p) { p.StrokeColor = colour; });
                    })
                .Property(
                    nullptr, "StrokeWidth",
                    [](C& c, const DispArgs&) -> OleVariant { return c.Painted().StrokeWidth; },
                    [](C& c, const DispArgs&, const OleVariant& v) {
                        double w = v.AsDouble();
                        // Both ends are allowed, so a width of 0 passes. Written as a negated
                        // range, the test refuses NaN as well.
                        if (!(w >= 0 && w <= 1000)) RaiseRefused(u"The stroke width is out of range");
                        c.Paint([&](TPageItem& p) { p.StrokeWidth = w; });
                    })
                .Property(
                    nullptr, "Evenodd",
                    [](C& c, const DispArgs&) -> OleVariant { return c.Painted().Evenodd; },
                    [](C& c, const DispArgs&, const OleVariant& v) {
                        bool on = v.AsBoolean();
                        c.Paint([&](TPageItem& p) { p.Evenodd = on; });
                    })
                .Property(nullptr, "Length",
                          [](C& c, const DispArgs&) -> OleVariant { return PathLength(c.Path()); })
                .Property(
                    nullptr, "Closed", [](C& c, const DispArgs&) -> OleVariant { return c.Path().Closed; },
                    [](C& c, const DispArgs&, const OleVariant& v) {
                        c.Path().Closed = v.AsBoolean();
                        c.Doc().Changed();
                    })
                .Property(
                    nullptr, "Clipping",
                    [](C& c, const DispArgs&) -> OleVariant { return c.Path().Clipping; },
                    [](C& c, const DispArgs&, const OleVariant& v) {
                        c.Path().Clipping = v.AsBoolean();
                        c.Doc().Changed();
                    })
                .Property(nullptr, "PathPoints",
                          [](C& c, const DispArgs&) -> OleVariant {
                              // Called for its check alone: anything but a plain path raises here,
                              // before a list of points is made for it.
                              c.Path();
                              return Make<TPathPointsObject>(c.Item);
                          })
                .Property(nullptr, "PathItems",
                          [](C& c, const DispArgs&) {
                              // The list uses Members as its source, which keeps the commands that
                              // make paths refused for it.
                              if (c.Item->Kind != TItemKind::CompoundPath)
                                  RaiseNoMember("The object is not a compound path");
                              return c.List(TItemsObject::TSource::Members);
                          })
                .Property(nullptr, "PageItems", [](C& c, const DispArgs&) {
                    if (c.Item->Kind != TItemKind::Group) RaiseNoMember("The object is not a group");
                    return c.List(TItemsObject::TSource::Members);
                });
        return table;
    }
};

// One table serves the lists of all sources, under the one name PageItems. The members that add
// something depend on the source and are checked when called: TargetLayer guards the shapes and
// the lambda itself guards CreateFromFile.
const DispatchTable<TItemsObject>& TItemsObject::Table() {
    using C = TItemsObject;
    static const auto table =
        DispatchTable<C>("PageItems")
            .Property("cnte", "Count", [](C& c, const DispArgs&) -> OleVariant { return c.Count(); })
            .Property("", "Item",
                      [](C& c, const DispArgs& a) -> OleVariant {
                          // IndexArg has checked the index against the same filtered count that At
                          // walks, so At finds an item and doesn't return nullptr.
                          return Make<TItemObject>(c.At(IndexArg(a, c.Count())));
                      })
            .Method("scOV", "Ellipse",
                    [](C& c, const DispArgs& a) -> OleVariant {
                        // Four numbers are required; the two switches after them default to false
                        // and true.
                        a.Require(4, 6);
                        return Make<TItemObject>(
                            c.Document().AddEllipse(c.TargetLayer(), a.Double(0), a.Double(1), a.Double(2),
                                                    a.Double(3), a.Boolean(4, false), a.Boolean(5, true)));
                    })
            .Method("scST", "Star",
                    [](C& c, const DispArgs& a) -> OleVariant {
                        a.Require(3, 6);
                        // Read ahead of the call because the fourth argument defaults to half of
                        // it: 50 gives 25. The fifth then defaults to 5 and the last to false.
                        double r = a.Double(2);
                        return Make<TItemObject>(c.Document().AddStar(c.TargetLayer(), a.Double(0),
                                                                      a.Double(1), r, a.Double(3, r / 2),
                                                                      a.Integer(4, 5), a.Boolean(5, false)));
                    })
            .Method("scRC", "Rectangle",
                    [](C& c, const DispArgs& a) -> OleVariant {
                        a.Require(4, 5);
                        return Make<TItemObject>(c.Document().AddRectangle(c.TargetLayer(), a.Double(0),
                                                                           a.Double(1), a.Double(2),
                                                                           a.Double(3), a.Boolean(4, false)));
                    })
            .Method("EmFc", "CreateFromFile", [](C& c, const DispArgs& a) -> OleVariant {
                // Doc is set for this source, so it can be dereferenced below. The file lands on
                // the document's current layer, and the result is the group that PlaceFile made.
                if (c.Source != TSource::AllGroups)
                    RaiseNoMember("Files are placed only by a document's group items");
                a.Require(1, 1);
                return Make<TItemObject>(PlaceFile(*c.Doc, a.Text(0)));
            });
    return table;
}

// --- documents -------------------------------------------------------------------------------------

class TArtboardObject : public TServerObject<TArtboardObject> {
public:
    std::shared_ptr<TDocument> Doc;
    // A place in Doc->Artboards, not a pointer, for the same reason as in TPathPointObject: the
    // vector may move its elements.
    std::size_t Index;
    TArtboardObject(std::shared_ptr<TDocument> d, std::size_t i) : Doc(std::move(d)), Index(i) {}
    // The index is tested again on each check because the number of artboards may have gone down
    // since the object was made.
    void CheckAlive() const {
        if (Doc->IsClosed() || Index >= Doc->Artboards.size()) RaiseDeleted();
    }
    TArtboard& Board() { return Doc->Artboards[Index]; }

    static const DispatchTable<TArtboardObject>& Table() {
        using C = TArtboardObject;
        static const auto table =
            DispatchTable<C>("Artboard")
                .Property(
                    "bAl1", "ArtboardRect",
                    [](C& c, const DispArgs&) {
                        const TRectD& r = c.Board().Rect;
                        return OleVariant::Array({r.Left, r.Top, r.Right, r.Bottom});
                    },
                    [](C& c, const DispArgs&, const OleVariant& v) {
                        // The array is tested here and not by PointArg, as a box needs four
                        // numbers; further elements are ignored.
                        if (!v.IsArray() || v.ArrayLength() < 4)
                            throw ole::EOleSysError(ole::DISP_E_TYPEMISMATCH,
                                                    u"A box is an array of four numbers");
                        double l = v[0].AsDouble(), t = v[1].AsDouble(), r = v[2].AsDouble(),
                               b = v[3].AsDouble();
                        // Y grows upwards, so the top must be above the bottom: (0, 792, 612, 0)
                        // passes and (0, 0, 612, 792) is refused. A box without area is refused
                        // too. NaN fails the comparisons, and the differences catch infinite edges
                        // as well as a width or height that overflows.
                        if (!(r > l && t > b && std::isfinite(r - l) && std::isfinite(t - b)))
                            RaiseRefused(u"The artboard is out of range");
                        c.Board().Rect = TRectD::Of(l, t, r, b);
                        c.Doc->Changed();
                    })
                .Property(
                    nullptr, "Name", [](C& c, const DispArgs&) -> OleVariant { return c.Board().Name; },
                    [](C& c, const DispArgs&, const OleVariant& v) {
                        c.Board().Name = v.AsText();
                        c.Doc->Changed();
                    });
        return table;
    }
};

// Reads the artboards from the document on each call. Its Item counts from 1, while the two
// methods for the active artboard count from 0.
class TArtboardsObject : public TServerObject<TArtboardsObject> {
public:
    std::shared_ptr<TDocument> Doc;
    explicit TArtboardsObject(std::shared_ptr<TDocument> d) : Doc(std::move(d)) {}
    void CheckAlive() const {
        if (Doc->IsClosed()) RaiseDeleted();
    }

    static const DispatchTable<TArtboardsObject>& Table() {
        using C = TArtboardsObject;
        static const auto table =
            DispatchTable<C>("Artboards")
                .Property("cnte", "Count",
                          [](C& c, const DispArgs&) -> OleVariant { return c.Doc->Artboards.size(); })
                .Property("", "Item",
                          [](C& c, const DispArgs& a) -> OleVariant {
                              return Make<TArtboardObject>(c.Doc, static_cast<std::size_t>(IndexArg(
                                                                      a, int32_t(c.Doc->Artboards.size()))));
                          })
                .Method("gEo2", "GetActiveArtboardIndex",
                        [](C& c, const DispArgs&) -> OleVariant { return c.Doc->ActiveArtboard; })
                .Method(nullptr, "SetActiveArtboardIndex", [](C& c, const DispArgs& a) -> OleVariant {
                    a.Require(1, 1);
                    int32_t i = a.Integer(0);
                    // Counts from 0, unlike Item: with two artboards 0 and 1 are accepted here,
                    // and Item takes 1 and 2 for the same boards. That is why IndexArg isn't used.
                    if (i < 0 || i >= int32_t(c.Doc->Artboards.size()))
                        throw ole::EOleSysError(ole::DISP_E_BADINDEX, u"Index out of range");
                    c.Doc->ActiveArtboard = i;
                    c.Doc->ViewChanged();
                    return {};
                });
        return table;
    }
};

// Wraps one view by document and index. Centre and zoom are reported with ViewChanged, since they
// alter how the document is shown and not its art.
class TViewObject : public TServerObject<TViewObject> {
public:
    std::shared_ptr<TDocument> Doc;
    std::size_t Index;
    TViewObject(std::shared_ptr<TDocument> d, std::size_t i) : Doc(std::move(d)), Index(i) {}
    // The lambdas index Views directly, so both the open document and the range of the index have
    // to hold before they run.
    void CheckAlive() const {
        if (Doc->IsClosed() || Index >= Doc->Views.size()) RaiseDeleted();
    }

    static const DispatchTable<TViewObject>& Table() {
        using C = TViewObject;
        static const auto table =
            DispatchTable<C>("View")
                .Property(
                    "aiCT", "CenterPoint",
                    [](C& c, const DispArgs&) { return PointVar(c.Doc->Views[c.Index].Centre); },
                    [](C& c, const DispArgs&, const OleVariant& v) {
                        TPointD p = PointArg(v);
                        // Checked before the view is touched, so a refused centre leaves the old
                        // one in place.
                        if (!std::isfinite(p.X) || !std::isfinite(p.Y))
                            RaiseRefused(u"A number is out of range");
                        c.Doc->Views[c.Index].Centre = p;
                        c.Doc->ViewChanged();
                    })
                .Property(
                    nullptr, "Zoom",
                    [](C& c, const DispArgs&) -> OleVariant { return c.Doc->Views[c.Index].Zoom; },
                    [](C& c, const DispArgs&, const OleVariant& v) {
                        double z = v.AsDouble();
                        // The limits themselves are allowed, and the negated form also turns NaN
                        // away.
                        if (!(z >= kMinViewZoom && z <= kMaxViewZoom)) RaiseRefused(u"The zoom is out of range");
                        c.Doc->Views[c.Index].Zoom = z;
                        c.Doc->ViewChanged();
                    });
        return table;
    }
};

// The list of a document's views. It keeps the document alive but not open, so closing still makes
// the list raise the error for a deleted object.
class TViewsObject : public TServerObject<TViewsObject> {
public:
    std::shared_ptr<TDocument> Doc;
    explicit TViewsObject(std::shared_ptr<TDocument> d) : Doc(std::move(d)) {}
    void CheckAlive() const {
        if (Doc->IsClosed()) RaiseDeleted();
    }

    static const DispatchTable<TViewsObject>& Table() {
        using C = TViewsObject;
        static const auto table =
            DispatchTable<C>("Views")
                .Property("cnte", "Count",
                          [](C& c, const DispArgs&) -> OleVariant { return c.Doc->Views.size(); })
                .Property("", "Item", [](C& c, const DispArgs& a) -> OleVariant {
                    return Make<TViewObject>(
                        c.Doc, static_cast<std::size_t>(IndexArg(a, int32_t(c.Doc->Views.size()))));
                });
        return table;
    }
};

// Gives access to the layers by number or by name, and adds new ones. Layers() is read on each
// call, so the numbers follow the document's present order.
class TLayersObject : public TServerObject<TLayersObject> {
public:
    std::shared_ptr<TDocument> Doc;
    explicit TLayersObject(std::shared_ptr<TDocument> d) : Doc(std::move(d)) {}
    void CheckAlive() const {
        if (Doc->IsClosed()) RaiseDeleted();
    }

    static const DispatchTable<TLayersObject>& Table() {
        using C = TLayersObject;
        static const auto table =
            DispatchTable<C>("Layers")
                .Property("cnte", "Count",
                          [](C& c, const DispArgs&) -> OleVariant { return c.Doc->Layers().size(); })
                .Property("", "Item",
                          [](C& c, const DispArgs& a) -> OleVariant {
                              const auto& layers = c.Doc->Layers();
                              // A single text argument is a name, and the first layer that bears
                              // it wins. Anything else goes on to IndexArg, which also refuses a
                              // missing argument or too many.
                              if (a.Count() == 1 && a[0].IsText()) {
                                  for (auto& l : layers)
                                      if (l->Name == a[0].AsText()) return Make<TLayerObject>(l);
                                  throw ole::EOleSysError(ole::DISP_E_BADINDEX, u"No layer of that name");
                              }
                              return Make<TLayerObject>(
                                  layers[static_cast<std::size_t>(IndexArg(a, int32_t(layers.size())))]);
                          })
                .Method(nullptr, "Add", [](C& c, const DispArgs&) -> OleVariant {
                    // The number in the name is one more than the present count, taken before the
                    // layer is added: a document with two layers gets "Layer 3".
                    TLayer& layer =
                        c.Doc->AddLayer(u"Layer " + rtl::IntToStr(int64_t(c.Doc->Layers().size() + 1)));
                    // AddLayer returns a reference, so the shared pointer that the wrapper needs
                    // is looked up by address.
                    for (auto& l : c.Doc->Layers())
                        if (l.get() == &layer) return Make<TLayerObject>(l);
                    return {};
                });
        return table;
    }
};

// Wraps a document together with its application, because copying, pasting, saving, closing and
// activating are the application's work. Instances come from DocumentRef; one made directly would
// break the comparison of document objects.
class TDocumentObject : public TServerObject<TDocumentObject> {
public:
    std::shared_ptr<TApplication> App;
    std::shared_ptr<TDocument> Doc;
    TDocumentObject(std::shared_ptr<TApplication> app, std::shared_ptr<TDocument> doc)
        : App(std::move(app)), Doc(std::move(doc)) {}
    void CheckAlive() const {
        if (Doc->IsClosed()) RaiseDeleted();
    }
    // Sets Doc alone. The source decides whether the list shows all items, the paths or the
    // groups, at whatever depth AllItems covers.
    OleVariant List(TItemsObject::TSource source) const {
        auto list = std::make_shared<TItemsObject>();
        list->Source = source;
        list->Doc = Doc;
        return OleVariant(std::move(list));
    }
    // Turns the document's plain layer pointer into the shared one a wrapper needs. A null pointer
    // matches no layer and so ends in the error as well.
    std::shared_ptr<TLayer> Shared(const TLayer* layer) const {
        for (auto& l : Doc->Layers())
            if (l.get() == layer) return l;
        RaiseRefused(u"The document has no current layer");
    }

    static const DispatchTable<TDocumentObject>& Table() {
        using C = TDocumentObject;
        static const auto table =
            DispatchTable<C>("Document")
                .Property("aiFS", "FullName",
                          [](C& c, const DispArgs&) -> OleVariant { return c.Doc->FilePath; })
                .Property(nullptr, "Name",
                          [](C& c, const DispArgs&) -> OleVariant {
                              UnicodeString path = c.Doc->FilePath;
                              // A document that was neither opened from a file nor saved has an
                              // empty path and gets a fixed name.
                              return path.empty() ? UnicodeString(u"Untitled") : win::ExtractFileName(path);
                          })
                .Property(
                    "sele", "Selection",
                    [](C& c, const DispArgs&) {
                        std::vector<OleVariant> items;
                        // The array is a picture of the selection at this moment, made of new
                        // wrappers; later changes of the selection don't alter it.
                        for (auto& item : c.Doc->Selection()) items.push_back(Make<TItemObject>(item));
                        return OleVariant::Array(std::move(items));
                    },
                    [](C& c, const DispArgs&, const OleVariant& v) {
                        // The new selection is checked completely before the old one is dropped,
                        // so a wrong element leaves the selection as it was. Plain pointers are
                        // enough, because the wrappers in the client's array own the items during
                        // the call.
                        std::vector<TPageItem*> chosen;
                        if (v.IsArray()) {
                            for (const OleVariant& e : v.Elements()) {
                                auto* item = dynamic_cast<TItemObject*>(e.ObjectPtr());
                                if (!item)
                                    throw ole::EOleSysError(ole::DISP_E_TYPEMISMATCH,
                                                            u"The selection holds page items only");
                                item->CheckAlive();
                                // An item of another document would otherwise be handed to this
                                // document's SetSelected.
                                if (item->Item->Document() != c.Doc.get())
                                    RaiseRefused(u"The object is in another document");
                                chosen.push_back(item->Item.get());
                            }
                        } else if (!v.IsEmpty() && !v.IsNull()) {
                            throw ole::EOleSysError(ole::DISP_E_TYPEMISMATCH,
                                                    u"The selection is an array of page items");
                        }
                        // Clearing first makes the result exactly the given items. An empty array,
                        // an empty value or null therefore just clears the selection.
                        c.Doc->DeselectAll();
                        for (TPageItem* item : chosen) c.Doc->SetSelected(*item, true);
                    })
                .Property("dIm1", "Artboards",
                          [](C& c, const DispArgs&) -> OleVariant { return Make<TArtboardsObject>(c.Doc); })
                .Property("caAT", "PageItems",
                          [](C& c, const DispArgs&) { return c.List(TItemsObject::TSource::All); })
                .Property("caPA", "PathItems",
                          [](C& c, const DispArgs&) { return c.List(TItemsObject::TSource::AllPaths); })
                .Property("caGP", "GroupItems",
                          [](C& c, const DispArgs&) { return c.List(TItemsObject::TSource::AllGroups); })
                .Property(
                    "aiCL", "ActiveLayer",
                    [](C& c, const DispArgs&) -> OleVariant {
                        // Raises an error when the document has no current layer, where
                        // ActiveDocument of the application gives an empty value instead.
                        return Make<TLayerObject>(c.Shared(c.Doc->CurrentLayer()));
                    },
                    [](C& c, const DispArgs&, const OleVariant& v) {
                        auto* layer = dynamic_cast<TLayerObject*>(v.ObjectPtr());
                        if (!layer) throw ole::EOleSysError(ole::DISP_E_TYPEMISMATCH, u"A layer is expected");
                        // The layer comes in as an argument, so its own state is checked here,
                        // apart from that of the document.
                        layer->CheckAlive();
                        c.Doc->SetCurrentLayer(*layer->Layer);
                    })
                .Property(nullptr, "Layers",
                          [](C& c, const DispArgs&) -> OleVariant { return Make<TLayersObject>(c.Doc); })
                .Property("caDV", "Views",
                          [](C& c, const DispArgs&) -> OleVariant { return Make<TViewsObject>(c.Doc); })
                .Method("copy", "Copy",
                        [](C& c, const DispArgs&) -> OleVariant {
                            c.App->Copy(*c.Doc);
                            return {};
                        })
                .Method("past", "Paste",
                        [](C& c, const DispArgs&) -> OleVariant {
                            // The pasted items aren't returned, but they are the document's
                            // selection afterwards, and a client can fetch them from there.
                            c.App->Paste(*c.Doc);
                            return {};
                        })
                .Method("SVAS", "SaveAs",
                        [](C& c, const DispArgs& a) -> OleVariant {
                            a.Require(1, 2);
                            // The options are looked at before the path, and nothing is written
                            // until both are accepted. Leaving them out is the same as asking for
                            // compatibility 8.
                            if (a.Has(1)) {
                                auto* options = dynamic_cast<TSaveOptionsObject*>(a[1].ObjectPtr());
                                if (!options)
                                    throw ole::EOleSysError(ole::DISP_E_TYPEMISMATCH,
                                                            u"Save options are expected");
                                if (options->Compatibility != 8)
                                    RaiseRefused(u"Only Illustrator 8 compatibility is written");
                            }
                            UnicodeString path = a.Text(0);
                            if (path.empty()) RaiseRefused(u"The file name is empty");
                            // The ending of the path decides the format, so a path ending in .svg
                            // gives an SVG file even with Illustrator options.
                            c.App->SaveAs(*c.Doc, path);
                            return {};
                        })
                .Method("clos", "Close",
                        [](C& c, const DispArgs& a) -> OleVariant {
                            a.Require(0, 1);
                            // Without an argument a modified document is put to OnCloseModified,
                            // if a handler is set. When that answers false, the client gets a
                            // refusal and the document stays open.
                            c.App->Close(*c.Doc, a.Integer(0, scPromptToSaveChanges));
                            return {};
                        })
                .Method(nullptr, "Activate", [](C& c, const DispArgs&) -> OleVariant {
                    // Raises a refusal when this application's list of open documents doesn't hold
                    // the document.
                    c.App->Activate(c.Doc);
                    return {};
                });
        return table;
    }
};

// One automation object per document for as long as a reference to it is held, so that two reads
// of the same document give the same object, as the platform's object references do (a tool keeps
// the document it worked on and compares it with the active one later). An object keeps its
// document alive, so the address of a document with a live object is never reused.
OleVariant DocumentRef(const std::shared_ptr<TApplication>& app, const std::shared_ptr<TDocument>& doc) {
    // Guards the map below, which is shared by the whole process, so that two threads asking for
    // the same document can't both make an object.
    static std::mutex guard;
    // The references are weak, since strong ones would keep each document alive for the life of
    // the process.
    static std::map<const TDocument*, std::weak_ptr<TDocumentObject>> objects;
    std::lock_guard lock(guard);
    // Has to come before the lookup. Once an object is gone its document may be freed and a new
    // one placed at the same address; the sweep removes the stale entry, and keeps the map from
    // growing.
    std::erase_if(objects, [](const auto& entry) { return entry.second.expired(); });
    std::weak_ptr<TDocumentObject>& slot = objects[doc.get()];
    // The lock makes a strong reference or none in a single step, so the object can't vanish
    // between the test and its use.
    if (auto live = slot.lock()) return OleVariant(std::move(live));
    auto made = std::make_shared<TDocumentObject>(app, doc);
    slot = made;
    return OleVariant(std::move(made));
}

// Has no CheckAlive: it holds the application itself, and an empty list of documents is a valid
// state.
class TDocumentsObject : public TServerObject<TDocumentsObject> {
public:
    std::shared_ptr<TApplication> App;
    explicit TDocumentsObject(std::shared_ptr<TApplication> app) : App(std::move(app)) {}

    static const DispatchTable<TDocumentsObject>& Table() {
        using C = TDocumentsObject;
        static const auto table =
            DispatchTable<C>("Documents")
                .Property("cnte", "Count",
                          [](C& c, const DispArgs&) -> OleVariant { return c.App->Documents().size(); })
                .Property("", "Item",
                          [](C& c, const DispArgs& a) -> OleVariant {
                              const auto& docs = c.App->Documents();
                              // The number is a place in the order of opening, so it shifts when
                              // an earlier document is closed; the object returned stays bound to
                              // its document.
                              return DocumentRef(
                                  c.App, docs[static_cast<std::size_t>(IndexArg(a, int32_t(docs.size())))]);
                          })
                .Method("docu", "Add", [](C& c, const DispArgs& a) -> OleVariant {
                    a.Require(0, 7);
                    // The defaults are colour space 1, which is RGB, and 612 by 792 points, the
                    // size the Illustrator writer also assumes when there is no artboard.
                    // NewDocument checks the ranges and makes the document active.
                    auto doc = c.App->NewDocument(a.Integer(0, 1), a.Double(1, 612), a.Double(2, 792));
                    return DocumentRef(c.App, doc);
                });
        return table;
    }
};

// The root object, from which a client reaches the others. Several of these may exist at once;
// they share one TApplication and hold no state of their own.
class TApplicationObject : public TServerObject<TApplicationObject> {
public:
    std::shared_ptr<TApplication> App;
    explicit TApplicationObject(std::shared_ptr<TApplication> app) : App(std::move(app)) {}

    static const DispatchTable<TApplicationObject>& Table() {
        using C = TApplicationObject;
        static const auto table =
            DispatchTable<C>("Application")
                .Property(
                    "aiAD", "ActiveDocument",
                    [](C& c, const DispArgs&) -> OleVariant {
                        auto doc = c.App->ActiveDocument();
                        // With no document open the client gets an empty value and no error, so a
                        // tool can test for it.
                        return doc ? DocumentRef(c.App, doc) : OleVariant();
                    },
                    [](C& c, const DispArgs&, const OleVariant& v) {
                        auto* doc = dynamic_cast<TDocumentObject*>(v.ObjectPtr());
                        if (!doc)
                            throw ole::EOleSysError(ole::DISP_E_TYPEMISMATCH, u"A document is expected");
                        // The document is an argument here, so its state is checked explicitly; a
                        // closed one gives the error for a deleted object and not the refusal from
                        // Activate.
                        doc->CheckAlive();
                        c.App->Activate(doc->Doc);
                    })
                .Property("docu", "Documents",
                          [](C& c, const DispArgs&) -> OleVariant { return Make<TDocumentsObject>(c.App); })
                .Method("AiCO", "Open",
                        [](C& c, const DispArgs& a) -> OleVariant {
                            a.Require(1, 3);
                            // Returns the object through DocumentRef, so it compares equal to what
                            // ActiveDocument gives right afterwards.
                            return DocumentRef(c.App, c.App->Open(a.Text(0)));
                        })
                .Method("REFR", "Redraw",
                        [](C& c, const DispArgs&) -> OleVariant {
                            c.App->Redraw();
                            return {};
                        })
                .Property(nullptr, "Name", [](C&, const DispArgs&) -> OleVariant { return u"kesp-host"; });
        return table;
    }
};

} // namespace

TAutomationServer::TAutomationServer(std::shared_ptr<TApplication> application)
    : FApplication(std::move(application)) {
    // The factory captures this shared pointer by value and not the server, so objects made
    // through it don't depend on the server's lifetime. Each creation gives a new wrapper around
    // the same application.
    std::shared_ptr<TApplication> app = FApplication;
    FApplicationClass = ole::TClassRegistration(CLASS_Application, u"KespHost.Application",
                                                [app] { return std::make_shared<TApplicationObject>(app); });
    FColorClass = ole::TClassRegistration(CLASS_RGBColor, u"KespHost.RGBColor", [] {
        // Starts as black with the RGB model set, so the channels can be read at once; a colour
        // without a model would raise an error.
        return std::make_shared<TColorObject>(TColorValue::RGB(0, 0, 0));
    });
    FOptionsClass = ole::TClassRegistration(CLASS_IllustratorSaveOptions, u"KespHost.IllustratorSaveOptions",
                                            [] { return std::make_shared<TSaveOptionsObject>(); });
}

// For code inside the process that needs the root object without going through class registration.
OleVariant ApplicationObject(const std::shared_ptr<TApplication>& application) {
    return Make<TApplicationObject>(application);
}

// Goes through DocumentRef, so a document handed out here is the same object that a client gets
// from ActiveDocument or Documents while a reference to it is held.
OleVariant DocumentObject(const std::shared_ptr<TApplication>& application,
                          const std::shared_ptr<TDocument>& document) {
    return DocumentRef(application, document);
}

OleVariant ItemObject(const std::shared_ptr<TPageItem>& item) {
    return Make<TItemObject>(item);
}

// Wraps a copy of the colour; the item getters use it so that a client's changes don't reach the
// item by themselves.
OleVariant ColorObject(const TColorValue& colour) {
    return Make<TColorObject>(colour);
}

// The way back from ItemObject. Other objects give nullptr. No check for deletion is made, so the
// caller may get an item that no longer belongs to a document.
std::shared_ptr<TPageItem> ItemOf(const OleVariant& object) {
    auto* item = dynamic_cast<TItemObject*>(object.ObjectPtr());
    return item ? item->Item : nullptr;
}

} // namespace illustrator
