/*
 * Holds the storage shared by path reading and flattening; both must run between initialization
 * and finalization, which create and destroy the three slot-held globals.
 */
#include "bridge/CollectorForm.h"
#include "ui/UnitGlobal.h"

KESP_UNIT_GLOBAL(TShapeData, ShapeData, CollectorForm);
KESP_UNIT_GLOBAL(std::vector<TPoint>, FlattenPoints, CollectorForm);
KESP_UNIT_GLOBAL(std::vector<TPoint>, AIFilePoints, CollectorForm);
constinit TCollectorOptions CollectorOptions;
constinit int32_t CollectorMode = 1;

void SetCollectorOptions(bool Quiet, bool ReadLength, bool ReadNodes, bool Reserved, bool Jitter) {
    // Values are matched by position, so their order must follow the fields of the options type.
    CollectorOptions = {Quiet, ReadLength, ReadNodes, Reserved, Jitter};
}

void CollectorFormInitialization() {
    UnitGlobalCreate(ShapeDataSlot);
    UnitGlobalCreate(FlattenPointsSlot);
    // The count goes with FlattenPoints: a leftover 50 would make the next AddPoint write entry 50
    // of the new array, behind entries never filled.
    FlattenPointCount = 0;
    UnitGlobalCreate(AIFilePointsSlot);
}

void CollectorFormFinalization() {
    UnitGlobalDestroy(ShapeDataSlot);
    UnitGlobalDestroy(FlattenPointsSlot);
    FlattenPointCount = 0;
    UnitGlobalDestroy(AIFilePointsSlot);
}
