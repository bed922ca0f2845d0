#pragma once
// The sound bank of the program (assets/Audio/SfxBank.conf) with its clips made
// in code, and the audio object's start after the first scene load.
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"

namespace QELT::Content {

// Registers the bank at "Audio/SfxBank" unless a bank is registered there, and
// makes the audio object once the next scene has loaded.
void RegisterAudioContent();

// A clip made from its name ("<recipe>_<number>", e.g. "cannon_55"): cannon, hit,
// crit, splash, explode, gurgle, breath, roar, whoosh, click, chime, bell, hum,
// sea, wake, port, night and music. Samples at 22050 Hz, made when first mixed.
std::shared_ptr<const engine::AudioClip> MakeClip(const std::string& name, float seconds);

}  // namespace QELT::Content
