#include "fighters/ReviveControlle.h"

using namespace platform;

void ReviveControlle::Awake() {
    singleton = this;
}

void ReviveControlle::OnDestroy() {
    if (singleton == this) singleton = nullptr;
}

void ReviveControlle::Start() {
    isRewived = false;
}

void ReviveControlle::CheckRevive() {}

void ReviveControlle::OpenReviveCanvas() {}

void ReviveControlle::CloseReviveCanvas() {}

Routine ReviveControlle::Revive() {
    co_return;
}

Routine ReviveControlle::CountDown() {
    co_return;
}
