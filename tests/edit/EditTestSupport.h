// Shared set-up of the tests of the edit tools: a stand-in document (bridgetest::DocumentTest), a
// catalog of a few stones in StonesLib, the design state, and stone objects placed on the model.
#pragma once

#include "BridgeTestSupport.h"
#include "common/ModalHelper.h"

#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace edittest {

class EditTest : public bridgetest::DocumentTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A catalog stone of diameter d (mm) in series 1 with a colour of its own; its stone ID.
    int32_t AddCatalogStone(double d, int32_t color = 0xFF, double price = 0);
    // A round stone object centred at (x, y) mm with diameter d mm, named `name`, on the current layer.
    std::shared_ptr<illustrator::TPageItem> Stone(double x, double y, double d, const std::u16string& name,
                                                  bool selected = true);
    // The tag of a catalog stone with its size and colour.
    static std::u16string Tag(int32_t stoneId, int32_t flags = 3);
    // StoneFilter holding these stones, smallest first.
    void ChooseStones(const std::vector<int32_t>& stoneIDs);
    // The centre of an item's box in mm.
    static std::pair<double, double> CentreMM(const illustrator::TPageItem& item);

private:
    int32_t FNextID = 1;
};

// Waits, inside whatever modal loops run, for a modal vcl form that `accept` takes to be on top,
// and acts on it once. Windows shown on the way (progress windows) are passed by. Fails the test
// when none came in time, and then cancels the window on top so nothing hangs.
class WhenOnTop {
public:
    WhenOnTop(std::function<bool(vcl::TForm*)> accept, std::function<void(QWidget*)> action, int timeoutMs = 5000);
    ~WhenOnTop();
    bool Done() const { return FDone; }

private:
    std::unique_ptr<QTimer> FTimer;
    bool FDone = false;
};

// A window of this class.
template <class T> std::function<bool(vcl::TForm*)> IsA() {
    return [](vcl::TForm* f) { return dynamic_cast<T*>(f) != nullptr; };
}

// A corner point at (x, y) mm.
illustrator::TPathPoint At(double xmm, double ymm);

// A step of a ModalHelper for the module's message dialog: checks its text and presses OK.
kesptest::ModalHelper::Action ExpectMessage(const std::u16string& text);

} // namespace edittest
