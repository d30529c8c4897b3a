// The drawing area: the artboard and the document's paths in the view's scale, the selection
// drawn over them, and selection by click (Shift adds or removes) and by rubber band.
#pragma once

#include "illustrator/Application.h"

#include <QPoint>
#include <QPointF>
#include <QWidget>

#include <functional>
#include <memory>

namespace kesphost {

class TCanvas : public QWidget {
    Q_OBJECT
public:
    explicit TCanvas(std::shared_ptr<illustrator::TApplication> application, QWidget* parent = nullptr);

    // Document points (y up) and widget pixels (y down), through the active document's view.
    QPointF ToWidget(illustrator::TPointD p) const;
    illustrator::TPointD ToDocument(QPointF p) const;
    double Scale() const;

    // The topmost item of a layer under a widget point, nullptr when there is none.
    std::shared_ptr<illustrator::TPageItem> ItemAt(QPointF widgetPoint) const;
    // Selects as a click does: the item under the point, or nothing; with `extend` the item's
    // selection is toggled and the rest kept.
    void ClickAt(QPointF widgetPoint, bool extend);
    // Selects every top-level item whose box meets the rectangle of two widget points.
    void SelectInBand(QPointF from, QPointF to, bool extend);

    std::function<void()> OnSelectionChanged;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::shared_ptr<illustrator::TApplication> FApplication;
    bool FBanding = false;
    bool FExtend = false;
    QPointF FBandStart, FBandEnd;
};

} // namespace kesphost
