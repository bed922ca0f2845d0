#pragma once
// The speakers: an SDL2 audio device fed from the engine's audio sources
// (AudioMixer). Samples are queued from the frame's own thread, one frame's worth
// a frame (the unscaled delta), kept between about 40 and 200 ms ahead of what
// plays: nothing reads the sources from another thread.
//
// Only the window's program opens one; tests and headless runs never do.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioMixer.h"

namespace engine::window {

class AudioDevice {
public:
    // The default output device at 44.1 kHz stereo; none (with the reason) when
    // there is no sound card or driver.
    static std::unique_ptr<AudioDevice> Open(std::string* error = nullptr);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // Queues dt seconds of the mix (more after an underrun, none while far ahead).
    void Pump(float dt);
    int SampleRate() const { return _mixer.SampleRate(); }

private:
    AudioDevice() = default;

    std::uint32_t _device = 0;
    AudioMixer _mixer{44100};
    std::vector<float> _buffer;
    double _carry = 0.0;
};

}  // namespace engine::window
