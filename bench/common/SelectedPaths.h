// The selection both automation benchmarks read: 10,000 closed paths of 8 smooth points each, named,
// filled with one RGB colour, all selected, in one document of a new application.
#pragma once

#include "illustrator/Application.h"

#include <cmath>
#include <memory>
#include <vector>

namespace kespbench {

constexpr int kSelectedPaths = 10000, kPointsPerPath = 8;

inline std::shared_ptr<illustrator::TApplication> SelectedPaths() {
    using namespace illustrator;
    auto app = std::make_shared<TApplication>();
    auto doc = app->NewDocument(1, 1000, 1000);
    for (int i = 0; i < kSelectedPaths; ++i) {
        std::vector<TPathPoint> points;
        for (int k = 0; k < kPointsPerPath; ++k) {
            double a = k * 2 * 3.14159265358979 / kPointsPerPath, x = (i % 100) * 10 + 4 * std::cos(a),
                   y = (i / 100) * 10 + 4 * std::sin(a);
            points.push_back(TPathPoint::Smooth({x, y}, {x - 1, y}, {x + 1, y}));
        }
        auto path = TPageItem::NewPath(std::move(points), true);
        path->Name = u"GL-001A03";
        path->Filled = true;
        path->FillColor = TColorValue::RGB(255, 128, 0);
        path->Selected = true;
        doc->CurrentLayer()->AddItem(path);
    }
    return app;
}

} // namespace kespbench
