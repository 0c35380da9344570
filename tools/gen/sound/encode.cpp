// MP3 encoding with fixed settings so the same samples always give the same bytes.
#include "encode.h"

#include <lame.h>

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "dsp.h"

namespace snd {

namespace {

// lame_init_params fills tables shared by every encoder, so encoders are set up one at a time.
std::mutex setupLock;

}  // namespace

bool writeMp3(const std::string& path, const std::vector<float>& stereo) {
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
    lame_set_bWriteVbrTag(lame, 1);
    lame_set_write_id3tag_automatic(lame, 0);
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        return false;
    }
    setup.unlock();
    const int frames = static_cast<int>(stereo.size() / 2);
    const int chunk = 1152 * 16;
    std::vector<unsigned char> mp3;
    std::vector<unsigned char> buffer(chunk + chunk / 4 + 7200);
    bool ok = true;
    for (int at = 0; at < frames && ok; at += chunk) {
        const int n = std::min(chunk, frames - at);
        const int got = lame_encode_buffer_interleaved_ieee_float(
            lame, stereo.data() + 2 * at, n, buffer.data(), static_cast<int>(buffer.size()));
        ok = got >= 0;
        if (ok) mp3.insert(mp3.end(), buffer.begin(), buffer.begin() + got);
    }
    const int flushed = ok ? lame_encode_flush(lame, buffer.data(), static_cast<int>(buffer.size())) : -1;
    ok = flushed >= 0;
    if (ok) mp3.insert(mp3.end(), buffer.begin(), buffer.begin() + flushed);
    // The first frame was left empty for the info frame, which is only known at the end.
    const size_t tag = ok ? lame_get_lametag_frame(lame, buffer.data(), buffer.size()) : 0;
    if (tag > 0 && tag <= mp3.size()) std::copy(buffer.begin(), buffer.begin() + tag, mp3.begin());
    lame_close(lame);
    if (!ok) return false;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool written = std::fwrite(mp3.data(), 1, mp3.size(), f) == mp3.size();
    return std::fclose(f) == 0 && written;
}

}  // namespace snd
