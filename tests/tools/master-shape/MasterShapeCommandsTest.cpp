// The master-shape commands through their messages and the replacement's progress window, on a
// document of the stand-in.
#include "bridge/IllustratorTLB.h"
#include "common/ModalHelper.h"
#include "illustrator/Application.h"
#include "illustrator/AutomationServer.h"
#include "tools/ModuleUnits.h"
#include "tools/master-shape/GL2ReplaceFormWindow.h"
#include "ui/KespDialogs.h"
#include "vcl/Vcl.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using illustrator::TPageItem;

// Fixture that runs the commands as a user would: objects are selected in a real document object,
// the command is called, and its message windows are read and closed by Messages.
class MasterShapeCommands : public testing::Test {
protected:
    void SetUp() override {
        ModuleUnits::InitializeModule();
        App = std::make_shared<illustrator::TApplication>();
        Server = std::make_unique<illustrator::TAutomationServer>(App);
        Doc = App->NewDocument(1, 600, 400);
    }
    void TearDown() override {
        // The module goes first, as MasterShape may still refer to an object in the server's
        // document.
        ModuleUnits::FinalizeModule();
        Server.reset();
    }
    void Select(const std::vector<std::shared_ptr<TPageItem>>& items) {
        // The old selection is removed first, so that exactly the given items are selected; an
        // empty list clears it.
        for (const auto& i : Doc->AllItems()) Doc->SetSelected(*i, false);
        for (const auto& i : items) Doc->SetSelected(*i, true);
    }
    std::shared_ptr<TPageItem> Box(double left, double top, double width, double height) {
        // AddRectangle takes the top before the left, the other way round from this helper.
        return Doc->AddRectangle(*Doc->CurrentLayer(), top, left, width, height, false);
    }
    // Runs `command`, answering the messages it shows with OK; returns their texts.
    std::vector<std::u16string> Messages(void (*command)(), int expected) {
        std::vector<std::u16string> texts;
        // The answers are queued before the command runs, because a modal window does not return
        // to the caller until it is closed. Each queued step collects the label texts and then
        // presses OK.
        kesptest::ModalHelper modal;
        for (int i = 0; i < expected; ++i)
            modal.Then([&](QWidget* w) {
                vcl::TForm* f = kesptest::AsForm(w);
                for (int32_t c = 0; c < f->ControlCount(); ++c)
                    if (auto* l = dynamic_cast<vcl::TLabel*>(f->Controls(c))) texts.push_back(l->Caption());
                kesptest::PressButton(w, "OK");
            });
        command();
        // Fails when fewer messages came than expected, as a queued step is then left over.
        EXPECT_TRUE(modal.Finished());
        return texts;
    }
    std::shared_ptr<illustrator::TApplication> App;
    std::unique_ptr<illustrator::TAutomationServer> Server;
    std::shared_ptr<illustrator::TDocument> Doc;
};

TEST_F(MasterShapeCommands, MessagesBeforeAnythingIsReplaced) {
    auto a = Box(10, 300, 20, 20);
    auto b = Box(100, 100, 10, 10);
    // There is no master either at this point: the selection is checked first, the master second.
    EXPECT_EQ(Messages(&ReplaceWithMasterShape, 1), std::vector<std::u16string>{u"Select objects!"});
    Select({a});
    EXPECT_EQ(Messages(&ReplaceWithMasterShape, 1), std::vector<std::u16string>{u"Set master-shape!"});
    Select({a, b});
    EXPECT_EQ(Messages(&SetMasterShape, 1), std::vector<std::u16string>{u"Select ONE shape!"});
    EXPECT_FALSE(MasterShape.IsObject());
    EXPECT_FALSE(a->IsDeleted() || b->IsDeleted());

    // Refused with two objects selected, the command keeps the master it had.
    Select({b});
    EXPECT_TRUE(Messages(&SetMasterShape, 0).empty());
    Select({a, b});
    EXPECT_EQ(Messages(&SetMasterShape, 1), std::vector<std::u16string>{u"Select ONE shape!"});
    EXPECT_EQ(illustrator::ItemOf(MasterShape), b);
}

TEST_F(MasterShapeCommands, TheMasterSelectedWithTheOthersStaysAndTheOthersAreReplaced) {
    auto master = Doc->AddEllipse(*Doc->CurrentLayer(), 300, 10, 40, 20, false, true);
    auto a = Box(100, 200, 10, 10);
    auto b = Box(300, 100, 80, 30);
    Select({master});
    EXPECT_TRUE(Messages(&SetMasterShape, 0).empty());
    Select({master, a, b});
    EXPECT_TRUE(Messages(&ReplaceWithMasterShape, 0).empty());
    // The progress window is gone once the command has returned.
    EXPECT_EQ(GL2ReplaceFm, nullptr);
    EXPECT_FALSE(master->IsDeleted());
    EXPECT_TRUE(a->IsDeleted());
    EXPECT_TRUE(b->IsDeleted());
    // The master and one copy for each of the two replaced boxes.
    EXPECT_EQ(Doc->CurrentLayer()->Items().size(), 3u);
    // A later master replaces the earlier one only when exactly one object is selected.
    Select({});
    // MasterShape still refers to the deleted object. The command must notice that and ask for a
    // master instead of replacing the selected copy.
    Doc->Delete(*master);
    Select({Doc->CurrentLayer()->Items().back()});
    EXPECT_EQ(Messages(&ReplaceWithMasterShape, 1), std::vector<std::u16string>{u"Set master-shape!"});
}

} // namespace
