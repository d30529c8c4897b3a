#include "win/Windows.h"
