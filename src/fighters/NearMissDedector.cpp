#include "fighters/NearMissDedector.h"

using namespace platform;

void NearMissDedector::OnTriggerExit(Collider& /*other*/) {}
