/*
 * Builds a document of varied items and compares two documents piece by piece, so that tests can
 * write one, read it back and see what came through. ExpectSameDocument goes through the layers
 * and hands each item to ExpectSameItem, which calls itself for the members of containers. Both
 * stop at a wrong count before an index could run past the shorter list. RootFile and RootNative
 * give the application's and the test's own name for one file, and CodeOf turns a raised
 * automation error into a value to compare.
 */
#include "IllustratorTestSupport.h"

#include "common/TestRoot.h"

namespace illustratortest {

std::shared_ptr<TDocument> SampleDocument() {
    auto doc = std::make_shared<TDocument>(400, 300, 1);
    TLayer& art = *doc->CurrentLayer();
    art.Name = u"Art";

    // Three sorts of point in one curve: a corner without handles, a smooth point with a handle on
    // either side, and a corner with only one handle drawn out. A format that drops or swaps
    // handles shows up here.
    auto curve = TPageItem::NewPath({TPathPoint::Corner({10, 20}),
                                     TPathPoint::Smooth({50, 60}, {40, 60}, {60, 60}),
                                     {{90, 20}, {90, 40}, {90, 20}, ptCorner, psNone}},
                                    false);
    curve->Name = u"Open curve";
    curve->Stroked = true;
    curve->StrokeColor = TColorValue::RGB(255, 128, 0);
    curve->StrokeWidth = 2.5;
    art.AddItem(curve);

    auto box = doc->AddRectangle(art, 200, 100, 50, 30, false);
    box->Name = u"GL-001A03";
    // The one CMYK colour among RGB ones, so that comparing this document covers both colour
    // models.
    box->FillColor = TColorValue::CMYK(0, 100, 100, 0);
    box->Stroked = false;

    auto group = std::make_shared<TPageItem>(TItemKind::Group);
    group->Name = u"Group (A)";
    auto inner = TPageItem::NewPath({TPathPoint::Corner({0, 0}), TPathPoint::Corner({5, 5})}, false);
    inner->Name = u"Inner";
    inner->Stroked = true;
    inner->StrokeColor = TColorValue::RGB(0, 0, 255);
    group->AddMember(inner);
    auto deep = std::make_shared<TPageItem>(TItemKind::Group);
    deep->Name = u"Deep";
    group->AddMember(deep);
    art.AddItem(group);
    auto circle = TPageItem::NewPath(EllipseOutline(150, 300, 40, 40, false, true), true);
    circle->Name = u"Circle";
    circle->Filled = true;
    circle->FillColor = TColorValue::RGB(255, 255, 255);
    // The group and its nested group are already in the layer. Items are held by shared pointers,
    // so the circle added now still becomes part of the document.
    deep->AddMember(circle);

    auto ring = std::make_shared<TPageItem>(TItemKind::CompoundPath);
    ring->Name = u"Ring";
    for (double r : {30.0, 15.0}) {
        // Both outlines have the same centre: for r = 30 the box starts at 130 and 170 and is 60
        // wide, for r = 15 at 115 and 185 and is 30 wide. Only the inner one has r < 20, so the
        // two differ in that argument.
        auto member = TPageItem::NewPath(EllipseOutline(100 + r, 200 - r, 2 * r, 2 * r, r < 20, true), true);
        member->Evenodd = true;
        member->Filled = true;
        member->FillColor = TColorValue::RGB(10, 200, 30);
        ring->AddMember(member);
    }
    art.AddItem(ring);

    // The top (290) is larger than the bottom (210), as y grows upwards here. The item names a
    // file but has no embedded picture.
    auto raster = TPageItem::NewBox(TItemKind::Raster, TRectD::Of(10, 290, 110, 210));
    raster->Name = u"Picture";
    raster->File = u"z:\\tmp\\tile.bmp";
    art.AddItem(raster);
    auto text = TPageItem::NewBox(TItemKind::TextFrame, TRectD::Of(150, 280, 250, 260));
    // Cyrillic letters and a comma check the text encoding. The frame gets no name, so an unnamed
    // item is covered as well.
    text->Contents = u"Привет, world";
    art.AddItem(text);

    TLayer& hidden = doc->AddLayer(u"Скрытый слой");
    hidden.Visible = false;
    auto ghost = TPageItem::NewPath(
        {TPathPoint::Corner({1, 1}), TPathPoint::Corner({2, 3}), TPathPoint::Corner({4, 1})}, true);
    ghost->Name = u"Ghost";
    ghost->Filled = true;
    ghost->FillColor = TColorValue::RGB(0, 0, 0);
    hidden.AddItem(ghost);
    // The lock is set after the path has been added, so that building the layer does not depend on
    // what a locked layer allows.
    hidden.Locked = true;
    // Makes "Art" current again, whichever layer AddLayer left current. The reference taken at the
    // start is still good, because layers are held by pointer.
    doc->SetCurrentLayer(art);
    return doc;
}

void ExpectNear(TPointD expected, TPointD actual, double tolerance) {
    EXPECT_NEAR(expected.X, actual.X, tolerance);
    EXPECT_NEAR(expected.Y, actual.Y, tolerance);
}

namespace {

void ExpectSameColour(const TColorValue& a, const TColorValue& b, double tol, const std::string& where) {
    EXPECT_EQ(a.Model, b.Model) << where;
    // The expected colour's model picks the channels. For a model other than these two, only the
    // model itself is compared.
    if (a.Model == TColorModel::RGB) {
        EXPECT_NEAR(a.Red, b.Red, tol) << where;
        EXPECT_NEAR(a.Green, b.Green, tol) << where;
        EXPECT_NEAR(a.Blue, b.Blue, tol) << where;
    } else if (a.Model == TColorModel::CMYK) {
        EXPECT_NEAR(a.Cyan, b.Cyan, tol) << where;
        EXPECT_NEAR(a.Magenta, b.Magenta, tol) << where;
        EXPECT_NEAR(a.Yellow, b.Yellow, tol) << where;
        EXPECT_NEAR(a.Black, b.Black, tol) << where;
    }
}

} // namespace

void ExpectSameItem(const TPageItem& a, const TPageItem& b, double tol, double ctol,
                    const std::string& where) {
    // Names are joined on the way down, so a message reads like "layer Art/Group (A)/Deep/Circle"
    // and leads to the item that differs.
    const std::string at = where + "/" + rtl::ToUtf8(a.Name);
    // The branches below go by the kind of the expected item alone, so a different kind ends the
    // comparison of this item here.
    ASSERT_EQ(a.Kind, b.Kind) << at;
    EXPECT_EQ(a.Name, b.Name) << at;
    EXPECT_EQ(a.Hidden, b.Hidden) << at;
    if (a.IsPath()) {
        EXPECT_EQ(a.Closed, b.Closed) << at;
        EXPECT_EQ(a.Filled, b.Filled) << at;
        EXPECT_EQ(a.Stroked, b.Stroked) << at;
        EXPECT_EQ(a.Evenodd, b.Evenodd) << at;
        EXPECT_EQ(a.Clipping, b.Clipping) << at;
        // Colours, and the stroke's width, count only where the paint is switched on. What an
        // unused paint holds need not survive a file format.
        if (a.Filled) ExpectSameColour(a.FillColor, b.FillColor, ctol, at + " fill");
        if (a.Stroked) {
            ExpectSameColour(a.StrokeColor, b.StrokeColor, ctol, at + " stroke");
            EXPECT_NEAR(a.StrokeWidth, b.StrokeWidth, tol) << at;
        }
        // Points are compared by position, so the same outline started at another point counts as
        // different.
        ASSERT_EQ(a.Points.size(), b.Points.size()) << at;
        for (std::size_t i = 0; i < a.Points.size(); ++i) {
            SCOPED_TRACE(at + " point " + std::to_string(i));
            ExpectNear(a.Points[i].Anchor, b.Points[i].Anchor, tol);
            ExpectNear(a.Points[i].LeftDirection, b.Points[i].LeftDirection, tol);
            ExpectNear(a.Points[i].RightDirection, b.Points[i].RightDirection, tol);
            EXPECT_EQ(a.Points[i].PointType, b.Points[i].PointType);
        }
    } else if (a.IsContainer()) {
        ASSERT_EQ(a.Members().size(), b.Members().size()) << at;
        for (std::size_t i = 0; i < a.Members().size(); ++i)
            ExpectSameItem(*a.Members()[i], *b.Members()[i], tol, ctol, at);
    } else {
        EXPECT_NEAR(a.Box.Left, b.Box.Left, tol) << at;
        EXPECT_NEAR(a.Box.Top, b.Box.Top, tol) << at;
        EXPECT_NEAR(a.Box.Right, b.Box.Right, tol) << at;
        EXPECT_NEAR(a.Box.Bottom, b.Box.Bottom, tol) << at;
        EXPECT_EQ(a.File, b.File) << at;
        EXPECT_EQ(a.Contents, b.Contents) << at;
        // Only presence is compared, not the pointer, since a document read again has its own copy
        // of the picture. A mismatch returns here, before the missing picture would be looked
        // into.
        ASSERT_EQ(a.Picture == nullptr, b.Picture == nullptr) << at;
        if (a.Picture) {
            EXPECT_EQ(a.Picture->MediaType, b.Picture->MediaType) << at;
            EXPECT_EQ(a.Picture->Bytes, b.Picture->Bytes) << at;
        }
    }
}

void ExpectSameDocument(const TDocument& a, const TDocument& b, double tol, double ctol) {
    EXPECT_EQ(a.ColorSpace, b.ColorSpace);
    // Only the first artboard is compared. The expected document must have one; the actual one is
    // checked because it may come from a reader under test.
    ASSERT_FALSE(b.Artboards.empty());
    EXPECT_NEAR(a.Artboards[0].Rect.Left, b.Artboards[0].Rect.Left, tol);
    EXPECT_NEAR(a.Artboards[0].Rect.Top, b.Artboards[0].Rect.Top, tol);
    EXPECT_NEAR(a.Artboards[0].Rect.Right, b.Artboards[0].Rect.Right, tol);
    EXPECT_NEAR(a.Artboards[0].Rect.Bottom, b.Artboards[0].Rect.Bottom, tol);
    ASSERT_EQ(a.Layers().size(), b.Layers().size());
    for (std::size_t l = 0; l < a.Layers().size(); ++l) {
        const TLayer& x = *a.Layers()[l];
        const TLayer& y = *b.Layers()[l];
        const std::string where = "layer " + rtl::ToUtf8(x.Name);
        EXPECT_EQ(x.Name, y.Name);
        EXPECT_EQ(x.Visible, y.Visible) << where;
        EXPECT_EQ(x.Locked, y.Locked) << where;
        ASSERT_EQ(x.Items().size(), y.Items().size()) << where;
        for (std::size_t i = 0; i < x.Items().size(); ++i)
            ExpectSameItem(*x.Items()[i], *y.Items()[i], tol, ctol, where);
    }
}

rtl::UnicodeString RootFile(const std::string& name) {
    // The name is taken as UTF-8: "again.svg" becomes c:\kesp\again.svg, the file that RootNative
    // gives as again.svg in the case's root.
    return u"c:\\kesp\\" + rtl::FromUtf8(name);
}
std::string RootNative(const std::string& name) {
    return kesptest::CaseRoot() + "/" + name;
}

ole::HRESULT CodeOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const ole::EOleSysError& e) {
        return e.ErrorCode();
    }
    return ole::S_OK;
}

} // namespace illustratortest
