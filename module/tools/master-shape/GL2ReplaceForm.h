// Master-shape replacement: one document object is made the master shape, and selected objects are
// then replaced by copies of it, each centred on the box of the object it replaces.
#pragma once

#include "bridge/CollectorForm.h"
#include "ole/OleVariant.h"

#include <cstdint>

// The object SetMasterShape chose; empty at load, released at unload, never cleared otherwise.
extern ole::OleVariant& MasterShape;
// The job the progress window runs: 2, the replacement.
extern int32_t ReplaceMode;

// The master from the active document's selection: its first item. False (and MasterShape as it
// was) when the selection cannot be read.
bool TakeMasterFromSelection();
// Replaces every collected item of `data` but the master itself by a copy of MasterShape centred on
// the item's box (millimetres), in the active document's current layer, and deletes the item; an
// item with the master's stacking position is taken for the master. The first failure ends the
// run (what was replaced stays replaced); the application redraws in every case. Returns how many
// items were replaced.
int32_t ReplaceCollectedByMaster(const TShapeData& data);

void GL2ReplaceFormInitialization();
void GL2ReplaceFormFinalization();
