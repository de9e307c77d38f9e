/*
 * Checks that a new world counts one frame per step.
 */
#include <gtest/gtest.h>
#include "support/TestWorld.h"
using namespace platform;
TEST(Smoke, Frames) { test::TestWorld w; w.Step(3); EXPECT_EQ(w.time().frameCount(), 3); }
