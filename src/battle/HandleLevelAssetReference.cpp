/*
 * Loads the level object for a battle and reports the result through one of two events. Initialize
 * picks the saved level and starts LoadLevel, which asks the AssetService for the object at high
 * priority. The answer goes to Arrived, which sets the priority back to normal, tells the scene
 * transitions that boot is complete, and raises onLevelSpawn or onLevelFailed. Neither event is
 * repeated, so listeners must subscribe before the answer comes.
 */
#include "battle/HandleLevelAssetReference.h"

#include "app/flow/ContainerManager.h"
#include "app/flow/LevelFileRule.h"
#include "app/flow/SceneTransition.h"
#include "app/flow/Transition.h"
#include "app/variants/M_Events.h"
#include "battle/Level.h"
#include "battle/LevelFile.h"
#include "data/UserDataManager.h"
#include "platform/core/DiContainer.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/storage/AssetService.h"
#include "platform/storage/Assets.h"

using namespace platform;

namespace {

// Created on first use and then shared through the engine, so later loads get the same service.
AssetService& Service() {
    Engine& engine = Engine::Get();
    if (auto* s = engine.GetSystem<AssetService>()) return *s;
    return engine.AddSystem<AssetService>(engine);
}

// Both transitions are told, so it does not matter which of them covers the scene.
void BootCompleted() {
    SceneTransition* st = SceneTransition::Singleton;
    if (!st) return;
    if (Transition* t = st->MetaTransition.get()) t->BootCompleted();
    if (Transition* t = st->StandartTransition.get()) t->BootCompleted();
}

}  // namespace

HandleLevelAssetReference::HandleLevelAssetReference() {
    onLevelSpawn.Subscribe([](GameObject&) {});
}

std::string HandleLevelAssetReference::AddressOf(int level) {
    return LevelFile::Address(LevelFileRule::FileNumber(level));
}

std::string HandleLevelAssetReference::FileFaults(int fileNumber) {
    const std::string name = LevelFile::RelativePath(fileNumber);
    auto path = Assets::Resolve(name);
    // A path that cannot be resolved counts as the only fault, and nothing is read.
    if (!path) return Str(name, ": ", path.error());
    auto r = LevelFile::ReadFile(*path, name);
    std::string out;
    // The line break goes in front of each fault but the first, so two faults give two lines with
    // no empty one at the end.
    for (const LevelFault& f : r.faults) out += (out.empty() ? "" : "\n") + f.ToString();
    return out;
}

void HandleLevelAssetReference::Initialize() {
    // Level 1 is used when there is no main container or it holds no user data.
    int level = 1;
    if (ContainerManager::MainContainer)
        if (auto* udm = ContainerManager::MainContainer->TryResolve<UserDataManager>())
            level = udm->UserData.Progress.Level();
    StartRoutine(LoadLevel(level));
}

// If a level already stands in this component's scene, the routine ends without raising either
// event. A level found in another scene does not count.
Routine HandleLevelAssetReference::LoadLevel(int Level) {
    // Nothing below runs inside the Initialize call, so its caller can still subscribe to the
    // events right after it.
    co_await EndOfFrame();
    // A level placed by hand: nothing to bring in (test mode).
    if (::Level* placed = ::Level::Instance(); placed && placed->gameObject().scene() == gameObject().scene())
        co_return;
    if (M_Events* events = M_Events::I()) events->OnGameStarted(std::to_string(Level));
    // The event above carries the level number, but loading goes by file number, and the two can
    // differ: level 7 uses file 4.
    const int fileNumber = LevelFileRule::FileNumber(Level);
    AssetService& service = Service();
    service.SetPriority(AssetService::Priority::High);
    service.InstantiateAsync(LevelFile::Address(fileNumber),
                             [self = Ref<HandleLevelAssetReference>(this), fileNumber](GameObject* object,
                                                                                       const std::string& error) {
                                 if (!self) {
                                     // The scene went while the level was on its way.
                                     if (object) Destroy(object);
                                     return;
                                 }
                                 self->Arrived(object, error, fileNumber);
                             });
}

void HandleLevelAssetReference::Arrived(GameObject* level, const std::string& error, int fileNumber) {
    if (auto* s = Engine::Get().GetSystem<AssetService>()) s->SetPriority(AssetService::Priority::Normal);
    BootCompleted();
    StartRoutine(Settle());
    // An object without a Level component counts as no level: it is destroyed and the pointer
    // cleared, so the failure path below handles it.
    if (level && !level->GetComponent<::Level>()) {
        Destroy(level);
        level = nullptr;
    }
    if (level) {
        onLevelSpawn.Invoke(*level);
        return;
    }
    // The file's own faults when it has any, else what went wrong on the way.
    std::string why = FileFaults(fileNumber);
    // The generic text is for a file that reads well and a service that gave no error, for example
    // when the object had no Level component.
    if (why.empty()) why = error.empty() ? Str(LevelFile::RelativePath(fileNumber), ": made no level") : error;
    // The installer logs it, one line per fault, and takes the game back to the menu.
    onLevelFailed.Invoke(why);
}

// Nothing waits for this routine, so the events in Arrived are raised without the 0.6 s delay.
Routine HandleLevelAssetReference::Settle() {
    co_await Wait(SettleSeconds);
}
