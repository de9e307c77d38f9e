/*
 * Builds the battle's whole interface in code: a root object with UIManager and GameTimer, and
 * under it one canvas per layer, stacked by the sorting orders. Build calls the static helpers in
 * turn; each creates its objects, stores what must be driven later in UIManager or in its own
 * controller, and leaves hidden what the battle opens later. The order matters in places: the
 * unlock panel takes over buttons and a ribbon that the result screens must already have made, and
 * the timer gets its half-time banner only once that exists. The finished pieces go back to the
 * caller in a BattleUi.
 */
#include "content/battle_ui/BattleUiBuilder.h"

#include <string>

#include "app/flow/ContainerManager.h"
#include "battle/GameManager.h"
#include "battle/GameTimer.h"
#include "battle/HalfTimeUI.h"
#include "battle_ui/BattlePause.h"
#include "battle_ui/ButtonBase.h"
#include "battle_ui/NearMissPopUp.h"
#include "battle_ui/PlateLayout.h"
#include "battle_ui/ShorcutManager.h"
#include "battle_ui/UIManager.h"
#include "content/battle_ui/BattleUiKit.h"
#include "content/battle_ui/CardBelowDrawer.h"
#include "content/battle_ui/DeveloperOutcome.h"
#include "content/battle_ui/SearchCamera.h"
#include "content/battle_ui/SearchListFit.h"
#include "content/battle_ui/UnlockCardFit.h"
#include "content/palette/Palette.h"
#include "content/shop/ShopBuilder.h"
#include "data/UserDataManager.h"
#include "economy/UnlockSystem.h"
#include "fighters/ReviveControlle.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/DiContainer.h"
#include "platform/core/GameObject.h"
#include "platform/render/WorldText.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "tournament/SearchingPlayers.h"

using namespace platform;
using namespace platform::ui;
using K = BattleUiKit;

namespace {

// Sorting orders, back to front.
constexpr int kJoystickOrder = 5, kHudOrder = 10, kHalfTimeOrder = 20, kSearchOrder = 30;
// The gap between results and revive leaves 41 for the unlock panel. Settings must stay above
// pause, because the drawer is also opened from the pause card and has to show over it.
constexpr int kResultOrder = 40, kReviveOrder = 42, kPauseOrder = 45, kSettingsOrder = 50;
// The settings drawer hangs from the top edge: its top and height in canvas units.
constexpr float kDrawerTop = 190, kDrawerHeight = 560;

const Color kGlass{0.06f, 0.09f, 0.16f, 0.62f};  // the HUD's translucent backing
const Color kInk = Palette::TextDark;

// Anchors are fractions of the parent with y pointing up, so {0, 1} is the top left corner and
// offsets down from a top anchor are negative.
const Vector2 kTopLeft{0, 1}, kTop{0.5f, 1}, kTopRight{1, 1}, kCentre{0.5f, 0.5f}, kBottom{0.5f, 0};

// Falls back to level 1 when there is no main container or it holds no user data, so the interface
// can be built without a saved game.
int SavedLevel() {
    if (DiContainer* c = ContainerManager::MainContainer)
        if (auto* users = c->TryResolve<UserDataManager>()) return users->UserData.Progress.Level();
    return 1;
}

// One name plate of the battle leaderboard: the name (the row itself), child 0 the
// defeated marker, child 1 the level badge holding the level text. The badge hangs just
// right of the name's box, so a long name shrinks instead of running under it.
Text* Plate(const std::string& name, Transform* parent, const Color& team, Text** level) {
    RectTransform* row = K::Box(name, parent, kTopLeft, kTopLeft, {0, 0}, {226, 58});
    Text* text = K::Write(*row, name, 36, Palette::Shade(team, 0.3f), true, TextAlign::MiddleLeft);
    // The text shrinks from 36 towards 22 to fit its 226 wide box. This works together with
    // wordWrap being off: a long name has to get smaller rather than break into a second line.
    text->autoSize = true;
    text->fontSizeMin = 22;
    text->fontSizeMax = 36;
    text->wordWrap = false;
    // A bar through the middle of the name: it starts 6 before the row and is 12 wider than it, so
    // it sticks out by 6 at both ends.
    RectTransform* marker = K::Box(name + "_Defeated", K::T(*row), {0, 0.5f}, {0, 0.5f}, {-6, 0}, {238, 8});
    K::Fill(*marker, Palette::Bad, ImageShape::Rounded, 4);
    marker->gameObject().SetActive(false);
    // The name's 226, the gap of 10 and the badge's 70 make 306, just inside the 308 that the
    // leaderboard's width of 340 leaves between its side paddings of 16. Widening one of them
    // means widening the board too.
    RectTransform* badge = K::Box(name + "_Badge", K::T(*row), {1, 0.5f}, {0, 0.5f}, {10, 0}, {70, 50});
    K::Fill(*badge, team, ImageShape::Rounded, 16);
    RectTransform* lvl = K::Full(name + "_Level", K::T(*badge));
    *level = K::Write(*lvl, "1", 34, Palette::Text, true);
    return text;
}

// A settings row: caption on the left, an on and an off pill on the right.
ButtonBase* SwitchRow(const std::string& name, Transform* parent, float y, const std::string& caption,
                      Ref<GameObject>& on, Ref<GameObject>& off) {
    // The caller's `on` and `off` are filled with the two pills, which share one place at the
    // right end so that either can be shown in the other's stead.
    ButtonBase* row = K::Button(name, parent, kTop, {0, y}, {500, 110}, Palette::PanelLight, "");
    Transform* t = &row->transform();
    K::Label(name + "_Caption", t, {0, 0.5f}, {150, 0}, {260, 90}, caption, 48, kInk, true,
             TextAlign::MiddleLeft);
    RectTransform* onPill = K::Box(name + "_Open", t, {1, 0.5f}, {1, 0.5f}, {-22, 0}, {150, 74});
    K::Fill(*onPill, Palette::Good, ImageShape::Rounded, 37);
    K::Write(*K::Full("Label", K::T(*onPill)), "ON", 40, Palette::Text, true);
    RectTransform* offPill = K::Box(name + "_Closed", t, {1, 0.5f}, {1, 0.5f}, {-22, 0}, {150, 74});
    K::Fill(*offPill, Palette::Muted, ImageShape::Rounded, 37);
    K::Write(*K::Full("Label", K::T(*offPill)), "OFF", 40, Palette::Text, true);
    on = &onPill->gameObject();
    off = &offPill->gameObject();
    return row;
}

// Returns the pieces along the top edge, which the labels over the battle keep clear of.
std::vector<Ref<RectTransform>> BuildHud(UIManager& ui, GameTimer& timer, Transform* root, int level) {
    // The title and the defeated banner hang from the canvas itself, while the clock, leaderboard,
    // settings button and hint hang from InGameUI. Hiding InGameUI therefore leaves the title in
    // view before the battle.
    GameObject* canvas = K::Canvas("BattleHUD", kHudOrder, root);
    Transform* c = &canvas->transform();

    // Before the search starts: the level's title (hidden when the search begins).
    Text* start = K::Label("StartUI", c, kCentre, {0, 420}, {900, 160}, "LEVEL " + std::to_string(level), 110,
                           Palette::Text, true);
    ui.StartUI = &start->gameObject();

    RectTransform* inGame = K::Full("InGameUI", c);
    Transform* g = K::T(*inGame);
    ui.InGameUI = &inGame->gameObject();

    // The clock, with the level above it.
    RectTransform* caption = K::Box("LevelCaption", g, kTop, kTop, {0, -22}, {200, 56});
    K::Fill(*caption, kGlass, ImageShape::Rounded, 28);
    K::Write(*K::Full("LevelCaptionText", K::T(*caption)), "LEVEL " + std::to_string(level), 32,
             Palette::Cream, true);
    // The caption above ends at 22 + 56 = 78 below the edge, so starting at 86 leaves a gap of 8.
    RectTransform* clock = K::Box("Clock", g, kTop, kTop, {0, -86}, {280, 108});
    K::Fill(*clock, kGlass, ImageShape::Rounded, 54);
    RectTransform* clockText = K::Full("TimeText", K::T(*clock));
    // The timer writes into this text, so the zeros are only what shows until it does.
    timer.timeText = K::Write(*clockText, "00:00", 72, Palette::Text, true);

    // The battle leaderboard: the hero's plate and up to five rivals', sized to the shown ones.
    RectTransform* board = K::Box("Leaderboard", g, kTopRight, kTopRight, {-20, -24}, {340, 100});
    K::Fill(*board, kGlass, ImageShape::Rounded, 26);
    auto* column = board->gameObject().AddComponent<VerticalLayoutGroup>();
    column->padding = {16, 16, 12, 12};
    column->spacing = 4;
    column->fitToContent = true;
    Text* heroLevel = nullptr;
    ui.HeroTmp = Plate("You", K::T(*board), Palette::Hero, &heroLevel);
    ui.HeroLvl = heroLevel;
    // Plates count from 0 but team colours from 1, so plate 0 takes Team(1). Both arrays in
    // UIManager are filled at the same index, which keeps a name and its level together.
    for (int i = 0; i < UIManager::PlateCount; ++i) {
        Text* lvl = nullptr;
        Text* name = Plate("Rival" + std::to_string(i + 1), K::T(*board), Palette::Team(i + 1), &lvl);
        // The text sits on the row object itself, so switching it off hides the marker and the
        // badge with it.
        name->gameObject().SetActive(false);
        ui.PlayerTmps[static_cast<size_t>(i)] = name;
        ui.PlayerLvls[static_cast<size_t>(i)] = lvl;
    }

    // The settings button: three bars on a dark disc, top left.
    ButtonBase* settings = K::Button("SettingsButton", g, kTopLeft, {96, -96}, {128, 128}, kGlass, "");
    settings->GetComponent<Image>()->shape = ImageShape::Circle;
    // The button's own parts are made round too, or their corners would show behind the disc. This
    // has to run before the bars are added, since it would turn them into circles as well.
    for (auto* part : settings->transform().children())
        if (auto* img = part->gameObject().GetComponent<Image>()) img->shape = ImageShape::Circle;
    for (int i = 0; i < 3; ++i) {
        // The bars lie at 22, 0 and -22. With a height of 11 each, the gaps between them are as
        // tall as the bars.
        RectTransform* bar = K::Box("Bar" + std::to_string(i), &settings->transform(), kCentre, kCentre,
                                    {0, 22.0f - 22.0f * static_cast<float>(i)}, {62, 11});
        K::Fill(*bar, Palette::Text, ImageShape::Rounded, 5);
    }
    ui.SettingsButton = settings;

    // The tutorial hint for the first levels.
    RectTransform* tuts = K::Box("Tuts", g, kCentre, kCentre, {0, -560}, {900, 210});
    K::Fill(*tuts, Palette::WithAlpha(Palette::Night, 0.82f), ImageShape::Rounded, 40);
    K::Write(*K::Full("TutsText", K::T(*tuts)),
             "Pick up bricks, pour them into\nyour castle to make it grow!", 46, Palette::Text, true);
    // Built hidden and handed over through ui.Tuts, so the battle decides whether the hint
    // appears.
    tuts->gameObject().SetActive(false);
    ui.Tuts = &tuts->gameObject();

    // The defeated banner waits off the right edge and slides in under the leaderboard.
    RectTransform* banner =
        K::Box("DefeatedBanner", c, kTopRight, {0, 1}, {UIManager::DefeatedOutX, -560}, {330, 140});
    // The banner is anchored to the right edge but has its pivot on its own left side, so its x is
    // the distance of its left side from that edge: positive is off the screen, and -330 would
    // bring it fully in.
    K::Fill(*banner, Palette::WithAlpha(Palette::Bad, 0.94f), ImageShape::Rounded, 30);
    RectTransform* bannerText = K::Full("DefatedPopUpTmp", K::T(*banner));
    bannerText->SetInsets(14, 14, 8, 8);
    ui.DefatedPopUpTmp = K::Write(*bannerText, "", 34, Palette::Text, true);

    // Hidden only after its contents are wired; the pointers stored in `ui` and `timer` stay valid
    // while the group is inactive.
    inGame->gameObject().SetActive(false);
    return {caption, clock, board, settings->GetComponent<RectTransform>()};
}

void BuildSettingsDrawer(UIManager& ui, Transform* root) {
    GameObject* canvas = K::Canvas("SettingsCanvas", kSettingsOrder, root);
    // Placed at the closed position from the start, so the slide begins where UIManager expects
    // the drawer to be. The height comes from the shared constant because the pause card is fitted
    // below the same drawer.
    RectTransform* drawer = K::Box("SettingsDrawer", &canvas->transform(), kTopLeft, kTopLeft,
                                   {UIManager::SettingsClosedX, -kDrawerTop}, {560, kDrawerHeight});
    K::Fill(*drawer, Palette::WithAlpha(Palette::Panel, 0.97f), ImageShape::Rounded, 40, true);
    Transform* d = K::T(*drawer);
    K::Label("SettingsTitle", d, kTop, {0, -60}, {500, 80}, "SETTINGS", 54, Palette::Cream, true);
    // The rows are 110 high and 130 apart, which leaves 20 between them; a further row would need
    // a larger kDrawerHeight.
    ui.SoundButton = SwitchRow("SoundButton", d, -175, "Sound", ui.SoundImage_Open, ui.SoundImage_Closed);
    ui.VibrationButton =
        SwitchRow("VibrationButton", d, -305, "Vibration", ui.VibrationImage_Open, ui.VibrationImage_Closed);
    // Leaves the battle for the menu world (the home picture; the restart one is unused).
    ButtonBase* restart = K::Button("RestartButton", d, kTop, {0, -460}, {500, 110}, Palette::Bad, "");
    Text* home = K::Label("HomeImage", &restart->transform(), kCentre, {0, 0}, {480, 100}, "MAIN MENU", 48,
                          Palette::Text, true);
    Text* again = K::Label("RestartImage", &restart->transform(), kCentre, {0, 0}, {480, 100}, "RESTART", 48,
                           Palette::Text, true);
    // Both captions lie in the same place on one button, so one of them has to be off.
    again->gameObject().SetActive(false);
    ui.RestartButton = restart;
    ui.HomeImage = &home->gameObject();
    ui.RestartImage = &again->gameObject();
    ui.SlideRectTransform = drawer;
    // Inactive as well as out of view, so a closed drawer takes no part in the interface until it
    // is opened.
    drawer->gameObject().SetActive(false);
}

ui::Joystick* BuildJoystick(Transform* root) {
    // The lowest order of all the canvases here, so the stick never covers a button or a card.
    GameObject* canvas = K::Canvas("JoystickCanvas", kJoystickOrder, root);
    return ui::Joystick::Create(*canvas->GetComponent<RectTransform>(), "MainJoystick");
}

// The controller sits on the holder, above both the pill and the overlay, so it can move the one
// and fade the other independently.
HalfTimeUI* BuildHalfTime(Transform* root) {
    GameObject* canvas = K::Canvas("HalfTimeCanvas", kHalfTimeOrder, root);
    RectTransform* holder = K::Full("HalfTimeBanner", &canvas->transform());
    Transform* h = K::T(*holder);
    // The count-down pill drops from the top edge; the break's overlay fades in over everything.
    RectTransform* overlay = K::Full("HalfTimeOverlay", h);
    K::Fill(*overlay, Palette::WithAlpha(Palette::Night, 0.6f), ImageShape::Rect);
    auto* cg = overlay->gameObject().AddComponent<CanvasGroup>();
    // Invisible but active: the fade only has to raise alpha. The title and the tap line are
    // children of the overlay, so they fade along with it.
    cg->alpha = 0;
    // This canvas lies above the HUD and the joystick; a see-through overlay that still caught
    // touches would block both during normal play.
    cg->blocksRaycasts = false;
    K::Label("HalfTimeTitle", K::T(*overlay), kCentre, {0, 120}, {1000, 200}, "HALF TIME", 150, Palette::Gold,
             true);
    K::Label("HalfTimeTap", K::T(*overlay), kCentre, {0, -60}, {900, 90}, "Tap to continue", 56,
             Palette::Text);
    // Both anchor and pivot are at the top, so y 400 puts the upper edge 400 above the screen and
    // the lower edge of the 130 high pill 270 above it. It stays out of sight until it is dropped.
    RectTransform* pill = K::Box("HalfTimePill", h, kTop, kTop, {0, 400}, {640, 130});
    K::Fill(*pill, Palette::Gold, ImageShape::Rounded, 65);
    Text* text = K::Write(*K::Full("HalfTimeText", K::T(*pill)), "Half time in  5", 56, kInk, true);
    auto* banner = holder->gameObject().AddComponent<HalfTimeUI>();
    banner->TimerRect = pill;
    banner->Cg = cg;
    banner->timeText = text;
    return banner;
}

SearchingPlayers* BuildSearch(Transform* root) {
    GameObject* canvas = K::Canvas("SearchingPlayers", kSearchOrder, root);
    Transform* c = &canvas->transform();
    // One group on the canvas lets the veil, header, list and tap line fade out together.
    auto* group = canvas->AddComponent<CanvasGroup>();
    RectTransform* veil = K::Full("TransitionImage", c);
    // Light enough to watch the rivals and their castles appear on the island behind it.
    Image* veilImage = K::Fill(*veil, Palette::WithAlpha(Palette::Night, 0.22f), ImageShape::Rect, 0, true);

    // The list starts 50 below the edge and is 640 high, so it ends at 690; the header at 730
    // leaves 40 between them.
    RectTransform* header = K::Box("HeaderRect", c, kTop, kTop, {0, -730}, {900, 120});
    K::Fill(*header, Palette::WithAlpha(Palette::Panel, 0.95f), ImageShape::Rounded, 60);
    Text* headerText = K::Write(*K::Full("HeaderTmp", K::T(*header)), "Connecting to the Server...", 48,
                                Palette::Text, true);

    RectTransform* list = K::Box("ListRect", c, kTop, kTop, {0, -50}, {780, 640});
    RectTransform* listShadow = K::Full("ListShadow", K::T(*list));
    // Negative insets let the shadow reach past the list. It is made before ListBody so that it
    // stays behind it.
    listShadow->SetInsets(-4, -4, 12, -20);
    K::Fill(*listShadow, Color(0, 0, 0, 0.35f), ImageShape::Rounded, 52);
    K::Fill(*K::Full("ListBody", K::T(*list)), Palette::WithAlpha(Palette::Panel, 0.94f), ImageShape::Rounded,
            50);
    K::Label("ListTitle", K::T(*list), kTop, {0, -66}, {740, 80}, "FINDING OPPONENTS", 54, Palette::Gold,
             true);
    K::Label("ListSubtitle", K::T(*list), kTop, {0, -124}, {740, 50}, "Online players near you", 34,
             Palette::PanelLight);
    // The rows get a holder of their own, so their positions count from the end of the title
    // block, 164 down, and not from the top of the list.
    RectTransform* rows = K::Box("List", K::T(*list), kTop, kTop, {0, -164}, {660, 460});
    K::Label("PlayerRow", K::T(*rows), kTopLeft, {330, -36}, {660, 72}, "1. You", 46,
             Palette::Shade(Palette::Hero, 0.35f), true, TextAlign::MiddleLeft);
    auto* search = canvas->AddComponent<SearchingPlayers>();
    for (int i = 0; i < SearchingPlayers::RowCount; ++i) {
        // Each row in its rival's colour, in the order the level deals the colours out.
        Text* row = K::Label("AISearchingName" + std::to_string(i + 1), K::T(*rows), kTopLeft,
                             {330, -112.0f - 76.0f * static_cast<float>(i)}, {660, 72}, "", 46,
                             Palette::Shade(Palette::Team(i + 1), 0.2f), true, TextAlign::MiddleLeft);
        search->AISearchingNames[static_cast<size_t>(i)] = row;
    }
    Text* tap =
        K::Label("Taptostart", c, kBottom, {0, 260}, {900, 100}, "TAP TO START", 64, Palette::Text, true);
    // Hidden while opponents are still being looked for; the search gets the object below and can
    // show it when the battle may begin.
    tap->gameObject().SetActive(false);

    search->HeaderTmp = headerText;
    search->TransitionImage = veilImage;
    search->CanvasGroup = group;
    search->Taptostart = &tap->gameObject();
    search->HeaderRect = header;
    search->ListRect = list;
    auto* fit = canvas->AddComponent<SearchListFit>();
    fit->list = list;
    // 164 is the holder's offset and 76 the row step used above, giving 280 before any rival is
    // counted; three rivals add 228 and make 508. Change these numbers together with the rows.
    fit->fixedHeight = 164 + 76 + 40;  // down to the player's own row, and a margin below
    fit->rowHeight = 76;
    fit->maxRows = SearchingPlayers::RowCount;
    group->alpha = 1;
    return search;
}

// Uses the controller passed in, or makes one under the root when it is null, and returns
// whichever was used. A controller passed in keeps its place in the tree, and the canvas is hung
// below it.
ReviveControlle* BuildRevive(Transform* root, ReviveControlle* revive) {
    if (!revive) revive = GameObject::Create("ReviveControlle", root)->AddComponent<ReviveControlle>();
    GameObject* canvas = K::Canvas("ReviveCanvas", kReviveOrder, &revive->transform());
    Transform* c = &canvas->transform();
    K::Fill(*K::Full("ReviveDim", c), Color(0, 0, 0, 0.45f), ImageShape::Rect, 0, true);
    RectTransform* card = K::Card("ReviveCard", c, {0, 80}, {820, 820}, Palette::Accent, "REVIVE?");
    Transform* k = K::T(*card);
    K::Label("ReviveHint", k, kTop, {0, -170}, {740, 120}, "Watch a video to get\nback on your feet", 46,
             kInk, true);
    // The ring is a 260 disc with a 216 disc on top, which leaves a band 22 wide.
    RectTransform* ring = K::Box("CountDownRing", k, kCentre, kCentre, {0, -10}, {260, 260});
    K::Fill(*ring, Palette::Accent, ImageShape::Circle);
    RectTransform* disc = K::Box("CountDownDisc", K::T(*ring), kCentre, kCentre, {0, 0}, {216, 216});
    K::Fill(*disc, Palette::Cream, ImageShape::Circle);
    Text* count = K::Write(*K::Full("CountDownText", K::T(*disc)), "5", 150, Palette::Accent, true);
    // The controller takes the platform's own button here, not the ButtonBase that the other
    // screens use, so K::Button would not fit.
    ui::Button* button =
        K::EngineButton("ReviveButton", k, kBottom, {0, 140}, {600, 150}, Palette::Good, "REVIVE", 66);
    revive->ReviveCanvas = canvas;
    revive->ReviveButton = button;
    revive->CountDownText = count;
    // Only the canvas is switched off. The controller sits on the object above it and stays
    // active, so it can open the canvas later.
    canvas->SetActive(false);
    return revive;
}

// The three outcomes share one canvas that stays active; each is a full-screen group that starts
// hidden and is opened through its pointer in UIManager. The level is fixed when the screens are
// built, so the win text names the level being played even if the saved one moves on.
void BuildResults(UIManager& ui, Transform* root, int level) {
    GameObject* canvas = K::Canvas("ResultCanvas", kResultOrder, root);
    Transform* c = &canvas->transform();

    // Loss: how long the hero held out, and another go.
    RectTransform* loss = K::Full("LooseUI", c);
    K::Fill(*loss, Color(0.05f, 0.02f, 0.04f, 0.62f), ImageShape::Rect, 0, true);
    RectTransform* lossCard =
        K::Card("LooseCard", K::T(*loss), {0, 60}, {860, 900}, Palette::Bad, "DEFEATED");
    Transform* lc = K::T(*lossCard);
    K::Label("LooseHint", lc, kTop, {0, -175}, {760, 80}, "Your fighter has fallen", 48, kInk, true);
    RectTransform* timeDisc = K::Box("SurvivedDisc", lc, kCentre, kCentre, {0, 40}, {330, 330});
    K::Fill(*timeDisc, Palette::Shade(Palette::Bad, 0.7f), ImageShape::Circle);
    K::Label("SurvivedCaption", K::T(*timeDisc), kCentre, {0, 70}, {300, 60}, "SURVIVED", 40, Palette::Bad,
             true);
    // A placeholder until the survived time is filled in through UIManager.
    ui.TimePassedOnDeathTMP = K::Label("TimePassedOnDeathTMP", K::T(*timeDisc), kCentre, {0, -20}, {300, 120},
                                       "00:00", 92, kInk, true);
    ui.RetryButton =
        K::Button("RetryButton", lc, kBottom, {0, 140}, {620, 160}, Palette::Good, "TRY AGAIN", 70);
    loss->gameObject().SetActive(false);
    ui.LooseUI = &loss->gameObject();

    // Time up: the consolation coins, and another go.
    RectTransform* timeUp = K::Full("TimeIsUpUI", c);
    K::Fill(*timeUp, Color(0.04f, 0.04f, 0.08f, 0.6f), ImageShape::Rect, 0, true);
    RectTransform* upCard =
        K::Card("TimeIsUpCard", K::T(*timeUp), {0, 60}, {860, 900}, Palette::Orange, "TIME'S UP!");
    Transform* uc = K::T(*upCard);
    K::Label("TimeIsUpHint", uc, kTop, {0, -175}, {760, 80}, "The clock ran out", 48, kInk, true);
    RectTransform* coin = K::Box("CoinDisc", uc, kCentre, kCentre, {-150, 40}, {200, 200});
    K::Fill(*coin, Palette::Shade(Palette::Coin, -0.2f), ImageShape::Circle);
    // The face is 24 smaller than the disc and raised by 6, so the rim shows 6 above and 18 below,
    // which gives the coin its thickness.
    RectTransform* coinFace = K::Box("CoinFace", K::T(*coin), kCentre, kCentre, {0, 6}, {176, 176});
    K::Fill(*coinFace, Palette::Coin, ImageShape::Circle);
    K::Write(*K::Full("CoinMark", K::T(*coinFace)), "$", 110, Palette::Shade(Palette::Coin, -0.35f), true);
    // The amount shown comes from the same constant as GameManager's, so the text follows when
    // that value changes.
    K::Label("TimeIsUpCoins", uc, kCentre, {110, 40}, {320, 160},
             "+" + std::to_string(GameManager::TimeUpCoins), 120, Palette::Shade(Palette::Coin, -0.3f), true,
             TextAlign::MiddleLeft);
    // The member and the object name are spelled with a dotless ı, so a search for the ordinary
    // spelling does not find them.
    ui.TımeIsUpRetryButton =
        K::Button("TımeIsUpRetryButton", uc, kBottom, {0, 140}, {620, 160}, Palette::Good, "TRY AGAIN", 70);
    timeUp->gameObject().SetActive(false);
    ui.TimeIsUpUI = &timeUp->gameObject();

    // Win: the medal of the cleared level, then on to the next.
    RectTransform* win = K::Full("WinUI", c);
    K::Fill(*win, Color(0.02f, 0.06f, 0.12f, 0.5f), ImageShape::Rect, 0, true);
    RectTransform* winCard = K::Card("WinCard", K::T(*win), {0, 40}, {860, 1000}, Palette::Good, "VICTORY!");
    Transform* wc = K::T(*winCard);
    K::Label("WinHint", wc, kTop, {0, -175}, {760, 80}, "Level " + std::to_string(level) + " complete!", 52,
             kInk, true);
    // The ribbon ends are made before the medal, so the disc covers their upper parts.
    RectTransform* ribbonL = K::Box("MedalRibbonL", wc, kCentre, kCentre, {-60, -40}, {100, 170});
    K::Fill(*ribbonL, Palette::Accent, ImageShape::TriangleDown);
    RectTransform* ribbonR = K::Box("MedalRibbonR", wc, kCentre, kCentre, {60, -40}, {100, 170});
    K::Fill(*ribbonR, Palette::Bad, ImageShape::TriangleDown);
    RectTransform* medal = K::Box("Medal", wc, kCentre, kCentre, {0, 90}, {300, 300});
    K::Fill(*medal, Palette::Shade(Palette::Gold, -0.25f), ImageShape::Circle);
    RectTransform* medalFace = K::Box("MedalFace", K::T(*medal), kCentre, kCentre, {0, 0}, {250, 250});
    K::Fill(*medalFace, Palette::Gold, ImageShape::Circle);
    K::Write(*K::Full("MedalLevel", K::T(*medalFace)), std::to_string(level), 140,
             Palette::Shade(Palette::Gold, -0.45f), true);
    ui.NextButton = K::Button("NextButton", wc, kBottom, {0, 235}, {620, 160}, Palette::Good, "NEXT", 76);
    // UIManager gets no pointer to this button. BuildUnlockPanel finds it by its name, so the name
    // must stay the same in both places.
    ButtonBase* home =
        K::Button("WinHomeButton", wc, kBottom, {0, 80}, {360, 90}, Palette::Muted, "MENU", 46);
    {
        // The handler lives on after this function returns, so it captures handles by value and
        // tests them at the click; capturing the locals by reference would leave it dangling.
        Ref<UIManager> self(&ui);
        Ref<ButtonBase> once(home);
        home->OnClickEvent.Subscribe([self, once] {
            // Switched off before the scene change starts, so a second tap cannot start another
            // one.
            if (once) once->Enable = false;
            if (self) self->StartRoutine(self->TranslateScene());
        });
    }
    win->gameObject().SetActive(false);
    ui.WinUI = &win->gameObject();
}

// The skin-unlock panel the win path opens, just above the results; the next and menu
// buttons move into it so they stay in reach while it is up. It covers the win card, so the
// card's victory ribbon moves into it too, above the panel's own card, which moves down.
void BuildUnlockPanel(UIManager& ui, Transform* root) {
    // Runs after BuildResults, whose next button, menu button and ribbon it takes over. Each of
    // them, and the unlock card itself, may be absent; the steps that need it are then skipped and
    // the rest still goes ahead.
    GameObject* canvas = K::Canvas("UnlockPanelCanvas", kResultOrder + 1, root);
    GameObject* panel = ShopBuilder::BuildUnlockPanel(canvas->transform());
    auto* unlock = canvas->GetComponentInChildren<UnlockSystem>(true);
    if (unlock) unlock->ListenToBattle();
    if (RectTransform* card = unlock ? unlock->UnlockContainer.get() : nullptr) {
        // Anchors and pivot are set before the position, because the position is measured from
        // them. With the pivot at the top edge, scaling leaves that edge where it is and only
        // moves the lower one.
        card->SetAnchors(kTop, kTop);
        card->SetPivot(kTop);
        card->SetAnchoredPosition({0, BattleUiBuilder::UnlockCardTop});
        card->transform().SetLocalScale(
            Vector3(BattleUiBuilder::UnlockCardScale, BattleUiBuilder::UnlockCardScale, 1));
    }
    // The button object is moved, not copied, so ui.NextButton still points to the one on screen.
    if (ButtonBase* next = ui.NextButton.get()) ShopBuilder::AdoptButton(*panel, next->gameObject(), {0, 30});
    GameObject* home = nullptr;
    RectTransform* ribbon = nullptr;
    // Walks the tree with a stack of its own, starting at the root and stopping as soon as both
    // objects are found. Inactive branches have to be visited too, because the win screen is
    // hidden at this point.
    std::vector<Transform*> open{root};
    while (!open.empty() && !(home && ribbon)) {
        Transform* t = open.back();
        open.pop_back();
        if (t->gameObject().name() == "WinHomeButton") home = &t->gameObject();
        // This is the ribbon belonging to the card built as "WinCard"; renaming that card would
        // leave the ribbon behind under the panel.
        if (t->gameObject().name() == "WinCard_Ribbon")
            ribbon = t->gameObject().GetComponent<RectTransform>();
        for (Transform* c : t->children()) open.push_back(c);
    }
    if (home) ShopBuilder::AdoptButton(*panel, *home, {0, -100});
    if (ribbon) {
        // Its anchors and position referred to the win card and mean nothing under the new parent,
        // so all of them are set again below.
        ribbon->transform().SetParent(&panel->transform(), false);
        ribbon->SetAnchors(kTop, kTop);
        ribbon->SetPivot(kCentre);
        ribbon->SetAnchoredPosition({0, BattleUiBuilder::VictoryRibbonY});
    }
    // Measured with the buttons in place: they hang below the card's own edge.
    if (RectTransform* card = unlock ? unlock->UnlockContainer.get() : nullptr) {
        auto* fit = panel->AddComponent<UnlockCardFit>();
        fit->card = card;
        // UnlockCardTop is an offset with y up, while the fit takes a distance down from the top,
        // hence the changed sign.
        fit->top = -BattleUiBuilder::UnlockCardTop;
        fit->depth = UnlockCardFit::DepthOf(*card);
        // The scale set on the card above is also the limit given to the fit, so the two agree on
        // the card's full size.
        fit->maxScale = BattleUiBuilder::UnlockCardScale;
    }
}

BattlePause* BuildPause(Transform* root) {
    // The controller has an object of its own and the canvas is its child. Hiding the panel then
    // leaves BattlePause active, so it can still react and show the panel again.
    auto* pause = GameObject::Create("BattlePause", root)->AddComponent<BattlePause>();
    GameObject* canvas = K::Canvas("PauseCanvas", kPauseOrder, &pause->transform());
    Transform* c = &canvas->transform();
    K::Fill(*K::Full("PauseDim", c), Color(0.02f, 0.04f, 0.1f, 0.7f), ImageShape::Rect, 0, true);
    // Low enough that the settings drawer, opened from here, leaves the title in view.
    RectTransform* card = K::Card("PauseCard", c, {0, -330}, {800, 780}, Palette::Accent, "PAUSED");
    auto* fit = canvas->AddComponent<CardBelowDrawer>();
    fit->card = card;
    // Read after the card has been placed, so the fit knows the position to which the card belongs
    // when there is room.
    fit->basePosition = card->anchoredPosition();
    // The drawer ends at 190 + 560 = 750, so with the margin of 20 the card has to keep below 770.
    // Using the constants keeps this right when the drawer changes.
    fit->below = kDrawerTop + kDrawerHeight + 20;
    fit->above = 85;  // half the ribbon
    fit->under = 22;  // the shadow
    Transform* k = K::T(*card);
    // The buttons are 190 apart and 150 high, which leaves 40 between them.
    pause->ResumeButton =
        K::Button("ResumeButton", k, kTop, {0, -250}, {600, 150}, Palette::Good, "RESUME", 66);
    pause->SettingsButton =
        K::Button("PauseSettingsButton", k, kTop, {0, -440}, {600, 150}, Palette::Accent, "SETTINGS", 62);
    pause->LeaveButton = K::Button("LeaveButton", k, kTop, {0, -630}, {600, 150}, Palette::Bad, "LEAVE", 62);
    pause->PausePanel = canvas;
    canvas->SetActive(false);
    return pause;
}

}  // namespace

// Looks the prefab up by name first, so building the interface again reuses the registered one
// instead of registering a second under the same name.
Prefab BattleUiBuilder::NearMissPrefab() {
    Prefab p = Prefab::Find("NearMissTMP");
    if (p.valid()) return p;
    return Prefab::Register("NearMissTMP", [](GameObject& root) {
        auto* text = root.AddComponent<WorldText>();
        text->text = "Near miss!";
        text->color = Palette::Gold;
        text->outlineColor = Color(0.2f, 0.1f, 0, 0.8f);
        text->size = 30;
        // The pop-up needs the text it animates, so both are put on the same object and linked
        // here.
        root.AddComponent<NearMissPopUp>()->text = text;
    });
}

// Pass null for `revive` to have a controller made, and null for `searchCamera` to go without the
// search camera. The level is read once and shared by the HUD and the result screens, so they
// cannot disagree.
BattleUi BattleUiBuilder::Build(Transform* parent, ReviveControlle* revive, VirtualCamera* searchCamera) {
    const int level = SavedLevel();
    BattleUi out;
    GameObject* root = GameObject::Create("UIManager", parent);
    out.root = root;
    auto* ui = root->AddComponent<UIManager>();
    auto* timer = root->AddComponent<GameTimer>();
    // The clock starts with the battle: the interface enables it after the search.
    timer->SetEnabled(false);
    // The timer sits on the same object as UIManager but is linked explicitly, since UIManager is
    // the one that enables it.
    ui->GameTimer = timer;
    ui->NearMissTMP = NearMissPrefab();
    out.uiManager = ui;
    out.timer = timer;
    Transform* r = &root->transform();

    out.joystick = BuildJoystick(r);
    // The pieces are kept until the end of the build, when PlateLayout receives them by move;
    // `hud` must not be used after that.
    auto hud = BuildHud(*ui, *timer, r, level);
    out.halfTime = BuildHalfTime(r);
    // Has to wait until the banner is built, and must be done before the clock is enabled.
    timer->halfTimeUI = out.halfTime;
    out.search = BuildSearch(r);
    // Must come before BuildUnlockPanel, which would otherwise find no buttons and no ribbon to
    // take over.
    BuildResults(*ui, r, level);
    BuildUnlockPanel(*ui, r);
    // The result may differ from the argument when that was null, so callers should use out.revive
    // from here on.
    out.revive = BuildRevive(r, revive);
    out.pause = BuildPause(r);
    BuildSettingsDrawer(*ui, r);

    if (searchCamera) root->AddComponent<SearchCamera>()->camera = searchCamera;
    root->AddComponent<PlateLayout>()->hud = std::move(hud);
    out.shortcuts = root->AddComponent<ShorcutManager>();
    // The shortcuts act through UIManager, and the developer outcome below acts through the
    // shortcuts, so they are linked in this order.
    out.shortcuts->UIManager = ui;
    // Added only when an outcome is set, so a normal battle carries no such component. It receives
    // the outcome and the delay in seconds from the settings.
    if (!settings_.devOutcome.empty()) {
        auto* dev = root->AddComponent<DeveloperOutcome>();
        dev->outcome = settings_.devOutcome;
        dev->afterSeconds = settings_.devOutcomeAfter;
        dev->shortcuts = out.shortcuts;
    }
    return out;
}
