#include "fighters/QuestPointer.h"

using namespace platform;

void QuestPointer::Update() {}
