/*
 * Plain values of the record; setters store what they get, so health is not held to its maximum
 * here.
 */
#pragma once
#include <cstdint>

// Level, health, coins and experience of the player record.
class UserProgress {
public:
    int32_t Money = 0;
    int32_t XP = 0;

    int32_t Level() const { return level_; }
    void SetLevel(int32_t v) { level_ = v; }
    int32_t CurrnetHealth() const { return currnetHealth_; }
    void SetCurrnetHealth(int32_t v) { currnetHealth_ = v; }
    int32_t MaxHealth() const { return maxHealth_; }
    void SetMaxHealth(int32_t v) { maxHealth_ = v; }

    bool operator==(const UserProgress&) const = default;

private:
    // User::FromJson keeps these defaults for absent members.
    int32_t level_ = 1;
    int32_t currnetHealth_ = 100;
    int32_t maxHealth_ = 100;
};
