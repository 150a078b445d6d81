/*
 * Passes the sound board's samples for a frame on to SDL's audio queue instead of using a
 * callback. Opening stores the device in host.audio_device, where 0 stands for no sound, and the
 * other calls test that before touching SDL. The queueing decision itself works on plain numbers
 * and a sink function, so it needs no device.
 */
#include "runtime/src/host/sound_output.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "runtime/src/host/host_state.h"
#include "sound/sound_board.h"

namespace {

constexpr uint32_t silence_block_size = 4096;
constexpr uint32_t volume_buffer_values = 8192;
constexpr int device_buffer_frames = 1024;

const uint8_t silence_block[silence_block_size] = {};
int16_t volume_buffer[volume_buffer_values];

void queue_on_device(const void* bytes, uint32_t size)
{
    // A failed queueing loses this frame's sound only; the next frame tries again.
    (void)SDL_QueueAudio(host.audio_device, bytes, size);
}

} // namespace

uint32_t queue_sound_samples(const int16_t* samples, uint32_t count, uint32_t queued, int volume,
                             sound_sink_function sink)
{
    if (count == 0)
        return 0;
    uint64_t bytes = uint64_t(count) * 2;
    // The limit follows the frame's own size: 1470 values are 2940 bytes, so the frame is dropped
    // once more than 17640 bytes wait.
    if (queued > 6 * bytes)
        return 0;
    uint32_t put = 0;
    // A queue that ran empty gets a lead before the samples: for 2940 bytes, 5880 bytes of silence
    // go first and 8820 are returned at volume 5.
    if (queued == 0) {
        uint32_t silence = uint32_t(std::min<uint64_t>(bytes, silence_block_size));
        sink(silence_block, silence);
        sink(silence_block, silence);
        put += 2 * silence;
    }
    if (volume == 5) {
        sink(samples, uint32_t(bytes));
        return put + uint32_t(bytes);
    }
    uint32_t m = std::min(count, volume_buffer_values);
    for (uint32_t i = 0; i < m; ++i) {
        // The product is formed in 32 bits and then clamped: 20000 at volume 10 gives 40000,
        // stored as 32767.
        int32_t scaled = int32_t(samples[i]) * volume / 5;
        volume_buffer[i] = int16_t(std::clamp(scaled, -32768, 32767));
    }
    // The buffer is reused by the next call, so a sink must take its own copy, as SDL_QueueAudio
    // does.
    sink(volume_buffer, m * 2);
    return put + m * 2;
}

void open_sound_output()
{
    host.audio_device = 0;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "The sound cannot be opened: %s\n", SDL_GetError());
        return;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = int(sound_output_rate());
    wanted.format = AUDIO_S16LSB;
    wanted.channels = 2;
    wanted.samples = device_buffer_frames;
    // SDL_QueueAudio works only on a device opened without a callback.
    wanted.callback = nullptr;
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts to what the device takes.
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0) {
        std::fprintf(stderr, "The sound cannot be opened: %s\n", SDL_GetError());
        return;
    }
    host.audio_device = device;
    // SDL opens devices paused; nothing queued would play without this.
    SDL_PauseAudioDevice(device, 0);
}

void close_sound_output()
{
    if (host.audio_device != 0)
        SDL_CloseAudioDevice(host.audio_device);
    host.audio_device = 0;
}

void clear_sound_output()
{
    if (host.audio_device != 0)
        SDL_ClearQueuedAudio(host.audio_device);
}

void queue_frame_sound(int volume)
{
    uint32_t count = 0;
    const int16_t* samples = get_sound_output(&count);
    if (host.audio_device == 0 || count == 0 || host_options.fast || !samples)
        return;
    queue_sound_samples(samples, count, SDL_GetQueuedAudioSize(host.audio_device), volume, queue_on_device);
}
