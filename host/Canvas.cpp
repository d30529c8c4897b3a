/*
 * Draws the active document in a Qt widget and turns mouse and wheel input into changes of its
 * view and selection. Centre and zoom are not kept here but in the document's first view, which
 * SetView and FollowBar write and the two coordinate conversions read for each point. Painting
 * goes through the items forwards and hit testing backwards over the same outlines, so what is
 * drawn last is hit first. The surrounding area maps the view to scroll bar values and back, with
 * a flag that keeps its own updates from coming back as scrolling.
 */
#include "Canvas.h"

#include "win/FileUtils.h"
#include "win/Paths.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QScrollBar>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <cwctype>

namespace kesphost {

using illustrator::TPageItem;

namespace {

// The components come on a scale of 0 to 255 and Qt wants 0 to 1. The clamp catches colours that
// convert to something outside, such as 300, which becomes 1.
QColor ToQColor(const illustrator::TColorValue& c) {
    double r = 0, g = 0, b = 0;
    c.ToRGB(r, g, b);
    return QColor::fromRgbF(std::clamp(r / 255, 0.0, 1.0), std::clamp(g / 255, 0.0, 1.0),
                            std::clamp(b / 255, 0.0, 1.0));
}

// One hidden ancestor hides the item, however deep it lies. An item without a layer counts as
// being on a visible one.
bool Visible(const TPageItem& item) {
    for (const TPageItem* p = &item; p; p = p->Parent())
        if (p->Hidden) return false;
    return !item.Layer() || item.Layer()->Visible;
}

// The item that a click selects: the top-level item of its layer.
std::shared_ptr<TPageItem> TopLevel(const std::shared_ptr<TPageItem>& item) {
    if (!item->Parent() || !item->Layer()) return item;
    // The parent chain gives plain pointers, so the top item is looked up again in its layer to
    // return the shared pointer that owns it. If the layer does not list it, the item itself is
    // returned.
    const TPageItem* top = item.get();
    while (top->Parent()) top = top->Parent();
    for (const auto& candidate : item->Layer()->Items())
        if (candidate.get() == top) return candidate;
    return item;
}

} // namespace

TCanvas::TCanvas(std::shared_ptr<illustrator::TApplication> application, QWidget* parent)
    : QWidget(parent), FApplication(std::move(application)) {
    setMinimumSize(320, 240);
    // paintEvent fills the whole widget, so a background drawn by Qt would be wasted.
    setAutoFillBackground(false);
}

// Widget pixels per document unit. Without a document or view, or with a zoom that is zero,
// negative or not finite, it is 1, because the conversions and the scroll bars divide by it.
double TCanvas::Scale() const {
    auto doc = FApplication->ActiveDocument();
    const double zoom = doc && !doc->Views.empty() ? doc->Views[0].Zoom : 1;
    return std::isfinite(zoom) && zoom > 0 ? std::clamp(zoom, kMinZoom, kMaxZoom) : 1;
}

namespace {

// The steps of Zoom In and Zoom Out.
constexpr double kZoomSteps[] = {0.03125, 0.0625, 0.125, 0.25, 1.0 / 3, 0.5, 2.0 / 3, 1,  1.5, 2,
                                 3,       4,      6,     8,    12,      16,  24,      32, 48,  64};

// The part of the canvas a fitted box fills.
constexpr double kFitMargin = 0.9;

} // namespace

// Values that are not finite are dropped and leave the view as it was. A document without a view
// gets one here, and ViewChanged is called once both centre and zoom are set.
void TCanvas::SetView(illustrator::TPointD centre, double zoom) {
    auto doc = FApplication->ActiveDocument();
    if (!doc || !std::isfinite(centre.X) || !std::isfinite(centre.Y) || !std::isfinite(zoom)) return;
    if (doc->Views.empty()) doc->Views.push_back({});
    doc->Views[0].Centre = centre;
    doc->Views[0].Zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    doc->ViewChanged();
    update();
}

// Moves the centre so that the document point under widgetPoint stays there. Its distance from the
// centre shrinks by before / after: with the centre at 0, the point at 100 and a zoom from 1 to 2,
// the new centre is 50, and the point is still (100 - 50) * 2 = 100 pixels from the middle. Scale
// and centre must be read before SetView changes them.
void TCanvas::ZoomAbout(double zoom, QPointF widgetPoint) {
    auto doc = FApplication->ActiveDocument();
    if (!doc) return;
    const double before = Scale(), after = std::clamp(zoom, kMinZoom, kMaxZoom);
    const illustrator::TPointD fixed = ToDocument(widgetPoint);
    const illustrator::TPointD c = Centre();
    const double k = before / after;
    SetView({fixed.X - (fixed.X - c.X) * k, fixed.Y - (fixed.Y - c.Y) * k}, after);
}

// Goes to the first larger step, so 1.25 leads to 1.5, and does nothing at the last one. The small
// tolerance keeps a zoom that is a step but for rounding, such as 1/3, from stepping onto itself.
void TCanvas::ZoomIn() {
    const double now = Scale();
    for (double step : kZoomSteps)
        if (step > now * (1 + 1e-9)) return ZoomAbout(step, Middle());
}

void TCanvas::ZoomOut() {
    const double now = Scale();
    for (auto it = std::rbegin(kZoomSteps); it != std::rend(kZoomSteps); ++it)
        if (*it < now * (1 - 1e-9)) return ZoomAbout(*it, Middle());
}

void TCanvas::ActualSize() {
    ZoomAbout(1, Middle());
}

// The tighter direction decides: a box of 200 by 100 in a canvas of 800 by 600 gives min(4, 6) *
// 0.9 = 3.6. Sizes below 1 count as 1, so that a flat or empty box does not divide by zero.
void TCanvas::FitBox(const illustrator::TRectD& box) {
    const double bw = std::max(1.0, box.Width()), bh = std::max(1.0, box.Height());
    SetView(box.Centre(), std::min(std::max(1, width()) / bw, std::max(1, height()) / bh) * kFitMargin);
}

void TCanvas::FitArtboard() {
    auto doc = FApplication->ActiveDocument();
    if (!doc || doc->Artboards.empty()) return;
    // The index may lie outside the list: of three artboards, 7 takes the last and -1 the first.
    const std::size_t i = static_cast<std::size_t>(
        std::clamp<int32_t>(doc->ActiveArtboard, 0, static_cast<int32_t>(doc->Artboards.size()) - 1));
    FitBox(doc->Artboards[i].Rect);
}

void TCanvas::FitAll() {
    const illustrator::TRectD all = ContentBounds();
    if (!all.Empty) FitBox(all);
}

// Fits a document the first time it is painted and leaves its view alone afterwards. The list
// holds weak pointers, so it keeps no closed document alive, and the expired ones are dropped on
// the way. A document without artboards is noted too, though nothing is fitted.
void TCanvas::FitWhenNew() {
    auto doc = FApplication->ActiveDocument();
    if (!doc) return;
    std::erase_if(FFitted, [](const auto& d) { return d.expired(); });
    for (const auto& d : FFitted)
        if (d.lock() == doc) return;
    FFitted.push_back(doc);
    FitArtboard();
}

// Moves the view, not the drawing: positive x goes right and positive y goes down, which lowers Y
// because the document's axis points up. At scale 2, (40, 20) moves the centre by (20, -10).
void TCanvas::ScrollBy(QPointF pixels) {
    auto doc = FApplication->ActiveDocument();
    if (!doc) return;
    const double s = Scale();
    const illustrator::TPointD c = Centre();
    SetView({c.X + pixels.x() / s, c.Y - pixels.y() / s}, s);
}

illustrator::TPointD TCanvas::Centre() const {
    auto doc = FApplication->ActiveDocument();
    return doc && !doc->Views.empty() ? doc->Views[0].Centre : illustrator::TPointD{};
}

// The view's centre falls on the middle of the widget, and Y is turned over. In a canvas of 800 by
// 600 with centre (100, 50) and scale 2, the point (150, 100) lands at (500, 200).
QPointF TCanvas::ToWidget(illustrator::TPointD p) const {
    const illustrator::TPointD c = Centre();
    const double s = Scale();
    return {(p.X - c.X) * s + width() / 2.0, height() / 2.0 - (p.Y - c.Y) * s};
}

// The exact inverse of ToWidget: (500, 200) in that example gives (150, 100) again. The two must
// change together, or clicks miss what is drawn.
illustrator::TPointD TCanvas::ToDocument(QPointF p) const {
    const illustrator::TPointD c = Centre();
    const double s = Scale();
    return {(p.x() - width() / 2.0) / s + c.X, (height() / 2.0 - p.y()) / s + c.Y};
}

namespace {

// Adds the path in widget pixels, so pen widths and hit distances further on are pixels too. It
// starts a new subpath and keeps what is already there, which lets a compound path gather its
// members in one outline.
void AddOutline(QPainterPath& out, const TPageItem& path, const TCanvas& canvas) {
    if (path.Points.empty()) return;
    out.moveTo(canvas.ToWidget(path.Points.front().Anchor));
    for (const illustrator::TCubic& c : illustrator::PathSegments(path))
        out.cubicTo(canvas.ToWidget(c.P1), canvas.ToWidget(c.P2), canvas.ToWidget(c.P3));
    if (path.Closed) out.closeSubpath();
}

// The members of a compound path have to share one QPainterPath, since the fill rule cuts holes
// just between subpaths of the same path. The rule comes from the item itself, though the colours
// come from Painter.
QPainterPath Outline(const TPageItem& item, const TCanvas& canvas) {
    QPainterPath out;
    if (item.IsPath()) {
        AddOutline(out, item, canvas);
    } else if (item.Kind == illustrator::TItemKind::CompoundPath) {
        for (const auto& m : item.Members())
            if (m->IsPath()) AddOutline(out, *m, canvas);
    }
    out.setFillRule(item.Evenodd ? Qt::OddEvenFill : Qt::WindingFill);
    return out;
}

// The paint of a compound path is its first path's.
const TPageItem& Painter(const TPageItem& item) {
    // An empty compound path falls back on its own paint, so there is no front() of an empty list.
    if (item.Kind == illustrator::TItemKind::CompoundPath && !item.Members().empty())
        return *item.Members().front();
    return item;
}

} // namespace

// Artboards count even when nothing is drawn on them; layers and top-level items have to be
// visible. The result stays empty without a document, which FitAll and UpdateScrollBars test for.
illustrator::TRectD TCanvas::ContentBounds() const {
    illustrator::TRectD all;
    auto doc = FApplication->ActiveDocument();
    if (!doc) return all;
    for (const auto& board : doc->Artboards) all.Include(board.Rect);
    for (const auto& layer : doc->Layers()) {
        if (!layer->Visible) continue;
        for (const auto& item : layer->Items())
            if (!item->Hidden) all.Include(illustrator::GeometricBounds(*item));
    }
    return all;
}

namespace {

bool StartsWithNoCase(const std::u16string& text, std::u16string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::towlower(text[i]) != std::towlower(prefix[i])) return false;
    return true;
}

// The native path of the file a linked picture shows: a Windows path, a file URL, or a path
// relative to the document's own folder.
QString LinkedPath(const illustrator::TDocument& doc, const rtl::UnicodeString& file) {
    try {
        // Tested first, since a URL has neither a colon in second place nor a leading slash and
        // would be taken for a relative path.
        if (StartsWithNoCase(file, u"file:")) return QUrl(QString::fromStdU16String(file)).toLocalFile();
        const bool absolute =
            (file.size() >= 2 && file[1] == u':') || (!file.empty() && (file[0] == u'\\' || file[0] == u'/'));
        if (absolute) return QString::fromStdString(win::ToNativePath(file));
        // A relative path means nothing for a document that has no file yet. No separator is added
        // in the next step, so the extracted folder has to end in one.
        if (doc.FilePath.empty()) return {};
        return QString::fromStdString(win::ToNativePath(win::ExtractFilePath(doc.FilePath) + file));
    } catch (const std::exception&) {
        // A path that cannot be converted counts as no picture, so that painting goes on and draws
        // the crossed box.
        return {};
    }
}

} // namespace

// Embedded pictures are cached by the address of their data, linked ones by path. A null image
// means that there is nothing to show.
QImage TCanvas::PictureOf(const illustrator::TDocument& doc, const TPageItem& item) {
    if (item.Picture) {
        const illustrator::TEmbeddedPicture* key = item.Picture.get();
        auto it = FEmbedded.find(key);
        // The address alone is not enough, as a new picture may be allocated where a freed one
        // was. The weak pointer tells whether the entry still belongs to this one.
        if (it != FEmbedded.end() && it->second.Source.lock().get() == key) return it->second.Image;
        // Wraps the bytes without copying them; the item keeps them alive while they are decoded.
        const QByteArray bytes = QByteArray::fromRawData(item.Picture->Bytes.data(),
                                                         static_cast<qsizetype>(item.Picture->Bytes.size()));
        QImage image = QImage::fromData(bytes);
        // A picture that fails to decode is stored as a null image, so it is not tried again at
        // every paint.
        FEmbedded[key] = {item.Picture, image};
        return image;
    }
    if (item.File.empty()) return {};
    const QString path = LinkedPath(doc, item.File);
    if (path.isEmpty()) return {};
    const QFileInfo info(path);
    // A missing file leaves no cache entry, so the picture appears at the next paint after the
    // file does.
    if (!info.isFile()) return {};
    TLinked& linked = FLinked[path];
    // The file is decoded again when its time or size has changed, which shows a picture edited
    // elsewhere without reopening the document.
    if (linked.Modified != info.lastModified() || linked.Size != info.size()) {
        linked.Image = QImage(path);
        linked.Modified = info.lastModified();
        linked.Size = info.size();
    }
    return linked.Image;
}

void TCanvas::DrawPicture(QPainter& painter, const illustrator::TDocument& doc, const TPageItem& item) {
    const QRectF box =
        QRectF(ToWidget({item.Box.Left, item.Box.Top}), ToWidget({item.Box.Right, item.Box.Bottom}))
            .normalized();
    // Returns before PictureOf, so a picture out of sight is not even decoded.
    if (!box.intersects(QRectF(rect()))) return;
    const QImage image = PictureOf(doc, item);
    if (!image.isNull()) {
        painter.drawImage(box, image);
        return;
    }
    // A picture that cannot be shown: its place, crossed.
    painter.setPen(QPen(QColor(150, 150, 150), 1, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(box);
    painter.drawLine(box.topLeft(), box.bottomRight());
    painter.drawLine(box.topRight(), box.bottomLeft());
}

void TCanvas::paintEvent(QPaintEvent*) {
    // Comes before any drawing because it may change the view that every coordinate below depends
    // on.
    FitWhenNew();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.fillRect(rect(), QColor(0x53, 0x56, 0x5b));
    // Lets go of the decoded images whose embedded pictures no longer exist.
    std::erase_if(FEmbedded, [](const auto& e) { return e.second.Source.expired(); });
    auto doc = FApplication->ActiveDocument();
    if (!doc) return;
    for (const auto& board : doc->Artboards) {
        const QRectF r(ToWidget({board.Rect.Left, board.Rect.Top}),
                       ToWidget({board.Rect.Right, board.Rect.Bottom}));
        painter.fillRect(r.translated(3, 3), QColor(0, 0, 0, 60));
        painter.fillRect(r, Qt::white);
    }
    for (const auto& item : doc->AllItems()) {
        // The members of a compound path are left out here and painted with it; painted by
        // themselves they would fill its holes.
        if (!Visible(*item)) continue;
        if (item->IsPath() && item->Parent() && item->Parent()->Kind == illustrator::TItemKind::CompoundPath)
            continue;
        if (item->Kind == illustrator::TItemKind::Placed || item->Kind == illustrator::TItemKind::Raster) {
            if (!item->Box.Empty) DrawPicture(painter, *doc, *item);
            continue;
        }
        // Containers draw nothing of their own. Any other kind that has a box is shown as a dashed
        // frame in its place.
        if (!item->IsPath() && item->Kind != illustrator::TItemKind::CompoundPath) {
            if (!item->IsContainer() && !item->Box.Empty) {
                painter.setPen(QPen(QColor(150, 150, 150), 1, Qt::DashLine));
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(QRectF(ToWidget({item->Box.Left, item->Box.Top}),
                                        ToWidget({item->Box.Right, item->Box.Bottom})));
            }
            continue;
        }
        const QPainterPath outline = Outline(*item, *this);
        const TPageItem& paint = Painter(*item);
        painter.setBrush(paint.Filled ? QBrush(ToQColor(paint.FillColor)) : Qt::NoBrush);
        // The line scales with the zoom but stays at least half a pixel wide: a width of 1 at zoom
        // 0.25 is drawn as 0.5, not 0.25.
        if (paint.Stroked)
            painter.setPen(QPen(ToQColor(paint.StrokeColor), std::max(0.5, paint.StrokeWidth * Scale())));
        else
            painter.setPen(Qt::NoPen);
        painter.drawPath(outline);
    }
    // The selection over everything, as outlines with their anchors.
    const QColor selection(0x1e, 0x6f, 0xe8);
    // A second pass, so that no item covers the selection. The anchor squares are 5 pixels wide at
    // any zoom.
    for (const auto& item : doc->AllItems()) {
        if (!item->IsPath() || !item->IsSelected() || !Visible(*item)) continue;
        QPainterPath outline;
        AddOutline(outline, *item, *this);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(selection, 1));
        painter.drawPath(outline);
        painter.setBrush(selection);
        for (const auto& p : item->Points) {
            const QPointF w = ToWidget(p.Anchor);
            painter.drawRect(QRectF(w.x() - 2.5, w.y() - 2.5, 5, 5));
        }
    }
    if (FBanding) {
        painter.setPen(QPen(selection, 1, Qt::DashLine));
        painter.setBrush(QColor(0x1e, 0x6f, 0xe8, 40));
        // The drag may run in any direction, so the corners are put in order first.
        painter.drawRect(QRectF(FBandStart, FBandEnd).normalized());
    }
}

// Searches from the item painted last and returns the top-level item of the first hit, so a click
// on a member selects its whole group. Hidden items and those on locked layers let the click
// through.
std::shared_ptr<TPageItem> TCanvas::ItemAt(QPointF widgetPoint) const {
    auto doc = FApplication->ActiveDocument();
    if (!doc) return nullptr;
    const auto& items = doc->AllItems();
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        const auto& item = *it;
        if (!Visible(*item) || (item->Layer() && item->Layer()->Locked)) continue;
        if (!item->IsPath() && !item->IsContainer()) {
            if (item->Box.Contains(ToDocument(widgetPoint))) return TopLevel(item);
            continue;
        }
        if (!item->IsPath()) continue;
        QPainterPath outline;
        AddOutline(outline, *item, *this);
        QPainterPathStroker stroker;
        // Gives lines a reach of 3 pixels to each side at any zoom, so thin ones can still be hit.
        stroker.setWidth(6);
        // A member of a compound path is filled when the first path is, as it is painted. The
        // inside counts just for filled, closed paths; elsewhere a click has to be near the line.
        const bool filled = Painter(item->Parent() ? *item->Parent() : *item).Filled || item->Filled;
        if ((filled && item->Closed && outline.contains(widgetPoint)) ||
            stroker.createStroke(outline).contains(widgetPoint))
            return TopLevel(item);
    }
    return nullptr;
}

// A plain click replaces the selection, and on an empty place clears it. With extend, the item
// under the pointer is toggled and the rest stays.
void TCanvas::ClickAt(QPointF widgetPoint, bool extend) {
    auto doc = FApplication->ActiveDocument();
    if (!doc) return;
    auto item = ItemAt(widgetPoint);
    if (!extend) doc->DeselectAll();
    if (item) doc->SetSelected(*item, !(extend && item->IsSelected()));
    update();
    if (OnSelectionChanged) OnSelectionChanged();
}

// Selects the top-level items whose bounds meet the band; they need not lie inside it. With extend
// it adds to the selection and, unlike ClickAt, does not toggle.
void TCanvas::SelectInBand(QPointF from, QPointF to, bool extend) {
    auto doc = FApplication->ActiveDocument();
    if (!doc) return;
    if (!extend) doc->DeselectAll();
    const illustrator::TPointD a = ToDocument(from), b = ToDocument(to);
    // Top is the larger Y here, since the document's axis points up.
    const illustrator::TRectD band = illustrator::TRectD::Of(std::min(a.X, b.X), std::max(a.Y, b.Y),
                                                             std::max(a.X, b.X), std::min(a.Y, b.Y));
    for (const auto& layer : doc->Layers()) {
        if (!layer->Visible || layer->Locked) continue;
        for (const auto& item : layer->Items()) {
            const illustrator::TRectD box = illustrator::GeometricBounds(*item);
            if (box.Empty || item->Hidden) continue;
            // Edges that just touch count: a band from 0 to 100 meets a box that starts at 100.
            const bool meets = box.Left <= band.Right && box.Right >= band.Left && box.Bottom <= band.Top &&
                               box.Top >= band.Bottom;
            if (meets) doc->SetSelected(*item, true);
        }
    }
    update();
    if (OnSelectionChanged) OnSelectionChanged();
}

void TCanvas::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (OnResized) OnResized();
}

void TCanvas::wheelEvent(QWheelEvent* event) {
    const QPoint angle = event->angleDelta();
    if (event->modifiers() & Qt::ControlModifier) {
        // A notch zooms by a quarter, about the point under the pointer.
        if (angle.y() != 0) ZoomAbout(Scale() * std::pow(1.25, angle.y() / 120.0), event->position());
    } else {
        // Touchpads report pixels, which are used as they are; a wheel reports 120 for a notch,
        // which becomes 40 pixels. Shift swaps the axes to scroll sideways.
        QPointF pixels =
            event->pixelDelta().isNull() ? QPointF(angle) / 120.0 * 40 : QPointF(event->pixelDelta());
        if (event->modifiers() & Qt::ShiftModifier) pixels = QPointF(pixels.y(), pixels.x());
        // Qt's delta tells how the content should move, while ScrollBy moves the view, hence the
        // sign.
        ScrollBy(-pixels);
    }
    event->accept();
}

void TCanvas::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // Kept until the release, so letting go of Shift during the drag does not change what the band
    // does.
    FExtend = event->modifiers() & Qt::ShiftModifier;
    if (ItemAt(event->position())) {
        ClickAt(event->position(), FExtend);
        return;
    }
    FBanding = true;
    FBandStart = FBandEnd = event->position();
}

void TCanvas::mouseMoveEvent(QMouseEvent* event) {
    if (!FBanding) return;
    FBandEnd = event->position();
    update();
}

void TCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (!FBanding || event->button() != Qt::LeftButton) return;
    FBanding = false;
    FBandEnd = event->position();
    // A drag of less than 3 pixels, across and down added, is a click with an unsteady hand: (1,
    // 1) clicks, (2, 1) selects in the band.
    if ((FBandEnd - FBandStart).manhattanLength() < 3)
        ClickAt(FBandEnd, FExtend);
    else
        SelectInBand(FBandStart, FBandEnd, FExtend);
}

// --- the canvas between its scroll bars ---------------------------------------------------------

TCanvasArea::TCanvasArea(std::shared_ptr<illustrator::TApplication> application, QWidget* parent)
    : QWidget(parent), FApplication(std::move(application)) {
    FCanvas = new TCanvas(FApplication, this);
    FHorizontal = new QScrollBar(Qt::Horizontal, this);
    FVertical = new QScrollBar(Qt::Vertical, this);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addWidget(FCanvas, 0, 0);
    grid->addWidget(FVertical, 0, 1);
    grid->addWidget(FHorizontal, 1, 0);
    FCanvas->OnResized = [this] { UpdateScrollBars(); };
    // valueChanged also fires when the code sets a bar, which is why FollowBar looks at FUpdating.
    connect(FHorizontal, &QScrollBar::valueChanged, this, [this](int value) { FollowBar(true, value); });
    connect(FVertical, &QScrollBar::valueChanged, this, [this](int value) { FollowBar(false, value); });
    UpdateScrollBars();
}

// A bar's value is the centre in pixels, so 300 at scale 2 means X = 150; Y is negated because the
// vertical bar grows downwards. Just the moved axis is written, which spares the other one from
// rounding to whole pixels.
void TCanvasArea::FollowBar(bool across, int value) {
    auto doc = FApplication->ActiveDocument();
    if (FUpdating || !doc || doc->Views.empty()) return;
    const double s = FCanvas->Scale();
    if (across)
        doc->Views[0].Centre.X = value / s;
    else
        doc->Views[0].Centre.Y = -value / s;
    doc->ViewChanged();
    FCanvas->update();
}

void TCanvasArea::UpdateScrollBars() {
    // Set before the first setRange, which can already move a value and emit valueChanged. Were
    // that followed, a centre of 10.3 at scale 1 would be rounded to 10 by a mere resize. Both
    // ways out must clear it.
    FUpdating = true;
    auto doc = FApplication->ActiveDocument();
    const int w = FCanvas->width(), h = FCanvas->height();
    if (!doc || doc->Views.empty()) {
        for (QScrollBar* bar : {FHorizontal, FVertical}) {
            bar->setRange(0, 0);
            bar->setEnabled(false);
        }
        FUpdating = false;
        return;
    }
    const double s = FCanvas->Scale();
    const illustrator::TPointD c = doc->Views[0].Centre;
    // Everything with half a canvas around it, and the part shown now, so that the bars never
    // move the view by themselves.
    illustrator::TRectD area = FCanvas->ContentBounds();
    if (!area.Empty)
        area = illustrator::TRectD::Of(area.Left - w / 2.0 / s, area.Top + h / 2.0 / s,
                                       area.Right + w / 2.0 / s, area.Bottom - h / 2.0 / s);
    area.Include(
        illustrator::TRectD::Of(c.X - w / 2.0 / s, c.Y + h / 2.0 / s, c.X + w / 2.0 / s, c.Y - h / 2.0 / s));
    // Converting a double beyond the range of int is undefined, so huge coordinates are cut to
    // values that fit.
    const auto bound = [](double v) { return static_cast<int>(std::clamp(v, -1e9, 1e9)); };
    // The range holds centres, so half a canvas comes off each end. For content from 0 to 600, a
    // canvas of 400 and scale 1, the area is -200 to 800 and the range 0 to 600, so each edge of
    // the content can be brought to the middle.
    FHorizontal->setRange(bound(std::floor(area.Left * s + w / 2.0)),
                          bound(std::ceil(area.Right * s - w / 2.0)));
    FHorizontal->setPageStep(std::max(1, w));
    FHorizontal->setSingleStep(20);
    // Follows setRange, as a value outside the old range would be cut.
    FHorizontal->setValue(bound(std::round(c.X * s)));
    // Negated as in FollowBar, which makes the top of the area the lower end: content from 0 up to
    // 300 in a canvas 200 high gives -300 to 0 at scale 1.
    FVertical->setRange(bound(std::floor(-area.Top * s + h / 2.0)),
                        bound(std::ceil(-area.Bottom * s - h / 2.0)));
    FVertical->setPageStep(std::max(1, h));
    FVertical->setSingleStep(20);
    FVertical->setValue(bound(std::round(-c.Y * s)));
    for (QScrollBar* bar : {FHorizontal, FVertical}) bar->setEnabled(bar->maximum() > bar->minimum());
    FUpdating = false;
}

} // namespace kesphost
