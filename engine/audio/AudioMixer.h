#pragma once
// Mixes the playing audio sources into interleaved stereo samples (left, right).
//
// Each playing source whose clip has samples is read from its play position on,
// at its pitch (the clip's rate to the output rate, linearly interpolated), times
// its volume, and placed by its pan: a pan to the right takes the left side down
// by the pan's amount and the other way round (pan 0.6: left x 0.4, right x 1).
// A looping source wraps round, a one-shot stops at its clip's end. The sum is
// clamped to -1..1.
//
// The mixer reads only: the frame loop moves the sources' play positions on (by
// each frame's unscaled delta), so a device that asks for one frame's worth of
// samples per frame hears every source where the engine has it.
#include <span>

namespace engine {

class AudioMixer {
public:
    explicit AudioMixer(int sampleRate = 44100);

    int SampleRate() const { return _sampleRate; }
    // Fills out (2 values per frame) with the mix; silence gives zeros.
    void Mix(std::span<float> interleavedStereo) const;

private:
    int _sampleRate;
};

}  // namespace engine
