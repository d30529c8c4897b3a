#include "bridge/CollectorForm.h"
