// The drawing area: the artboard and the document's art (paths and pictures) in the view's centre
// and zoom, the selection drawn over them, and selection by click (Shift adds or removes) and by
// rubber band. The zoom is the view's, in pixels per point; Ctrl and the wheel zoom about the
// pointer, the wheel alone scrolls. TCanvasArea puts the canvas between its scroll bars.
#pragma once

#include "illustrator/Application.h"

#include <QDateTime>
#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>

class QScrollBar;

namespace kesphost {

class TCanvas : public QWidget {
    Q_OBJECT
public:
    explicit TCanvas(std::shared_ptr<illustrator::TApplication> application, QWidget* parent = nullptr);

    // Document points (y up) and widget pixels (y down), through the active document's view.
    QPointF ToWidget(illustrator::TPointD p) const;
    illustrator::TPointD ToDocument(QPointF p) const;
    double Scale() const;

    // The zoom a view may have, as the automation server takes it.
    static constexpr double kMinZoom = illustrator::kMinViewZoom, kMaxZoom = illustrator::kMaxViewZoom;
    // The next step up or down from the active view's zoom, and 100 %, about the canvas's middle.
    void ZoomIn();
    void ZoomOut();
    void ActualSize();
    // A zoom that keeps the document point under a widget point where it is.
    void ZoomAbout(double zoom, QPointF widgetPoint);
    // The active artboard, or the artboards and every visible object, fitted into the canvas.
    void FitArtboard();
    void FitAll();
    // What "fit everything" shows: the artboards and the visible art; empty without a document.
    illustrator::TRectD ContentBounds() const;
    // Moves the view centre by widget pixels.
    void ScrollBy(QPointF pixels);
    // A document the canvas has not shown yet has its artboard fitted first.
    void FitWhenNew();

    // The topmost item of a layer under a widget point, nullptr when there is none.
    std::shared_ptr<illustrator::TPageItem> ItemAt(QPointF widgetPoint) const;
    // Selects as a click does: the item under the point, or nothing; with `extend` the item's
    // selection is toggled and the rest kept.
    void ClickAt(QPointF widgetPoint, bool extend);
    // Selects every top-level item whose box meets the rectangle of two widget points.
    void SelectInBand(QPointF from, QPointF to, bool extend);

    std::function<void()> OnSelectionChanged;
    // The canvas changed size (the scroll bars follow).
    std::function<void()> OnResized;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void SetView(illustrator::TPointD centre, double zoom);
    // The active document's view centre; the origin without one.
    illustrator::TPointD Centre() const;
    QPointF Middle() const { return QPointF(width() / 2.0, height() / 2.0); }
    // The view that shows a box whole.
    void FitBox(const illustrator::TRectD& box);
    void DrawPicture(QPainter& painter, const illustrator::TDocument& doc,
                     const illustrator::TPageItem& item);
    // The picture an item shows, decoded once; a null image when it cannot be read.
    QImage PictureOf(const illustrator::TDocument& doc, const illustrator::TPageItem& item);

    std::shared_ptr<illustrator::TApplication> FApplication;
    std::vector<std::weak_ptr<illustrator::TDocument>> FFitted;
    bool FBanding = false;
    bool FExtend = false;
    QPointF FBandStart, FBandEnd;

    struct TEmbedded {
        std::weak_ptr<const illustrator::TEmbeddedPicture> Source;
        QImage Image;
    };
    struct TLinked {
        QDateTime Modified;
        qint64 Size = -1;
        QImage Image;
    };
    std::map<const illustrator::TEmbeddedPicture*, TEmbedded> FEmbedded;
    std::map<QString, TLinked> FLinked;
};

// The canvas with its scroll bars, which move the active view's centre across everything there is
// to see and the part shown now.
class TCanvasArea : public QWidget {
    Q_OBJECT
public:
    TCanvasArea(std::shared_ptr<illustrator::TApplication> application, QWidget* parent = nullptr);
    TCanvas* Canvas() const { return FCanvas; }
    QScrollBar* HorizontalBar() const { return FHorizontal; }
    QScrollBar* VerticalBar() const { return FVertical; }
    // Ranges and positions from the active document's view and content.
    void UpdateScrollBars();

private:
    // A scroll bar moved: the view centre follows it, across or down.
    void FollowBar(bool across, int value);

    std::shared_ptr<illustrator::TApplication> FApplication;
    TCanvas* FCanvas;
    QScrollBar* FHorizontal;
    QScrollBar* FVertical;
    bool FUpdating = false;
};

} // namespace kesphost
