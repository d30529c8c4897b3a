/*
 * Defines the suite pointers and the table that tells the framework which suite and version to
 * fetch for each. The pointers start null by constant initialisation and are filled through the
 * table at start-up, so code using a suite must run after that.
 */
#include "HubroSuites.h"

#include "aisdk/Plugin.h"

constinit AIMenuSuite* sAIMenu = nullptr;
constinit AIFilterSuite* sAIFilter = nullptr;
constinit AIArtSuite* sAIArt = nullptr;
constinit AIPathSuite* sAIPath = nullptr;
constinit AIRealMathSuite* sAIRealMath = nullptr;
constinit AIRandomSuite* sAIRandom = nullptr;
constinit AIDocumentViewSuite* sAIDocumentView = nullptr;
constinit AIActionManagerSuite* sAIActionManager = nullptr;
constinit AIMdMemorySuite* sAIMdMemory = nullptr;
constinit AIStringFormatUtilsSuite* sAIStringFormatUtils = nullptr;
constinit AINotifierSuite* sAINotifier = nullptr;
constinit AIUserSuite* sAIUser = nullptr;

// Gives the address of the pointer, not its present null value, so that the acquired suite can be
// written into it.
template <class T> constexpr void* Slot(T*& suite) {
    return &suite;
}

// The last field marks a suite that may be missing, here the action manager alone; the null name
// ends the table.
constinit ImportSuite gImportSuites[] = {
    {kAIMenuSuite, kAIMenuSuiteVersion, Slot(sAIMenu), false},
    {kAIFilterSuite, kAIFilterSuiteVersion, Slot(sAIFilter), false},
    {kAIArtSuite, kAIArtSuiteVersion, Slot(sAIArt), false},
    {kAIPathSuite, kAIPathSuiteVersion, Slot(sAIPath), false},
    {kAIRealMathSuite, kAIRealMathSuiteVersion, Slot(sAIRealMath), false},
    {kAIRandomSuite, kAIRandomSuiteVersion, Slot(sAIRandom), false},
    {kAIDocumentViewSuite, kAIDocumentViewSuiteVersion, Slot(sAIDocumentView), false},
    {kAIActionManagerSuite, kAIActionManagerSuiteVersion, Slot(sAIActionManager), true},
    {kAIMdMemorySuite, kAIMdMemorySuiteVersion, Slot(sAIMdMemory), false},
    {kAIStringFormatUtilsSuite, kAIStringFormatUtilsSuiteVersion, Slot(sAIStringFormatUtils), false},
    {kAINotifierSuite, kAINotifierSuiteVersion, Slot(sAINotifier), false},
    {kAIUserSuite, kAIUserSuiteVersion, Slot(sAIUser), false},
    {nullptr, 0, nullptr, false},
};
