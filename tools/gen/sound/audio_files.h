// Writing the generated sounds: 16-bit PCM WAV files and MP3 files through libmp3lame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace snd {

// Converts to 16-bit integers with rounding and clamping.
std::vector<int16_t> toPcm16(const std::vector<float>& samples);

// Writes a 16-bit PCM WAV file at kRate; false when the file cannot be written.
bool writeWav(const std::string& path, const std::vector<int16_t>& samples, int channels);

// Encodes interleaved stereo samples at kRate as a constant 192 kbps MP3 with a LAME info
// frame (which carries the encoder delay and padding, so decoders can play it gaplessly)
// and no ID3 tags, and writes it to `path`. False when encoding or writing fails.
bool writeMp3(const std::string& path, const std::vector<float>& stereo);

}  // namespace snd
