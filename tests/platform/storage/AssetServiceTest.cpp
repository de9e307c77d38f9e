/*
 * Checks that assets requested by address are read in the background and turned into game objects
 * on the main thread. The fixture writes small JSON files into a temporary asset root and
 * registers loaders; a test then requests an address, steps the world until the callback has run,
 * and inspects the recorded Outcome. Success and failure take the same route: a callback on a
 * later frame with either an object or an error text. The last test destroys the world while
 * requests are pending and expects silence.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <thread>

#include "platform/core/GameObject.h"
#include "platform/storage/AssetService.h"
#include "platform/storage/Assets.h"
#include "platform/storage/AtomicFile.h"
#include "support/TestWorld.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// What a callback left behind. The call count is kept besides the flag so that a second call shows
// up.
struct Outcome {
    bool done = false;
    int calls = 0;
    GameObject* object = nullptr;
    std::string error;
    std::thread::id thread;
};

class AssetServiceTest : public ::testing::Test {
protected:
    test::TempDir assets;
    std::unique_ptr<test::TestWorld> world = std::make_unique<test::TestWorld>();
    // Belongs to the world's engine, so it must not be used after world.reset().
    AssetService* service = nullptr;

    void SetUp() override {
        Assets::SetRoot(assets.path());
        fs::create_directories(assets.path() / "units");
        Write("units/crate.json", R"({"name": "Crate"})");
        Write("units/broken.json", "{\"name\": \"Crate\"\n\"x\": 1}");
        Write("props/flag.json", R"({"kind": "prop", "name": "Flag"})");
        Write("props/rock.json", R"({"name": "Rock"})");
        service = &world->engine().AddSystem<AssetService>(world->engine());
        auto byName = [](const nlohmann::json& doc, const std::string&) {
            return GameObject::Create(doc.at("name").get<std::string>());
        };
        // The same loader is registered twice: "units/" is matched against the start of the
        // address, "prop" against the "kind" field of the document.
        service->RegisterLoader("units/", byName);
        service->RegisterLoader("prop", byName);
    }
    // The world goes first: its shutdown joins the worker, so no read is under way when the asset
    // root changes.
    void TearDown() override {
        world.reset();
        Assets::SetRoot({});
    }
    // A failed assertion leaves only this helper; the calling test is marked as failed but carries
    // on.
    void Write(const std::string& rel, const std::string& text) {
        fs::create_directories((assets.path() / rel).parent_path());
        ASSERT_TRUE(WriteFileAtomic(assets.path() / rel, text));
    }
    // The callback holds a reference, so the Outcome must outlive any request that can still
    // complete.
    AssetService::Callback Record(Outcome& o) {
        return [&o](GameObject* g, const std::string& error) {
            o.done = true;
            ++o.calls;
            o.object = g;
            o.error = error;
            o.thread = std::this_thread::get_id();
        };
    }
};

TEST_F(AssetServiceTest, InstantiatesOnTheMainThreadWithinAFewFrames) {
    Outcome o;
    service->InstantiateAsync("units/crate", Record(o));
    EXPECT_FALSE(o.done);  // never inside the call
    EXPECT_EQ(service->pending(), 1u);
    // On the test clock the frame waits for the read, so this is a fixed, small count.
    ASSERT_TRUE(world->StepUntil([&] { return o.done; }, 3));
    EXPECT_EQ(o.error, "");
    ASSERT_NE(o.object, nullptr);
    EXPECT_EQ(o.object->name(), "Crate");
    EXPECT_EQ(o.thread, std::this_thread::get_id());
    EXPECT_EQ(world->Find("Crate"), o.object);
    EXPECT_EQ(service->pending(), 0u);
    // Extra frames, to show that the callback does not come again.
    world->Step(3);
    EXPECT_EQ(o.calls, 1);
}

TEST_F(AssetServiceTest, RealClockModeCompletesWithoutWaitingInTheFrame) {
    service->SetDeterministic(false);
    Outcome o;
    service->InstantiateAsync("units/crate", Record(o));
    // Frames now run freely; give the worker a moment between them.
    ASSERT_TRUE(world->StepUntil(
        [&] {
            // One millisecond per unfinished frame, so the limit of 20000 frames allows the worker
            // at least 20 seconds.
            if (!o.done) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return o.done;
        },
        20000));
    ASSERT_NE(o.object, nullptr);
    EXPECT_EQ(o.thread, std::this_thread::get_id());
}

TEST_F(AssetServiceTest, LoaderChosenByPrefixOrByKind) {
    Outcome flag, rock;
    service->InstantiateAsync("props/flag", Record(flag));  // "kind": "prop"
    service->InstantiateAsync("props/rock", Record(rock));  // "prop" is no prefix of "props/", no kind
    ASSERT_TRUE(world->StepUntil([&] { return flag.done && rock.done; }, 240));
    ASSERT_NE(flag.object, nullptr);
    EXPECT_EQ(flag.object->name(), "Flag");
    EXPECT_EQ(rock.object, nullptr);
    EXPECT_NE(rock.error.find("no loader"), std::string::npos) << rock.error;
    // The refused request must not have created an object on the way.
    EXPECT_EQ(world->Find("Rock"), nullptr);
}

TEST_F(AssetServiceTest, FailuresReachTheCallbackOnTheMainThread) {
    // This address also starts with "units/", so the test relies on the more specific loader being
    // chosen over the general one.
    service->RegisterLoader("units/bad", [](const nlohmann::json&, const std::string&) -> GameObject* {
        throw std::runtime_error("no mesh");
    });
    Write("units/bad.json", "{}");
    struct Case {
        const char* address;
        std::string says;
    };
    // One failure per stage: the file is missing, the JSON does not parse, the path leaves the
    // asset root, the loader throws. The text expected for each names its cause.
    const std::vector<Case> cases = {
        {"units/missing", (assets.path() / "units/missing.json").string()},
        {"units/broken", "units/broken.json:2:3: "},
        {"../units/crate", "escapes"},
        {"units/bad", "no mesh"},
    };
    // Sized before the requests start, because the callbacks keep references to the elements and a
    // growing vector would move them.
    std::vector<Outcome> outcomes(cases.size());
    test::LogCapture logs;
    for (size_t i = 0; i < cases.size(); ++i)
        service->InstantiateAsync(cases[i].address, Record(outcomes[i]));
    // Even an address that could be refused without reading a file is not reported inside the
    // call.
    for (auto& o : outcomes) EXPECT_FALSE(o.done);
    ASSERT_TRUE(world->StepUntil(
        [&] { return std::all_of(outcomes.begin(), outcomes.end(), [](auto& o) { return o.done; }); }, 240));
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].address);
        EXPECT_EQ(outcomes[i].object, nullptr);
        EXPECT_NE(outcomes[i].error.find(cases[i].says), std::string::npos) << outcomes[i].error;
        EXPECT_EQ(outcomes[i].thread, std::this_thread::get_id());
        // The callback's text must also be in the log; the check above has already ruled out an
        // empty one, which would match trivially.
        EXPECT_TRUE(logs.Contains(outcomes[i].error));
    }
}

TEST_F(AssetServiceTest, PendingCallbacksNeverRunAfterShutdown) {
    Outcome o;
    // All twenty requests share one Outcome, so a single stray callback is enough to make the
    // count non-zero.
    for (int i = 0; i < 20; ++i) service->InstantiateAsync("units/crate", Record(o));
    // Let the worker finish some reads so completions sit in the engine's queue.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    world.reset();  // joins the worker; queued completions are dropped
    EXPECT_EQ(o.calls, 0);

    // A fresh world is stepped as well, in case a completion survived outside the old engine. The
    // service pointer is not renewed and stays unused from here on.
    world = std::make_unique<test::TestWorld>();
    world->Step(3);
    EXPECT_EQ(o.calls, 0);
}

}  // namespace
