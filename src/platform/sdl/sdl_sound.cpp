// The SDL kit's sound effects and music on SDL_mixer. Every sound handle owns its own
// reserved mixer channels, one per play buffer, and rotates through them; music plays MP3
// read whole through the gate.
// Without a sound device the mixer runs on SDL's dummy driver: silent, never a failure.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "platform/fs/data_file.h"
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

// Decodes `sound` if nobody has begun to; returns once it is decoded or has failed.
void decodeLateSound(LateSound& sound) {
    LateState waiting = LateState::Waiting;
    if (sound.state.compare_exchange_strong(waiting, LateState::Decoding)) {
        const int size = static_cast<int>(sound.file.size());
        sound.chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(sound.file.data(), size), 1);
        if (!sound.chunk) reportUndecodable(sound.name.c_str(), DataKind::Sound, Mix_GetError());
        sound.state.store(sound.chunk ? LateState::Decoded : LateState::Failed);
        return;
    }
    while (sound.state.load() == LateState::Decoding) std::this_thread::yield();  // the other thread has it
}

#ifdef __EMSCRIPTEN__
// In a web page the tunes come after the first frame (the page fetches them in the
// background): whether the page still expects this one.
bool tuneOnItsWay(const char* file) {
    return EM_ASM_INT({ return Module.tuneOnItsWay && Module.tuneOnItsWay(UTF8ToString($0)) ? 1 : 0; }, file) != 0;
}
#else
bool tuneOnItsWay(const char*) { return false; }
#endif

}  // namespace

// Opens the sound device (the dummy driver when there is none). Window: on the background
// thread after the first frame; the main thread takes the result in mixerReady.
bool SdlBackend::openAudio() {
    if (offscreen) SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    bool ok = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && openMixer();
    if (!ok && !offscreen) {
        // No usable device: said once, and the game goes on silent on the dummy driver (over
        // a driver named in SDL_AUDIODRIVER, which a hint of normal priority would not be).
        std::fprintf(stderr, "brellimar2: no sound device could be opened (%s): no sound\n", SDL_GetError());
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        ok = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && openMixer();
    }
    if (ok) {
        Mix_Init(MIX_INIT_MP3);
        Mix_AllocateChannels(0);
    }
    if (offscreen) {
        audioOpen = ok;
        audioTaken = true;
    }
    return ok;
}

void endSdlOnThisThread() {
    if (backgroundThreads()) SDL_TLSCleanup();
}

// Window: the device opens, then the sounds loaded so far are decoded in load order; a
// sound played before its turn is decoded on the spot. Without threads this runs when the
// mixer is first needed, and each sound is decoded when first played.
void SdlBackend::startAudioWork() {
    if (offscreen || audioWork.started() || audioTried.load()) return;
    stopLateWork.store(false);
    if (!soundDevicePossible()) SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");  // here: hints are not for threads
    std::vector<std::shared_ptr<LateSound>> list = lateSounds;
    audioWork.start([this, list] {
        audioOpened = openAudio();
        audioTried.store(true);
        if (audioOpened && backgroundThreads()) {
            for (const auto& sound : list) {
                if (stopLateWork.load()) break;
                decodeLateSound(*sound);
            }
        }
        endSdlOnThisThread();
    });
}

// Whether the mixer is open. Window: takes the background opening's result once it is
// there; `wait` waits for it (or opens the device here when nothing has started it).
bool SdlBackend::mixerReady(bool wait) {
    if (offscreen || audioTaken) return audioOpen;
    if (!audioTried.load()) {
        if (!wait) return false;
        if (!audioWork.started()) startAudioWork();
        if (!audioWork.onThread()) audioWork.finish();
        while (!audioTried.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    audioTaken = true;
    audioOpen = audioOpened;
    if (audioOpen) {
        Mix_AllocateChannels(channelsUsed);
        Mix_ReserveChannels(channelsUsed);
    }
    if (!musicAsked.empty()) {
        const std::string file = musicAsked;
        musicAsked.clear();
        if (audioOpen) startMusic(file.c_str(), musicAskedType);  // without a mixer no decoder can read it
    }
    return audioOpen;
}

// A sound's decoded chunk, decoding it here if the background has not got to it.
Mix_Chunk* SdlBackend::soundChunk(Sound& sound) {
    if (sound.chunk || !sound.late) return sound.chunk;
    LateSound& late = *sound.late;
    decodeLateSound(late);
    sound.chunk = late.chunk;
    late.chunk = nullptr;
    sound.late.reset();
    return sound.chunk;
}

void SdlBackend::closeAudio() {
    stopLateWork.store(true);
    audioWork.finish();
    if (!audioTaken && audioTried.load()) {
        audioTaken = true;
        audioOpen = audioOpened;
    }
    if (audioOpen) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
    }
    if (music) Mix_FreeMusic(music);
    music = nullptr;
    musicBytes.clear();
    musicAsked.clear();
    for (auto& entry : sounds)
        if (entry.second.chunk) Mix_FreeChunk(entry.second.chunk);
    for (auto& late : lateSounds)
        if (late->chunk) Mix_FreeChunk(late->chunk);
    sounds.clear();
    lateSounds.clear();
    brokenTunes.clear();
    channelsUsed = 0;
    if (audioOpen) {
        Mix_CloseAudio();
        Mix_Quit();
    }
    audioOpen = false;
    audioTaken = false;
    audioTried.store(false);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Loads a WAV file and reserves one mixer channel per play buffer for it alone. Window,
// before the sound device is open: the file passes the gate now and is decoded later.
int SdlBackend::loadSoundMem(const char* file, int bufferNum, int) {
    if (!file || !running) return -1;
    const bool mixer = mixerReady(false);
    if (!mixer && (offscreen || audioTaken)) return -1;
    std::vector<unsigned char> bytes;
    if (!readDataFile(file, DataKind::Sound, bytes)) return -1;
    Sound s;
    if (mixer) {
        // The mixer converts the checked bytes at once, so they need not outlive the load.
        s.chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
        if (!s.chunk) {
            reportUndecodable(file, DataKind::Sound, Mix_GetError());
            return -1;
        }
    } else {
        s.late = std::make_shared<LateSound>();
        s.late->file = std::move(bytes);
        s.late->name = file;
        lateSounds.push_back(s.late);
    }
    s.rotation.count = soundBufferCount(bufferNum);
    s.firstChannel = channelsUsed;
    channelsUsed += s.rotation.count;
    if (mixer) {
        Mix_AllocateChannels(channelsUsed);
        Mix_ReserveChannels(channelsUsed);  // Mix_PlayChannel(-1) could never take them
    }
    const int handle = ++lastHandle;
    sounds[handle] = s;
    return handle;
}

int SdlBackend::playSoundMem(int handle, int playType, int) {
    auto it = sounds.find(handle);
    if (it == sounds.end()) return -1;
    Sound& s = it->second;
    if (!mixerReady(true) || !soundChunk(s)) return 0;
    const int buffer = rotateSound(s.rotation, [&s](int b) { return Mix_Playing(s.firstChannel + b) != 0; });
    if (buffer < 0) return 0;
    Mix_PlayChannel(s.firstChannel + buffer, s.chunk, playType == DX_PLAYTYPE_LOOP ? -1 : 0);
    return 0;
}

int SdlBackend::stopSoundMem(int handle) {
    auto it = sounds.find(handle);
    if (it == sounds.end()) return -1;
    if (!mixerReady(false)) return 0;
    for (int b = 0; b < it->second.rotation.count; ++b) Mix_HaltChannel(it->second.firstChannel + b);
    return 0;
}

int SdlBackend::checkSoundMem(int handle) {
    auto it = sounds.find(handle);
    if (it == sounds.end() || !mixerReady(false)) return 0;
    for (int b = 0; b < it->second.rotation.count; ++b)
        if (Mix_Playing(it->second.firstChannel + b)) return 1;
    return 0;
}

// Replaces the playing tune. A file that does not load stays silent; it is not tried again,
// so a title screen asking every frame does not keep the decoder busy. Window, before the
// sound device is open: the tune starts as soon as it is, and counts as playing till then.
int SdlBackend::playMusic(const char* file, int playType) {
    if (!file || !running) return -1;
    stopMusic();
    if (!mixerReady(false)) {
        if (offscreen || audioTaken) return -1;
        if (brokenTunes.count(file)) return -1;
        musicAsked = file;
        musicAskedType = playType;
        return 0;
    }
    return startMusic(file, playType);
}

// The tune is read whole through the gate, which walks its tags and finds its first audio
// frame before the decoder sees it, and is played from memory: a tune file rewritten or cut
// short while it plays cannot reach the decoder. A ".mp3" name goes to the MP3 decoder
// only, as loading by name would. A tune the page is still fetching waits as the asked tune
// (counting as playing, as before the device opens) and starts when it is there; nothing
// waits for it.
int SdlBackend::startMusic(const char* file, int playType) {
    if (brokenTunes.count(file)) return -1;
    if (tuneOnItsWay(file)) {
        musicAsked = file;
        musicAskedType = playType;
        return 0;
    }
    std::vector<unsigned char> bytes;
    if (!readDataFile(file, DataKind::Tune, bytes)) {
        brokenTunes.insert(file);
        return -1;
    }
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    const std::string name = file;
    const bool mp3 = name.size() >= 4 && SDL_strcasecmp(name.c_str() + name.size() - 4, ".mp3") == 0;
    if (source) music = mp3 ? Mix_LoadMUSType_RW(source, MUS_MP3, 1) : Mix_LoadMUS_RW(source, 1);
    if (!music) {
        reportUndecodable(file, DataKind::Tune, source ? Mix_GetError() : SDL_GetError());
        brokenTunes.insert(file);
        return -1;
    }
    musicBytes = std::move(bytes);  // the decoder reads them until the music is freed
    if (Mix_PlayMusic(music, playType == DX_PLAYTYPE_LOOP ? -1 : 1) != 0) return -1;
    return 0;
}

// Window, every frame: the asked tune starts once the page has it (or has given up on it).
void SdlBackend::startArrivedTune() {
    if (!audioTaken || !audioOpen || musicAsked.empty() || tuneOnItsWay(musicAsked.c_str())) return;
    const std::string file = musicAsked;
    musicAsked.clear();
    startMusic(file.c_str(), musicAskedType);
}

int SdlBackend::checkMusic() {
    if (!musicAsked.empty()) return 1;
    return audioOpen && music && Mix_PlayingMusic() ? 1 : 0;
}

int SdlBackend::stopMusic() {
    musicAsked.clear();
    if (!audioOpen) return 0;
    Mix_HaltMusic();
    if (music) Mix_FreeMusic(music);
    music = nullptr;
    musicBytes.clear();
    return 0;
}

}  // namespace kit
