// MP3 encoding of rendered songs through libmp3lame.
#pragma once

#include <string>
#include <vector>

namespace snd {

// Encodes interleaved stereo samples at kRate as a constant 192 kbps MP3 with a LAME info
// frame (which carries the encoder delay and padding, so decoders can play it gaplessly)
// and no ID3 tags, and writes it to `path`. False when encoding or writing fails.
bool writeMp3(const std::string& path, const std::vector<float>& stereo);

}  // namespace snd
