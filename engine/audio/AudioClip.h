#pragma once
// A sound's clip: its name and length. The headless engine holds no samples.
#include <memory>
#include <string>

namespace engine {

class AudioClip {
public:
    // Negative and non-finite lengths are taken as 0.
    AudioClip(std::string name, float lengthSeconds);

    static std::shared_ptr<const AudioClip> Make(std::string name, float lengthSeconds) {
        return std::make_shared<const AudioClip>(std::move(name), lengthSeconds);
    }

    const std::string& Name() const { return _name; }
    float Length() const { return _length; }

private:
    std::string _name;
    float _length;
};

}  // namespace engine
