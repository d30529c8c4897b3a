#include "bridge/CollectorForm.h"

constinit TShapeData ShapeData;

void CollectorFormInitialization() {}

void CollectorFormFinalization() {
    ShapeData = TShapeData();
    // swap with an empty vector: clear() would keep the capacity
    std::vector<TPoint>().swap(FlattenPoints);
    FlattenPointCount = 0;
}
