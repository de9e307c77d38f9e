#include "battle/Pile.h"

#include "platform/core/GameObject.h"

using namespace platform;

int Pile::GetBlocks() {
    return 0;
}

void Pile::GetPositions() {}

int Pile::BlockCount() const {
    return 0;
}
