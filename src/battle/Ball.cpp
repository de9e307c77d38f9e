#include "battle/Ball.h"
