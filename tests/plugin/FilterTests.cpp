// The sample filter: its registration, the exchange with its panel, the random closed path it
// draws from its parameters, and its action recorded and played back.
#include "PluginTestSupport.h"

#include "HubroEvents.h"
#include "SdkRecords.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

using namespace plugintest;

// The keys under which an action step carries the two parameters. They must equal the keys the
// plug-in registers, or a played step would not reach the filter's values.
constexpr ActionParamKeyID kCorners = static_cast<ActionParamKeyID>(FourCC('c', 'r', 'n', 'r'));
constexpr ActionParamKeyID kSize = static_cast<ActionParamKeyID>(FourCC('s', 'i', 'z', 'e'));

// The request is compared with this text as a whole, so the order of the elements and the absence
// of white space between them count too.
const char* const kPayload = "<payload><default><corners>7</corners><size>72</size></default>"
                             "<min><corners>1</corners><size>72</size></min>"
                             "<max><corners>100</corners><size>7200</size></max></payload>";

// Each test begins with a started plug-in and one open document. SetUp installs no module library,
// as the filter does not need one.
class FilterTest : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        Start();
    }
    // Opens the panel through the filter's menu item and lets it report ready.
    void OpenPanel() {
        // A failed ASSERT leaves only this helper, not the test that called it; it is here to keep
        // the next line from dereferencing null.
        ASSERT_NE(FilterItem(), nullptr);
        EXPECT_EQ(host->ChooseMenuItem(*FilterItem()), kNoErr);
        DeliverEvents();
    }
    // Reads the filter's parameter block as two 32-bit integers, corners first and size second. A
    // block of any length but 8 bytes gives an empty vector, so a comparison fails instead of
    // reading past the data.
    std::vector<int32_t> StoredParameters() {
        const std::string bytes = host->FilterParameterBytes(*host->FindFilter("Hubro"));
        if (bytes.size() != 8) return {};
        int32_t pair[2];
        std::memcpy(pair, bytes.data(), 8);
        return {pair[0], pair[1]};
    }
    // Builds an action step by hand, so that a test can run the filter with chosen values without
    // opening the panel or recording first.
    kesphost::TActionStep Step(int32_t corners, int32_t size) {
        kesphost::TActionStep step;
        step.EventName = "AISDK_Hubro";
        step.DialogMode = kDialogOn;
        step.Value.Integers = {{kCorners, corners}, {kSize, size}};
        return step;
    }
    // The anchors the filter must make from the host's random numbers after `seed`.
    std::vector<illustrator::TPointD> ExpectedAnchors(int32_t seed, int32_t corners, int32_t size) {
        host->SetRandomSeed(seed);
        const auto centre = doc->Views[0].Centre;
        std::vector<illustrator::TPointD> points;
        for (int32_t i = 0; i < corners; ++i) {
            // The order of the draws is part of what is tested: for each corner the first number
            // sets X and the second sets Y. Swapping them would give other points from the same
            // seed.
            const float r1 = host->NextRandom(), r2 = host->NextRandom();
            // The subtraction centres the offset on zero: with size 72 a random number of 0.75
            // moves the point by 0.25 * 72 = 18. The sum is made in float because the anchors are
            // later compared for exact equality.
            const float x = static_cast<float>(centre.X) + (r1 - 0.5f) * static_cast<float>(size);
            const float y = static_cast<float>(centre.Y) + (r2 - 0.5f) * static_cast<float>(size);
            points.push_back({x, y});
        }
        // The draws above moved the generator on. Seeding it again lets the filter draw the very
        // same numbers, so nothing else may draw between this call and the filter's run.
        host->SetRandomSeed(seed);
        return points;
    }
};

TEST_F(FilterTest, RegistersFilterActionAndNotifiers) {
    const kesphost::TFilterRecord* filter = host->FindFilter("Hubro");
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->Category, " SDK");
    EXPECT_EQ(filter->Title, " Hubro...");
    EXPECT_EQ(filter->Options, 1);
    // The seven values are compared one by one, in order, with those the plug-in set for its menu
    // item.
    const int32_t update[7] = {1, 0, 0, 0, 0, 64, 0};
    EXPECT_TRUE(filter->Item->AutoUpdate);
    EXPECT_TRUE(std::equal(update, update + 7, filter->Item->AutoUpdateValues));

    ASSERT_EQ(host->ActionEvents().size(), 1u);
    const kesphost::TActionEvent& action = *host->ActionEvents()[0];
    EXPECT_EQ(action.Name, "AISDK_Hubro");
    EXPECT_EQ(action.LocalizedName, "Hubro Filter");
    EXPECT_EQ(action.Version, 1);
    EXPECT_EQ(action.Flags, 0);
    ASSERT_EQ(action.Keys.size(), 2u);
    EXPECT_EQ(action.Keys[0].Key, kCorners);
    EXPECT_EQ(action.Keys[0].Name, "Number of Segments: ");
    EXPECT_EQ(action.Keys[1].Key, kSize);
    EXPECT_EQ(action.Keys[1].Name, "Size of Segments: ");
    EXPECT_EQ(action.Keys[1].Type, actionTypeInteger);

    std::vector<std::string> notifiers;
    for (const auto& n : host->Notifiers()) notifiers.push_back(n->Name + "|" + n->Type);
    // Comparing the whole list fixes the number and the order of the notifiers as well as their
    // names and types.
    EXPECT_EQ(notifiers, (std::vector<std::string>{
                             "HubroTool App Started Notifier|AI Application Started Notifier",
                             "Hubro AI CSXS PlugPlug Setup Complete|AI CSXS PlugPlug Setup Complete",
                             "HubroTool|Hubro Apply Filter Notifier",
                             "HubroTool|AI Application Shutdown Notifier",
                         }));
}

TEST_F(FilterTest, TheMenuItemIsEnabledOnlyWithADocument) {
    // SetUp has opened a document, so the item starts enabled; closing that document is the only
    // change before the second check.
    EXPECT_TRUE(host->ItemEnabled(*FilterItem()));
    app->Close(*doc, illustrator::scDoNotSaveChanges);
    EXPECT_FALSE(host->ItemEnabled(*FilterItem()));
}

TEST_F(FilterTest, ThePanelGetsTheRangesAndItsAnswerDrawsThePath) {
    OpenPanel();
    EXPECT_EQ(panelLoads, 1);
    EXPECT_TRUE(Items().empty()); // nothing is drawn until the panel answers
    // The ready event must bring exactly one request, which carries the ranges checked below.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Type, kHubroGetParamsReqEvent);
    EXPECT_EQ(requests[0].Data, kPayload);
    EXPECT_EQ(requests[0].Scope, kCSXSEventScopeApplication);
    EXPECT_EQ(requests[0].AppId, "ILST");
    EXPECT_EQ(requests[0].ExtensionId, "");

    Answer("<corners>5</corners><size>100</size><cancelled>false</cancelled>");
    EXPECT_EQ(StoredParameters(), (std::vector<int32_t>{5, 100}));
    ASSERT_EQ(Items().size(), 1u);
    const auto& path = *Items()[0];
    EXPECT_TRUE(path.IsPath());
    EXPECT_TRUE(path.Closed);
    EXPECT_TRUE(path.Selected);
    EXPECT_EQ(path.Points.size(), 5u);
    EXPECT_EQ(panelUnloads, 1);
    EXPECT_FALSE(host->ExtensionLoaded(kHubroExtensionId));
    // The panel's callbacks ran in the plug-in's context.
    EXPECT_EQ(host->MaxAppContextDepth(), 1);
    // A greatest depth of 1 and a final depth of 0 mean that the context was entered without
    // nesting and left again each time.
    EXPECT_EQ(host->AppContextDepth(), 0);
}

TEST_F(FilterTest, ACancelledAnswerStoresTheValuesButDrawsNothing) {
    OpenPanel();
    Answer("<corners>9</corners><size>300</size><cancelled>true</cancelled>");
    EXPECT_EQ(StoredParameters(), (std::vector<int32_t>{9, 300}));
    EXPECT_TRUE(Items().empty());
    EXPECT_EQ(panelUnloads, 1);
    // The stored values are what the filter runs with when it is applied again.
    EXPECT_EQ(host->RunLastFilter(), kNoErr);
    // The stored 9 corners give 9 points, and panelLoads stays at 1 because this run does not open
    // the panel again.
    ASSERT_EQ(Items().size(), 1u);
    EXPECT_EQ(Items()[0]->Points.size(), 9u);
    EXPECT_EQ(panelLoads, 1);
}

// An answer of the panel, with the number of points and the stored size that must come of it.
struct AnswerCase {
    const char* Answer;
    size_t Points;
    int32_t Size;
};

// A missing number reads as 0 and does not stop the drawing: without "corners" the filter still
// adds a closed path, one with no points.
TEST_F(FilterTest, MissingElementsOfTheAnswer) {
    const AnswerCase cases[] = {
        {"<corners>3</corners><size>50</size>", 3, 50}, // no "cancelled": not cancelled
        {"<corners>4</corners>", 4, 0},                 // no "size": an empty text reads as 0
        {"<size>80</size><cancelled>false</cancelled>", 0, 80},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.Answer);
        doc->DeselectAll();
        // Items returns a vector of its own, so deleting from the document does not disturb the
        // loop. The clean document lets each case expect exactly one item.
        for (auto& item : Items()) doc->Delete(*item);
        OpenPanel();
        Answer(c.Answer);
        EXPECT_EQ(StoredParameters()[1], c.Size);
        ASSERT_EQ(Items().size(), 1u);
        EXPECT_EQ(Items()[0]->Points.size(), c.Points);
        EXPECT_TRUE(Items()[0]->Closed);
    }
}

struct PathCase {
    int32_t Corners, Size, Seed;
};

TEST_F(FilterTest, TheRandomClosedPathFollowsItsParameters) {
    // Corners past 32,767 take segment numbers that 16 bits do not hold.
    const PathCase cases[] = {{7, 72, 1}, {1, 72, 5},     {0, 100, 9},   {100, 7200, 12345},
                              {3, 1, 77}, {32768, 50, 4}, {40000, 72, 3}};
    for (const PathCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.Corners) + " corners, size " + std::to_string(c.Size));
        for (auto& item : Items()) doc->Delete(*item);
        const std::vector<illustrator::TPointD> expected = ExpectedAnchors(c.Seed, c.Corners, c.Size);
        EXPECT_EQ(host->PlayStep(Step(c.Corners, c.Size), false), kNoErr);
        ASSERT_EQ(Items().size(), 1u);
        const auto& path = *Items()[0];
        EXPECT_TRUE(path.Closed);
        EXPECT_TRUE(path.Selected);
        ASSERT_EQ(path.Points.size(), static_cast<size_t>(c.Corners));
        const auto centre = doc->Views[0].Centre;
        for (size_t i = 0; i < path.Points.size(); ++i) {
            const illustrator::TPathPoint& p = path.Points[i];
            EXPECT_EQ(p.Anchor, expected[i]);
            EXPECT_EQ(p.LeftDirection, p.Anchor);
            EXPECT_EQ(p.RightDirection, p.Anchor);
            EXPECT_EQ(p.PointType, illustrator::ptCorner);
            EXPECT_LE(std::abs(p.Anchor.X - centre.X), c.Size / 2.0);
            EXPECT_LE(std::abs(p.Anchor.Y - centre.Y), c.Size / 2.0);
        }
    }
}

// The stored parameters are run again as they are; a block that is not the pair of two 32-bit
// numbers is the filter's error and draws nothing.
TEST_F(FilterTest, AParameterBlockOfAnotherSizeIsTheFiltersError) {
    OpenPanel();
    Answer("<corners>6</corners><size>120</size><cancelled>false</cancelled>");
    ASSERT_EQ(Items().size(), 1u);
    kesphost::TFilterRecord* filter = host->FindFilter("Hubro");
    ASSERT_NE(filter, nullptr);
    ASSERT_NE(filter->Parameters, nullptr);
    const struct {
        std::size_t size;
        ASErr result;
    } cases[] = {{0, kBadParameterErr}, {4, kBadParameterErr},  {7, kBadParameterErr},
                 {9, kBadParameterErr}, {16, kBadParameterErr}, {8, kNoErr}};
    const auto stored = filter->Parameters->Bytes;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " bytes");
        filter->Parameters->Bytes = stored;
        filter->Parameters->Bytes.resize(c.size);
        const std::size_t before = Items().size();
        EXPECT_EQ(host->RunLastFilter(), c.result);
        EXPECT_EQ(Items().size(), before + (c.result == kNoErr ? 1 : 0));
    }
    EXPECT_EQ(Items().back()->Points.size(), 6u);
}

TEST_F(FilterTest, RecordingKeepsTheParametersOfEachRun) {
    OpenPanel();
    Answer("<corners>4</corners><size>90</size><cancelled>false</cancelled>");
    EXPECT_TRUE(host->RecordedSteps().empty()); // not recording

    // The run above was finished before recording began, so only the 6 and 120 of the next one may
    // appear in the steps.
    host->StartRecording();
    OpenPanel();
    Answer("<corners>6</corners><size>120</size><cancelled>false</cancelled>");
    host->StopRecording();
    ASSERT_EQ(host->RecordedSteps().size(), 1u);
    const kesphost::TActionStep& step = host->RecordedSteps()[0];
    EXPECT_EQ(step.EventName, "AISDK_Hubro");
    EXPECT_EQ(step.DialogMode, kDialogOn);
    EXPECT_EQ(step.Value.Integers.at(kCorners), 6);
    EXPECT_EQ(step.Value.Integers.at(kSize), 120);
}

TEST_F(FilterTest, ReplayWithoutDialogDrawsAtOnceAndWithDialogOpensThePanel) {
    host->StartRecording();
    OpenPanel();
    Answer("<corners>6</corners><size>120</size><cancelled>false</cancelled>");
    host->StopRecording();
    const int32_t blocks = host->LiveMemoryBlocks();

    EXPECT_EQ(host->PlayRecorded(false), kNoErr);
    ASSERT_EQ(Items().size(), 2u);
    EXPECT_EQ(Items()[1]->Points.size(), 6u);
    EXPECT_EQ(panelLoads, 1);

    EXPECT_EQ(host->PlayRecorded(true), kNoErr);
    EXPECT_EQ(Items().size(), 2u);
    EXPECT_EQ(panelLoads, 2);
    EXPECT_TRUE(host->ExtensionLoaded(kHubroExtensionId));
    // Playing back records nothing and leaves no parameter block behind.
    EXPECT_EQ(host->RecordedSteps().size(), 1u);
    EXPECT_EQ(host->LiveMemoryBlocks(), blocks);
    // The panel opens at the recorded values, within the same ranges.
    DeliverEvents();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].Data, "<payload><default><corners>6</corners><size>120</size></default>"
                                "<min><corners>1</corners><size>72</size></min>"
                                "<max><corners>100</corners><size>7200</size></max></payload>");
    Answer("<corners>6</corners><size>120</size><cancelled>false</cancelled>");
    ASSERT_EQ(Items().size(), 3u);
    EXPECT_EQ(Items()[2]->Points.size(), 6u);
    // From the menu item it opens at the defaults again.
    OpenPanel();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[2].Data, kPayload);
}

TEST_F(FilterTest, AnActionWithoutMemoryForItsParametersFails) {
    // The action needs a block for its parameters before it can run the filter, so the failed
    // allocation must come back as the action's own result and nothing may be drawn.
    host->FailAllocations(1);
    EXPECT_EQ(host->PlayStep(Step(5, 50), false), kOutOfMemoryErr);
    EXPECT_TRUE(Items().empty());
}

TEST_F(FilterTest, TheShutdownNotificationDrawsNothing) {
    host->Broadcast(kAIApplicationShutdownNotifier, nullptr);
    EXPECT_TRUE(Items().empty());
    // The cursor manager made at start-up is already gone after the notification, before the host
    // itself shuts the plug-in down.
    EXPECT_EQ(host->LiveCursorManagers(), 0);
}

TEST_F(FilterTest, WithoutADocumentTheFilterDrawsNothingAndFails) {
    app->Close(*doc, illustrator::scDoNotSaveChanges);
    const int32_t blocks = host->LiveMemoryBlocks();
    host->SetRandomSeed(99);
    const float first = host->NextRandom();
    host->SetRandomSeed(99);
    // From an action and from the panel's notification (while recording): the body stops at its
    // first failing call, before it draws a corner or records itself.
    host->StartRecording();
    EXPECT_EQ(host->PlayStep(Step(5, 50), false), kNoErr) << "the body's error is not the action's";
    int32_t pair[2] = {5, 50};
    EXPECT_EQ(host->Broadcast("Hubro Apply Filter Notifier", pair), kNoErr);
    host->StopRecording();
    EXPECT_EQ(host->NextRandom(), first) << "no corner drawn";
    EXPECT_TRUE(host->RecordedSteps().empty());
    EXPECT_EQ(host->LiveMemoryBlocks(), blocks) << "the action's parameter block is released";
    EXPECT_TRUE(app->Documents().empty());
}

} // namespace
