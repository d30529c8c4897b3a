#include "bridge/CollectorForm.h"

std::vector<TPoint> FlattenPoints;
int32_t FlattenPointCount = 0;
int32_t FlattenMaxDepth = 0;
double FlattenTolerance = 0;
