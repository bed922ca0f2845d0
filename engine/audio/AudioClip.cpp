/*
 * Cleans up a clip's parameters and makes its samples on demand.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

namespace engine {

// A rate of 0 or less drops the recipe. _recipe's initialiser reads _sampleRate, so that member
// must stay declared first.
AudioClip::AudioClip(std::string name, float lengthSeconds, int sampleRate, Recipe recipe)
    : _name(std::move(name)),
      _length(std::isfinite(lengthSeconds) && lengthSeconds > 0.0f ? lengthSeconds : 0.0f),
      _sampleRate(std::clamp(sampleRate, 0, 192000)),
      _recipe(_sampleRate > 0 ? std::move(recipe) : nullptr) {}

const std::vector<float>& AudioClip::Samples() const {
    // Threads asking at the same time wait for one run of the recipe.
    std::call_once(_made, [this] {
        if (!_recipe) return;
        const int count = static_cast<int>(std::lround(static_cast<double>(_length) * _sampleRate));
        _samples = _recipe(_sampleRate, count);
        // Recipes may return any number of values: extra ones are cut, missing ones become
        // silence.
        _samples.resize(static_cast<size_t>(std::max(count, 0)), 0.0f);
        for (float& s : _samples) s = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
    });
    return _samples;
}

}  // namespace engine
