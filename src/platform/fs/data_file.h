// The one gate every data file passes before anything decodes it. A data folder can be
// damaged or crafted, and the decoding libraries trust what a file claims (a picture's size,
// a sound's rate, the length of a "file" that is really a device), so the kit reads each file
// itself: a regular file (links followed; never a FIFO, device or folder), no larger than its
// kind ever needs, and for pictures and sounds a header that we parse before the library
// does. A file that fails is treated exactly as a missing one; the reason goes to standard
// error once, as one line naming the file. No SDL here: the stage reader uses it too.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace kit {

enum class DataKind {
    Picture,
    Sound,
    Tune,
    Font,
    Stage
};

// Largest file accepted for each kind, in bytes.
std::size_t dataSizeLimit(DataKind kind);

// Widest and tallest picture the game can ever use.
constexpr unsigned maxPictureSide = 4096;

// Reads the whole file into `bytes` when it passes the checks for its kind. A missing file
// returns false quietly; any other failure returns false after one line on standard error.
// Never blocks on a FIFO and never reads more than the kind's limit.
bool readDataFile(const char* path, DataKind kind, std::vector<unsigned char>& bytes);

// Opens a file to be read as a stream (the stage files), after the same checks of kind and
// type; nullptr when it is missing or fails. The stream is opened in binary mode.
std::FILE* openDataStream(const char* path, DataKind kind);

// The checks of type and size alone, for a file read some other way (mapped, streamed by
// a decoder): the open descriptor and the file's size, or -1 as openDataStream would fail.
int openDataFile(const char* path, DataKind kind, std::size_t& size);

// One line on standard error naming a file that is ignored, as for a file the gate refuses.
void refuseDataFile(const char* path, DataKind kind, const std::string& reason);

// The header checks, "" for a file that may go to the decoder, otherwise the reason.
std::string pngProblem(const unsigned char* bytes, std::size_t size);
std::string wavProblem(const unsigned char* bytes, std::size_t size);
std::string mp3Problem(const unsigned char* bytes, std::size_t size);

// A file that passed the gate but that its decoder could not read (`why`: the decoder's
// message): named once on standard error like a refused file, and then treated as missing.
void reportUndecodable(const char* path, DataKind kind, const char* why);

}  // namespace kit
