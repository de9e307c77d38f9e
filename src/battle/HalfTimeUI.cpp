#include "battle/HalfTimeUI.h"

using namespace platform;

void HalfTimeUI::Start() {}

void HalfTimeUI::Update() {}

void HalfTimeUI::StartTimer() {}

void HalfTimeUI::TimeisUp() {}
