#include "fighters/AlignToMousePos.h"

using namespace platform;

void AlignToMousePos::Update() {}
