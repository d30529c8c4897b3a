// Built with AddressSanitizer only: a unit's global used while it holds no value (before its unit's
// initialisation or after its finalisation) stops the program at that use, with a line that names
// the global and its unit. Each case runs in a fresh process, where no unit has been initialised.
#include "bridge/CollectorForm.h"
#include "bridge/IllustratorTLB.h"
#include "tools/design-state/GL2Vars.h"
#include "tools/fill/GL2FFillForm.h"
#include "tools/statistics/GL2StatForm.h"
#include "ui/UnitGlobal.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

static_assert(KESP_UNIT_GLOBAL_CHECKED, "this file belongs to the sanitizer build");

namespace {

struct TUseCase {
    const char* Label;
    std::function<void()> Prepare; // the units made (and ended) before the use
    std::function<void()> Use;
    const char* Global;
    const char* Unit;
};

void PrintTo(const TUseCase& c, std::ostream* os) {
    *os << c.Label;
}

void Nothing() {}

const TUseCase UseCases[] = {
    {"FlattenBeforeTheCollectorsInitialisation", Nothing, [] { FlattenShapes(5, 0.001); }, "ShapeData",
     "CollectorForm"},
    {"FlattenAfterTheCollectorsFinalisation",
     [] {
         CollectorFormInitialization();
         CollectorFormFinalization();
     },
     [] { FlattenShapes(5, 0.001); }, "ShapeData", "CollectorForm"},
    {"AddPointBeforeTheCollectorsInitialisation", Nothing, [] { AddPoint(1, 2, true, 0); }, "FlattenPoints",
     "CollectorForm"},
    // The collector is there, the fill's own unit is not.
    {"MasterShapeCaptureBeforeTheFillsInitialisation", [] { CollectorFormInitialization(); },
     [] { CaptureFillMasterShape(); }, "FillMasterShape", "GL2FFillForm"},
    {"FilterBeforeTheDesignStatesInitialisation", Nothing, [] { StoneFilter.Count = 1; }, "StoneFilter",
     "GL2Vars"},
    {"StatisticsAfterTheirFinalisation",
     [] {
         GL2StatFormInitialization();
         GL2StatFormFinalization();
     },
     [] { StatRows.clear(); }, "StatRows", "GL2StatForm"},
    {"ApplicationObjectBeforeItsInitialisation", Nothing,
     [] {
         const ole::OleVariant copy = IllustratorApp;
         (void)copy;
     },
     "IllustratorApp", "IllustratorTLB"},
};

class UnitGlobalUse : public testing::TestWithParam<TUseCase> {};

TEST_P(UnitGlobalUse, StopsAtOnceNamingTheGlobalAndItsUnit) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const TUseCase& c = GetParam();
    const std::string expected = std::string("KespAICS6_Glintor: ") + c.Global + " of unit " + c.Unit +
                                 " used while it holds no value";
    EXPECT_DEATH(
        {
            c.Prepare();
            c.Use();
        },
        expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, UnitGlobalUse, testing::ValuesIn(UseCases),
                         [](const testing::TestParamInfo<TUseCase>& info) { return info.param.Label; });

// The same uses, each unit made first as the module's load makes it, go through.
TEST(UnitGlobalUseAfterInitialisation, GoesThrough) {
    CollectorFormInitialization();
    GL2VarsInitialization();
    GL2FFillFormInitialization();
    GL2StatFormInitialization();
    IllustratorTLBInitialization();
    FlattenShapes(5, 0.001);
    AddPoint(1, 2, true, 0);
    EXPECT_EQ(FlattenPointCount, 1);
    CaptureFillMasterShape();
    StoneFilter.Count = 1;
    EXPECT_EQ(StoneFilter.Count, 1);
    StatRows.clear();
    EXPECT_TRUE(IllustratorApp.IsEmpty());
    IllustratorTLBFinalization();
    GL2StatFormFinalization();
    GL2FFillFormFinalization();
    GL2VarsFinalization();
    CollectorFormFinalization();
}

} // namespace
