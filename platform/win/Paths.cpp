#include "win/Paths.h"
