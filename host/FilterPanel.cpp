/*
 * Runs the sample filter's dialog as an extension panel of the host. When the extension is loaded
 * the panel shows itself and queues a ready event; a parameter request from the plug-in then sets
 * the ranges and starting values of the spin boxes. OK, Cancel or closing the window queues the
 * answer, and FAnswered keeps a second one from following until the next load.
 */
#include "FilterPanel.h"

#include "HubroEvents.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace kesphost {

namespace {

// The text of the first element `name` in `text`; empty when it is missing.
std::string Inner(const std::string& text, const std::string& name) {
    // With `min` and "<min>3</min>" the tag opens at 0, so the content starts at 0 + 3 + 2 = 5 and
    // "3" is returned.
    const std::size_t open = text.find("<" + name + ">");
    if (open == std::string::npos) return {};
    const std::size_t from = open + name.size() + 2;
    const std::size_t close = text.find("</" + name + ">", from);
    return close == std::string::npos ? std::string() : text.substr(from, close - from);
}

// A missing element arrives here as empty text, on which stoi throws, so it takes the fallback
// just as a number too large for int does.
int Number(const std::string& text, int fallback) {
    try {
        return std::stoi(text);
    } catch (...) {
        return fallback;
    }
}

} // namespace

TFilterPanel::TFilterPanel(TSdkHost& host, QWidget* parent) : QWidget(parent, Qt::Tool), FHost(host) {
    setWindowTitle("Hubro");
    setObjectName("HubroPanel");
    FCorners = new QSpinBox(this);
    FCorners->setObjectName("Corners");
    FSize = new QSpinBox(this);
    FSize->setObjectName("Size");
    auto* form = new QFormLayout;
    form->addRow("Corners", FCorners);
    form->addRow("Size", FSize);
    auto* ok = new QPushButton("OK", this);
    auto* cancel = new QPushButton("Cancel", this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &TFilterPanel::Apply);
    connect(cancel, &QPushButton::clicked, this, &TFilterPanel::Cancel);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    TExtensionPanel panel;
    panel.OnLoad = [this] {
        FAnswered = false;
        show();
        raise();
        FHost.PanelDispatch(kHubroDialogReadyEvent, "");
    };
    // Marking the dialog as answered first means that a close after unloading sends nothing.
    panel.OnUnload = [this] {
        FAnswered = true;
        hide();
    };
    panel.OnEvent = [this](const TPanelEvent& e) { Request(e); };
    FHost.RegisterExtension(kHubroExtensionId, std::move(panel));
}

TFilterPanel::~TFilterPanel() {
    // The registered callbacks hold `this`, so an empty panel replaces them before the widget
    // goes.
    FHost.RegisterExtension(kHubroExtensionId, {});
}

void TFilterPanel::Request(const TPanelEvent& event) {
    if (event.Type != kHubroGetParamsReqEvent) return;
    const std::string low = Inner(event.Data, "min"), high = Inner(event.Data, "max"),
                      start = Inner(event.Data, "default");
    // The ranges are set before the values, because a spin box clamps setValue to its current
    // range.
    FCorners->setRange(Number(Inner(low, "corners"), 1), Number(Inner(high, "corners"), 100));
    FSize->setRange(Number(Inner(low, "size"), 1), Number(Inner(high, "size"), 7200));
    FCorners->setValue(Number(Inner(start, "corners"), FCorners->minimum()));
    FSize->setValue(Number(Inner(start, "size"), FSize->minimum()));
}

void TFilterPanel::Answer(bool cancelled) {
    if (FAnswered) return;
    FAnswered = true;
    FHost.PanelDispatch(kHubroGetParamsRespEvent, "<corners>" + std::to_string(FCorners->value()) +
                                                      "</corners><size>" + std::to_string(FSize->value()) +
                                                      "</size><cancelled>" + (cancelled ? "true" : "false") +
                                                      "</cancelled>");
}

void TFilterPanel::Apply() {
    Answer(false);
}

void TFilterPanel::Cancel() {
    Answer(true);
}

void TFilterPanel::closeEvent(QCloseEvent* event) {
    // Closing counts as Cancel, unless an answer has already been sent.
    Answer(true);
    event->accept();
}

} // namespace kesphost
