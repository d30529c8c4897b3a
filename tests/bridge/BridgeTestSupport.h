// Shared set-up of the bridge's tests of the automation side: the module's units loaded as at
// library load, the stand-in application with its automation server registered, and documents
// built on its model and reached by the module only through late-bound calls.
#pragma once

#include "illustrator/Application.h"
#include "illustrator/AutomationServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace bridgetest {

// Loads the message table, the application object and the collector's state; unloads them again.
class ModuleTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// ModuleTest with a running application (registered) and one open 600 x 400 pt document.
class DocumentTest : public ModuleTest {
protected:
    void SetUp() override;
    void TearDown() override;

    illustrator::TLayer& Layer() { return *Doc->CurrentLayer(); }
    // A path on the current layer, selected unless told otherwise.
    std::shared_ptr<illustrator::TPageItem> AddPath(std::vector<illustrator::TPathPoint> points, bool closed,
                                                    bool selected = true);
    std::shared_ptr<illustrator::TPageItem> AddItem(std::shared_ptr<illustrator::TPageItem> item,
                                                    bool selected = true);

    std::shared_ptr<illustrator::TApplication> App;
    std::unique_ptr<illustrator::TAutomationServer> Server;
    std::shared_ptr<illustrator::TDocument> Doc;
};

// Lets pending events run (timers, deferred activations).
void Settle();

} // namespace bridgetest
