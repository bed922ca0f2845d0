/*
 * Plays the engine's mix through SDL's audio queue, without a callback: samples go out only when
 * Pump is called. Open starts the audio subsystem and then the device, and takes the first back
 * when the second fails; the destructor ends both in reverse order. In between, each Pump turns
 * elapsed time into whole stereo frames, steered by how much SDL still has queued.
 */
#include "engine/window/AudioDevice.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

namespace engine::window {

namespace {

constexpr int Channels = 2;
constexpr double LowWater = 0.04;   // seconds queued below which the queue is filled up
constexpr double HighWater = 0.20;  // seconds queued above which nothing is added

}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::Open(std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = std::string("SDL audio: ") + SDL_GetError();
        return nullptr;
    }
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = Channels;
    want.samples = 1024;
    want.callback = nullptr;  // queued from the frame's thread
    SDL_AudioSpec have{};
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
        if (error) *error = std::string("SDL audio device: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<AudioDevice> device(new AudioDevice());
    device->_device = id;
    device->_buffer.reserve(static_cast<size_t>(HighWater * 44100) * Channels);
    SDL_PauseAudioDevice(id, 0);
    return device;
}

AudioDevice::~AudioDevice() {
    if (_device == 0) return;
    SDL_CloseAudioDevice(_device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioDevice::Pump(float dt) {
    const double rate = _mixer.SampleRate();
    const double queued = static_cast<double>(SDL_GetQueuedAudioSize(_device)) / (sizeof(float) * Channels) / rate;
    double seconds = std::isfinite(dt) && dt > 0.0f ? static_cast<double>(dt) : 0.0;
    // With an empty queue a dt of 1/60 s lies below the low mark, so 0.04 s are mixed instead:
    // 1764 frames.
    if (queued + seconds < LowWater) seconds = LowWater - queued;
    if (queued > HighWater) seconds = 0.0;
    // Only whole frames can be mixed, so the fraction waits in _carry for the next call. At 1/144
    // s a call brings 306.25 frames: 306 go out and 0.25 stays.
    _carry = std::min(_carry + seconds * rate, HighWater * rate);
    const auto frames = static_cast<size_t>(std::min(_carry, HighWater * rate));
    _carry -= static_cast<double>(frames);
    if (frames == 0) return;
    _buffer.resize(frames * Channels);
    _mixer.Mix(_buffer);
    SDL_QueueAudio(_device, _buffer.data(), static_cast<Uint32>(_buffer.size() * sizeof(float)));
}

}  // namespace engine::window
