// The suites the plug-in uses, acquired by the framework at start-up.
#pragma once

#include "aisdk/AISuites.h"

extern AIMenuSuite* sAIMenu;
extern AIFilterSuite* sAIFilter;
extern AIArtSuite* sAIArt;
extern AIPathSuite* sAIPath;
extern AIRealMathSuite* sAIRealMath;
extern AIRandomSuite* sAIRandom;
extern AIDocumentViewSuite* sAIDocumentView;
extern AIActionManagerSuite* sAIActionManager; // may be missing
extern AIMdMemorySuite* sAIMdMemory;
extern AIStringFormatUtilsSuite* sAIStringFormatUtils;
extern AINotifierSuite* sAINotifier;
extern AIUserSuite* sAIUser;
