// The data-file gate (see data_file.h): opening without blocking, the type and size checks,
// and our own reading of the PNG and WAV headers.
#include "platform/fs/data_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>

#ifdef BRELLIMAR_ZLIB
#include <zlib.h>
#endif

#include "platform/fs/files.h"
#include "platform/fs/guarded_io.h"

namespace kit {
namespace {

// A sound is turned into the mixer's 44.1 kHz 16-bit stereo on loading; no sound effect
// needs more than this much of it (about six minutes).
constexpr std::uint64_t maxConvertedSound = 64u << 20;
constexpr std::uint64_t mixerBytesPerSecond = 44100 * 4;

const char* kindName(DataKind kind) {
    switch (kind) {
    case DataKind::Picture: return "picture";
    case DataKind::Sound: return "sound";
    case DataKind::Tune: return "tune";
    case DataKind::Font: return "font";
    case DataKind::Stage: return "stage file";
    }
    return "file";
}

// One line per file and reason for the whole run: a file the game reset asks for again
// at every new game, or under another spelling of its path, is not reported again. The window kit decodes pictures on a second
// thread, hence the lock.
void refuse(const char* path, DataKind kind, const std::string& reason) {
    static std::mutex lock;
    static std::set<std::string> told;
    const std::lock_guard<std::mutex> hold(lock);
    std::error_code unknown;  // one file under any spelling of its name: "./Data/a.png", "Data//a.png"
    const std::filesystem::path same = std::filesystem::weakly_canonical(path, unknown);
    const std::string key = (unknown ? std::filesystem::path(path).lexically_normal() : same).string() + '\n' + reason;
    if (!told.insert(key).second) return;
    std::fprintf(stderr, "brellimar2: %s %s ignored: %s\n", kindName(kind), path, reason.c_str());
}

// Opens `path` for reading without ever waiting on a FIFO, and checks that it is a regular
// file within the kind's size. Returns the descriptor (blocking again), or -1.
int openChecked(const char* path, DataKind kind, std::size_t& size) {
    if (!path) return -1;
    const ReadHandle file = openForReading(path);
    if (file.fd < 0) {
        if (errno != ENOENT) refuse(path, kind, std::strerror(errno));
        return -1;
    }
    std::string problem;
    switch (file.type) {
    case FileType::Regular: break;
    case FileType::Folder: problem = "a folder, not a file"; break;
    case FileType::Pipe: problem = "a pipe, not a file"; break;
    case FileType::Device: problem = "a device, not a file"; break;
    case FileType::Other: problem = "not a regular file"; break;
    }
    if (problem.empty() && kind != DataKind::Stage && file.size > dataSizeLimit(kind))
        problem = std::to_string(file.size) + " bytes, more than the " + std::to_string(dataSizeLimit(kind)) +
                  " a " + kindName(kind) + " may have";
    if (problem.empty()) {
        size = static_cast<std::size_t>(file.size);
        return file.fd;
    }
    closeHandle(file.fd);
    refuse(path, kind, problem);
    return -1;
}

std::uint32_t big32(const unsigned char* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}
std::uint32_t little32(const unsigned char* p) {
    return std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
}
std::uint16_t little16(const unsigned char* p) { return static_cast<std::uint16_t>(p[1] << 8 | p[0]); }

}  // namespace

std::size_t dataSizeLimit(DataKind kind) {
    switch (kind) {
    case DataKind::Picture: return 16u << 20;
    case DataKind::Sound: return 16u << 20;
    case DataKind::Tune: return 32u << 20;
    case DataKind::Font: return 64u << 20;
    case DataKind::Stage: return 4u << 20;  // read no further; a stage file is about 40 KB
    }
    return 0;
}

namespace {

// The decoder inflates every compressed text chunk (zTXt, compressed iTXt) and the colour
// profile (iCCP) it meets, each up to megabytes, however many there are: a few megabytes of
// such chunks cost it gigabytes. The game's pictures need none, so a few of them, inflating
// to a small total, are all a picture may hold.
constexpr int maxCompressedChunks = 4;
constexpr std::uint64_t maxInflatedChunkBytes = 1u << 20;

// How many bytes a zlib stream inflates to, counted up to `budget` (one more means "past
// it"); -1 for a stream that is not zlib or breaks off with an error.
long long inflatedSize(const unsigned char* data, std::size_t size, std::uint64_t budget) {
#ifndef BRELLIMAR_ZLIB
    // Without zlib: the most a deflate stream can grow, about 1032 times its size.
    (void)data;
    return static_cast<long long>(std::min<std::uint64_t>(size * std::uint64_t{1032}, budget + 1));
#else
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return -1;
    stream.next_in = const_cast<unsigned char*>(data);
    stream.avail_in = static_cast<uInt>(size);
    unsigned char scratch[16384];
    int result = Z_OK;
    while (result == Z_OK && stream.total_out <= budget) {
        stream.next_out = scratch;
        stream.avail_out = sizeof scratch;
        result = inflate(&stream, Z_NO_FLUSH);
        if (result == Z_BUF_ERROR && stream.avail_in == 0) break;  // cut short: what came out counts
    }
    const long long total = result == Z_OK || result == Z_STREAM_END || result == Z_BUF_ERROR
                                ? static_cast<long long>(stream.total_out)
                                : -1;
    inflateEnd(&stream);
    return total;
#endif
}

// Where the compressed part of a zTXt, iTXt or iCCP chunk starts, or `size` when it has none
// (an uncompressed iTXt, or a chunk the decoder skips as malformed).
std::size_t compressedStart(const char* type, const unsigned char* data, std::size_t size) {
    const auto* name = static_cast<const unsigned char*>(std::memchr(data, 0, size));
    if (!name) return size;
    std::size_t at = static_cast<std::size_t>(name - data) + 1;
    if (std::memcmp(type, "iTXt", 4) != 0) return at + 1 <= size ? at + 1 : size;  // after the method byte
    if (at + 2 > size || data[at] != 1) return size;                               // compression flag 0: plain text
    at += 2;
    for (int field = 0; field < 2; ++field) {  // language tag, translated keyword
        const auto* end = static_cast<const unsigned char*>(std::memchr(data + at, 0, size - at));
        if (!end) return size;
        at = static_cast<std::size_t>(end - data) + 1;
    }
    return at;
}

// Walks the chunks after IHDR up to IEND: each must lie wholly inside the file, and the
// compressed ancillary ones are weighed. The decoder is never given a file cut short: on a
// chunk that runs past the end it can warn and retry for ever (libpng's CRC warnings on a
// text chunk cut short), or grow a buffer to the size the chunk claims.
std::string pngChunksProblem(const unsigned char* bytes, std::size_t size) {
    int compressed = 0;
    std::uint64_t inflated = 0;
    std::size_t at = 33;
    for (;;) {
        if (at == size) return "PNG without its end chunk (IEND): cut short";
        if (size - at < 8) return "PNG cut short inside a chunk header";
        const std::uint32_t length = big32(bytes + at);
        const char* type = reinterpret_cast<const char*>(bytes + at + 4);
        if (size - at < 12 || length > size - at - 12)
            return "PNG " + printable(std::string(type, 4), 4) + " chunk of " + std::to_string(length) +
                   " bytes cut short at byte " + std::to_string(size);
        const unsigned char* data = bytes + at + 8;
        if (std::memcmp(type, "IEND", 4) == 0) break;
        if (std::memcmp(type, "zTXt", 4) == 0 || std::memcmp(type, "iTXt", 4) == 0 || std::memcmp(type, "iCCP", 4) == 0) {
            const std::size_t start = compressedStart(type, data, length);
            if (start < length) {
                if (++compressed > maxCompressedChunks)
                    return "PNG with more than " + std::to_string(maxCompressedChunks) + " compressed text or profile chunks";
                const long long out = inflatedSize(data + start, length - start, maxInflatedChunkBytes - inflated);
                if (out < 0) return "PNG " + std::string(type, 4) + " chunk that does not inflate";
                inflated += static_cast<std::uint64_t>(out);
                if (inflated > maxInflatedChunkBytes)
                    return "PNG compressed text or profile chunks inflating past " + std::to_string(maxInflatedChunkBytes) + " bytes";
            }
        }
        at += 12 + static_cast<std::size_t>(length);
    }
    return "";
}

}  // namespace

// Signature, then IHDR as the first chunk: size within maxPictureSide, and a bit depth that
// goes with the colour type; then every chunk whole, up to IEND.
std::string pngProblem(const unsigned char* bytes, std::size_t size) {
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size < 8 || std::memcmp(bytes, signature, 8) != 0) return "not a PNG picture";
    if (size < 33 || big32(bytes + 8) != 13 || std::memcmp(bytes + 12, "IHDR", 4) != 0)
        return "PNG header missing or cut short";
    const std::uint32_t width = big32(bytes + 16), height = big32(bytes + 20);
    if (width == 0 || height == 0 || width > maxPictureSide || height > maxPictureSide)
        return "PNG picture of " + std::to_string(width) + "x" + std::to_string(height) +
               ", outside 1 to " + std::to_string(maxPictureSide) + " each way";
    const unsigned depth = bytes[24], colour = bytes[25];
    bool depthFits = false;
    switch (colour) {
    case 0: depthFits = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16; break;
    case 3: depthFits = depth == 1 || depth == 2 || depth == 4 || depth == 8; break;
    case 2:
    case 4:
    case 6: depthFits = depth == 8 || depth == 16; break;
    default: break;
    }
    if (!depthFits) return "PNG colour type " + std::to_string(colour) + " with bit depth " + std::to_string(depth);
    if (bytes[26] != 0 || bytes[27] != 0 || bytes[28] > 1) return "PNG compression, filter or interlace unknown";
    return pngChunksProblem(bytes, size);
}

namespace {
// A format chunk among the chunks from `at` on (after the sample data, where the decoder
// no longer looks, but a file with two is refused all the same). Stops quietly at a chunk
// cut short: the decoder has what it needs by then.
std::string formatAfter(const unsigned char* bytes, std::size_t size, std::size_t at) {
    while (at + 8 <= size) {
        if (std::memcmp(bytes + at, "fmt ", 4) == 0) return "WAV with two format chunks";
        const std::uint64_t length = little32(bytes + at + 4);
        at += 8 + static_cast<std::size_t>(length) + (length & 1);
    }
    return "";
}
}  // namespace

// RIFF/WAVE with one "fmt " chunk before the "data" chunk; integer PCM of 8, 16, 24 or 32 bits
// or 32-bit float, 1 to 8 channels at 8 to 192 kHz, a block size that matches, and sample
// data that the file really holds, not more than a sound effect needs once converted.
std::string wavProblem(const unsigned char* bytes, std::size_t size) {
    if (size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0)
        return "not a WAV sound";
    bool haveFormat = false;
    unsigned channels = 0, bits = 0, blockAlign = 0;
    std::uint32_t rate = 0;
    std::size_t at = 12;
    while (at + 8 <= size) {
        const unsigned char* chunk = bytes + at;
        const std::uint64_t length = little32(chunk + 4);
        const std::size_t body = at + 8;
        const std::size_t left = size - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // The decoder takes the first format chunk: a second one could only mislead us.
            if (haveFormat) return "WAV with two format chunks";
            if (length < 16 || length > left) return "WAV format chunk cut short";
            unsigned tag = little16(bytes + body);
            channels = little16(bytes + body + 2);
            rate = little32(bytes + body + 4);
            const std::uint32_t byteRate = little32(bytes + body + 8);
            blockAlign = little16(bytes + body + 12);
            bits = little16(bytes + body + 14);
            if (tag == 0xFFFE) {  // extensible: the real format is the sub-format's first two bytes
                if (length < 40) return "WAV extensible format chunk cut short";
                tag = little16(bytes + body + 24);
            }
            if (!(tag == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) && !(tag == 3 && bits == 32))
                return "WAV sample format " + std::to_string(tag) + " with " + std::to_string(bits) + " bits";
            if (channels < 1 || channels > 8) return "WAV with " + std::to_string(channels) + " channels";
            if (rate < 8000 || rate > 192000) return "WAV sample rate " + std::to_string(rate) + " Hz, outside 8 to 192 kHz";
            if (blockAlign != channels * bits / 8 || byteRate != rate * blockAlign)
                return "WAV block size or byte rate does not match its format";
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) return "WAV sample data before its format";
            if (length > left)
                return "WAV claims " + std::to_string(length) + " bytes of samples, the file holds " + std::to_string(left);
            const std::uint64_t converted = length / blockAlign * mixerBytesPerSecond / rate;
            if (converted > maxConvertedSound) return "WAV too long for a sound effect";
            return formatAfter(bytes, size, body + static_cast<std::size_t>(length) + (length & 1));
        }
        if (length > left) return "WAV chunk cut short";
        at = body + static_cast<std::size_t>(length) + (length & 1);
    }
    return "WAV without sample data";
}

namespace {

constexpr std::size_t maxTuneTag = 1u << 20;

// An ID3v2 size: four bytes of seven bits each ("synchsafe"), or -1 when a byte has its top bit.
long long synchsafe(const unsigned char* p) {
    if ((p[0] | p[1] | p[2] | p[3]) & 0x80) return -1;
    return static_cast<long long>(p[0]) << 21 | p[1] << 14 | p[2] << 7 | p[3];
}

// Whether `p` starts an MPEG audio frame header: the 11-bit sync, then a version, layer,
// bit rate and sample rate that exist.
bool mpegFrameAt(const unsigned char* p) {
    return p[0] == 0xFF && (p[1] & 0xE0) == 0xE0 && (p[1] & 0x18) != 0x08 && (p[1] & 0x06) != 0 &&
           (p[2] & 0xF0) != 0xF0 && (p[2] & 0x0C) != 0x0C;
}

// The ID3v2 tag at the start, if any: its frames walked one by one (version 2.2, 2.3 with
// plain sizes, 2.4 with synchsafe ones), the extended header and the footer. `end` becomes
// where the audio starts.
std::string id3v2Problem(const unsigned char* bytes, std::size_t size, std::size_t& end) {
    end = 0;
    if (size < 10 || std::memcmp(bytes, "ID3", 3) != 0) return "";
    const unsigned version = bytes[3], flags = bytes[5];
    if (version < 2 || version > 4 || bytes[4] == 0xFF) return "MP3 with an ID3v2 tag of unknown version";
    const long long body = synchsafe(bytes + 6);
    if (body < 0) return "MP3 ID3v2 tag size that is not synchsafe";
    const bool footer = version == 4 && (flags & 0x10);
    const std::uint64_t total = 10 + static_cast<std::uint64_t>(body) + (footer ? 10 : 0);
    if (total > maxTuneTag)
        return "MP3 ID3v2 tag of " + std::to_string(total) + " bytes, more than the " + std::to_string(maxTuneTag) +
               " a tune may have";
    if (total > size)
        return "MP3 ID3v2 tag of " + std::to_string(total) + " bytes in a file of " + std::to_string(size);
    const std::size_t framesEnd = 10 + static_cast<std::size_t>(body);
    if (footer && (std::memcmp(bytes + framesEnd, "3DI", 3) != 0 || std::memcmp(bytes + framesEnd + 3, bytes + 3, 7) != 0))
        return "MP3 ID3v2 footer that does not match its header";
    std::size_t at = 10;
    if (version >= 3 && (flags & 0x40)) {  // extended header
        if (framesEnd - at < 4) return "MP3 ID3v2 extended header cut short";
        const long long extended = version == 4 ? synchsafe(bytes + at) : static_cast<long long>(big32(bytes + at)) + 4;
        if (extended < 4 || static_cast<std::uint64_t>(extended) > framesEnd - at)
            return "MP3 ID3v2 extended header that does not fit in its tag";
        at += static_cast<std::size_t>(extended);
    }
    const std::size_t header = version == 2 ? 6 : 10;
    while (framesEnd - at >= header && bytes[at] != 0) {  // a zero byte starts the padding
        const unsigned char* frame = bytes + at;
        long long length = 0;
        if (version == 2) length = frame[3] << 16 | frame[4] << 8 | frame[5];
        else if (version == 3) length = big32(frame + 4);
        else length = synchsafe(frame + 4);
        const std::string name = printable(std::string(reinterpret_cast<const char*>(frame), version == 2 ? 3 : 4), 4);
        if (length < 0) return "MP3 ID3v2 frame " + name + " with a size that is not synchsafe";
        if (static_cast<std::uint64_t>(length) > framesEnd - at - header)
            return "MP3 ID3v2 frame " + name + " of " + std::to_string(length) + " bytes in a tag of " +
                   std::to_string(body);
        at += header + static_cast<std::size_t>(length);
    }
    end = static_cast<std::size_t>(total);
    return "";
}

// The trailers after the audio: an ID3v1 tag (the last 128 bytes) and an APE tag before it.
// `end` becomes where the audio ends.
std::string mp3TrailerProblem(const unsigned char* bytes, std::size_t size, std::size_t start, std::size_t& end) {
    end = size;
    if (end - start >= 128 && std::memcmp(bytes + end - 128, "TAG", 3) == 0) end -= 128;
    if (end - start >= 32 && std::memcmp(bytes + end - 32, "APETAGEX", 8) == 0) {
        const unsigned char* footer = bytes + end - 32;
        const std::uint64_t length = little32(footer + 12) + ((footer[23] & 0x80) ? 32 : 0);  // with its header
        if (length < 32 || length > end - start)
            return "MP3 APE tag of " + std::to_string(length) + " bytes that does not fit in the file";
        if (length > maxTuneTag)
            return "MP3 APE tag of " + std::to_string(length) + " bytes, more than the " + std::to_string(maxTuneTag) +
                   " a tune may have";
        end -= static_cast<std::size_t>(length);
    }
    return "";
}

}  // namespace

// An ID3v2 tag that fits, then audio that starts with an MPEG frame within its first few
// kilobytes, then any trailing APE or ID3v1 tag that fits.
std::string mp3Problem(const unsigned char* bytes, std::size_t size) {
    std::size_t start = 0, end = 0;
    std::string problem = id3v2Problem(bytes, size, start);
    if (problem.empty()) problem = mp3TrailerProblem(bytes, size, start, end);
    if (!problem.empty()) return problem;
    constexpr std::size_t syncWindow = 64u << 10;
    const std::size_t last = std::min(end, start + syncWindow);
    for (std::size_t at = start; at + 4 <= last; ++at)
        if (mpegFrameAt(bytes + at)) return "";
    return start == 0 ? "not an MP3 tune: no MPEG audio frame at its start" : "MP3 without an MPEG audio frame after its tag";
}

bool readDataFile(const char* path, DataKind kind, std::vector<unsigned char>& bytes) {
    bytes.clear();
    std::size_t size = 0;
    const int fd = openChecked(path, kind, size);
    if (fd < 0) return false;
    // Read what the file holds now, and at most one byte past the limit to see it grew.
    const std::size_t limit = dataSizeLimit(kind);
    bytes.resize(std::min(size, limit) + 1);
    std::size_t got = 0;
    std::string problem;
    while (got < bytes.size()) {
        const long n = readSome(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0) problem = std::strerror(errno);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
        if (got == bytes.size() && got <= limit) bytes.resize(std::min(bytes.size() * 2, limit + 1));
    }
    closeHandle(fd);
    bytes.resize(got);
    if (problem.empty() && got > limit) problem = "grew past the size a " + std::string(kindName(kind)) + " may have";
    if (problem.empty() && kind == DataKind::Picture) problem = pngProblem(bytes.data(), bytes.size());
    if (problem.empty() && kind == DataKind::Sound) problem = wavProblem(bytes.data(), bytes.size());
    if (problem.empty() && kind == DataKind::Tune) problem = mp3Problem(bytes.data(), bytes.size());
    if (problem.empty()) return true;
    bytes.clear();
    bytes.shrink_to_fit();
    refuse(path, kind, problem);
    return false;
}

void reportUndecodable(const char* path, DataKind kind, const char* why) {
    refuse(path, kind, "the decoder cannot read it (" + printable(why ? why : "", 160) + ")");
}

std::FILE* openDataStream(const char* path, DataKind kind) {
    std::size_t size = 0;
    const int fd = openChecked(path, kind, size);
    if (fd < 0) return nullptr;
    std::FILE* file = streamOf(fd);
    if (!file) closeHandle(fd);
    return file;
}

int openDataFile(const char* path, DataKind kind, std::size_t& size) { return openChecked(path, kind, size); }

void refuseDataFile(const char* path, DataKind kind, const std::string& reason) { refuse(path, kind, reason); }

}  // namespace kit
