// The application tells its listeners about every change of its documents, whoever makes it; only
// edits count as modifying a document, and a modified document closed with a prompt is asked about.
#include "IllustratorTestSupport.h"

#include "common/TestRoot.h"
#include "illustrator/Application.h"
#include "illustrator/AutomationServer.h"
#include "illustrator/SvgFile.h"
#include "ole/OleDispatch.h"

#include <functional>
#include <tuple>

namespace {

using namespace illustratortest;
using ole::OleVariant;

// Opens a drawing with one named box through the automation object and counts in Calls how often
// the application tells its listener. Members are built in the order they are declared, so the
// server exists before Ai is created, and they are destroyed in reverse order.
class DocumentChanges : public testing::Test {
public: // the cases' changes reach the fixture from outside
    void SetUp() override {
        // The listener is added before the file is opened and so hears the opening too. The count
        // is set back to 0 at the end, which leaves each test only the calls it causes itself.
        Listener = App->AddChangeListener([this] { ++Calls; });
        const std::string path = kesptest::CaseRoot() + "/art.svg";
        TDocument art(200, 100);
        art.AddRectangle(*art.CurrentLayer(), 80, 20, 40, 40, false)->Name = u"Box";
        // The drawing goes through a file because a document just read counts as unmodified, while
        // one that has just been drawn in does not.
        SaveSvgFile(art, RootFile("art.svg"));
        Ai.Call("AiCO", {RootFile("art.svg"), 1, OleVariant()});
        Calls = 0;
    }
    // Asks the application anew on each call, so the answer changes with the active document. It
    // cannot be used once App has been reset; a test that does so takes its pointer first.
    std::shared_ptr<TDocument> Doc() const { return App->ActiveDocument(); }
    // Item 1 is whichever path comes first at the moment of the call. After a case has added or
    // deleted paths, it need not be the box made in SetUp.
    OleVariant Box() { return Ai.Get("aiAD").Get("caAT").Item(1); }

    std::shared_ptr<TApplication> App = std::make_shared<TApplication>();
    std::unique_ptr<TAutomationServer> Server = std::make_unique<TAutomationServer>(App);
    OleVariant Ai = ole::CreateComObject(CLASS_Application);
    int32_t Listener = 0;
    int Calls = 0;
};

TEST_F(DocumentChanges, EveryChangeIsToldAndOnlyEditsModify) {
    struct Case {
        const char* What;
        // The fixture comes in as an argument, so the table's functions need to capture nothing.
        std::function<void(DocumentChanges&)> Change;
        bool Modifies;
    };
    // The cases run in turn on one document and each finds what the earlier ones left, so a new
    // entry must not rely on a fresh box.
    const Case cases[] = {
        {"select", [](DocumentChanges& t) { t.Box().Put("Selected", true); }, false},
        {"select a point", [](DocumentChanges& t) { t.Box().Get("PathPoints").Item(1).Put("Selected", 2); },
         false},
        {"deselect all", [](DocumentChanges& t) { t.Doc()->DeselectAll(); }, false},
        {"view centre",
         [](DocumentChanges& t) {
             t.Ai.Get("aiAD").Get("caDV").Item(1).Put("aiCT", OleVariant::Array({1.0, 2.0}));
         },
         false},
        {"view zoom", [](DocumentChanges& t) { t.Ai.Get("aiAD").Get("caDV").Item(1).Put("Zoom", 2.0); },
         false},
        {"active artboard",
         [](DocumentChanges& t) { t.Ai.Get("aiAD").Get("dIm1").Call("SetActiveArtboardIndex", {0}); }, false},
        {"new circle",
         [](DocumentChanges& t) {
             t.Ai.Get("aiAD").Get("aiCL").Get("caPA").Call("scOV", {10.0, 10.0, 5.0, 5.0, false, true});
         },
         true},
        {"name", [](DocumentChanges& t) { t.Box().Put("Name", u"GL-000103"); }, true},
        {"fill", [](DocumentChanges& t) { t.Box().Put("Filled", false); }, true},
        {"move",
         [](DocumentChanges& t) {
             t.Box().Put("Position", OleVariant::Array({5.0, 50.0}));
         },
         true},
        {"rotate",
         [](DocumentChanges& t) {
             t.Box().Call("Rotate", {30.0, true, false, false, false, 6});
         },
         true},
        {"delete", [](DocumentChanges& t) { t.Box().Call("Delete"); }, true},
        {"point type", [](DocumentChanges& t) { t.Box().Get("PathPoints").Item(1).Put("PointType", 1); },
         true},
        {"clipping", [](DocumentChanges& t) { t.Box().Put("Clipping", true); }, true},
        {"new layer", [](DocumentChanges& t) { t.Ai.Get("aiAD").Get("Layers").Call("Add"); }, true},
        {"layer name", [](DocumentChanges& t) { t.Ai.Get("aiAD").Get("aiCL").Put("Name", u"Stones"); }, true},
        {"layer locked", [](DocumentChanges& t) { t.Ai.Get("aiAD").Get("aiCL").Put("Locked", true); }, true},
        {"paste",
         [](DocumentChanges& t) {
             t.Box().Put("Selected", true);
             t.Ai.Get("aiAD").Call("copy");
             t.Ai.Get("aiAD").Call("past");
         },
         true},
    };
    for (const Case& c : cases) {
        // The repairs at the end of the previous round are edits themselves, so the flag and the
        // count are both cleared here. MarkSaved comes first, so that a call it might cause is not
        // counted for the case.
        Doc()->MarkSaved();
        Calls = 0;
        c.Change(*this);
        // How many calls one change makes is left open; a change made of several steps may be told
        // more than once.
        EXPECT_GT(Calls, 0) << c.What;
        EXPECT_EQ(Doc()->IsModified(), c.Modifies) << c.What;
        // Undo what would stop the next case.
        Ai.Get("aiAD").Get("aiCL").Put("Locked", false);
        // Box() needs at least one path, so a rectangle is drawn if a case has removed the last
        // one. The layer is unlocked before that, because "layer locked" would otherwise stand in
        // the way.
        if (Ai.Get("aiAD").Get("caAT").Get("cnte").AsInteger() == 0)
            Ai.Get("aiAD").Get("aiCL").Get("caPA").Call("scRC", {80.0, 20.0, 40.0, 40.0, false});
    }
}

TEST_F(DocumentChanges, OpeningSavingActivatingClosingAndRedrawingAreTold) {
    EXPECT_FALSE(Doc()->IsModified()) << "as read from its file";
    auto art = Doc();
    struct Case {
        const char* What;
        std::function<void()> Change;
    };
    // The order matters: "activate" returns to the first document after "new document" has made
    // another, and "save" writes the again.svg that "open" reads.
    const Case cases[] = {
        {"new document", [&] { App->NewDocument(1, 100, 100); }},
        {"activate", [&] { App->Activate(art); }},
        {"save", [&] { App->SaveAs(*art, RootFile("again.svg")); }},
        {"redraw", [&] { Ai.Call("REFR"); }},
        {"open", [&] { App->Open(RootFile("again.svg")); }},
        {"close", [&] { App->Close(*App->ActiveDocument(), scDoNotSaveChanges); }},
    };
    for (const Case& c : cases) {
        Calls = 0;
        c.Change();
        EXPECT_GT(Calls, 0) << c.What;
    }
    EXPECT_FALSE(App->Documents().back()->IsModified()) << "a new document is not modified";
    // The edit has to come before the save. Without it the document would be unmodified anyway,
    // and the check after SaveAs would show nothing.
    art->AddEllipse(*art->CurrentLayer(), 10, 10, 5, 5, false, true);
    App->SaveAs(*art, RootFile("again.svg"));
    EXPECT_FALSE(art->IsModified()) << "saved";

    // A closed document, still held by a client, tells nobody any more.
    App->Close(*art, scDoNotSaveChanges);
    // Closing is itself told to the listener, so the count is cleared after it. The shared pointer
    // in art keeps the closed document alive for the call that follows.
    Calls = 0;
    art->DeselectAll();
    EXPECT_EQ(Calls, 0);
    // Nor does a removed listener.
    App->RemoveChangeListener(Listener);
    App->NewDocument(1, 100, 100);
    EXPECT_EQ(Calls, 0);
}

TEST_F(DocumentChanges, ListenersMayComeAndGoWhileTheyAreCalled) {
    // The fixture's own listener is taken out, so only the four counters below are in play, and
    // Calls has to stay 0 to the end.
    App->RemoveChangeListener(Listener);
    int a = 0, b = 0, c = 0, d = 0;
    // The listeners capture these by reference, because a listener's number is known only after
    // AddChangeListener has returned. They must therefore be filled before the first change is
    // told.
    int32_t second = 0, added = 0, last = 0;
    // The first removes the second and adds one more; the last removes itself.
    const int32_t first = App->AddChangeListener([&] {
        ++a;
        App->RemoveChangeListener(second);
        // Zero stands for "not added yet". Without the test, each change told would add one more
        // listener, and c would grow faster with every round.
        if (!added) added = App->AddChangeListener([&] { ++c; });
    });
    second = App->AddChangeListener([&] { ++b; });
    last = App->AddChangeListener([&] {
        ++d;
        // Removes the listener whose function is running at that moment, so the application must
        // not depend on its entry still being there when the function returns.
        App->RemoveChangeListener(last);
    });
    Doc()->ViewChanged();
    // In the first round the first listener runs (a = 1), removes the second before its turn (b =
    // 0) and adds another, which still runs in the same round (c = 1); the last runs once and
    // leaves (d = 1). In the second round only a and c go up, giving 2, 0, 2, 1.
    EXPECT_EQ(std::tuple(a, b, c, d), std::tuple(1, 0, 1, 1))
        << "one removed before its turn is not called, one added meanwhile is";
    Doc()->ViewChanged();
    EXPECT_EQ(std::tuple(a, b, c, d), std::tuple(2, 0, 2, 1));
    App->RemoveChangeListener(first);
    App->RemoveChangeListener(added);
    Doc()->ViewChanged();
    EXPECT_EQ(std::tuple(a, b, c, d), std::tuple(2, 0, 2, 1));
    EXPECT_EQ(Calls, 0);
}

TEST_F(DocumentChanges, DocumentsOutlivingTheApplicationTellNobody) {
    auto doc = Doc();
    // The fixture lets go of all it holds, the client object first and the application last, while
    // doc keeps the document alive.
    Ai = OleVariant();
    Server.reset();
    App.reset();
    doc->DeselectAll(); // would call into the gone application
    EXPECT_EQ(Calls, 0);
}

TEST_F(DocumentChanges, AModifiedDocumentClosedWithAPromptIsAskedAbout) {
    struct Case {
        const char* What;
        bool Modify;
        // Saving is what the client passes to the close, Answer what the handler returns, Asked
        // how often it has to be called. Only a modified document closed with the prompt value
        // reaches the handler.
        int32_t Saving;
        bool Answer;
        int Asked;
        bool Closed;
    };
    const Case cases[] = {
        {"unchanged", false, scPromptToSaveChanges, false, 0, true},
        {"kept open", true, scPromptToSaveChanges, false, 1, false},
        {"let go", true, scPromptToSaveChanges, true, 1, true},
        {"not asked when told not to save", true, scDoNotSaveChanges, false, 0, true},
        {"not asked when told to save", true, scSaveChanges, false, 0, true},
    };
    for (const Case& c : cases) {
        // Opening the file anew gives each case an unmodified document, so Modify alone decides
        // whether there is anything to ask about.
        auto doc = App->Open(RootFile("art.svg"));
        if (c.Modify) doc->AddEllipse(*doc->CurrentLayer(), 10, 10, 5, 5, false, true);
        int asked = 0;
        // The handler refers to asked, doc and c, which live for one round only. It has to be
        // replaced before a later close that could ask.
        App->OnCloseModified = [&](TDocument& d) {
            EXPECT_EQ(&d, doc.get());
            ++asked;
            return c.Answer;
        };
        ole::HRESULT code = CodeOf([&] { DocumentObject(App, doc).Call("clos", {c.Saving}); });
        // A document that is kept open shows up at the client as the error AIERR_REFUSED and not
        // as a quiet success.
        EXPECT_EQ(code, c.Closed ? ole::S_OK : AIERR_REFUSED) << c.What;
        EXPECT_EQ(asked, c.Asked) << c.What;
        EXPECT_EQ(doc->IsClosed(), c.Closed) << c.What;
        // A document kept open is closed without a question, so the next case does not find it
        // among the open ones.
        if (!doc->IsClosed()) App->Close(*doc, scDoNotSaveChanges);
    }
    // The prompt is the default way of a client's close.
    auto doc = App->Open(RootFile("art.svg"));
    doc->AddEllipse(*doc->CurrentLayer(), 10, 10, 5, 5, false, true);
    App->OnCloseModified = [](TDocument&) { return false; };
    EXPECT_EQ(CodeOf([&] { DocumentObject(App, doc).Call("clos"); }), AIERR_REFUSED);
    // An answer that closes the document itself leaves nothing more to do.
    App->OnCloseModified = [&](TDocument& d) {
        App->Close(d, scDoNotSaveChanges);
        return true;
    };
    EXPECT_EQ(CodeOf([&] { DocumentObject(App, doc).Call("clos"); }), ole::S_OK);
    EXPECT_TRUE(doc->IsClosed());
}

} // namespace
