// The module's one way into the drawing application: the application object, created through the
// class registry on first use and kept until the module unloads, the probe every tool asks before it
// touches the document, and the factor between the application's points and the module's
// millimetres. Every document call is a late-bound call on IllustratorApp.
#pragma once

#include "ole/ComObj.h"
#include "ole/OleVariant.h"

#include <bit>
#include <cstdint>

// Class ids of the application's creatable classes.
constexpr ole::TGUID CLASS_Application = ole::StringToGUID("{63755935-C25A-42DF-87A1-51F144A0C216}");
constexpr ole::TGUID CLASS_RGBColor = ole::StringToGUID("{44F04A9F-744E-41BD-A20A-4A10904BF42A}");
constexpr ole::TGUID CLASS_IllustratorSaveOptions =
    ole::StringToGUID("{D4564503-C02D-428B-8390-85CF1C054E59}");

// Millimetres per point: the double nearest to 25.4 / 72. The division itself rounds one unit lower
// in the last place, so the constant is written out and its bits are checked.
constexpr double MMPerPoint = 0.3527777777777778;
static_assert(std::bit_cast<uint64_t>(MMPerPoint) == 0x3FD693E93E93E93Full);

// What a tool needs to know before it works on the document.
struct TIllustratorState {
    bool AppOk = false;          // the application object exists
    bool HasDocument = false;    // there is an active document
    bool HasSelection = false;   // SelectionCount is not 0
    uint16_t SelectionCount = 0; // items selected in the active document, kept in 16 bits
};

// The application object (its _Application interface); empty until the first successful probe.
extern ole::OleVariant& IllustratorApp;

// Creates the application object when it does not exist yet, then reads whether a document is open
// and how many items it has selected. Never raises and shows nothing: every failure reads as false
// or 0, and the callers give the messages.
TIllustratorState IllustratorState();
// The active document of the application object, or empty when there is none (or no application
// object yet). Never raises. The application gives one object per document, so two reads of the
// same document compare equal.
ole::OleVariant ActiveDocument();

void IllustratorTLBInitialization();
// Releases the application object.
void IllustratorTLBFinalization();
