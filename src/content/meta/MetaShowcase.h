#pragma once

namespace platform {
class SceneManager;
}

// Developer scenes of the menu for one screenshot each: the Meta scene opened on its map
// (--scene meta_map) or with a coin flight playing (--scene meta_coins).
class MetaShowcase {
public:
    static void Register(platform::SceneManager& scenes);
};
