/*
 * Maps window-style, cursor and screen-pixel calls onto Qt and the library's own controls. Style
 * calls turn a handle back into its control through TWinControl::FromHandle and give 0 when there
 * is none. Pixel reading needs the context from GetDC(0), which is just the address of a private
 * marker.
 */
#include "vcl/WinApi.h"

#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

namespace vcl {

namespace {
char gDesktopDC;
}

LONG_PTR GetWindowLongPtrW(HWND window, int32_t index) {
    TWinControl* c = TWinControl::FromHandle(window);
    if (!c) return 0;
    if (index == GWL_EXSTYLE) return c->ExStyle();
    if (index == GWL_STYLE) return (c->isVisible() ? WS_VISIBLE : 0) | (c->isEnabled() ? 0 : WS_DISABLED);
    return 0;
}

LONG_PTR SetWindowLongPtrW(HWND window, int32_t index, LONG_PTR value) {
    TWinControl* c = TWinControl::FromHandle(window);
    if (!c || index != GWL_EXSTYLE) return 0;
    LONG_PTR old = c->ExStyle();
    c->SetExStyle(value);
    return old;
}

bool GetCursorPos(TPoint* point) {
    if (!point) return false;
    QPoint p = QCursor::pos();
    *point = TPoint{p.x(), p.y()};
    return true;
}

bool SetCursorPos(int32_t x, int32_t y) {
    QCursor::setPos(x, y);
    return true;
}

HDC GetDC(HWND window) {
    return window ? nullptr : &gDesktopDC;
}

int32_t ReleaseDC(HWND, HDC dc) {
    return dc ? 1 : 0;
}

COLORREF GetPixel(HDC dc, int32_t x, int32_t y) {
    // A context asked for a real window is null, so it ends here too.
    if (dc != &gDesktopDC) return CLR_INVALID;
    QScreen* screen = QGuiApplication::screenAt(QPoint(x, y));
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return CLR_INVALID;
    // The grab counts from the screen's own corner: on a screen starting at x 1920, global x 2000
    // becomes 80.
    QRect g = screen->geometry();
    QImage img = screen->grabWindow(0, x - g.x(), y - g.y(), 1, 1).toImage();
    if (img.isNull() || img.width() < 1) return CLR_INVALID;
    return static_cast<COLORREF>(FromQColor(img.pixelColor(0, 0)));
}

} // namespace vcl
