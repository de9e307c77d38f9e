#include "battle/BoxBreakable.h"

using namespace platform;

void BoxBreakable::Dismember() {}

void BoxBreakable::OnCollisionEnter(const Collision& /*collision*/) {}

void BoxBreakable::Update() {}
