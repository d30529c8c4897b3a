/*
 * Keeps one document object as the master and puts copies of it where collected shapes stood.
 * TakeMasterFromSelection stores the reference that ReplaceCollectedByMaster later duplicates, so
 * it has to succeed first, and GL2ReplaceFormInitialization has to create the global before either
 * uses it.
 */
#include "tools/master-shape/GL2ReplaceForm.h"

#include "bridge/IllustratorTLB.h"
#include "ui/UnitGlobal.h"

#include <exception>

KESP_UNIT_GLOBAL(ole::OleVariant, MasterShape, GL2ReplaceForm);
constinit int32_t ReplaceMode = 0;

bool TakeMasterFromSelection() {
    try {
        const ole::OleVariant selection = IllustratorApp.Get("aiAD").Get("sele");
        MasterShape = selection[0];
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

namespace {

// Both stacking positions read and equal: the item is the master itself.
bool IsTheMaster(const ole::OleVariant& item) {
    try {
        return item.Get("ZOrderPosition").AsInteger() == MasterShape.Get("ZOrderPosition").AsInteger();
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

int32_t ReplaceCollectedByMaster(const TShapeData& data) {
    int32_t replaced = 0;
    try {
        // The master's position array, reused for every copy.
        ole::OleVariant position = MasterShape.Get("Position");
        for (const TOneShapeData& shape : data.Shape) {
            // Without this skip a master inside the selection would be deleted, and later copies
            // would have no source.
            if (IsTheMaster(shape.OriginalShape)) continue;
            const double cx = (shape.BoundBox.Left + shape.BoundBox.Right) / 2;
            const double cy = (shape.BoundBox.Bottom + shape.BoundBox.Top) / 2;
            const ole::OleVariant layer = IllustratorApp.Get("aiAD").Get("aiCL");
            const ole::OleVariant copy = MasterShape.Call("Duplicate", {layer});
            // The box is in millimetres, the document in points with y growing upward, and
            // Position is the top left corner: a centre at 100 points and a copy 40 wide give x =
            // 80.
            const double x = cx / MMPerPoint - copy.Get("Width").AsDouble() / 2;
            const double y = cy / MMPerPoint + copy.Get("Height").AsDouble() / 2;
            position.SetElement(0, x);
            position.SetElement(1, y);
            copy.Put("Position", position);
            // Deleted last, so a failure while copying or positioning leaves the original in the
            // document.
            shape.OriginalShape.Call("Delete");
            ++replaced;
        }
    } catch (const std::exception&) {
    }
    try {
        IllustratorApp.Call("REFR");
    } catch (const std::exception&) {
    }
    return replaced;
}

void GL2ReplaceFormInitialization() {
    UnitGlobalCreate(MasterShapeSlot);
}

void GL2ReplaceFormFinalization() {
    UnitGlobalDestroy(MasterShapeSlot);
    ReplaceMode = 0;
}
