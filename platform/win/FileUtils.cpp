#include "win/FileUtils.h"
