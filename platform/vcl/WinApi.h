// Stand-ins for the window calls of the platform's API that the system makes: the extended window
// style, the mouse cursor position and the colour of a screen pixel.
#pragma once

#include "vcl/Controls.h"

#include <cstdint>

namespace vcl {

using LONG_PTR = intptr_t;
using HDC = void*;
using COLORREF = uint32_t;

constexpr int32_t GWL_STYLE = -16;
constexpr int32_t GWL_EXSTYLE = -20;
constexpr LONG_PTR WS_EX_TOPMOST = 0x00000008;
constexpr LONG_PTR WS_EX_TOOLWINDOW = 0x00000080;
constexpr LONG_PTR WS_EX_WINDOWEDGE = 0x00000100;
constexpr LONG_PTR WS_EX_APPWINDOW = 0x00040000;
constexpr LONG_PTR WS_VISIBLE = 0x10000000;
constexpr LONG_PTR WS_DISABLED = 0x08000000;
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// 0 for a handle that is no window. GWL_EXSTYLE reads and writes the extended style; on a form
// the tool-window bit 0x80 makes a Qt tool window (small caption, no task bar button) and the
// topmost bit keeps it on top.
LONG_PTR GetWindowLongPtrW(HWND window, int32_t index);
LONG_PTR SetWindowLongPtrW(HWND window, int32_t index, LONG_PTR value);

bool GetCursorPos(TPoint* point);
bool SetCursorPos(int32_t x, int32_t y);

// The desktop's device context (window 0) and the colour of a screen pixel, R + G*256 + B*65536.
HDC GetDC(HWND window);
int32_t ReleaseDC(HWND window, HDC dc);
COLORREF GetPixel(HDC dc, int32_t x, int32_t y);

} // namespace vcl
