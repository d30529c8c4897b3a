// The application's automation server: the objects a late-bound client reaches from the
// application object, and the registration of its creatable classes in the process's class
// registry. Members answer by name (any letter case) and by four-character id; collections are
// 1-based with Item as their default member; coordinates are points with y up.
//
// Application    ActiveDocument 'aiAD' (empty when none), Documents 'docu', Open 'AiCO' (path,
//                colour space, options), Redraw 'REFR', Name
// Documents      Count 'cnte', Item, Add 'docu' (colour space, width, height, ...)
// Document       FullName 'aiFS', Name, Selection 'sele' (an array; put an array or empty),
//                Artboards 'dIm1', PageItems 'caAT' (every item), PathItems 'caPA', GroupItems 'caGP',
//                ActiveLayer 'aiCL', Layers, Views 'caDV', Copy 'copy', Paste 'past',
//                SaveAs 'SVAS' (path, options), Close 'clos' (1 save, 2 do not save, 3 prompt), Activate
// Layers         Count 'cnte', Item (index or name), Add
// Layer          Name, Visible, Locked, PathItems 'caPA', PageItems 'caAT'
// item lists     Count 'cnte', Item; a layer's or document's PathItems also Ellipse 'scOV' (top, left,
//                width, height, reversed, inscribed), Star 'scST' (x, y, radius, inner radius, points,
//                reversed), Rectangle 'scRC' (top, left, width, height, reversed); GroupItems also
//                CreateFromFile 'EmFc' (path)
// PageItem       PageItemType (1 compound path, 3 group, 5 path, 2, 4, 6 to 12 the other kinds), Name,
//                Position [left, top], Width, Height, GeometricBounds, ZOrderPosition, Selected,
//                Hidden, Layer, Delete, Duplicate (layer or group), Rotate (angle, ..., about: 6 the
//                centre), Translate (dx, dy); paths and compound paths: Filled, FillColor, Stroked,
//                StrokeColor, StrokeWidth, Evenodd; paths: Length, Closed, Clipping, PathPoints;
//                compound paths: PathItems; groups: PageItems
// PathPoints     Count 'cnte', Item, Add
// PathPoint      Anchor, LeftDirection, RightDirection [x, y], PointType, Selected (1 none, 2 anchor)
// colours        Red 'RED ', Green 'GREN', Blue 'BLUE' (0 to 255) of RGB colours; Cyan 'CYAN',
//                Magenta 'MAGE', Yellow 'YELL', Black 'BLAK' (0 to 100) of CMYK colours; a read of
//                the other model's members fails
// save options   Compatibility 'pICp' (8: Illustrator 8, the only one written)
// Artboards      Count 'cnte', Item, GetActiveArtboardIndex 'gEo2' (0-based), SetActiveArtboardIndex;
//                Artboard: ArtboardRect 'bAl1' [left, top, right, bottom], Name
// Views          Count 'cnte', Item; View: CenterPoint 'aiCT' [x, y], Zoom
//
// Every call on an object that has been deleted, or whose document has been closed, raises
// AIERR_DELETED; what the application refuses raises AIERR_REFUSED; files AIERR_FILE.
#pragma once

#include "illustrator/Application.h"
#include "ole/ComObj.h"
#include "ole/OleVariant.h"

#include <memory>

namespace illustrator {

constexpr ole::TGUID CLASS_Application = ole::StringToGUID("{63755935-C25A-42DF-87A1-51F144A0C216}");
constexpr ole::TGUID CLASS_RGBColor = ole::StringToGUID("{44F04A9F-744E-41BD-A20A-4A10904BF42A}");
constexpr ole::TGUID CLASS_IllustratorSaveOptions =
    ole::StringToGUID("{D4564503-C02D-428B-8390-85CF1C054E59}");

constexpr ole::HRESULT AIERR_DELETED = ole::MakeResult(0x8004A001u);
constexpr ole::HRESULT AIERR_REFUSED = ole::MakeResult(0x8004A002u);
constexpr ole::HRESULT AIERR_FILE = ole::MakeResult(0x8004A003u);

// Registers the application, RGB colour and save options classes for one application while it
// lives. Creating the application class gives an object of this running application.
class TAutomationServer {
public:
    explicit TAutomationServer(std::shared_ptr<TApplication> application);
    TAutomationServer(const TAutomationServer&) = delete;
    TAutomationServer& operator=(const TAutomationServer&) = delete;
    const std::shared_ptr<TApplication>& Application() const { return FApplication; }

private:
    std::shared_ptr<TApplication> FApplication;
    ole::TClassRegistration FApplicationClass, FColorClass, FOptionsClass;
};

// Automation objects of the model, as the server hands them out.
ole::OleVariant ApplicationObject(const std::shared_ptr<TApplication>& application);
ole::OleVariant DocumentObject(const std::shared_ptr<TApplication>& application,
                               const std::shared_ptr<TDocument>& document);
ole::OleVariant ItemObject(const std::shared_ptr<TPageItem>& item);
ole::OleVariant ColorObject(const TColorValue& colour);
// The model behind an item object of this server (nullptr for anything else).
std::shared_ptr<TPageItem> ItemOf(const ole::OleVariant& object);

} // namespace illustrator
