#include "bridge/CollectorForm.h"

TShapeData ShapeData;

void CollectorFormInitialization() {}

void CollectorFormFinalization() {
    ShapeData = TShapeData();
    // swap with an empty vector: clear() would keep the capacity
    std::vector<TPoint>().swap(FlattenPoints);
    FlattenPointCount = 0;
}
