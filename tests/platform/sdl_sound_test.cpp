// Sound effects and music on the SDL kit with the dummy audio driver: each handle's own
// three buffers, the rotation rule on real mixer channels, stopping, and music that is
// missing or broken staying silent.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/kit.h"
#include "platform/kit/kit_backend.h"

namespace {

// A mono 16-bit WAV of `seconds` of a quiet square wave.
std::string writeWav(const std::string& name, double seconds) {
    // The sample count is truncated, so 3.0 s gives 66150 samples and 0.05 s gives 1102 (22050 ×
    // 0.05 = 1102.5).
    const std::uint32_t rate = 22050, samples = static_cast<std::uint32_t>(rate * seconds);
    std::vector<std::int16_t> data(samples);
    // Each sample flips sign every 50 samples, a period of 100 samples (220.5 Hz at 22050). The
    // amplitude of 2000 is small against the 16-bit range of 32767, so the wave stays quiet.
    for (std::uint32_t i = 0; i < samples; ++i) data[i] = (i / 50) % 2 ? 2000 : -2000;
    // The process id in the name keeps test processes that run side by side from writing the same
    // file.
    const std::string path = ::testing::TempDir() + "kit_" + std::to_string(getpid()) + "_" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    auto u32 = [f](std::uint32_t v) { std::fwrite(&v, 4, 1, f); };
    auto u16 = [f](std::uint16_t v) { std::fwrite(&v, 2, 1, f); };
    const std::uint32_t bytes = samples * 2;
    // The RIFF size counts everything after itself: "WAVE" (4), the "fmt " header (8), its 16-byte
    // body and the "data" header (8) make 36, plus the sample bytes.
    std::fwrite("RIFF", 1, 4, f), u32(36 + bytes), std::fwrite("WAVEfmt ", 1, 8, f);
    // The format chunk holds its size 16, PCM format 1, one channel, the rate, a byte rate of rate
    // × 2 = 44100, a block align of 2 and 16 bits per sample.
    u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
    std::fwrite("data", 1, 4, f), u32(bytes), std::fwrite(data.data(), 2, samples, f);
    std::fclose(f);
    return path;
}

class OffscreenSound : public ::testing::Test {
protected:
    // Each test starts from its own DxLib_Init and ends with DxLib_End, so channels left playing
    // by one test do not count in the next.
    void SetUp() override {
        kitInstallSdlBackends();
        kitUseBackend(KitBackend::Offscreen);
        ASSERT_EQ(DxLib_Init(), 0);
    }
    void TearDown() override { DxLib_End(); }
};

TEST_F(OffscreenSound, AtMostThreeCopiesAndOtherSoundsKeepTheirChannels) {
    const int shot = LoadSoundMem(writeWav("long.wav", 3.0).c_str(), 3);
    const int other = LoadSoundMem(writeWav("other.wav", 3.0).c_str(), 3);
    ASSERT_GT(shot, 0);
    ASSERT_GT(other, 0);
    EXPECT_EQ(CheckSoundMem(shot), 0);
    // All five calls fall within the 3-second length. The first three each take a new channel;
    // calls 4 and 5 reuse one of the three buffers, so Mix_Playing stays at 3.
    for (int i = 1; i <= 5; ++i) {
        PlaySoundMem(shot, DX_PLAYTYPE_BACK, KIT_FALSE);
        EXPECT_EQ(Mix_Playing(-1), std::min(i, 3)) << "after call " << i;
    }
    EXPECT_EQ(CheckSoundMem(shot), 1);
    EXPECT_EQ(CheckSoundMem(other), 0);
    PlaySoundMem(other, DX_PLAYTYPE_LOOP, KIT_FALSE);  // has its own buffers, still free
    EXPECT_EQ(Mix_Playing(-1), 4);
    EXPECT_EQ(CheckSoundMem(other), 1);
    // Stopping a handle ends all of its channels, leaving only the loop of `other`.
    StopSoundMem(shot);
    EXPECT_EQ(CheckSoundMem(shot), 0);
    EXPECT_EQ(CheckSoundMem(other), 1);
    EXPECT_EQ(Mix_Playing(-1), 1);
}

TEST_F(OffscreenSound, ABufferThatEndedIsUsedAgainWhenTheRotationReachesIt) {
    const int blip = LoadSoundMem(writeWav("blip.wav", 0.05).c_str(), 3);
    PlaySoundMem(blip, DX_PLAYTYPE_BACK, KIT_FALSE);
    EXPECT_EQ(CheckSoundMem(blip), 1);
    // The 1102-sample blip lasts about 50 ms, so 400 ms leaves it well finished.
    SDL_Delay(400);  // the dummy driver plays in real time
    EXPECT_EQ(CheckSoundMem(blip), 0);
    for (int i = 0; i < 3; ++i) PlaySoundMem(blip, DX_PLAYTYPE_BACK, KIT_FALSE);
    EXPECT_EQ(Mix_Playing(-1), 3);
}

TEST_F(OffscreenSound, BrokenOrMissingTunesAreSilent) {
    const std::string fake = ::testing::TempDir() + "kit_" + std::to_string(getpid()) + "_fake.mp3";
    if (FILE* f = std::fopen(fake.c_str(), "w")) {
        std::fputs("no music here", f);
        std::fclose(f);
    }
    // The attempt runs twice, so a failed load must leave nothing behind that changes the second
    // result.
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(PlayMusic(fake.c_str(), DX_PLAYTYPE_BACK), -1);
        EXPECT_EQ(CheckMusic(), 0);
    }
    EXPECT_EQ(PlayMusic("./no/such/tune.mp3", DX_PLAYTYPE_LOOP), -1);
    EXPECT_EQ(CheckMusic(), 0);
    // StopMusic returns 0 even when no music is playing.
    EXPECT_EQ(StopMusic(), 0);
}

}  // namespace
