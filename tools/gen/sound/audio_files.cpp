// WAV writing, and MP3 encoding with fixed settings so the same samples always give the
// same bytes.
#include "audio_files.h"

#include <lame.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>

#include "dsp.h"

namespace snd {

// Scales by 32767, rounds and clamps: 1.2 gives 39320 and is clamped to 32767, while -1.0 gives
// -32767.
std::vector<int16_t> toPcm16(const std::vector<float>& samples) {
    std::vector<int16_t> out(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        const long v = std::lround(samples[i] * 32767.0f);
        out[i] = static_cast<int16_t>(std::max(-32768L, std::min(32767L, v)));
    }
    return out;
}

namespace {

// Little-endian, low byte first, as the WAV header needs.
void put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

// lame_init_params fills tables shared by every encoder, so encoders are set up one at a time.
std::mutex setupLock;

}  // namespace

// Builds the 44-byte header in front of the samples; the RIFF size counts the 36 header bytes
// after it plus the data, and for stereo each block is 4 bytes.
bool writeWav(const std::string& path, const std::vector<int16_t>& samples, int channels) {
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> b;
    b.reserve(44 + dataBytes);
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    put32(b, 36 + dataBytes);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(b, 16);
    put16(b, 1);  // PCM
    put16(b, static_cast<uint16_t>(channels));
    put32(b, kRate);
    put32(b, kRate * 2 * channels);
    put16(b, static_cast<uint16_t>(2 * channels));
    put16(b, 16);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    put32(b, dataBytes);
    for (int16_t s : samples) put16(b, static_cast<uint16_t>(s));
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
    // fclose is checked as well, since buffered bytes can still fail to reach the file when it is
    // closed.
    return std::fclose(f) == 0 && ok;
}

bool writeMp3(const std::string& path, const std::vector<float>& stereo) {
    // Held only until lame_init_params has finished; released below so that encoders can then run
    // side by side.
    std::unique_lock<std::mutex> setup(setupLock);
    lame_global_flags* lame = lame_init();
    if (!lame) return false;
    lame_set_in_samplerate(lame, kRate);
    lame_set_out_samplerate(lame, kRate);
    lame_set_num_channels(lame, 2);
    lame_set_mode(lame, JOINT_STEREO);
    lame_set_VBR(lame, vbr_off);
    lame_set_brate(lame, 192);
    lame_set_quality(lame, 5);
    // With the tag on, the first frame is kept free for the info frame even at a constant bit
    // rate; the automatic ID3 tag is off, so the file holds only MP3 frames.
    lame_set_bWriteVbrTag(lame, 1);
    lame_set_write_id3tag_automatic(lame, 0);
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        return false;
    }
    setup.unlock();
    // The input is interleaved left/right pairs, so frames counts pairs; a trailing odd sample is
    // dropped.
    const int frames = static_cast<int>(stereo.size() / 2);
    const int chunk = 1152 * 16;
    std::vector<unsigned char> mp3;
    // Sized as 1.25 times the chunk plus 7200 bytes, LAME's stated worst case for the output of
    // one chunk.
    std::vector<unsigned char> buffer(chunk + chunk / 4 + 7200);
    bool ok = true;
    for (int at = 0; at < frames && ok; at += chunk) {
        const int n = std::min(chunk, frames - at);
        const int got = lame_encode_buffer_interleaved_ieee_float(
            lame, stereo.data() + 2 * at, n, buffer.data(), static_cast<int>(buffer.size()));
        ok = got >= 0;
        if (ok) mp3.insert(mp3.end(), buffer.begin(), buffer.begin() + got);
    }
    // The flush writes out the frames still held inside the encoder; it is skipped once encoding
    // has failed.
    const int flushed = ok ? lame_encode_flush(lame, buffer.data(), static_cast<int>(buffer.size())) : -1;
    ok = flushed >= 0;
    if (ok) mp3.insert(mp3.end(), buffer.begin(), buffer.begin() + flushed);
    // The first frame was left empty for the info frame, which is only known at the end.
    const size_t tag = ok ? lame_get_lametag_frame(lame, buffer.data(), buffer.size()) : 0;
    // The info frame is copied over the reserved first frame only when it fits inside the stream.
    if (tag > 0 && tag <= mp3.size()) std::copy(buffer.begin(), buffer.begin() + tag, mp3.begin());
    lame_close(lame);
    if (!ok) return false;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool written = std::fwrite(mp3.data(), 1, mp3.size(), f) == mp3.size();
    return std::fclose(f) == 0 && written;
}

}  // namespace snd
