#pragma once
// A sound's clip: its name, length and, when it has them, its samples (mono,
// -1 to 1, at SampleRate()). The samples of a synthesised clip are made from its
// recipe the first time they are asked for, so a headless run never makes them.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    // Makes the samples: sampleCount values for the clip's length at the rate.
    using Recipe = std::function<std::vector<float>(int sampleRate, int sampleCount)>;

    // Negative and non-finite lengths are taken as 0. A clip without a recipe has no samples.
    AudioClip(std::string name, float lengthSeconds, int sampleRate = 0, Recipe recipe = nullptr);

    static std::shared_ptr<const AudioClip> Make(std::string name, float lengthSeconds) {
        return std::make_shared<const AudioClip>(std::move(name), lengthSeconds);
    }
    static std::shared_ptr<const AudioClip> Synthesised(std::string name, float lengthSeconds, int sampleRate,
                                                        Recipe recipe) {
        return std::make_shared<const AudioClip>(std::move(name), lengthSeconds, sampleRate, std::move(recipe));
    }

    const std::string& Name() const { return _name; }
    float Length() const { return _length; }
    // 0 for a clip without samples.
    int SampleRate() const { return _recipe ? _sampleRate : 0; }
    // Length x rate values (to the nearest whole); empty without samples. Made on the first call.
    const std::vector<float>& Samples() const;

private:
    std::string _name;
    float _length;
    int _sampleRate;
    Recipe _recipe;
    mutable std::once_flag _made;
    mutable std::vector<float> _samples;
};

}  // namespace engine
