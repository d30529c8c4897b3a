#include "bridge/CollectorForm.h"

constinit TShapeData ShapeData;
constinit TCollectorOptions CollectorOptions;
constinit int32_t CollectorMode = 1;

void SetCollectorOptions(bool Quiet, bool ReadLength, bool ReadNodes, bool Reserved, bool Jitter) {
    CollectorOptions = {Quiet, ReadLength, ReadNodes, Reserved, Jitter};
}

void CollectorFormInitialization() {}

void CollectorFormFinalization() {
    ShapeData = TShapeData();
    // swap with an empty vector: clear() would keep the capacity
    std::vector<TPoint>().swap(FlattenPoints);
    FlattenPointCount = 0;
    std::vector<TPoint>().swap(AIFilePoints);
}
