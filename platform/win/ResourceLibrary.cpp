#include "win/ResourceLibrary.h"
