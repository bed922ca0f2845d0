#pragma once
// The sound bank: every sound id's clips with its category, volume and voice
// limits, and the music clips. One bank is registered at Sfx::BankPath.
//
// The text form (assets/Audio/SfxBank.conf), one record a line, '#' starts a comment:
//   entry <SfxId> <AudioCategory> volume=0.8 positional=0|1 maxVoices=2 mergeMs=50 pitchJitter=0.05 clips=<name>:<seconds>,...
//   music <Login|Port|Combat|IslandBattle|Event|Sea> <name>:<seconds>,...
//   musicVolume <float>
// Fields after the category may be left out (their defaults hold). Clips are made
// by the clip maker handed to Parse from their name and length.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "input/audio/SfxId.h"

namespace QELT::Audio {

using ClipRef = std::shared_ptr<const engine::AudioClip>;

class SfxBank {
public:
    struct Entry {
        SfxId id = SfxId::None;
        AudioCategory category = AudioCategory::UI;
        std::vector<ClipRef> clips;
        float volume = 0.8f;
        bool positional = false;  // distance gain and pan apply only when on
        int maxVoices = 2;        // simultaneous voices of this id
        int mergeMs = 50;         // repeats within this many milliseconds merge into the newest voice
        float pitchJitter = 0.05f;
    };

    ClipRef musicLogin, musicPort, musicCombat, musicIslandBattle, musicEvent;
    std::vector<ClipRef> musicSea;
    float musicVolume = 0.7f;

    const std::vector<Entry>& Entries() const { return _entries; }
    // Editing drops the index; the next lookup builds it again.
    std::vector<Entry>& EditEntries() {
        _indexBuilt = false;
        return _entries;
    }

    // The entry of the id, or nullptr. The index (an array by id) is built on the
    // first lookup: its size is the largest id plus 1, and a later entry with the
    // same id replaces an earlier one.
    const Entry* Get(SfxId id) const;

    using ClipMaker = std::function<ClipRef(const std::string& name, float seconds)>;
    // Reads the text form; a line it cannot read is reported in problems (one text a
    // line, with its line number) and skipped.
    static SfxBank Parse(std::string_view text, const ClipMaker& makeClip, std::vector<std::string>* problems = nullptr);

private:
    std::vector<Entry> _entries;
    mutable std::vector<int> _index;  // entry position by id, -1 for none
    mutable bool _indexBuilt = false;
};

}  // namespace QELT::Audio
