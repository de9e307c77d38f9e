/*
 * Registers three developer scenes and builds each from a plain backdrop plus the tournament page
 * or the leaderboard. Each build writes its sample values to PlayerPrefs before it calls the
 * builder, so running a scene overwrites those stored values. An opener component on the canvas
 * then does the opening in Start, not during the build.
 */
#include "content/tournament/TournamentShowcase.h"

#include "app/variants/M_AB.h"
#include "content/palette/Palette.h"
#include "content/tournament/TournamentBuilder.h"
#include "data/PrefKeys.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "tournament/LeaderBoardSystem.h"
#include "tournament/M_Tournament.h"

using namespace platform;

namespace {

// Opens what the scene shows once the scene is live (objects wake only then).
class ShowcaseOpener : public Component {
public:
    // Filled in after AddComponent and before Start runs; left empty, it selects the tournament
    // branch.
    Ref<LeaderBoardSystem> board;
    bool popup = false;

protected:
    // A board wins over the tournament, and with neither present nothing is opened.
    void Start() override {
        if (LeaderBoardSystem* b = board.get())
            b->Open();
        else if (M_Tournament* t = M_Tournament::I())
            popup ? t->OpenPopup() : t->Open();
    }
};

// The camera is a separate root object; the canvas is returned so that the caller can parent its
// page there and attach the opener.
GameObject* Backdrop(const char* name) {
    auto* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    auto* c = cam->AddComponent<Camera>();
    c->clearFlags = CameraClearFlags::SolidColor;
    c->backgroundColor = Palette::Sky;
    auto* canvas = GameObject::Create(name);
    canvas->AddComponent<ui::RectTransform>();
    canvas->AddComponent<ui::Canvas>()->sortingOrder = 0;
    auto* bg = GameObject::Create("Backdrop", &canvas->transform());
    bg->AddComponent<ui::RectTransform>()->Stretch();
    bg->AddComponent<ui::Image>()->color = Palette::Sea;
    return canvas;
}

// The page of a tournament two matches in, opened (or its pop-up).
void BuildTournament(bool popup) {
    // An M_AB that already exists is left as it is, with whatever variant it holds.
    if (!M_AB::II) {
        auto* g = GameObject::Create("M_AB");
        g->SetActive(false);  // only the variant is wanted here
        auto* ab = g->AddComponent<M_AB>();
        ab->CurrentAB = AB::Tournament;
        // Set by hand, since the object stays inactive and its own start-up cannot be counted on.
        M_AB::II = ab;
    }
    GameObject* canvas = Backdrop("ShowcaseCanvas");
    // Both keys use the current tournament count, with match slots 0 and 1 set to 1.
    PlayerPrefs::SetInt(PrefKeys::TournamentCountAndMatchStatus(M_Tournament::TournamentCount(), 0), 1);
    PlayerPrefs::SetInt(PrefKeys::TournamentCountAndMatchStatus(M_Tournament::TournamentCount(), 1), 1);
    TournamentBuilder::BuildTournamentPage(canvas->transform());
    canvas->AddComponent<ShowcaseOpener>()->popup = popup;
}

// The board from rank 2400, started at once.
void BuildLeaderboardShowcase() {
    GameObject* canvas = Backdrop("ShowcaseCanvas");
    PlayerPrefs::SetInt(PrefKeys::LeaderboardPlayerRank, 2400);
    PlayerPrefs::SetInt(PrefKeys::PreviousPlayerScore, 1235);
    GameObject* board = TournamentBuilder::BuildLeaderboard(canvas->transform());
    // If the lookup finds no component, the opener falls through to its tournament branch.
    canvas->AddComponent<ShowcaseOpener>()->board = board->GetComponent<LeaderBoardSystem>();
}

}  // namespace

void TournamentShowcase::Register(SceneManager& scenes) {
    scenes.Register("tournament", 95, [](SceneBuild& b) { b.Step([] { BuildTournament(false); }); });
    scenes.Register("tournament_popup", 97, [](SceneBuild& b) { b.Step([] { BuildTournament(true); }); });
    scenes.Register("leaderboard", 96, [](SceneBuild& b) { b.Step([] { BuildLeaderboardShowcase(); }); });
}
