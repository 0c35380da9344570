// The SDL kit's sound effects and music on SDL_mixer. Every sound handle owns its own
// reserved mixer channels, one per play buffer, and rotates through them; music streams MP3.
// Without a sound device the mixer runs on SDL's dummy driver: silent, never a failure.
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "platform/data_file.h"
#include "platform/sdl/sdl_backend.h"

namespace kit {
namespace {

bool openMixer() {
    return Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0;
}

// Whether a sound card or a sound server may be there. Without either, SDL's drivers can
// only fail, and slowly (PulseAudio and ALSA each try in turn: about 170 ms of start-up on
// a machine without sound), so the dummy driver is then taken at once. A driver named in
// SDL_AUDIODRIVER is always tried.
bool soundDevicePossible() {
#ifdef __linux__
    if (std::getenv("SDL_AUDIODRIVER") || std::getenv("PULSE_SERVER")) return true;
    struct stat info;
    if (stat("/dev/snd", &info) == 0) return true;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"))
        for (const char* socket : {"/pulse/native", "/pipewire-0"})
            if (stat((std::string(runtime) + socket).c_str(), &info) == 0) return true;
    return false;
#else
    return true;
#endif
}

}  // namespace

void SdlBackend::openAudio() {
    audioOpen = false;
    channelsUsed = 0;
    if (offscreen || !soundDevicePossible()) SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    bool ok = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && openMixer();
    if (!ok && !offscreen) {
        // No usable device: start again on the dummy driver.
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        ok = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && openMixer();
    }
    if (!ok) return;
    Mix_Init(MIX_INIT_MP3);
    Mix_AllocateChannels(0);
    audioOpen = true;
}

void SdlBackend::closeAudio() {
    if (audioOpen) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
    }
    if (music) Mix_FreeMusic(music);
    music = nullptr;
    musicBytes.clear();
    for (auto& entry : sounds) Mix_FreeChunk(entry.second.chunk);
    sounds.clear();
    brokenTunes.clear();
    if (audioOpen) {
        Mix_CloseAudio();
        Mix_Quit();
    }
    audioOpen = false;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Loads a WAV file and reserves one mixer channel per play buffer for it alone.
int SdlBackend::loadSoundMem(const char* file, int bufferNum, int) {
    if (!audioOpen || !file) return -1;
    std::vector<unsigned char> bytes;
    if (!readDataFile(file, DataKind::Sound, bytes)) return -1;
    // The mixer converts the checked bytes at once, so they need not outlive the load.
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (!chunk) {
        reportUndecodable(file, DataKind::Sound, Mix_GetError());
        return -1;
    }
    Sound s;
    s.chunk = chunk;
    s.rotation.count = soundBufferCount(bufferNum);
    s.firstChannel = channelsUsed;
    channelsUsed += s.rotation.count;
    Mix_AllocateChannels(channelsUsed);
    Mix_ReserveChannels(channelsUsed);  // Mix_PlayChannel(-1) could never take them
    const int handle = ++lastHandle;
    sounds[handle] = s;
    return handle;
}

int SdlBackend::playSoundMem(int handle, int playType, int) {
    auto it = sounds.find(handle);
    if (it == sounds.end()) return -1;
    Sound& s = it->second;
    const int buffer = rotateSound(s.rotation, [&s](int b) { return Mix_Playing(s.firstChannel + b) != 0; });
    if (buffer < 0) return 0;
    Mix_PlayChannel(s.firstChannel + buffer, s.chunk, playType == DX_PLAYTYPE_LOOP ? -1 : 0);
    return 0;
}

int SdlBackend::stopSoundMem(int handle) {
    auto it = sounds.find(handle);
    if (it == sounds.end()) return -1;
    for (int b = 0; b < it->second.rotation.count; ++b) Mix_HaltChannel(it->second.firstChannel + b);
    return 0;
}

int SdlBackend::checkSoundMem(int handle) {
    auto it = sounds.find(handle);
    if (it == sounds.end()) return 0;
    for (int b = 0; b < it->second.rotation.count; ++b)
        if (Mix_Playing(it->second.firstChannel + b)) return 1;
    return 0;
}

// Replaces the playing tune. A file that does not load stays silent; it is not tried again,
// so a title screen asking every frame does not keep the decoder busy.
int SdlBackend::playMusic(const char* file, int playType) {
    if (!audioOpen || !file) return -1;
    stopMusic();
    if (brokenTunes.count(file)) return -1;
    // The tune streams from the checked bytes, so they stay until the music is freed. A
    // ".mp3" name goes to the MP3 decoder only, as loading by name would.
    if (!readDataFile(file, DataKind::Tune, musicBytes)) {
        brokenTunes.insert(file);
        return -1;
    }
    const std::string name = file;
    const bool mp3 = name.size() >= 4 && SDL_strcasecmp(name.c_str() + name.size() - 4, ".mp3") == 0;
    SDL_RWops* source = SDL_RWFromConstMem(musicBytes.data(), static_cast<int>(musicBytes.size()));
    music = mp3 ? Mix_LoadMUSType_RW(source, MUS_MP3, 1) : Mix_LoadMUS_RW(source, 1);
    if (!music) {
        reportUndecodable(file, DataKind::Tune, Mix_GetError());
        musicBytes.clear();
        brokenTunes.insert(file);
        return -1;
    }
    if (Mix_PlayMusic(music, playType == DX_PLAYTYPE_LOOP ? -1 : 1) != 0) return -1;
    return 0;
}

int SdlBackend::checkMusic() { return audioOpen && music && Mix_PlayingMusic() ? 1 : 0; }

int SdlBackend::stopMusic() {
    if (!audioOpen) return 0;
    Mix_HaltMusic();
    if (music) Mix_FreeMusic(music);
    music = nullptr;
    musicBytes.clear();
    return 0;
}

}  // namespace kit
