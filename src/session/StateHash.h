#pragma once
#include <cstdint>
#include <string>

class Level;
class Hero;

// A fingerprint of a battle's state: the fighters (position, health, alive, bricks
// carried), every castle of the level (fill, level shown, owner), the clock, the coins and
// the frame count. Floats go in by their bits, so two runs hash alike only when they
// match bit for bit.
class StateHash {
public:
    void Add(uint64_t v);
    void Add(int v) { Add(static_cast<uint64_t>(static_cast<int64_t>(v))); }
    void Add(bool v) { Add(static_cast<uint64_t>(v ? 1 : 0)); }
    void Add(float v);
    uint64_t value() const { return h_; }
    std::string hex() const;

    // The battle as it stands now.
    static StateHash OfBattle(const Level* level, const Hero* hero, int coins, int frame);

private:
    uint64_t h_ = 14695981039346656037ull;  // FNV-1a, 64 bits
};
