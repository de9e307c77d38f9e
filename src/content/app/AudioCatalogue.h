#pragma once

class AudioManager;
class AudioGroups;

// The sound catalogue: every AudioType plays the synthesised clip of its name.
class AudioCatalogue {
public:
    static void Fill(AudioManager& manager);
    static void Fill(AudioGroups& groups);
};
