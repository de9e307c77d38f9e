// ToggleGroup's members live in Toggle.cpp: the two classes share their bookkeeping.
#include "platform/ui/ToggleGroup.h"
