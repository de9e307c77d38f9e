/*
 * Fills a square grid with balls in equal colour groups, leaving the centre empty, and finds the
 * cell a world point falls in. Balls point at their cells and cells at their neighbours, so the
 * grid is sized before any ball spawns and must not be resized afterwards. InitializeLevel clears
 * the old board, spawns the balls, then links the neighbours; the lookup relies on the bound it
 * sets.
 */
#include "battle/LevelGenerator.h"

#include <cstdlib>

#include "battle/Ball.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"
#include "platform/render/MeshRenderer.h"

using namespace platform;

namespace {
const Color kEmptyCell{1, 1, 1, 1};
}

void LevelGenerator::Awake() {
    InitializeLevel(levelType);
}

void LevelGenerator::InitializeLevel(LevelType type) {
    // A board made again replaces the old one.
    for (auto& row : BallPlaceHolders)
        for (PlaceHolder& cell : row) {
            // The marker is detached from its ball at spawn, so destroying the ball does not take
            // it along.
            if (Ball* b = cell.Ball.get()) Destroy(&b->gameObject());
            if (MeshRenderer* m = cell.mesh.get()) Destroy(&m->gameObject());
        }
    BallPlaceHolders.clear();
    levelType = type;

    // n is odd, so there is a true centre cell: type 1 gives n = 5, h = 2 and, with offset 4,
    // centres from -8 to 8.
    const int n = 2 * static_cast<int>(type) + 3;
    if (GameObject* base = Platform.get())
        base->transform().SetLocalScale(Vector3(static_cast<float>(n * offset)));
    const int h = (n - 1) / 2;
    boundX = h * offset;

    // n - 1 colour groups of n + 1 balls each fill every cell but the centre.
    struct Group {
        Color color;
        int id;
        int count;
    };
    std::vector<Group> groups;
    // For n = 3 this makes 2 groups of 4, the 8 cells around the centre. Groups past the end of
    // colors are white but keep separate ids.
    for (int k = 0; k < n - 1; ++k)
        groups.push_back({k < static_cast<int>(colors.size()) ? colors[k] : kEmptyCell, k, 0});
    const int quota = n + 1;

    BallPlaceHolders.assign(n, std::vector<PlaceHolder>(n));
    Random& random = Random::Get();
    for (int row = 0; row < n; ++row) {
        const float z = static_cast<float>(-h * offset + row * offset);
        for (int col = 0; col < n; ++col) {
            const float x = static_cast<float>(-h * offset + col * offset);
            PlaceHolder& cell = BallPlaceHolders[row][col];
            cell.position = Vector3(x, 0, z);
            if ((row == h && col == h) || groups.empty() || !Spawn.valid()) continue;

            const int pick = random.Range(0, static_cast<int>(groups.size()) - 1);
            Group& group = groups[pick];
            GameObject* ball = Instantiate(Spawn, cell.position, math::Identity);
            // A failed spawn leaves the cell empty and does not count towards the quota.
            if (!ball) continue;
            if (MeshRenderer* r = ball->GetComponent<MeshRenderer>()) r->tint = group.color;
            if (Transform* marker = ball->transform().GetChild(0)) {
                marker->SetParent(nullptr, true);
                cell.mesh = marker->gameObject().GetComponentInChildren<MeshRenderer>(true);
            }
            Ball* b = ball->GetComponent<Ball>();
            if (!b) b = ball->AddComponent<Ball>();
            b->ID = group.id;
            b->PlaceHolder = &cell;
            cell.Ball = b;
            // A full group leaves the draw, so no colour exceeds its quota. The erase invalidates
            // the group reference, so it has to come last.
            if (++group.count == quota) groups.erase(groups.begin() + pick);
        }
    }
    AddAdjacents(n);
}

void LevelGenerator::AddAdjacents(int size) {
    // A size beyond the board would index past its rows.
    if (static_cast<int>(BallPlaceHolders.size()) < size) return;
    for (int row = 0; row < size; ++row)
        for (int col = 0; col < size; ++col) {
            PlaceHolder& cell = BallPlaceHolders[row][col];
            cell.Adjacents.clear();
            if (row > 0) cell.Adjacents.push_back(&BallPlaceHolders[row - 1][col]);
            if (row < size - 1) cell.Adjacents.push_back(&BallPlaceHolders[row + 1][col]);
            if (col > 0) cell.Adjacents.push_back(&BallPlaceHolders[row][col - 1]);
            if (col < size - 1) cell.Adjacents.push_back(&BallPlaceHolders[row][col + 1]);
        }
}

PlaceHolder* LevelGenerator::GetPlaceHolder(Vector3 p) {
    const int x = static_cast<int>(p.x), z = static_cast<int>(p.z);
    // The board is square, so boundX limits z too. The casts dropped the fraction, so 4.9 still
    // passes a bound of 4.
    if (std::abs(x) > boundX || std::abs(z) > boundX) return nullptr;
    const int n = static_cast<int>(BallPlaceHolders.size());
    const int h = (n - 1) / 2;
    const int half = offset / 2;
    int col = -1, row = -1;
    for (int i = 0; i < n; ++i) {
        const int centre = -h * offset + i * offset;
        // With offset 4, x = 2 is within 2 of both centre 0 and centre 4; the later column wins.
        if (std::abs(x - centre) <= half) col = i;
        if (std::abs(z - centre) <= half) row = i;
    }
    if (col < 0 || row < 0) return nullptr;
    return &BallPlaceHolders[row][col];
}

void LevelGenerator::Update() {
    // Developer key: every marker in its ball's colour, white where the cell is empty.
    if (!input::Input::GetKeyDown(input::Key::A)) return;
    for (auto& row : BallPlaceHolders)
        for (PlaceHolder& cell : row) {
            MeshRenderer* marker = cell.mesh.get();
            if (!marker) continue;
            Ball* b = cell.Ball.get();
            const bool known = b && b->ID >= 0 && b->ID < static_cast<int>(colors.size());
            marker->tint = known ? colors[b->ID] : kEmptyCell;
        }
}
