#include "rtl/SysUtils.h"
