// Drives modal windows from inside their own modal loop, so tests take the real modal path.
//
//   kesptest::ModalHelper modal;
//   modal.Then([](QWidget* w) { kesptest::PressButton(w, "Yes"); });
//   EXPECT_EQ(DialogAsk(u"Remove folder?", u"Glintor", 2), 6);
//
// Each step runs once a modal window other than the one the previous step acted on is on top
// (a vcl form shown with ShowModal or a Qt dialog such as the platform's message box); ThenSame
// acts on the same window again. A step that finds no window in time fails the test and cancels
// the window on top, so a test never hangs; steps left over fail the test when the helper goes.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QTimer;

namespace vcl {
class TForm;
class TControl;
} // namespace vcl

namespace kesptest {

class ModalHelper {
public:
    using Action = std::function<void(QWidget* modal)>;

    explicit ModalHelper(int timeoutMs = 5000);
    ~ModalHelper();
    ModalHelper(const ModalHelper&) = delete;
    ModalHelper& operator=(const ModalHelper&) = delete;

    ModalHelper& Then(Action action);
    ModalHelper& ThenSame(Action action);
    // How many steps have run.
    int Done() const { return FDone; }
    bool Finished() const { return FDone == static_cast<int>(FSteps.size()); }

private:
    struct Step {
        Action Run;
        bool Same;
    };
    void Poll();
    std::vector<Step> FSteps;
    int FDone = 0;
    int FTimeoutMs;
    qint64 FWaitingSince = 0;
    QPointer<QWidget> FLast;
    std::unique_ptr<QTimer> FTimer;
};

// The vcl form behind a modal window, or nullptr for a plain Qt dialog.
vcl::TForm* AsForm(QWidget* modal);
// The modal window on top now, or nullptr.
QWidget* TopModal();
// Clicks the button with this caption ('&' ignored): a vcl button through its click path, or a
// button of a Qt dialog. Fails the test when there is none.
void PressButton(QWidget* window, const QString& caption);
// A key pressed and released on the widget that has the focus in the window, through the
// application's key path (the vcl key filter sees it as it sees a real key).
void PressKey(QWidget* window, int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Types text character by character into the focused widget.
void TypeText(QWidget* window, const QString& text);
// The text a Qt dialog shows (its label texts, joined by line breaks).
QString DialogText(QWidget* window);
// Asks the window to close as its close box does.
void PressCloseBox(QWidget* window);

} // namespace kesptest
