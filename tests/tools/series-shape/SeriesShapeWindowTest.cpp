// Series shape capture on documents of the stand-in: the window through its modal loop, the
// explanation for selections that are not one path, the series list, the refusals that keep the
// window open, the file written, and a stone of the series placed afterwards.
#include "ToolFixtures.h"

#include "bridge/CollectorForm.h"
#include "bridge/IllustratorTLB.h"
#include "catalog/GL2LibClass.h"
#include "common/ModalHelper.h"
#include "common/TestRoot.h"
#include "illustrator/Application.h"
#include "illustrator/AutomationServer.h"
#include "illustrator/Document.h"
#include "tools/edit/GL2FEditForm.h"
#include "tools/main-window/GL2MainFormTools.h"
#include "tools/series-shape/GL2FSetShapeFormWindow.h"
#include "ui/TranslateForm.h"
#include "vcl/WinApi.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>

namespace {

using illustrator::TPageItem;
using illustrator::TPathPoint;

// Drives the command's modal windows: each step waits for a window of its class other than the one
// the previous step acted on (the collector's progress window comes and goes on its own), and runs
// from an event of its own so that it may open a nested window. The texts of the module's messages
// are kept; a window nobody expects is closed after ten seconds and fails the test.
class Driver {
public:
    using Action = std::function<void(vcl::TForm*)>;
    Driver() {
        FTimer.setInterval(2);
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Poll(); });
        FTimer.start();
        FSince.start();
    }
    ~Driver() { EXPECT_EQ(FNext, FSteps.size()) << "steps that found no window"; }
    // The shape window.
    Driver& Window(Action action) {
        FSteps.push_back({u"TGL2FSetShapeFm", std::move(action)});
        return *this;
    }
    // A message, answered with OK.
    Driver& Message() {
        FSteps.push_back({u"TDialogFm", [](vcl::TForm* f) { kesptest::PressButton(f, "OK"); }});
        return *this;
    }
    std::vector<std::u16string> Messages;

private:
    struct Step {
        std::u16string ClassName;
        Action Run;
    };
    void Poll() {
        if (FBusy) return;
        QWidget* top = kesptest::TopModal();
        vcl::TForm* form = top ? kesptest::AsForm(top) : nullptr;
        if (!form) return;
        if (form->ClassName() == u"TDialogFm" && form != FLastDialog.data()) {
            FLastDialog = form;
            std::u16string text;
            for (int i = 0; i < form->ComponentCount(); ++i)
                if (auto* label = dynamic_cast<vcl::TLabel*>(form->Components(i))) text = label->Caption();
            Messages.push_back(text);
        }
        const bool ready = FNext < FSteps.size() && form->ClassName() == FSteps[FNext].ClassName &&
                           form != FLast.data();
        if (!ready) {
            if (FSince.elapsed() > 10000) {
                ADD_FAILURE() << "a window nobody expected: " << rtl::ToUtf8(form->ClassName());
                form->SetModalResult(vcl::mrCancel);
                FSince.restart();
            }
            return;
        }
        FLast = form;
        FSince.restart();
        Action run = FSteps[FNext++].Run;
        FBusy = true;
        QTimer::singleShot(0, [this, run, target = QPointer<vcl::TForm>(form)] {
            FBusy = false;
            if (target) run(target.data());
        });
    }
    std::vector<Step> FSteps;
    std::size_t FNext = 0;
    QPointer<vcl::TForm> FLast, FLastDialog;
    bool FBusy = false;
    QTimer FTimer;
    QElapsedTimer FSince;
};

TGL2FSetShapeFm* Shape(vcl::TForm* f) {
    auto* w = dynamic_cast<TGL2FSetShapeFm*>(f);
    EXPECT_NE(w, nullptr);
    return w;
}

std::vector<int32_t> Numbers(const std::string& bytes) {
    std::vector<int32_t> out(bytes.size() / 4);
    std::memcpy(out.data(), bytes.data(), out.size() * 4);
    return out;
}

class SeriesShapeWindow : public tools::ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        TranslateFormInitialization();
        IllustratorTLBInitialization();
        CollectorFormInitialization();
        GL2FSetShapeFormInitialization();
        App = std::make_shared<illustrator::TApplication>();
        Server = std::make_unique<illustrator::TAutomationServer>(App);
        Doc = App->NewDocument(1, 600, 400);
        for (const auto& [id, name, type] : {std::tuple{2, "Pearl", 3}, {3, "Drop", 1}, {4, "Odd", 7}}) {
            TOneSeries series;
            series.ID = id;
            series.Name = rtl::ShortString(name);
            series.Type_ = type;
            StonesLib->AddSeries(series);
        }
    }
    void TearDown() override {
        GL2FSetShapeFormFinalization();
        CollectorFormFinalization();
        IllustratorTLBFinalization();
        TranslateFormFinalization();
        Server.reset();
        ToolTest::TearDown();
    }

    static TPathPoint Corner(double xmm, double ymm) {
        return TPathPoint::Corner({xmm / MMPerPoint, ymm / MMPerPoint});
    }
    static std::shared_ptr<TPageItem> Rectangle(double left, double bottom, double w, double h) {
        return TPageItem::NewPath({Corner(left, bottom), Corner(left + w, bottom), Corner(left + w, bottom + h),
                                   Corner(left, bottom + h)},
                                  true);
    }
    std::shared_ptr<TPageItem> Add(std::shared_ptr<TPageItem> item, bool selected = true) {
        Doc->CurrentLayer()->AddItem(item);
        if (selected) Doc->SetSelected(*item, true);
        return item;
    }
    static std::string ShapeFile(const std::string& series) {
        return kesptest::CaseRoot() + "/ini/Glintor/shape/" + series + ".shp";
    }
    // Runs the command with the steps given; returns the messages it showed.
    std::vector<std::u16string> Run(const std::function<void(Driver&)>& steps) {
        Driver driver;
        steps(driver);
        SetSeriesShape();
        EXPECT_EQ(GL2FSetShapeFm, nullptr); // freed when it closed
        return driver.Messages;
    }

    std::shared_ptr<illustrator::TApplication> App;
    std::unique_ptr<illustrator::TAutomationServer> Server;
    std::shared_ptr<illustrator::TDocument> Doc;
};

// What every selection that is not one path shows: the explanation, without the Set button.
void ExpectExplanation(TGL2FSetShapeFm* w) {
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->GroupBox1->Visible());
    EXPECT_FALSE(w->GroupBox2->Visible());
    EXPECT_FALSE(w->Button2->Visible());
    EXPECT_TRUE(w->Button1->Visible());
    EXPECT_EQ(w->GroupBox1->Caption(), u"Stage 1: Select correct shape");
    // The text wraps within the box and the label is as high as its lines.
    EXPECT_GT(w->Label1->Lines().size(), 1u);
    EXPECT_GE(w->Label1->Height(), static_cast<int32_t>(w->Label1->Lines().size()) * 12);
    EXPECT_GT(w->Image1->Top(), w->Label1->Top() + w->Label1->Height());
    EXPECT_LE(w->Label1->Left() + w->Label1->Width(), w->GroupBox1->Width());
}

TEST_F(SeriesShapeWindow, TheWindowAsItOpens) {
    Add(Rectangle(10, 10, 40, 20));
    const auto messages = Run([](Driver& d) {
        d.Window([](vcl::TForm* f) {
            TGL2FSetShapeFm* w = Shape(f);
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(w->Caption(), u"Glintor: Set shape to series");
            EXPECT_EQ(w->ClassParentName(), u"TForm");
            EXPECT_TRUE(w->FormState() & vcl::fsModal);
            EXPECT_TRUE(vcl::GetWindowLongPtrW(w->Handle(), vcl::GWL_EXSTYLE) & vcl::WS_EX_TOOLWINDOW);
            EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
            EXPECT_EQ(w->ClientWidth(), 293);
            EXPECT_EQ(w->ClientHeight(), 301); // one pixel added on creation, as every tool window
            const vcl::TRect box = w->GroupBox2->BoundsRect();
            EXPECT_EQ((std::vector<int32_t>{box.Left, box.Top, box.Width(), box.Height()}),
                      (std::vector<int32_t>{5, 5, 283, 251}));
            EXPECT_TRUE(w->GroupBox2->Visible());
            EXPECT_FALSE(w->GroupBox1->Visible());
            EXPECT_TRUE(w->Button2->Visible());
            // One row per series in list order, the type as text and the ID in a hidden cell.
            ASSERT_EQ(w->FSeries->Items()->Count(), 4);
            const char16_t* rows[][3] = {
                {u"Main", u"circle", u"1"}, {u"Pearl", u"user", u"2"}, {u"Drop", u"star", u"3"}, {u"Odd", u"", u"4"}};
            for (int i = 0; i < 4; ++i) {
                const vcl::TListItem* row = w->FSeries->Items()->Item(i);
                EXPECT_EQ(row->Caption, rows[i][0]);
                ASSERT_EQ(row->SubItems.Count(), 2);
                EXPECT_EQ(row->SubItems.Strings(0), rows[i][1]);
                EXPECT_EQ(row->SubItems.Strings(1), rows[i][2]);
            }
            EXPECT_EQ(w->FSeries->Columns()->Count(), 2);
            EXPECT_EQ(w->FSeries->SelCount(), 0);
            // The list lies inside its box, below the text.
            EXPECT_GT(w->FSeries->Top(), w->Label2->Top() + w->Label2->Height());
            EXPECT_LE(w->FSeries->Top() + w->FSeries->Height(), w->GroupBox2->Height());
            kesptest::PressButton(f, "Close");
        });
    });
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(std::filesystem::exists(ShapeFile("Main")));
}

TEST_F(SeriesShapeWindow, WithoutOnePathTheWindowExplainsAndSaysNothingElse) {
    // The members of a compound path and of a group, and two objects side by side.
    auto compound = std::make_shared<TPageItem>(illustrator::TItemKind::CompoundPath);
    compound->AddMember(Rectangle(0, 0, 40, 40));
    compound->AddMember(Rectangle(10, 10, 10, 10));
    auto group = std::make_shared<TPageItem>(illustrator::TItemKind::Group);
    group->AddMember(Rectangle(100, 0, 10, 10));
    group->AddMember(Rectangle(120, 0, 10, 10));
    Add(compound, false);
    Add(group, false);
    auto a = Add(Rectangle(200, 0, 10, 10), false);
    auto b = Add(Rectangle(220, 0, 10, 10), false);
    const std::vector<std::vector<std::shared_ptr<TPageItem>>> selections = {{}, {compound}, {group}, {a, b}};
    for (std::size_t i = 0; i < selections.size(); ++i) {
        Doc->DeselectAll();
        for (const auto& item : selections[i]) Doc->SetSelected(*item, true);
        // Close, and Esc, end the command alike.
        const bool byKey = i % 2 == 1;
        const auto messages = Run([byKey](Driver& d) {
            d.Window([byKey](vcl::TForm* f) {
                ExpectExplanation(Shape(f));
                if (byKey)
                    kesptest::PressKey(f, Qt::Key_Escape);
                else
                    kesptest::PressButton(f, "Close");
            });
        });
        EXPECT_TRUE(messages.empty()) << i;
    }
    // No document at all: the same.
    App->Close(*Doc, illustrator::scDoNotSaveChanges);
    const auto messages = Run([](Driver& d) {
        d.Window([](vcl::TForm* f) {
            ExpectExplanation(Shape(f));
            kesptest::PressButton(f, "Close");
        });
    });
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(std::filesystem::exists(kesptest::CaseRoot() + "/ini/Glintor/shape"));
}

TEST_F(SeriesShapeWindow, SetWithoutARowOrOnTheMainSeriesKeepsTheWindowAndCloseWritesNothing) {
    Add(Rectangle(10, 10, 40, 20));
    const auto messages = Run([](Driver& d) {
        d.Window([](vcl::TForm* f) { kesptest::PressButton(f, "Set"); })
            .Message()
            .Window([](vcl::TForm* f) {
                Shape(f)->FSeries->Items()->Item(0)->SetSelected(true);
                kesptest::PressButton(f, "Set");
            })
            .Message()
            .Window([](vcl::TForm* f) {
                EXPECT_TRUE(f->Visible());
                Shape(f)->FSeries->Items()->Item(1)->SetSelected(true);
                kesptest::PressButton(f, "Close");
            });
    });
    EXPECT_EQ(messages,
              (std::vector<std::u16string>{u"Select one series!", u"You can not add/delete/edit main series!"}));
    EXPECT_FALSE(SeriesShapeDone);
    EXPECT_FALSE(std::filesystem::exists(kesptest::CaseRoot() + "/ini/Glintor/shape"));
}

TEST_F(SeriesShapeWindow, SetWritesTheChosenSeriesFileAndReplacesItTheNextTime) {
    Add(Rectangle(100, 50, 40, 20));
    auto choose = [](int row) {
        return [row](Driver& d) {
            d.Window([row](vcl::TForm* f) {
                 Shape(f)->FSeries->Items()->Item(row)->SetSelected(true);
                 kesptest::PressButton(f, "Set");
             }).Message();
        };
    };
    // Any series but the first takes a shape, whatever its type.
    EXPECT_EQ(Run(choose(2)), std::vector<std::u16string>{u"Shape is assigned to series"});
    EXPECT_TRUE(SeriesShapeDone);
    const std::vector<int32_t> n = Numbers(kesptest::ReadNativeFile(ShapeFile("Drop")));
    // One subpath of 3 * 5 - 2 points: the closed path's first point comes again at its end.
    ASSERT_EQ(n.size(), 2u + 2 * 13);
    EXPECT_EQ(n[0], 1);
    EXPECT_EQ(n[1], 13);
    EXPECT_EQ((std::vector<int32_t>{n[2], n[3]}), (std::vector<int32_t>{-5000, -2500}));
    EXPECT_EQ((std::vector<int32_t>{n[2 + 2 * 6], n[3 + 2 * 6]}), (std::vector<int32_t>{5000, 2500}));
    for (std::size_t i = 2; i < n.size(); i += 2) {
        EXPECT_LE(std::abs(n[i]), 5000);
        EXPECT_LE(std::abs(n[i + 1]), 2500);
    }

    // Again for the same series with a triangle: the file is replaced.
    Doc->DeselectAll();
    Add(TPageItem::NewPath({Corner(0, 0), Corner(30, 0), Corner(0, 30)}, false));
    EXPECT_EQ(Run(choose(2)), std::vector<std::u16string>{u"Shape is assigned to series"});
    EXPECT_EQ(Numbers(kesptest::ReadNativeFile(ShapeFile("Drop"))).size(), 2u + 2 * 7);
}

TEST_F(SeriesShapeWindow, ANameThatCannotBeAFileNameIsRefusedAndTheWindowCloses) {
    TOneSeries bad;
    bad.ID = 5;
    bad.Name = rtl::ShortString("..\\Conf");
    bad.Type_ = 3;
    StonesLib->AddSeries(bad);
    Add(Rectangle(10, 10, 40, 20));
    const auto messages = Run([](Driver& d) {
        d.Window([](vcl::TForm* f) {
             Shape(f)->FSeries->Items()->Item(4)->SetSelected(true);
             kesptest::PressButton(f, "Set");
         }).Message();
    });
    EXPECT_EQ(messages, std::vector<std::u16string>{u"Can not assing shape to this series! Try to rename series."});
    EXPECT_FALSE(SeriesShapeDone);
    EXPECT_TRUE(std::filesystem::is_empty(kesptest::CaseRoot() + "/ini/Glintor/shape"));
    EXPECT_FALSE(std::filesystem::exists(kesptest::CaseRoot() + "/ini/Glintor/Conf.shp"));
}

TEST_F(SeriesShapeWindow, AStoneOfTheCapturedSeriesIsStillPlacedAsACircle) {
    // Nothing reads the shape files back: a stone of a user-shape series is drawn round.
    Add(Rectangle(0, 0, 30, 10));
    EXPECT_EQ(Run([](Driver& d) {
                  d.Window([](vcl::TForm* f) {
                       Shape(f)->FSeries->Items()->Item(1)->SetSelected(true);
                       kesptest::PressButton(f, "Set");
                   }).Message();
              }),
              std::vector<std::u16string>{u"Shape is assigned to series"});
    ASSERT_TRUE(std::filesystem::exists(ShapeFile("Pearl")));

    const int32_t stone = tools::AddCatalogStone(7, 4, 0, 0, 2);
    ASSERT_EQ(StonesLib->GetSeriesByStoneID(stone).Type_, 3);

    const std::shared_ptr<TPageItem> item =
        illustrator::ItemOf(CreateStoneObject(50, 60, 2, 0, stone, true, true, 0));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->Name, u"GL-006B03");
    ASSERT_EQ(item->Points.size(), 4u);
    EXPECT_EQ(item->Points[0].PointType, illustrator::ptSmooth);
    const illustrator::TRectD box = illustrator::GeometricBounds(*item);
    EXPECT_NEAR(box.Right - box.Left, 4 / MMPerPoint, 1e-9);
    EXPECT_NEAR(box.Top - box.Bottom, 4 / MMPerPoint, 1e-9);
}

TEST_F(SeriesShapeWindow, TheCatalogMenuEntryIsTheCommand) {
    EXPECT_EQ(GL2MainToolsDefault.SetSeriesShape, &SetSeriesShape);
}

} // namespace
