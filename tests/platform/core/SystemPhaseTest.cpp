// Engine systems run in the phase they declare, whatever order they were added in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "support/TestWorld.h"

namespace platform {
namespace {

using Log = std::vector<std::string>;

// Writes its name and the hook to a log it only refers to. The log must outlive the engine,
// because OnShutdown still writes to it while the world is being torn down.
class Probe final : public EngineSystem {
public:
    Probe(SystemPhase phase, std::string name, Log& log) : phase_(phase), name_(std::move(name)), log_(log) {}
    SystemPhase phase() const override { return phase_; }
    void OnInput() override { log_.push_back(name_ + " input"); }
    void OnAnimate(float) override { log_.push_back(name_ + " animate"); }
    void OnRender() override { log_.push_back(name_ + " render"); }
    void OnFrameEnd() override { log_.push_back(name_ + " end"); }
    void OnShutdown() override { log_.push_back(name_ + " shutdown"); }

private:
    SystemPhase phase_;
    std::string name_;
    Log& log_;
};

TEST(SystemPhases, SystemsRunInPhaseOrderNotInTheOrderTheyWereAdded) {
    // Declared outside the block so that it is still there when the world is destroyed and the
    // shutdown entries arrive.
    Log log;
    {
        test::TestWorld world;
        // Drawing first, input last: the frame must still run input first at every hook.
        world.engine().AddSystem<Probe>(SystemPhase::Render, "display", log);
        world.engine().AddSystem<Probe>(SystemPhase::Tweens, "tweens", log);
        world.engine().AddSystem<Probe>(SystemPhase::Input, "input", log);
        world.engine().AddSystem<Probe>(SystemPhase::Tweens, "tweens2", log);  // same phase: added order
        world.Step();
        // One hook runs through all four systems before the next hook starts, which gives 16
        // entries for a single step.
        EXPECT_EQ(log, (Log{"input input", "tweens input", "tweens2 input", "display input", "input animate",
                            "tweens animate", "tweens2 animate", "display animate", "input render",
                            "tweens render", "tweens2 render", "display render", "input end", "tweens end",
                            "tweens2 end", "display end"}));
        log.clear();
    }
    // Shutdown follows the same phase order as the other hooks, not the reverse.
    EXPECT_EQ(log, (Log{"input shutdown", "tweens shutdown", "tweens2 shutdown", "display shutdown"}));
}

TEST(SystemPhases, ASystemAddedDuringAStageJoinsFromTheNextStage) {
    Log log;
    test::TestWorld world;
    class Adder final : public EngineSystem {
    public:
        explicit Adder(Log& log) : log_(log) {}
        SystemPhase phase() const override { return SystemPhase::Physics; }
        // OnInput runs in each frame, so the flag keeps this to a single added system.
        void OnInput() override {
            if (added_) return;
            added_ = true;
            // Lands before this system in phase order, while the engine walks the list.
            Engine::Get().AddSystem<Probe>(SystemPhase::Input, "late", log_);
        }

    private:
        Log& log_;
        bool added_ = false;
    };
    world.engine().AddSystem<Probe>(SystemPhase::Render, "display", log);
    world.engine().AddSystem<Adder>(log);
    world.Step();
    // The late probe misses the input stage in which it was added, then runs ahead of the display
    // from animate on. The single "display input" shows that inserting into the list neither
    // skipped nor repeated a system. Adder writes nothing itself.
    EXPECT_EQ(log, (Log{"display input", "late animate", "display animate", "late render", "display render",
                        "late end", "display end"}));
    EXPECT_NE(world.engine().GetSystem<Probe>(), nullptr);
}

}  // namespace
}  // namespace platform
