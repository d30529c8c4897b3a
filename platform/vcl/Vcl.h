// The whole window class library.
#pragma once

#include "vcl/Buttons.h"
#include "vcl/CheckLst.h"
#include "vcl/Classes.h"
#include "vcl/ComCtrls.h"
#include "vcl/Controls.h"
#include "vcl/Dialogs.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/Graphics.h"
#include "vcl/ImgList.h"
#include "vcl/Jpeg.h"
#include "vcl/Menus.h"
#include "vcl/PngImage.h"
#include "vcl/StdCtrls.h"
#include "vcl/WinApi.h"
