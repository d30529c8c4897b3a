// The automation server driven as a client drives it: through the class registry and late-bound
// calls by name and by four-character id.
#include "IllustratorTestSupport.h"

#include "common/TestRoot.h"
#include "illustrator/AI8File.h"
#include "illustrator/Application.h"
#include "illustrator/AutomationServer.h"
#include "ole/OleDispatch.h"

#include <filesystem>
#include <functional>

namespace {

using namespace illustratortest;
using ole::OleVariant;

// Each test gets its own application, server and client object. The members depend on their order:
// the server's constructor registers the classes, and only then can Ai be created through the
// registry. Destruction runs backwards, so the client lets go before the server and the
// application.
class AutomationTest : public testing::Test {
protected:
    // Shared with the server, and held here too, so that tests can compare what the client sees
    // with the model behind it.
    std::shared_ptr<TApplication> App = std::make_shared<TApplication>();
    std::unique_ptr<TAutomationServer> Server = std::make_unique<TAutomationServer>(App);
    OleVariant Ai = ole::CreateComObject(CLASS_Application);

    // A new 100 x 100 document, as the collector makes one.
    OleVariant NewDocument() { return Ai.Get("docu").Call("docu", {1, 100, 100, 1, 1, 1, 1}); }
    // Goes through the active document and its current layer at every call, so the result depends
    // on what is active at that moment. A test needs a document first, since aiAD is empty without
    // one.
    OleVariant Paths() { return Ai.Get("aiAD").Get("aiCL").Get("caPA"); }
    // The top edge comes before the left one, and y grows upwards: Circle(50, 0, 10) covers x from
    // 0 to 10 and y from 40 to 50.
    OleVariant Circle(double top, double left, double size) {
        return Paths().Call("scOV", {top, left, size, size, false, true});
    }
};

TEST_F(AutomationTest, TheServerRegistersItsClassesWhileItLives) {
    EXPECT_TRUE(ole::ClassIsRegistered(CLASS_Application));
    // Having no document is an empty value and not an error, so a client can ask before it opens
    // one.
    EXPECT_TRUE(Ai.Get("aiAD").IsEmpty()) << "no document yet";
    EXPECT_EQ(Ai.Get("Name").AsText(), u"kesp-host");
    EXPECT_TRUE(ole::CreateComObject(CLASS_RGBColor).IsObject());
    EXPECT_TRUE(ole::CreateComObject(CLASS_IllustratorSaveOptions).IsObject());
    // Ends the server in the middle of the test; the pointer is null afterwards, and the fixture
    // has nothing left to destroy at the end. The application lives on through App.
    Server.reset();
    EXPECT_FALSE(ole::ClassIsRegistered(CLASS_Application));
    EXPECT_EQ(CodeOf([] { ole::CreateComObject(CLASS_Application); }), ole::REGDB_E_CLASSNOTREG);
    // The helper classes go together with the application class, so a client can't make a colour
    // for a server that has ended.
    EXPECT_EQ(CodeOf([] { ole::CreateComObject(CLASS_RGBColor); }), ole::REGDB_E_CLASSNOTREG);
    // Objects made before keep working: the application is still there.
    EXPECT_TRUE(Ai.Get("aiAD").IsEmpty());
}

TEST_F(AutomationTest, DocumentsAndTheActiveOne) {
    OleVariant docs = Ai.Get("docu");
    EXPECT_EQ(docs.Get("cnte").AsInteger(), 0);
    OleVariant first = NewDocument();
    OleVariant second = NewDocument();
    EXPECT_EQ(docs.Get("cnte").AsInteger(), 2);
    EXPECT_EQ(Ai.Get("aiAD").ObjectPtr() != nullptr, true);
    // A new document becomes the active one. The model's list counts from 0 and the client's
    // collection from 1, so Documents()[1] is the client's Item(2).
    EXPECT_EQ(App->ActiveDocument(), App->Documents()[1]);
    EXPECT_EQ(docs.Item(1).Get("aiFS").AsText(), u"") << "not saved yet";
    first.Call("Activate");
    EXPECT_EQ(App->ActiveDocument(), App->Documents()[0]);
    ASSERT_EQ(App->ActiveDocument()->Artboards[0].Rect.Width(), 100);
    // With two documents the valid indexes are 1 and 2. Both neighbours are tried, because a slip
    // between the two ways of counting would let one of them through.
    EXPECT_EQ(CodeOf([&] { docs.Item(3); }), ole::DISP_E_BADINDEX);
    EXPECT_EQ(CodeOf([&] { docs.Item(0); }), ole::DISP_E_BADINDEX);
}

// One object per document, as the platform's references are: every way to a document gives the
// same object while a reference to it is held, and another document gives another one.
TEST_F(AutomationTest, EveryReadOfADocumentGivesTheSameObject) {
    OleVariant first = NewDocument();
    OleVariant second = NewDocument();
    // Both documents are empty and of equal size, so the comparison has to look at the objects
    // themselves and not at their content.
    EXPECT_FALSE(first == second);
    EXPECT_TRUE(Ai.Get("aiAD") == second);
    // The name and the four-character id lead to the same property, and two separate reads give
    // one object.
    EXPECT_TRUE(Ai.Get("aiAD") == Ai.Get("ActiveDocument"));
    EXPECT_TRUE(Ai.Get("docu").Item(1) == first);
    EXPECT_TRUE(Ai.Get("docu").Item(2) == second);
    // Activating changes only which object the property gives; the references taken earlier keep
    // their documents.
    first.Call("Activate");
    EXPECT_TRUE(Ai.Get("aiAD") == first);
    EXPECT_FALSE(Ai.Get("aiAD") == second);
    // A closed document keeps its object for those who hold it; the next one is another.
    first.Call("Close", {2});
    // first still holds the object of the closed document here, so that object must not be handed
    // out again for the new one.
    OleVariant third = NewDocument();
    EXPECT_FALSE(third == first);
    EXPECT_TRUE(Ai.Get("aiAD") == third);
}

TEST_F(AutomationTest, ShapesThroughTheCurrentLayer) {
    NewDocument();
    OleVariant circle =
        Ai.Get("aiAD").Get("aiCL").Get("caPA").Call("scOV", {60.0, 10.0, 40.0, 40.0, false, true});
    EXPECT_EQ(circle.Get("PageItemType").AsInteger(), 5);
    // Position is left, then top, the reverse of the order in which scOV takes them: the call had
    // 60, 10 and the answer is 10, 60.
    OleVariant pos = circle.Get("Position");
    EXPECT_DOUBLE_EQ(pos[0].AsDouble(), 10);
    EXPECT_DOUBLE_EQ(pos[1].AsDouble(), 60);
    EXPECT_NEAR(circle.Get("Width").AsDouble(), 40, 1e-9);
    EXPECT_NEAR(circle.Get("Height").AsDouble(), 40, 1e-9);
    OleVariant points = circle.Get("PathPoints");
    ASSERT_EQ(points.Get("Count").AsInteger(), 4);
    // The second point is the top of the circle: x = 10 + 40 / 2 = 30, y = 60. The outline starts
    // at the left side and runs clockwise, so the outgoing handle points right and the incoming
    // one left.
    OleVariant top = points.Item(2);
    EXPECT_DOUBLE_EQ(top.Get("Anchor")[0].AsDouble(), 30);
    EXPECT_DOUBLE_EQ(top.Get("Anchor")[1].AsDouble(), 60);
    // A handle is the radius, 20, times the circle constant; both lie on the horizontal through
    // the anchor.
    EXPECT_NEAR(top.Get("RightDirection")[0].AsDouble(), 30 + 20 * kCircleHandle, 1e-9);
    EXPECT_NEAR(top.Get("LeftDirection")[0].AsDouble(), 30 - 20 * kCircleHandle, 1e-9);
    EXPECT_EQ(top.Get("PointType").AsInteger(), ptSmooth);
    EXPECT_TRUE(circle.Get("Closed").AsBoolean());

    // Integers where doubles go, and the star's point count as a double: both coerced.
    OleVariant star = Paths().Call("scST", {50, 50, 10, 7.0, 5.0, false});
    // A star has an outer and an inner corner for each of its points, so 5 gives 10. "cnte"
    // answers the same as "Count" above.
    EXPECT_EQ(star.Get("PathPoints").Get("cnte").AsInteger(), 10);
    OleVariant square = Paths().Call("scRC", {20.0, 10.0, 4.0, 4.0, false});
    EXPECT_EQ(square.Get("PathPoints").Get("cnte").AsInteger(), 4);
    // The outline's length includes the closing side: 4 * 4 = 16.
    EXPECT_DOUBLE_EQ(square.Get("Length").AsDouble(), 16);
    EXPECT_EQ(App->ActiveDocument()->CurrentLayer()->Items().size(), 3u);
    // Positions count from 1 in the order of creation, so the newest of three items is 3.
    EXPECT_EQ(square.Get("ZOrderPosition").AsInteger(), 3);
}

TEST_F(AutomationTest, MembersByNameInAnyCase) {
    NewDocument();
    OleVariant item = Circle(50, 0, 10);
    // The name is put in one spelling and read in two others, so the lookup must ignore case while
    // the value keeps its own.
    item.Put("Name", u"GL-001A03");
    EXPECT_EQ(item.Get("name").AsText(), u"GL-001A03");
    EXPECT_EQ(item.Get("NAME").AsText(), u"GL-001A03");
    item.Put("filled", false);
    EXPECT_FALSE(item.Get("Filled").AsBoolean());
    item.Put("stroked", true);
    // An integer is put where the width is a double, so the server has to convert it.
    item.Put("StrokeWidth", 3);
    EXPECT_DOUBLE_EQ(item.Get("strokewidth").AsDouble(), 3);
    item.Put("selected", true);
    EXPECT_TRUE(item.Get("Selected").AsBoolean());
    item.Put("Selected", false);
    EXPECT_FALSE(item.Get("selected").AsBoolean());
    // Two different failures: a name the server doesn't know at all, and below a known one that
    // can't be put. Clients can tell them apart by the code.
    EXPECT_EQ(CodeOf([&] { item.Get("NoSuchMember"); }), ole::DISP_E_UNKNOWNNAME);
    EXPECT_EQ(CodeOf([&] { item.Put("Width", 5); }), ole::DISP_E_MEMBERNOTFOUND) << "read-only";
}

TEST_F(AutomationTest, ColoursRgbAndCmyk) {
    NewDocument();
    OleVariant item = Circle(50, 0, 10);
    OleVariant fill = ole::CreateComObject(CLASS_RGBColor);
    // The lowest byte is red: 0x40 = 64, then green 0x80 = 128 and blue 0xFF = 255. Taking the
    // bytes from the top would swap red and blue.
    int32_t colour = 0x00FF8040;
    // Ids have exactly four characters, so the short one is filled up with a blank; without it the
    // name would be the ordinary member "Red".
    fill.Put("RED ", double(colour & 0xFF));
    fill.Put("GREN", double((colour >> 8) & 0xFF));
    fill.Put("BLUE", double((colour >> 16) & 0xFF));
    item.Put("filled", true);
    item.Put("FillColor", fill);
    OleVariant back = item.Get("FillColor");
    EXPECT_DOUBLE_EQ(back.Get("Red").AsDouble(), 64);
    EXPECT_DOUBLE_EQ(back.Get("Green").AsDouble(), 128);
    EXPECT_DOUBLE_EQ(back.Get("Blue").AsDouble(), 255);
    // A colour object answers only for its own model, which lets a client find out the model by
    // trying a member.
    EXPECT_EQ(CodeOf([&] { back.Get("Cyan"); }), ole::DISP_E_MEMBERNOTFOUND) << "the other model fails";
    // A colour object is a value: changing it later does not repaint the item.
    fill.Put("RED ", 0);
    EXPECT_DOUBLE_EQ(item.Get("FillColor").Get("Red").AsDouble(), 64);

    // Changed in the model, past the server. The next read must therefore build its colour from
    // the item's present paint and not from an earlier answer.
    ItemOf(item)->FillColor = TColorValue::CMYK(0, 100, 100, 0);
    OleVariant cmyk = item.Get("FillColor");
    EXPECT_EQ(CodeOf([&] { cmyk.Get("Red"); }), ole::DISP_E_MEMBERNOTFOUND);
    EXPECT_DOUBLE_EQ(cmyk.Get("Magenta").AsDouble(), 100);
    EXPECT_DOUBLE_EQ(cmyk.Get("BLAK").AsDouble(), 0);
    // Not stroked: the stroke colour answers neither model.
    item.Put("Stroked", false);
    OleVariant none = item.Get("StrokeColor");
    // Any error will do here; what matters is that neither model gives a value a client could take
    // for a real colour.
    EXPECT_NE(CodeOf([&] { none.Get("Red"); }), ole::S_OK);
    EXPECT_NE(CodeOf([&] { none.Get("Cyan"); }), ole::S_OK);
    // A group has no paint of its own.
    ItemOf(item)->Layer()->AddItem(std::make_shared<TPageItem>(TItemKind::Group));
    // Index 2, because the circle made at the start of the test is item 1.
    OleVariant group = Ai.Get("aiAD").Get("caAT").Item(2);
    EXPECT_EQ(CodeOf([&] { group.Get("Filled"); }), ole::DISP_E_MEMBERNOTFOUND);
}

// The rectangle is 20 wide and 10 high with its corner at (10, 40), so its centre is (20, 35). A
// quarter turn about the centre swaps the sides: left = 20 - 5 = 15 and top = 35 + 10 = 45.
TEST_F(AutomationTest, RotateTakesTheAngleByReference) {
    NewDocument();
    OleVariant square = Paths().Call("scRC", {40.0, 10.0, 20.0, 10.0, false});
    OleVariant angle = 90.0;
    // The angle goes in as a reference to the variable, which the server must follow to reach the
    // number. It is checked at the end because a callee could write through it.
    square.Call("Rotate", {OleVariant::Ref(angle), true, false, false, false, 6});
    EXPECT_NEAR(square.Get("Width").AsDouble(), 10, 1e-9);
    EXPECT_NEAR(square.Get("Height").AsDouble(), 20, 1e-9);
    EXPECT_NEAR(square.Get("Position")[0].AsDouble(), 15, 1e-9);
    EXPECT_NEAR(square.Get("Position")[1].AsDouble(), 45, 1e-9);
    EXPECT_DOUBLE_EQ(angle.AsDouble(), 90);
}

TEST_F(AutomationTest, SelectionIsAnArrayInItemOrder) {
    NewDocument();
    OleVariant doc = Ai.Get("aiAD");
    // Nothing selected is an array of length 0 and not an empty value, so a client can loop over
    // it without a special case.
    OleVariant empty = doc.Get("sele");
    ASSERT_TRUE(empty.IsArray());
    EXPECT_EQ(empty.ArrayLength(), 0);
    OleVariant a = Circle(10, 0, 5), b = Circle(20, 0, 5), c = Circle(30, 0, 5);
    // Selected in the order c, a, but reported as a, c: the array follows the items' order and not
    // the order of selecting.
    c.Put("Selected", true);
    a.Put("Selected", true);
    OleVariant sel = doc.Get("sele");
    ASSERT_EQ(sel.ArrayLength(), 2);
    EXPECT_EQ(ItemOf(sel[0]), ItemOf(a));
    EXPECT_EQ(ItemOf(sel[1]), ItemOf(c));
    // Putting an array replaces the whole selection, so a and c are no longer in it; an empty
    // value, further down, clears it.
    doc.Put("Selection", OleVariant::Array({b}));
    sel = doc.Get("Selection");
    ASSERT_EQ(sel.ArrayLength(), 1);
    EXPECT_EQ(ItemOf(sel[0]), ItemOf(b));
    doc.Put("Selection", OleVariant());
    EXPECT_EQ(doc.Get("sele").ArrayLength(), 0);
}

TEST_F(AutomationTest, SelectedAnchorsReportCodeTwo) {
    NewDocument();
    OleVariant path = Circle(10, 0, 5);
    OleVariant points = path.Get("PathPoints");
    // Points report codes and not yes or no: an unselected one gives 1, so a client testing for
    // nonzero would take it as selected.
    EXPECT_EQ(points.Item(1).Get("Selected").AsInteger(), psNone);
    // The change goes through an object fetched by index, and the next Item(3) sees it, so point
    // objects refer to the path and are no copies.
    points.Item(3).Put("Selected", psAnchor);
    EXPECT_EQ(points.Item(3).Get("Selected").AsInteger(), 2);
    EXPECT_EQ(Ai.Get("aiAD").Get("sele").ArrayLength(), 1) << "a selected anchor selects its path";
    // Selecting the whole path marks each of its four anchors, and deselecting it takes the marks
    // off again, also the one set singly before.
    path.Put("Selected", true);
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(points.Item(i).Get("Selected").AsInteger(), 2);
    path.Put("Selected", false);
    EXPECT_EQ(points.Item(3).Get("Selected").AsInteger(), 1);
}

TEST_F(AutomationTest, AllItemsGroupsAndCompoundPaths) {
    auto doc = SampleDocument();
    App->AddDocument(doc);
    OleVariant all = Ai.Get("aiAD").Get("caAT");
    // The collection is flat: every item at any depth, with a group or compound path directly
    // before its members.
    ASSERT_EQ(all.Get("cnte").AsInteger(), int32_t(doc->AllItems().size()));
    std::vector<int32_t> kinds, order;
    for (int32_t i = 1; i <= all.Get("cnte").AsInteger(); ++i) {
        kinds.push_back(all.Item(i).Get("PageItemType").AsInteger());
        order.push_back(all.Item(i).Get("ZOrderPosition").AsInteger());
    }
    // Read with the positions below: item 3 is a group holding items 4 and 5, item 5 is a group
    // holding item 6, and item 7 is the compound path with 8 and 9.
    EXPECT_EQ(kinds, (std::vector<int32_t>{5, 5, 3, 5, 3, 5, 1, 5, 5, 8, 10, 5}));
    // Positions start again at 1 in each container. The layer's own items are the entries 1, 2, 3,
    // 4, 5 and 6; the 1 at the end belongs to the second layer.
    EXPECT_EQ(order, (std::vector<int32_t>{1, 2, 3, 1, 2, 1, 4, 1, 2, 5, 6, 1}));
    OleVariant group = all.Item(3);
    OleVariant members = group.Get("PageItems");
    ASSERT_EQ(members.Get("Count").AsInteger(), 2);
    // The second member is the inner group, and its first item is number 6 of the flat list,
    // reached here level by level.
    EXPECT_EQ(members.Item(2).Get("PageItems").Item(1).Get("Name").AsText(), u"Circle");
    OleVariant ring = all.Item(7);
    ASSERT_EQ(ring.Get("PathItems").Get("Count").AsInteger(), 2);
    EXPECT_TRUE(ring.Get("PathItems").Item(2).Get("Evenodd").AsBoolean());
    EXPECT_DOUBLE_EQ(ring.Get("FillColor").Get("Green").AsDouble(), 200) << "the first path's paint";
    // Having members doesn't make the two kinds alike: a compound path has path items but no
    // points of its own, and a group has page items but no path items.
    EXPECT_EQ(CodeOf([&] { ring.Get("PathPoints"); }), ole::DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(CodeOf([&] { group.Get("PathItems"); }), ole::DISP_E_MEMBERNOTFOUND);
    OleVariant text = all.Item(11);
    EXPECT_NEAR(text.Get("Width").AsDouble(), 100, 1e-9);
    // Counts the inner group as well as the outer one; the compound path is not among them.
    EXPECT_EQ(Ai.Get("aiAD").Get("caGP").Get("cnte").AsInteger(), 2);
    // A collection's Item also takes a name. The hidden layer can be reached, and its items are
    // counted like others.
    EXPECT_EQ(Ai.Get("aiAD").Get("Layers").Item(u"Скрытый слой").Get("PathItems").Get("cnte").AsInteger(), 1);
}

TEST_F(AutomationTest, AnyUseOfADeletedObjectRaises) {
    NewDocument();
    OleVariant item = Circle(10, 0, 5);
    // All references are taken before the deletion, as fetching them later would fail for another
    // reason. same is a second way to the item, and points and point depend on it.
    OleVariant points = item.Get("PathPoints");
    OleVariant point = points.Item(1);
    OleVariant same = Ai.Get("aiAD").Get("caAT").Item(1);
    item.Call("Delete");
    EXPECT_EQ(Ai.Get("aiAD").Get("caAT").Get("cnte").AsInteger(), 0);
    // Covers reading, writing and calling, a second deletion, the other reference and the
    // dependent objects. Each has to look whether the item still exists before it does anything
    // else.
    for (auto call : std::vector<std::function<void()>>{
             [&] { item.Get("Name"); }, [&] { item.Put("Name", u"x"); }, [&] { item.Get("Position"); },
             [&] { item.Call("Delete"); }, [&] { same.Get("Width"); }, [&] { points.Get("Count"); },
             [&] { point.Get("Anchor"); }, [&] { item.Call("Duplicate"); }}) {
        // Caught here and not through CodeOf, because the error's source is checked along with its
        // code.
        try {
            call();
            // Doesn't end the test, so the remaining calls are still tried.
            ADD_FAILURE() << "no error";
        } catch (const ole::EOleException& e) {
            EXPECT_EQ(e.ErrorCode(), AIERR_DELETED);
            EXPECT_EQ(e.Source(), u"kesp-host");
        }
    }
}

TEST_F(AutomationTest, DuplicateIntoTheCurrentLayerAndMove) {
    NewDocument();
    OleVariant master = Circle(10, 0, 6);
    master.Put("Name", u"Master");
    OleVariant layer = Ai.Get("aiAD").Get("aiCL");
    // The copy takes over the name and goes on top of the layer, hence position 2 after its
    // master.
    OleVariant copy = master.Call("Duplicate", {layer});
    EXPECT_EQ(copy.Get("Name").AsText(), u"Master");
    EXPECT_EQ(copy.Get("ZOrderPosition").AsInteger(), 2);
    // The numbers in the array may be of different types, here a double and an integer. The array
    // is left and top, as in the answer.
    copy.Put("Position", OleVariant::Array({100.0, 200}));
    EXPECT_DOUBLE_EQ(copy.Get("Position")[0].AsDouble(), 100);
    EXPECT_DOUBLE_EQ(copy.Get("Position")[1].AsDouble(), 200);
    EXPECT_DOUBLE_EQ(master.Get("Position")[0].AsDouble(), 0) << "the master stays";
    // The codes differ by cause: an array of the wrong length is a type mismatch, while a number
    // where a layer belongs is refused by the server itself.
    EXPECT_EQ(CodeOf([&] { copy.Put("Position", OleVariant::Array({1.0})); }), ole::DISP_E_TYPEMISMATCH);
    EXPECT_EQ(CodeOf([&] { master.Call("Duplicate", {5}); }), AIERR_REFUSED);
}

TEST_F(AutomationTest, ArtboardsAndViews) {
    NewDocument();
    OleVariant doc = Ai.Get("aiAD");
    OleVariant boards = doc.Get("dIm1");
    int32_t active = boards.Call("gEo2").AsInteger();
    EXPECT_EQ(active, 0);
    // The active artboard is given counting from 0, but Item counts from 1, so one is added.
    // Without it the first artboard would ask for Item(0).
    OleVariant r = boards.Item(active + 1).Get("bAl1");
    ASSERT_EQ(r.ArrayLength(), 4);
    // The order is left, top, right, bottom, and with y upwards the top is the larger number.
    EXPECT_EQ(r, OleVariant::Array({0, 100, 100, 0}));
    boards.Item(1).Put("bAl1", OleVariant::Array({-10, 50, 90, -50}));
    EXPECT_EQ(boards.Item(1).Get("ArtboardRect")[3].AsDouble(), -50);
    // Here the right edge is left of the left one and the top below the bottom; such a rectangle
    // is refused and not turned round.
    EXPECT_EQ(CodeOf([&] { boards.Item(1).Put("bAl1", OleVariant::Array({10, 0, 0, 10})); }), AIERR_REFUSED);
    OleVariant centre = doc.Get("caDV").Item(1).Get("aiCT");
    // The view stays where it was: the moved artboard has its centre at (40, 0), while the view
    // still answers the middle of the first 100 x 100.
    EXPECT_EQ(centre, OleVariant::Array({50, 50}));
}

TEST_F(AutomationTest, CopyPasteSaveCloseAndOpenAgain) {
    // The folder has to exist before SVAS writes into it; c:\kesp stands for the test's own root
    // folder, as the native read below shows.
    std::filesystem::create_directories(kesptest::CaseRoot() + "/temp");
    NewDocument();
    OleVariant doc = Ai.Get("aiAD");
    OleVariant a = Circle(60, 10, 20), b = Paths().Call("scST", {50.0, 20.0, 10.0, 7.0, 5, false});
    a.Put("Name", u"GL-001A03");
    a.Put("Selected", true);
    b.Put("Selected", true);
    doc.Call("copy");
    // The new document becomes active, but copy was called before, so the clipboard already holds
    // the two items.
    OleVariant scratch = Ai.Get("docu").Call("docu", {1, 100, 100, 1, 1, 1, 1});
    scratch.Call("past");
    EXPECT_EQ(scratch.Get("sele").ArrayLength(), 2) << "pasted items are selected";
    OleVariant options = ole::CreateComObject(CLASS_IllustratorSaveOptions);
    // Sets the same option as "Compatibility" further down: 8 is accepted and 9 refused.
    options.Put("pICp", 8);
    scratch.Call("SVAS", {u"C:\\kesp\\temp\\temp.ai", options});
    EXPECT_EQ(scratch.Get("aiFS").AsText().substr(0, 3), u"C:\\");
    scratch.Call("clos", {2});
    EXPECT_EQ(Ai.Get("docu").Get("cnte").AsInteger(), 1);
    EXPECT_EQ(App->ActiveDocument(), App->Documents()[0]) << "the document before becomes active";
    // The variable still holds its object after the close, but using it raises the code of a
    // deleted object.
    EXPECT_EQ(CodeOf([&] { scratch.Get("sele"); }), AIERR_DELETED);

    std::string text = kesptest::ReadNativeFile(kesptest::CaseRoot() + "/temp/temp.ai");
    EXPECT_EQ(text.substr(0, 14), "%!PS-Adobe-3.0");
    OleVariant opened = Ai.Call("AiCO", {u"c:\\kesp\\temp\\temp.ai", 1, OleVariant()});
    OleVariant all = opened.Get("caAT");
    // Only what was pasted is in the file, in its old order: the circle with 4 points, then the
    // star with 5 * 2 = 10.
    ASSERT_EQ(all.Get("cnte").AsInteger(), 2);
    EXPECT_EQ(all.Item(1).Get("Name").AsText(), u"GL-001A03");
    EXPECT_EQ(all.Item(1).Get("PathPoints").Get("cnte").AsInteger(), 4);
    EXPECT_EQ(all.Item(2).Get("PathPoints").Get("cnte").AsInteger(), 10);
    // The tolerance is wider than elsewhere because the coordinates have been through a text file
    // with rounded numbers.
    EXPECT_NEAR(all.Item(1).Get("Position")[0].AsDouble(), 10, 1e-4) << "pasted in place";
    EXPECT_EQ(Ai.Get("aiAD").Get("aiFS").AsText(), opened.Get("aiFS").AsText());

    options.Put("Compatibility", 9);
    // A version the server doesn't write is refused, while a file that can't be opened has a code
    // of its own.
    EXPECT_EQ(CodeOf([&] { opened.Call("SVAS", {u"c:\\kesp\\temp\\other.ai", options}); }), AIERR_REFUSED);
    EXPECT_EQ(CodeOf([&] { Ai.Call("AiCO", {u"c:\\kesp\\temp\\missing.ai", 1, OleVariant()}); }), AIERR_FILE);
}

TEST_F(AutomationTest, RedrawAndPlacingFiles) {
    NewDocument();
    int redraws = 0;
    App->OnRedraw = [&] { ++redraws; };
    Ai.Call("REFR");
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(App->RedrawCount(), 1);

    // A 3 x 2 BMP header is enough to place it.
    std::string bmp(54, '\0');
    // Width and height are four-byte numbers at offsets 18 and 22, low byte first, so setting one
    // byte of each is enough. The 54 bytes are the file header of 14 and the info header of 40.
    bmp[0] = 'B', bmp[1] = 'M', bmp[18] = 3, bmp[22] = 2;
    kesptest::WriteNativeFile(kesptest::CaseRoot() + "/temp/temp.bmp", bmp);
    OleVariant placed = Ai.Get("aiAD").Get("caGP").Call("EmFc", {u"C:\\kesp\\temp\\temp.bmp"});
    // A placed file always arrives as a group, so even a single picture is the group's first item.
    EXPECT_EQ(placed.Get("PageItemType").AsInteger(), 3);
    OleVariant picture = placed.Get("PageItems").Item(1);
    EXPECT_EQ(picture.Get("PageItemType").AsInteger(), int(TItemKind::Raster)) << "copied in, not linked";
    ASSERT_NE(ItemOf(picture)->Picture, nullptr);
    // The item keeps the file's bytes unchanged, so the document no longer needs the file.
    EXPECT_EQ(ItemOf(picture)->Picture->Bytes, bmp);
    EXPECT_EQ(ItemOf(picture)->Picture->MediaType, "image/bmp");
    EXPECT_TRUE(ItemOf(picture)->File.empty());
    // One pixel becomes one unit: 3 wide, centred on x = 50, which puts the left edge at 50 - 3 /
    // 2 = 48.5.
    EXPECT_DOUBLE_EQ(picture.Get("Width").AsDouble(), 3);
    EXPECT_DOUBLE_EQ(picture.Get("Position")[0].AsDouble(), 48.5) << "at the view's centre";

    kesptest::WriteNativeFile(kesptest::CaseRoot() + "/temp/art.ai", WriteAI8(*SampleDocument(), u"art.ai"));
    OleVariant art = Ai.Get("aiAD").Get("caGP").Call("EmFc", {u"c:\\kesp\\temp\\art.ai"});
    // Six items from the first layer and one from the hidden one, counting only the top level; the
    // members of groups stay inside theirs.
    EXPECT_EQ(art.Get("PageItems").Get("cnte").AsInteger(), 7) << "the art of every layer";
    kesptest::WriteNativeFile(kesptest::CaseRoot() + "/temp/junk.bin", "junk");
    EXPECT_EQ(CodeOf([&] { Ai.Get("aiAD").Get("caGP").Call("EmFc", {u"c:\\kesp\\temp\\junk.bin"}); }),
              AIERR_FILE);
    // Placing belongs to the collection of groups; the collection of all items doesn't have this
    // member, even for a file that could be placed.
    EXPECT_EQ(CodeOf([&] { Ai.Get("aiAD").Get("caAT").Call("EmFc", {u"c:\\kesp\\temp\\art.ai"}); }),
              ole::DISP_E_MEMBERNOTFOUND);
}

TEST_F(AutomationTest, RefusalsComeWithTheServersCodes) {
    NewDocument();
    OleVariant layer = Ai.Get("aiAD").Get("aiCL");
    layer.Put("Locked", true);
    EXPECT_EQ(CodeOf([&] { Circle(10, 0, 5); }), AIERR_REFUSED);
    // Unlocked first, as otherwise the next refusal would come from the lock and prove nothing
    // about the star.
    layer.Put("Locked", false);
    // The fifth number is the count of points, and one point makes no star.
    EXPECT_EQ(CodeOf([&] { Paths().Call("scST", {0, 0, 10, 5, 1, false}); }), AIERR_REFUSED);
    EXPECT_EQ(CodeOf([&] { Paths().Call("scOV", {1, 2}); }), ole::DISP_E_BADPARAMCOUNT);
    // Here the count of arguments is right but the first is a text that is no number, so the call
    // fails on the type and not on the count.
    EXPECT_EQ(CodeOf([&] {
                  Paths().Call("scOV", {u"top", 0, 1, 1, false, true});
              }),
              ole::DISP_E_TYPEMISMATCH);
    EXPECT_EQ(CodeOf([&] { Ai.Get("aiAD").Call("clos", {7}); }), AIERR_REFUSED);
    // The width is negative. The list is shorter than in NewDocument, yet the call is refused for
    // its values and not for the number of arguments.
    EXPECT_EQ(CodeOf([&] { Ai.Get("docu").Call("docu", {1, -5, 100}); }), AIERR_REFUSED);
}

} // namespace
