#pragma once
// The volume law: what a category's sliders make of a sound's volume.
#include "input/audio/SfxId.h"

namespace QELT::Audio {

class AudioVolumes {
public:
    AudioVolumes() = delete;

    // 0 while the sound mutes in the background and the application has no focus;
    // else (master / 100)^2 x (category / 100)^2, each percent clamped to 0..100.
    // The master category is a category like the others here, so for Master the
    // master slider counts twice (0.25^2 = 0.0625 at 50 %, not 0.25).
    static float Gain(AudioCategory category);
    // (percent / 100)^2 with percent clamped to 0..100.
    static float SliderGain(int percent);
};

}  // namespace QELT::Audio
