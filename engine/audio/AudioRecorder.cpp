/*
 * Keeps a list of live recorders, joined on construction and left on destruction, and copies each
 * recorded event into all of them.
 */
#include "engine/audio/AudioRecorder.h"

#include <algorithm>

namespace engine {

namespace {

std::vector<AudioRecorder*>& Recorders() {
    // Allocated and never freed, so the list still exists for recorders destroyed during program
    // exit.
    static auto* recorders = new std::vector<AudioRecorder*>();
    return *recorders;
}

}  // namespace

const char* AudioEventKindName(AudioEventKind kind) {
    switch (kind) {
    case AudioEventKind::Played:
        return "Played";
    case AudioEventKind::Stopped:
        return "Stopped";
    case AudioEventKind::Finished:
        return "Finished";
    }
    // Reached only by a value outside the enumerators.
    return "";
}

AudioRecorder::AudioRecorder() {
    Recorders().push_back(this);
}
AudioRecorder::~AudioRecorder() {
    std::erase(Recorders(), this);
}

std::vector<std::string> AudioRecorder::Clips(AudioEventKind kind) const {
    std::vector<std::string> out;
    for (const AudioEvent& e : _events) {
        if (e.kind == kind) out.push_back(e.clipName);
    }
    return out;
}

bool AudioRecorder::Listening() {
    return !Recorders().empty();
}

void AudioRecorder::Record(const AudioEvent& event) {
    // With no live recorder the event is simply dropped.
    for (AudioRecorder* r : Recorders()) r->_events.push_back(event);
}

}  // namespace engine
