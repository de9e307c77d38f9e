#pragma once
#include <string>

// The game's scenes; a scene is loaded by its value's name.
enum class AnvilScene : int { None = 0, Opening = 1, Meta = 2, Game = 3 };

inline const char* AnvilSceneName(AnvilScene s) {
    switch (s) {
        case AnvilScene::None:
            return "None";
        case AnvilScene::Opening:
            return "Opening";
        case AnvilScene::Meta:
            return "Meta";
        case AnvilScene::Game:
            return "Game";
    }
    return "None";
}
