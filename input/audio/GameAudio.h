#pragma once
// The persistent audio object "GameAudio": the sound player (Sfx), the music and
// ambience directors and the game-event sounds, made once per process and kept
// across scene loads.
#include "engine/SceneGraph.h"

namespace QELT::Audio {

class GameAudio {
public:
    GameAudio() = delete;

    static constexpr const char* ObjectName = "GameAudio";

    // The audio object, or nullptr.
    static engine::Object* Root();
    // Makes the audio object with Sfx, MusicDirector, AmbientDirector and
    // GameAudioEvents, in this order; nothing when it exists or the program is quitting.
    static void Ensure();
    // Makes the audio object once the next scene has loaded (the program calls it
    // before its first scene).
    static void Boot();
};

}  // namespace QELT::Audio
