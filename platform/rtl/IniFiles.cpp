#include "rtl/IniFiles.h"
