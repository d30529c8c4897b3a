/*
 * Shows the active document in a Qt widget and turns left clicks and drags into selection changes.
 * Painting and hit testing both go through ToWidget, so what is drawn and what is hit share one
 * geometry in widget pixels. A press on an item selects at once through ClickAt; a press elsewhere
 * starts a band that the release hands to SelectInBand, or to ClickAt if the mouse hardly moved.
 * The active document is fetched anew in each step, and having none is a normal state.
 */
#include "Canvas.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <algorithm>

namespace kesphost {

using illustrator::TPageItem;

namespace {

// Channels are scaled from 0..255 to the 0..1 that fromRgbF expects, and clamped because a
// converted colour may fall slightly outside.
QColor ToQColor(const illustrator::TColorValue& c) {
    double r = 0, g = 0, b = 0;
    c.ToRGB(r, g, b);
    return QColor::fromRgbF(std::clamp(r / 255, 0.0, 1.0), std::clamp(g / 255, 0.0, 1.0),
                            std::clamp(b / 255, 0.0, 1.0));
}

// One hidden ancestor is enough to hide an item. An item without a layer counts as being on a
// visible one.
bool Visible(const TPageItem& item) {
    for (const TPageItem* p = &item; p; p = p->Parent())
        if (p->Hidden) return false;
    return !item.Layer() || item.Layer()->Visible;
}

// The item that a click selects: the top-level item of its layer.
std::shared_ptr<TPageItem> TopLevel(const std::shared_ptr<TPageItem>& item) {
    if (!item->Parent() || !item->Layer()) return item;
    const TPageItem* top = item.get();
    while (top->Parent()) top = top->Parent();
    // The walk up yields a bare pointer, so the layer's list is searched for the shared pointer
    // that owns the same item. If the list does not hold it, the item itself is returned.
    for (const auto& candidate : item->Layer()->Items())
        if (candidate.get() == top) return candidate;
    return item;
}

} // namespace

TCanvas::TCanvas(std::shared_ptr<illustrator::TApplication> application, QWidget* parent)
    : QWidget(parent), FApplication(std::move(application)) {
    setMinimumSize(320, 240);
    // paintEvent fills the whole widget itself.
    setAutoFillBackground(false);
}

// Widget pixels per document unit: the active artboard fitted into nine tenths of the widget,
// times the view's zoom. A 400 by 400 board in an 800 by 600 widget at zoom 1 gives min(2, 1.5) *
// 0.9 = 1.35. Board sides below 1 count as 1, which avoids a division by zero.
double TCanvas::Scale() const {
    auto doc = FApplication->ActiveDocument();
    if (!doc || doc->Artboards.empty()) return 1;
    const auto& board = doc->Artboards[static_cast<std::size_t>(std::max(0, doc->ActiveArtboard))].Rect;
    const double w = std::max(1.0, board.Width()), h = std::max(1.0, board.Height());
    const double zoom = doc->Views.empty() ? 1 : doc->Views[0].Zoom;
    return std::min(width() / w, height() / h) * 0.9 * (zoom > 0 ? zoom : 1);
}

// The view centre lands in the middle of the widget. Document Y grows upwards and widget Y
// downwards, hence the swapped subtraction: with centre (0, 0), scale 2 and an 800 by 600 widget,
// (10, 20) goes to (420, 260).
QPointF TCanvas::ToWidget(illustrator::TPointD p) const {
    auto doc = FApplication->ActiveDocument();
    const illustrator::TPointD c = doc && !doc->Views.empty() ? doc->Views[0].Centre : illustrator::TPointD{};
    const double s = Scale();
    return {(p.X - c.X) * s + width() / 2.0, height() / 2.0 - (p.Y - c.Y) * s};
}

// The exact inverse of ToWidget; a change to one needs the matching change in the other, or clicks
// on boxes and bands miss what is drawn.
illustrator::TPointD TCanvas::ToDocument(QPointF p) const {
    auto doc = FApplication->ActiveDocument();
    const illustrator::TPointD c = doc && !doc->Views.empty() ? doc->Views[0].Centre : illustrator::TPointD{};
    const double s = Scale();
    return {(p.x() - width() / 2.0) / s + c.X, (height() / 2.0 - p.y()) / s + c.Y};
}

namespace {

void AddOutline(QPainterPath& out, const TPageItem& path, const TCanvas& canvas) {
    if (path.Points.empty()) return;
    out.moveTo(canvas.ToWidget(path.Points.front().Anchor));
    for (const illustrator::TCubic& c : illustrator::PathSegments(path))
        out.cubicTo(canvas.ToWidget(c.P1), canvas.ToWidget(c.P2), canvas.ToWidget(c.P3));
    if (path.Closed) out.closeSubpath();
}

// The members of a compound path go into one painter path, because the fill rule can cut holes
// only between outlines of the same path. Other kinds of item give an empty outline.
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
    if (item.Kind == illustrator::TItemKind::CompoundPath && !item.Members().empty())
        return *item.Members().front();
    return item;
}

} // namespace

// Later drawing covers earlier: artboards, items in AllItems order, selection, then the band.
// ItemAt walks the items backwards to match.
void TCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), QColor(0x53, 0x56, 0x5b));
    auto doc = FApplication->ActiveDocument();
    if (!doc) return;
    for (const auto& board : doc->Artboards) {
        const QRectF r(ToWidget({board.Rect.Left, board.Rect.Top}),
                       ToWidget({board.Rect.Right, board.Rect.Bottom}));
        painter.fillRect(r.translated(3, 3), QColor(0, 0, 0, 60));
        painter.fillRect(r, Qt::white);
    }
    for (const auto& item : doc->AllItems()) {
        if (!Visible(*item)) continue;
        // Its compound path draws this member as part of the combined outline; drawing it here too
        // would fill the holes.
        if (item->IsPath() && item->Parent() && item->Parent()->Kind == illustrator::TItemKind::CompoundPath)
            continue;
        if (!item->IsPath() && item->Kind != illustrator::TItemKind::CompoundPath) {
            // An item without an outline is shown as a dashed box, provided it has one. Containers
            // draw nothing of their own.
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
        // The stroke width scales with the document, but stays at half a pixel or more so that
        // thin lines do not fade away when zoomed out.
        if (paint.Stroked)
            painter.setPen(QPen(ToQColor(paint.StrokeColor), std::max(0.5, paint.StrokeWidth * Scale())));
        else
            painter.setPen(Qt::NoPen);
        painter.drawPath(outline);
    }
    // The selection over everything, as outlines with their anchors.
    const QColor selection(0x1e, 0x6f, 0xe8);
    // A second pass, so that an unselected item further up cannot cover the marks of a selected
    // one.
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
            // The size is in widget pixels, so anchors look the same at every zoom.
            painter.drawRect(QRectF(w.x() - 2.5, w.y() - 2.5, 5, 5));
        }
    }
    if (FBanding) {
        painter.setPen(QPen(selection, 1, Qt::DashLine));
        painter.setBrush(QColor(0x1e, 0x6f, 0xe8, 40));
        // A drag may run up or to the left, which gives a negative size until normalized.
        painter.drawRect(QRectF(FBandStart, FBandEnd).normalized());
    }
}

// Finds the frontmost visible, unlocked item under a widget point, and answers with the top-level
// item that holds it. Members of a compound path are tested one by one.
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
        // Three pixels to either side of the line count as a hit, so open, unfilled and very thin
        // paths can be picked.
        stroker.setWidth(6);
        // A member of a compound path is painted with the first member's fill, so that fill
        // decides as well as its own. The inside counts only for closed paths; an open one is hit
        // along its line.
        const bool filled = Painter(item->Parent() ? *item->Parent() : *item).Filled || item->Filled;
        if ((filled && item->Closed && outline.contains(widgetPoint)) ||
            stroker.createStroke(outline).contains(widgetPoint))
            return TopLevel(item);
    }
    return nullptr;
}

void TCanvas::ClickAt(QPointF widgetPoint, bool extend) {
    auto doc = FApplication->ActiveDocument();
    if (!doc) return;
    auto item = ItemAt(widgetPoint);
    if (!extend) doc->DeselectAll();
    // Without extend the item ends up selected; with it, the item's state is toggled. A plain
    // click on nothing just clears the selection.
    if (item) doc->SetSelected(*item, !(extend && item->IsSelected()));
    update();
    if (OnSelectionChanged) OnSelectionChanged();
}

// Selects what the band touches, even partly. With extend the band only adds to the selection and
// does not toggle as ClickAt does.
void TCanvas::SelectInBand(QPointF from, QPointF to, bool extend) {
    auto doc = FApplication->ActiveDocument();
    if (!doc) return;
    if (!extend) doc->DeselectAll();
    const illustrator::TPointD a = ToDocument(from), b = ToDocument(to);
    // Document Y points up, so the top is the larger Y: corners (10, 50) and (30, 20) in either
    // order give left 10, top 50, right 30, bottom 20.
    const illustrator::TRectD band = illustrator::TRectD::Of(std::min(a.X, b.X), std::max(a.Y, b.Y),
                                                             std::max(a.X, b.X), std::min(a.Y, b.Y));
    for (const auto& layer : doc->Layers()) {
        if (!layer->Visible || layer->Locked) continue;
        // Only the layer's own items are visited, so a group is taken as a whole, in line with
        // what a click selects.
        for (const auto& item : layer->Items()) {
            const illustrator::TRectD box = illustrator::GeometricBounds(*item);
            if (box.Empty || item->Hidden) continue;
            const bool meets = box.Left <= band.Right && box.Right >= band.Left && box.Bottom <= band.Top &&
                               box.Top >= band.Bottom;
            if (meets) doc->SetSelected(*item, true);
        }
    }
    update();
    if (OnSelectionChanged) OnSelectionChanged();
}

void TCanvas::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // Shift is read at the press and kept for the release, so letting go of the key during a drag
    // changes nothing.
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
    // Less than three pixels of movement, across plus down, is still a click: (1, 1) adds up to 2
    // and clicks, (2, 1) adds up to 3 and selects by band.
    if ((FBandEnd - FBandStart).manhattanLength() < 3)
        ClickAt(FBandEnd, FExtend);
    else
        SelectInBand(FBandStart, FBandEnd, FExtend);
}

} // namespace kesphost
