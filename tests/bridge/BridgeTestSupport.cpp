#include "BridgeTestSupport.h"

#include "bridge/CollectorForm.h"
#include "bridge/IllustratorTLB.h"
#include "ui/TranslateForm.h"

#include <QApplication>

namespace bridgetest {

void ModuleTest::SetUp() {
    TranslateFormInitialization();
    IllustratorTLBInitialization();
    CollectorFormInitialization();
}

void ModuleTest::TearDown() {
    // Finalisation runs in the reverse order of initialisation.
    CollectorFormFinalization();
    IllustratorTLBFinalization();
    TranslateFormFinalization();
}

void DocumentTest::SetUp() {
    ModuleTest::SetUp();
    App = std::make_shared<illustrator::TApplication>();
    Server = std::make_unique<illustrator::TAutomationServer>(App);
    Doc = App->NewDocument(1, 600, 400);
}

void DocumentTest::TearDown() {
    // The module is finalised while the server still exists, so references it holds are released
    // before the server goes.
    ModuleTest::TearDown();
    Server.reset();
}

std::shared_ptr<illustrator::TPageItem> DocumentTest::AddPath(std::vector<illustrator::TPathPoint> points,
                                                              bool closed, bool selected) {
    return AddItem(illustrator::TPageItem::NewPath(std::move(points), closed), selected);
}

std::shared_ptr<illustrator::TPageItem> DocumentTest::AddItem(std::shared_ptr<illustrator::TPageItem> item,
                                                              bool selected) {
    Layer().AddItem(item);
    if (selected) Doc->SetSelected(*item, true);
    return item;
}

void Settle() {
    // Several passes are made because handling one event may post another.
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QApplication::sendPostedEvents();
    }
}

} // namespace bridgetest
