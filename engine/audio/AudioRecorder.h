#pragma once
// Records what the audio sources did while it lives (tests). Recorders nest: every
// live recorder gets every entry.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

enum class AudioEventKind {
    Played,    // Play
    Stopped,   // Stop, a new clip, disable or destroy while playing
    Finished,  // a one-shot reached the clip's end
};

const char* AudioEventKindName(AudioEventKind kind);

struct AudioEvent {
    AudioEventKind kind = AudioEventKind::Played;
    std::int64_t frame = 0;
    std::string objectName;
    std::string clipName;
    float volume = 0.0f;
    float pan = 0.0f;
    float pitch = 0.0f;
    bool loop = false;
    float position = 0.0f;  // play position at that moment
};

class AudioRecorder {
public:
    AudioRecorder();
    ~AudioRecorder();
    AudioRecorder(const AudioRecorder&) = delete;
    AudioRecorder& operator=(const AudioRecorder&) = delete;

    const std::vector<AudioEvent>& Events() const { return _events; }
    // The clip names of the events of one kind, in order.
    std::vector<std::string> Clips(AudioEventKind kind) const;
    void Clear() { _events.clear(); }

    // For the audio sources.
    static void Record(const AudioEvent& event);
    // Some recorder lives (the sources skip making entries otherwise).
    static bool Listening();

private:
    std::vector<AudioEvent> _events;
};

}  // namespace engine
