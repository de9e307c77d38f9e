/*
 * Builds the tournament page, its pop-up and the leaderboard in code out of BattleUiKit shapes,
 * and hands the pieces to M_Tournament and LeaderBoardSystem through their public fields. The two
 * public builders make the tree first and wire it while the controller's object or its screen is
 * still on the way to being shown; the page, the pop-up and the board are each switched off once
 * built. Tall cards also get a CardFit, which shrinks and shifts them on small canvases. Later
 * siblings draw over earlier ones, so the order in which shapes are made matters throughout.
 */
#include "content/tournament/TournamentBuilder.h"

#include <string>

#include "battle_ui/ButtonNextLevel.h"
#include "battle_ui/UIManager.h"
#include "content/battle_ui/BattleUiKit.h"
#include "content/palette/Palette.h"
#include "content/tournament/CardFit.h"
#include "content/tournament/MenuHooks.h"
#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "tournament/ButtonTournamentBattle.h"
#include "tournament/FlagView.h"
#include "tournament/LeaderBoardSystem.h"
#include "tournament/LeaderboardLayoutView.h"
#include "tournament/LeaderboardPlayerSlot.h"
#include "tournament/M_Tournament.h"
#include "tournament/MatchImage.h"
#include "tournament/TournamentData.h"
#include "tournament/TournamentPageButtons.h"

using namespace platform;
using namespace platform::ui;
using K = BattleUiKit;

namespace {

constexpr int kPageOrder = 60, kPopupOrder = 70, kLeaderboardOrder = 48;
const Vector2 kTop{0.5f, 1}, kCentre{0.5f, 0.5f}, kBottom{0.5f, 0}, kTopRight{1, 1}, kLeft{0, 0.5f},
    kRight{1, 0.5f};
const Color kInk = Palette::TextDark;
// The board's masked view is 960 wide, which leaves (960 - 850) / 2 = 55 units on each side of a
// row. The outline (8) and the glow (18) reach past the row's edge and must stay within that.
constexpr float kRowWidth = 850, kRowHeight = 120;
// A card's ribbon rises half its height above the card; its shadow drops below it.
constexpr float kRibbonRise = 85, kShadowDrop = 22, kRibbonOverhang = 80;
// The menu's tab bar along the bottom edge, in canvas units, with its raised tab.
constexpr float kMenuBarHeight = 210;

// Keeps a card built at `home` with `size` between `top` and `bottom` canvas units of the edges
// and its ribbon (wider than the card) clear of the sides.
void FitCard(RectTransform& card, Vector2 home, Vector2 size, float top, float bottom) {
    // `home` and `size` must be the values the card was built with: CardFit writes the position
    // from `home` and never measures the card itself.
    auto* fit = card.gameObject().AddComponent<CardFit>();
    fit->card = &card;
    fit->home = home;
    // For the page's 940 x 1300 card this gives above 735, below 672 and width 1020. With 185 kept
    // free on top and 210 at the bottom it is full size from a canvas height of 1802. At 1400 the
    // scale is (1400 - 185 - 210) / 1407, about 0.71, and the centre moves from 20 to about -10.
    fit->above = size.y / 2 + kRibbonRise;
    fit->below = size.y / 2 + kShadowDrop;
    fit->top = top;
    fit->bottom = bottom;
    fit->width = size.x + kRibbonOverhang;
    // Counted on both sides, so a card with a ribbon 1020 wide needs a canvas 1040 wide to stay at
    // full size.
    fit->side = 10;
}

// A canvas over the whole parent. Nested in the menu's canvas it draws in the menu's
// order, so what the menu puts above it (the coin flight, the focus frame) stays above.
GameObject* OwnCanvas(const std::string& name, int order, Transform* parent) {
    GameObject* g = K::Canvas(name, order, parent);
    g->GetComponent<RectTransform>()->Stretch();
    return g;
}

// A coin drawn from two discs and a mark.
void Coin(Transform* parent, const std::string& name, Vector2 anchor, Vector2 pos, float size) {
    // All parts derive from `size`. At 90 the rim is 90 across, the face about 77 and raised 2.7,
    // so the darker rim shows more at the bottom, and the mark is written at 49.5.
    RectTransform* rim = K::Box(name, parent, anchor, {0.5f, 0.5f}, pos, {size, size});
    K::Fill(*rim, Palette::Shade(Palette::Coin, -0.25f), ImageShape::Circle);
    RectTransform* face =
        K::Box(name + "_Face", K::T(*rim), kCentre, kCentre, {0, size * 0.03f}, {size * 0.86f, size * 0.86f});
    K::Fill(*face, Palette::Coin, ImageShape::Circle);
    K::Write(*K::Full(name + "_Mark", K::T(*face)), "$", size * 0.55f, Palette::Shade(Palette::Coin, -0.4f),
             true);
}

// A mark of one match: a grey disc, a bar running to the next match, the filled bar, the
// green win disc and the red loss disc.
MatchImage* BuildMatch(Transform* row, int index, int count) {
    const float spacing = 180;
    // Centres the row on its parent: three matches land at -180, 0 and 180. The row is 900 wide,
    // so five matches (4 * 180 + 140 = 860) still fit and six do not.
    const float x = (static_cast<float>(index) - (count - 1) * 0.5f) * spacing;
    RectTransform* slot = K::Box("Match" + std::to_string(index), row, kCentre, kCentre, {x, 0}, {140, 140});
    auto* image = slot->gameObject().AddComponent<MatchImage>();
    if (index + 1 < count) {
        // The bar starts 10 inside this slot's right edge, 60 from its centre, and is 60 long, so
        // it ends at 120, which is 10 inside the next slot (180 - 70 = 110). This slot's discs and
        // the next slot are made later and cover both ends, so no gap shows.
        RectTransform* track = K::Box("Track", K::T(*slot), kRight, {0, 0.5f}, {-10, 0}, {spacing - 120, 22});
        K::Fill(*track, Palette::Shade(Palette::Muted, 0.45f), ImageShape::Rounded, 11);
        RectTransform* fill = K::Full("Fill", K::T(*track));
        // With the pivot on the left edge, a change of the horizontal scale keeps the left end in
        // place and moves the end nearer the next match.
        fill->SetPivot({0, 0.5f});
        K::Fill(*fill, Palette::Good, ImageShape::Rounded, 11);
        image->Fill = &fill->gameObject();
    } else {
        // The last match has no bar onward; a small one under it carries the fill.
        RectTransform* fill = K::Box("Fill", K::T(*slot), kBottom, {0.5f, 1}, {0, -12}, {90, 14});
        K::Fill(*fill, Palette::Good, ImageShape::Rounded, 7);
        // Both branches set Fill, so the last match has one like the others.
        image->Fill = &fill->gameObject();
    }
    // The three discs have the same size and lie on top of each other. The win and loss discs come
    // after the numbered one, so whichever is active hides the number.
    RectTransform* empty = K::Full("Empty", K::T(*slot));
    K::Fill(*empty, Palette::Shade(Palette::Muted, 0.35f), ImageShape::Circle);
    K::Write(*K::Full("Number", K::T(*empty)), std::to_string(index + 1), 64, Palette::Text, true);
    RectTransform* win = K::Full("TrueContainer", K::T(*slot));
    K::Fill(*win, Palette::Good, ImageShape::Circle);
    K::Write(*K::Full("WinMark", K::T(*win)), "WIN", 44, Palette::Text, true);
    RectTransform* loss = K::Full("FalseContainer", K::T(*slot));
    K::Fill(*loss, Palette::Bad, ImageShape::Circle);
    K::Write(*K::Full("LossMark", K::T(*loss)), "X", 78, Palette::Text, true);
    image->TrueContainer = &win->gameObject();
    image->FalseContainer = &loss->gameObject();
    // Comes last, when Fill and both containers are assigned, so the first status is applied to a
    // complete mark.
    image->SetMatchStatus(MatchStatus::NotPlayed);
    return image;
}

// The page: coins, title card with the match row, the prize, the countdown and the
// battle / finished controls.
GameObject* BuildPage(Transform& canvasParent, M_Tournament& t, const TournamentData& data) {
    GameObject* page = OwnCanvas("TournamentPage", kPageOrder, &canvasParent);
    Transform* p = &page->transform();
    K::Fill(*K::Full("TournamentDim", p), Color(0.03f, 0.07f, 0.16f, 0.82f), ImageShape::Rect, 0, true);
    RectTransform* body = K::Full("TournamentContainer", p);
    t.PageContainer_00 = body;
    Transform* b = K::T(*body);

    // A solid strip over the menu's own top bar, so the page's coins do not sit on its ghost.
    RectTransform* band = K::Box("TournamentTopBand", b, kTop, kTop, {0, 0}, {0, 240});
    // Replaces the box's single anchor point with the whole top edge. With such anchors a width of
    // 0 in the size delta means exactly as wide as the parent, so the strip spans any canvas at a
    // height of 240.
    band->SetAnchors({0, 1}, {1, 1});
    band->SetSizeDelta({0, 240});
    K::Fill(*band, Color(0.03f, 0.07f, 0.16f, 1), ImageShape::Rect, 0, true);
    RectTransform* bar = K::Box("TournamentCoins", b, kTop, kTop, {-300, -70}, {320, 100});
    K::Fill(*bar, Color(0, 0, 0, 0.35f), ImageShape::Rounded, 50);
    Coin(K::T(*bar), "TournamentCoin", kLeft, {50, 0}, 90);
    t.TotalMoneyText =
        K::Label("TotalMoneyText", K::T(*bar), kCentre, {40, 0}, {220, 90}, "0", 56, Palette::Text, true);
    auto* close = K::EngineButton("ButtonCloseTournamentPage", b, kTopRight, {-90, -80}, {120, 120},
                                  Palette::Bad, "X", 64);
    close->gameObject().AddComponent<ButtonCloseTournamentPage>()->CurrentButton = close;

    // The same two values go to the card and to FitCard; changing one call alone would make the
    // fit work from wrong edges.
    const Vector2 cardAt{0, 20}, cardSize{940, 1300};
    RectTransform* card = K::Card("TournamentCard", b, cardAt, cardSize, Palette::Purple, data.title);
    // The ribbon stays under the coins and the X (the coins reach 170 under the top).
    FitCard(*card, cardAt, cardSize, 185, kMenuBarHeight);
    Transform* c = K::T(*card);
    K::Label("TournamentSubtitle", c, kTop, {0, -150}, {860, 80}, data.subtitle, 46, kInk, true);

    // The trophy: a cup of discs and bars.
    RectTransform* cup = K::Box("Trophy", c, kTop, kCentre, {0, -330}, {260, 260});
    // `side` mirrors everything: the handles sit at -95 and 95, and each hole is moved 8 further
    // outward, which makes the inner part of the ring thicker. The hole is a disc painted over the
    // handle, not a real opening.
    for (float side : {-1.0f, 1.0f}) {  // the handles, behind the bowl
        RectTransform* handle = K::Box(side < 0 ? "TrophyHandleL" : "TrophyHandleR", K::T(*cup), kCentre,
                                       kCentre, {side * 95, 45}, {90, 90});
        K::Fill(*handle, Palette::Shade(Palette::Gold, -0.3f), ImageShape::Circle);
        RectTransform* hole = K::Box("Hole", K::T(*handle), kCentre, kCentre, {side * 8, 0}, {50, 50});
        K::Fill(*hole, Palette::Cream, ImageShape::Circle);
    }
    // Made after the handles so that it covers their inner halves; the rim, stem and base follow
    // and lie over the bowl.
    RectTransform* bowl = K::Box("TrophyBowl", K::T(*cup), kCentre, kCentre, {0, 30}, {200, 180});
    K::Fill(*bowl, Palette::Gold, ImageShape::Circle);
    RectTransform* rim = K::Box("TrophyRim", K::T(*cup), kCentre, kCentre, {0, 100}, {230, 50});
    K::Fill(*rim, Palette::Shade(Palette::Gold, -0.15f), ImageShape::Rounded, 25);
    RectTransform* stem = K::Box("TrophyStem", K::T(*cup), kCentre, kCentre, {0, -80}, {50, 90});
    K::Fill(*stem, Palette::Shade(Palette::Gold, -0.2f), ImageShape::Rect);
    RectTransform* base = K::Box("TrophyBase", K::T(*cup), kCentre, kCentre, {0, -125}, {170, 40});
    K::Fill(*base, Palette::Shade(Palette::Gold, -0.35f), ImageShape::Rounded, 12);
    K::Write(*K::Full("TrophyStar", K::T(*bowl)), "3", 96, Palette::Shade(Palette::Gold, -0.45f), true);

    // Five matches are the most this width holds at the spacing BuildMatch uses.
    RectTransform* row = K::Box("MatchRow", c, kTop, kCentre, {0, -570}, {900, 160});
    for (int i = 0; i < data.matchCount; ++i)
        t.MatchImages.emplace_back(BuildMatch(K::T(*row), i, data.matchCount));

    RectTransform* prize = K::Box("Prize", c, kTop, kCentre, {0, -740}, {600, 120});
    K::Fill(*prize, Palette::Shade(Palette::Coin, 0.7f), ImageShape::Rounded, 40);
    Coin(K::T(*prize), "PrizeCoin", kLeft, {80, 0}, 100);
    // The number comes from M_Tournament::Prize, as it does in the pop-up, so the two cannot
    // disagree.
    K::Label("PrizeAmount", K::T(*prize), kCentre, {50, 0}, {380, 110}, std::to_string(M_Tournament::Prize),
             72, Palette::Shade(Palette::Coin, -0.45f), true);

    K::Label("EndsIn", c, kTop, {0, -860}, {600, 60}, "Ends in", 40, Palette::Muted, true);
    t.TournamentTimeSpanText =
        K::Label("TournamentTimeSpanText", c, kTop, {0, -925}, {600, 80}, "23:59:59", 66, kInk, true);

    // The battle button and the finished panel share this holder. The panel is made later and
    // fills all 700 x 170 of it, so when active it covers the 620 x 160 button; it starts
    // inactive, which leaves the button in view.
    RectTransform* holder = K::Box("ButtonTournamentBattleHolder", c, kBottom, kCentre, {0, 150}, {700, 170});
    t.ButtonTournamentBattleRectTransform = holder;
    auto* battle = K::EngineButton("ButtonTournamentBattle", K::T(*holder), kCentre, {0, 0}, {620, 160},
                                   Palette::Good, "BATTLE", 76);
    battle->gameObject().AddComponent<ButtonTournamentBattle>()->CurrentButton = battle;
    // A child of the button, so it moves, scales and hides with it.
    RectTransform* adTag = K::Box("AdTag", &battle->transform(), kTopRight, kCentre, {-30, -10}, {110, 60});
    K::Fill(*adTag, Palette::Gold, ImageShape::Rounded, 20);
    K::Write(*adTag, "AD", 36, kInk, true);
    RectTransform* finished = K::Full("TournamentFinished", K::T(*holder));
    K::Fill(*finished, Palette::Shade(Palette::Muted, 0.2f), ImageShape::Rounded, 48);
    K::Label("FinishedTitle", K::T(*finished), kTop, {0, -40}, {660, 60}, "Next tournament", 42,
             Palette::Text, true);
    t.ButtonTournamentTimeSpan = K::Label("ButtonTournamentTimeSpan", K::T(*finished), kBottom, {0, 50},
                                          {660, 80}, "Starts in  23:59:59", 54, Palette::Text, true);
    finished->gameObject().SetActive(false);

    // The controller keeps the page's object, since the page itself is switched off here and has
    // to be turned on from outside its own tree.
    t.Page_00 = page;
    page->SetActive(false);
    return page;
}

// Builds the pop-up as a sibling of the page under the controller's root, so it can show while the
// page is hidden. The dim and the container are handed over separately, which lets the card move
// or scale without the dim following. This card gets no CardFit: its ribbon reaches 450 + 85 = 535
// above the centre, so it needs a canvas at least 1070 high.
void BuildPopup(Transform& canvasParent, M_Tournament& t, const TournamentData& data) {
    GameObject* popup = OwnCanvas("TournamentPopup", kPopupOrder, &canvasParent);
    Transform* p = &popup->transform();
    Image* dim = K::Fill(*K::Full("PopupBackground", p), Color(0, 0, 0, 0.6f), ImageShape::Rect, 0, true);
    t.PopupBackgroundImage = dim;
    RectTransform* body = K::Full("PopupContainer", p);
    t.PopupContainer = body;
    RectTransform* card =
        K::Card("PopupCard", K::T(*body), {0, 0}, {860, 900}, Palette::Purple, data.popupTitle);
    Transform* c = K::T(*card);
    K::Label("PopupText", c, kTop, {0, -230}, {760, 200}, data.popupText, 50, kInk, true);
    Coin(c, "PopupCoin", kTop, {-150, -420}, 130);
    K::Label("PopupPrize", c, kTop, {60, -420}, {300, 120}, std::to_string(M_Tournament::Prize), 80,
             Palette::Shade(Palette::Coin, -0.45f), true);
    K::Label("PopupEndsIn", c, kTop, {0, -540}, {600, 60}, "Ends in", 40, Palette::Muted, true);
    t.TournamentPopupTimeSpanText =
        K::Label("TournamentPopupTimeSpanText", c, kTop, {0, -600}, {600, 80}, "23:59:59", 60, kInk, true);
    auto* open = K::EngineButton("ButtonOpenTournamentPage", c, kBottom, {0, 120}, {560, 150}, Palette::Good,
                                 "PLAY", 72);
    open->gameObject().AddComponent<ButtonOpenTournamentPage>()->CurrentButton = open;
    auto* close =
        K::EngineButton("ButtonPopupClose", c, kTopRight, {-10, 30}, {110, 110}, Palette::Bad, "X", 60);
    close->gameObject().AddComponent<ButtonPopupClose>()->CurrentButton = close;
    t.CanvasPopup = popup;
    popup->SetActive(false);
}

// One row of the board.
void BuildSlot(GameObject& root) {
    auto* rt = root.AddComponent<RectTransform>();
    // Anchored and pivoted at the top centre, so a row's y position is the distance of its top
    // edge from the top of the column, negative going down.
    rt->SetAnchors(kTop, kTop);
    rt->SetPivot(kTop);
    rt->SetSizeDelta({kRowWidth, kRowHeight});
    auto* slot = root.AddComponent<LeaderboardPlayerSlot>();
    Transform* r = &root.transform();
    RectTransform* outline = K::Full("Outline", r);
    // Negative insets grow the shape past its parent, here to 866 x 136. The background made next
    // covers the middle, so only a rim 8 wide stays visible.
    outline->SetInsets(-8, -8, -8, -8);
    K::Fill(*outline, Palette::Hero, ImageShape::Rounded, 34);
    slot->m_Outline = &outline->gameObject();
    slot->m_Background = K::Fill(*K::Full("Background", r), Palette::PanelLight, ImageShape::Rounded, 28);
    // Measured from the row's left edge, the rank cell ends at 210, the medal takes 215 to 285 and
    // the flag 292 to 388. Widening one of them means moving those after it.
    RectTransform* cell = K::Box("RankCell", r, kLeft, {0, 0.5f}, {0, 0}, {210, kRowHeight});
    slot->m_RankBackground = K::Fill(*cell, Palette::Accent, ImageShape::Rounded, 28);
    slot->m_RankTxt = K::Write(*cell, "#1", 40, kInk, true);
    // A long rank shrinks from 40 down to 24 to stay within the cell; the player's name does the
    // same from 46.
    slot->m_RankTxt->autoSize = true;
    slot->m_RankTxt->fontSizeMin = 24;
    RectTransform* medal = K::Box("Medal", r, kLeft, kCentre, {250, 0}, {70, 70});
    slot->m_Medal = K::Fill(*medal, Palette::Gold, ImageShape::Circle);
    RectTransform* medalFace = K::Box("MedalFace", K::T(*medal), kCentre, kCentre, {0, 0}, {52, 52});
    K::Fill(*medalFace, Color(1, 1, 1, 0.35f), ImageShape::Circle);
    RectTransform* flag = K::Box("Flag", r, kLeft, kCentre, {340, 0}, {96, 64});
    auto* view = flag->gameObject().AddComponent<FlagView>();
    // The flag's own parts are made before the slot receives the view.
    view->Build();
    slot->m_FlagIcon = view;
    slot->m_PlayerName =
        K::Label("Name", r, kLeft, {580, 0}, {340, 90}, "", 46, kInk, true, TextAlign::MiddleLeft);
    slot->m_PlayerName->autoSize = true;
    slot->m_PlayerName->fontSizeMin = 24;
    slot->m_Score = K::Label("Score", r, kRight, {-80, 0}, {150, 90}, "0", 48,
                             Palette::Shade(Palette::Hero, -0.3f), true, TextAlign::MiddleRight);
    // Confirmation effects: a glow around the row and a banner.
    RectTransform* glow = K::Full("ValidationGlow", r);
    glow->SetInsets(-18, -18, -18, -18);
    K::Fill(*glow, Palette::WithAlpha(Palette::Gold, 0.35f), ImageShape::Rounded, 44);
    // The glow is made late but has to lie behind everything in the row, so it is moved to the
    // front of the child list. It reaches 18 past the row and the outline 8, so a band 10 wide
    // shows even when the outline is on.
    glow->transform().SetAsFirstSibling();
    // Centred 6 above the row's top edge and 54 high, so it sticks out 33 above the row and
    // overlaps it by 21.
    RectTransform* banner = K::Box("ValidationBanner", r, kTopRight, kCentre, {-120, 6}, {220, 54});
    K::Fill(*banner, Palette::Good, ImageShape::Rounded, 27);
    K::Write(*banner, "NEW RANK!", 30, Palette::Text, true);
    slot->m_FXValidation = {&glow->gameObject(), &banner->gameObject()};
}

// Looks the prefab up by name before registering it, so building the board again reuses the first
// registration.
Prefab SlotPrefab() {
    Prefab p = Prefab::Find("LeaderboardPlayerSlot");
    if (p.valid()) return p;
    return Prefab::Register("LeaderboardPlayerSlot", BuildSlot);
}

}  // namespace

namespace TournamentBuilder {

// Creates the controller's root, keeps it inactive while the page and pop-up are built and wired,
// then activates it. The order matters: a component on an active object could start running with
// its fields still empty. Returns the page, not the root, so a caller that toggles the result
// leaves the controller running.
GameObject* BuildTournamentPage(Transform& canvas) {
    const TournamentData data = TournamentData::Shipped();
    // The controller stays active with the page hidden: it keeps the day, the pop-up and
    // the return from a match even while another page shows.
    GameObject* root = GameObject::Create("M_Tournament", &canvas);
    root->AddComponent<RectTransform>()->Stretch();
    root->SetActive(false);  // wakes once wired
    auto* t = root->AddComponent<M_Tournament>();
    GameObject* page = BuildPage(root->transform(), *t, data);
    BuildPopup(root->transform(), *t, data);
    t->TournamentPages = page;
    // Installed before the root wakes, so the controller has its callbacks from its first enable
    // on. They are static and simply assigned, so a second build replaces them with the same ones.
    MenuHooks::Install();
    root->SetActive(true);
    return page;
}

// Builds a host canvas that stays active and, inside it, the board, which is returned inactive.
// The panel, the view and the next button's holder are each switched off as well, so activating
// the board alone brings up only the dim and the hint until the others are turned on.
GameObject* BuildLeaderboard(Transform& canvas) {
    const LeaderboardAssets& assets = LeaderboardAssets::Shipped();
    // Its own canvas, so it also works under a plain scene object.
    GameObject* host = OwnCanvas("LeaderboardHost", kLeaderboardOrder, &canvas);
    GameObject* board = &K::Full("LeaderBoardSystem", &host->transform())->gameObject();
    auto* system = board->AddComponent<LeaderBoardSystem>();
    // Keeps a pointer into the shared assets, so these must outlive the board; the local is a
    // reference and not a copy for that reason.
    system->PlayerFlag = &assets.playerFlag;
    Transform* s = &board->transform();
    // Child 0: the dim; child 1: the board panel; child 2: the hint; child 3: the next button's holder.
    K::Fill(*K::Full("LeaderboardDim", s), Color(0.02f, 0.06f, 0.14f, 0.85f), ImageShape::Rect, 0, true);
    RectTransform* panel = K::Full("LeaderboardPanel", s);
    // The panel is hidden twice, by this alpha and by being inactive; both have to change before
    // it can be seen.
    panel->gameObject().AddComponent<CanvasGroup>()->alpha = 0;
    // This card has above 835, below 772 and width 1060. The continue button's top is at 130 + 75
    // = 205, and 20 more of gap makes the 225 kept free at the bottom. Full size therefore needs a
    // canvas of 30 + 1607 + 225 = 1862 by 1080.
    const Vector2 cardAt{0, 60}, cardSize{980, 1500};
    RectTransform* card =
        K::Card("LeaderboardCard", K::T(*panel), cardAt, cardSize, Palette::Accent, "LEADERBOARD");
    // Its foot stays over the continue button (150 high, 130 over the bottom edge).
    FitCard(*card, cardAt, cardSize, 30, 130 + 75 + 20);
    // Starts 100 under the card's top and is 1350 high, so it ends 50 above the foot of the 1500
    // card. The mask cuts off rows that scroll past these limits.
    RectTransform* viewRt = K::Box("LeaderBoard", K::T(*card), kTop, kTop, {0, -100}, {960, 1350});
    viewRt->gameObject().AddComponent<RectMask>();
    auto* view = viewRt->gameObject().AddComponent<LeaderboardLayoutView>();
    // Needs no height of its own: rows are anchored to its top edge and hang down from there.
    RectTransform* column = K::Box("Slots", K::T(*viewRt), kTop, kTop, {0, 0}, {kRowWidth, 0});
    view->m_SlotParent = column;
    view->m_SlotPrefab = SlotPrefab();
    view->m_LeaderboardData = assets.data;
    view->m_LeaderboardAnimationData = assets.animation;
    view->m_PseudoPool = assets.names;
    view->m_FlagPool = assets.flags;
    system->LeaderBoard = &viewRt->gameObject();
    viewRt->gameObject().SetActive(false);
    panel->gameObject().SetActive(false);

    Text* hint = K::Label("TaptoContinue", s, kBottom, {0, 120}, {800, 80}, "Tap to continue", 46,
                          Palette::WithAlpha(Palette::Text, 0.8f), true);
    system->TaptoContinue = hint;
    // Must directly follow the hint to be child 3. The pieces made after it go under the card or
    // the panel, which leaves the board's child order as it is.
    RectTransform* holder = K::Full("NextButtonHolder", s);
    holder->gameObject().SetActive(false);
    system->RewardText = K::Label("RewardText", K::T(*card), kBottom, {0, 40}, {300, 60}, "", 40, kInk, true);
    system->RewardText->gameObject().SetActive(false);  // the reward is the unlock panel's
    // A child of the panel and not of the card, so it shares the panel's alpha but keeps its size
    // and place when CardFit shrinks the card.
    auto* next = K::EngineButton("LeaderboardContinue", K::T(*panel), kBottom, {0, 130}, {560, 150},
                                 Palette::Good, "CONTINUE", 68);
    system->button = next;
    Ref<ui::Button> once(next);
    // The first click turns the button off before leaving, so a quick second tap cannot call
    // LeaveWinPath again.
    next->onClick.Subscribe([once] {
        if (once) once->interactable = false;
        if (UIManager* ui = UIManager::singleton) ui->LeaveWinPath();
    });
    // Sits on the host because the board is switched off next: a component on the inactive board
    // would not be enabled, and so would not hear the request to open it.
    host->AddComponent<LeaderboardWiring>()->System = system;
    board->SetActive(false);
    return board;
}

}  // namespace TournamentBuilder
