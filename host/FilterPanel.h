// The extension panel of the sample filter: number of corners and size, with the ranges the
// plug-in sends; OK and Cancel answer the plug-in. Registered with the host as extension "Hubro".
#pragma once

#include "SdkHost.h"

#include <QWidget>

class QSpinBox;
class QPushButton;

namespace kesphost {

class TFilterPanel : public QWidget {
    Q_OBJECT
public:
    TFilterPanel(TSdkHost& host, QWidget* parent);
    ~TFilterPanel() override;

    QSpinBox* Corners() const { return FCorners; }
    QSpinBox* Size() const { return FSize; }
    void Apply();
    void Cancel();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Request(const TPanelEvent& event);
    void Answer(bool cancelled);

    TSdkHost& FHost;
    QSpinBox* FCorners;
    QSpinBox* FSize;
    bool FAnswered = true;
};

} // namespace kesphost
