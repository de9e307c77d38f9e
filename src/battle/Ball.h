#pragma once
#include "platform/core/Component.h"

namespace platform {
class Outline;
}
struct PlaceHolder;

// A coloured ball of the board.
class Ball : public platform::Component {
public:
    int ID = 0;  // colour group
    platform::Ref<platform::Outline> Outline;
    ::PlaceHolder* PlaceHolder = nullptr;  // a cell of the LevelGenerator that made the ball
};
