#include "battle/LevelGenerator.h"

using namespace platform;

void LevelGenerator::Awake() {}

void LevelGenerator::Update() {}

void LevelGenerator::InitializeLevel(LevelType /*type*/) {}

PlaceHolder* LevelGenerator::GetPlaceHolder(Vector3 /*p*/) {
    return nullptr;
}

void LevelGenerator::AddAdjacents(int /*size*/) {}
