// The guarded file and signal calls (see guarded_io.h), on POSIX and on Windows. Reading,
// renaming and deleting go through files.h, which holds both platforms' forms of those.
#include "platform/fs/guarded_io.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <system_error>

#include "platform/fs/files.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <random>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kit {

namespace {

// Why a name that is not a regular file cannot be read as one; "" for a file.
const char* notAFile(FileType type) {
    // Only Regular yields "". Every other type gives a reason string, and callers test the first
    // character to tell the two apart.
    switch (type) {
    case FileType::Regular: return "";
    case FileType::Folder: return "a folder, not a file";
    case FileType::Pipe: return "a pipe, not a file";
    case FileType::Device: return "a device, not a file";
    case FileType::Other: break;
    }
    return "not a regular file";
}

#ifndef _WIN32
// The permissions a new file gets here: read and write for all, less the umask.
mode_t newFileMode() {
    // umask can only be read by setting it, so it is set to 0 and put straight back. With a mask
    // of 022 the mode is 0644.
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}
#endif

}  // namespace

NameKind kindOfName(const std::string& path) {
#ifdef _WIN32
    std::error_code problem;
    const auto status = std::filesystem::symlink_status(pathOf(path), problem);
    // not_found is tested before the error code, because symlink_status also reports an error for
    // a missing name.
    if (status.type() == std::filesystem::file_type::not_found) return NameKind::Missing;
    if (problem) return NameKind::Unknown;
    switch (status.type()) {
    case std::filesystem::file_type::regular: return NameKind::Regular;
    case std::filesystem::file_type::directory: return NameKind::Folder;
    case std::filesystem::file_type::symlink: return NameKind::Link;
    default: return NameKind::Other;
    }
#else
    struct stat info;
    // lstat does not follow a final link, so a link is reported as Link. ENOTDIR (a path part is a
    // file) counts as missing, like ENOENT.
    if (lstat(path.c_str(), &info) != 0) return errno == ENOENT || errno == ENOTDIR ? NameKind::Missing : NameKind::Unknown;
    if (S_ISREG(info.st_mode)) return NameKind::Regular;
    if (S_ISDIR(info.st_mode)) return NameKind::Folder;
    if (S_ISLNK(info.st_mode)) return NameKind::Link;
    return NameKind::Other;
#endif
}

bool readWholeFile(const std::string& path, std::size_t limit, std::string& bytes, std::string& error) {
    // `error` must be empty on entry, because any text already in it stops the read and makes the
    // call return false.
    bytes.clear();
    // Opened without waiting on a FIFO; its kind and size are known before anything is read.
    const ReadHandle h = openForReading(path);
    if (h.fd < 0) {
        // Windows reports a folder with fd -1 and type Folder, so it gets the "a folder" reason
        // instead of the errno text.
        error = h.type == FileType::Folder ? notAFile(h.type) : std::strerror(errno);
        return false;
    }
    if (*notAFile(h.type)) error = notAFile(h.type);
    else if (h.size > limit)
        error = std::to_string(h.size) + " bytes, more than the " + std::to_string(limit) + " allowed";
    if (error.empty()) {
        // What the file holds now, and one byte past the limit to see it grew.
        bytes.resize(std::min<std::size_t>(static_cast<std::size_t>(h.size), limit) + 1);
        std::size_t got = 0;
        while (error.empty()) {
            if (got == bytes.size()) {
                if (got > limit) break;
                // The buffer doubles while the file keeps giving data, never past limit + 1. For
                // example, a size of 0 (as /proc files report) grows 1, 2, 4, ...
                bytes.resize(std::min(bytes.size() * 2, limit + 1));
            }
            const long n = readSome(h.fd, &bytes[got], bytes.size() - got);
            if (n < 0) error = std::strerror(errno);
            // A result of 0 is end of file; a negative result has already set `error`.
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        bytes.resize(got);
        if (error.empty() && got > limit) error = "grew past the " + std::to_string(limit) + " bytes allowed";
    }
    closeHandle(h.fd);
    if (error.empty()) return true;
    // A failed read never leaves partial content in `bytes`.
    bytes.clear();
    return false;
}

std::string windowsNameProblem(const std::string& path) {
    if (path.size() >= 4 && (path[0] == '\\' || path[0] == '/') && (path[1] == '\\' || path[1] == '/') &&
        (path[2] == '?' || path[2] == '.') && (path[3] == '\\' || path[3] == '/'))
        return std::string("a \\\\") + path[2] + "\\ path; name the file as usual";
    const std::size_t slash = path.find_last_of("\\/:");
    const std::string last = path.substr(slash == std::string::npos ? 0 : slash + 1);
    // "." and ".." are spared; other names ending in a dot or space are refused.
    if (!last.empty() && (last.back() == '.' || last.back() == ' ') && last != "." && last != "..")
        return "a name ending in a dot or a space, which Windows would change";
    // Device names are matched on the part before the first dot, with trailing spaces removed and
    // upper-cased. So "nul.txt" and "Com3 .log" match, while "COM0" and "COMX" do not.
    std::string stem = last.substr(0, last.find('.'));
    while (!stem.empty() && stem.back() == ' ') stem.pop_back();
    for (char& c : stem) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    static const char* const devices[] = {"CON", "PRN", "AUX", "NUL"};
    bool device = std::find(std::begin(devices), std::end(devices), stem) != std::end(devices);
    device |= stem.size() == 4 && (stem.compare(0, 3, "COM") == 0 || stem.compare(0, 3, "LPT") == 0) && stem[3] >= '1' &&
              stem[3] <= '9';
    return device ? "a device name on Windows, not a file" : "";
}

bool absoluteName(const std::string& path, std::string& absolute, std::string& error) {
#ifdef _WIN32
    error = windowsNameProblem(path);
    if (!error.empty()) return false;
#endif
    std::error_code problem;
    // std::filesystem::absolute resolves against the current working folder and fails if that
    // cannot be read.
    const std::filesystem::path made = std::filesystem::absolute(pathOf(path), problem);
    if (problem) {
        error = "the folder it is relative to cannot be found (" + problem.message() + ")";
        return false;
    }
    absolute = utf8Of(made);
    return true;
}

std::FILE* createBeside(const std::string& target, std::string& temporary, std::string& error) {
#ifdef _WIN32
    // _O_EXCL: an existing name is never opened; a few random names are tried in turn.
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device seed;
    std::mt19937 pick(seed());
    // After 100 names that all exist, the call gives up with EEXIST.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = target + ".part";
        // Subtracting 1 from sizeof drops the terminating null, leaving 62 letters to pick from.
        // The six picked letters give the length leftBeside looks for.
        for (int i = 0; i < 6; ++i) name += letters[pick() % (sizeof letters - 1)];
        const int fd = _wopen(pathOf(name).c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
        if (fd < 0 && errno == EEXIST) continue;
        std::FILE* file = fd >= 0 ? _fdopen(fd, "wb") : nullptr;
        if (!file) {
            error = std::strerror(errno);
            if (fd >= 0) {
                _close(fd);
                removeFile(name);
            }
            return nullptr;
        }
        temporary = name;
        return file;
    }
    error = std::strerror(EEXIST);
    return nullptr;
#else
    struct stat info;
    // lstat keeps a link from lending its target's mode. A regular target's permission bits carry
    // over to the replacement; otherwise the default for new files is used.
    const mode_t mode = lstat(target.c_str(), &info) == 0 && S_ISREG(info.st_mode) ? info.st_mode & 0777 : newFileMode();
    // mkostemp replaces the six X's, so the name has the same shape that leftBeside matches.
    std::string name = target + ".partXXXXXX";
    // mkostemp creates with O_CREAT | O_EXCL: an existing name, a link included, is never opened.
    const int fd = mkostemp(&name[0], O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return nullptr;
    }
    // Held locked while it is written: leftBeside tells a file being recorded from one left
    // by a process that ended.
    std::FILE* file = fchmod(fd, mode) == 0 && flock(fd, LOCK_EX | LOCK_NB) == 0 ? fdopen(fd, "w") : nullptr;
    if (!file) {
        error = std::strerror(errno);
        close(fd);
        unlink(name.c_str());
        return nullptr;
    }
    temporary = name;
    return file;
#endif
}

bool moveOnto(const std::string& from, const std::string& to, std::string& error) {
    if (replaceFile(from, to)) return true;
    error = std::strerror(errno);
    return false;
}

void discardFile(const std::string& path) { removeFile(path); }

std::vector<std::string> leftBeside(const std::string& target) {
    std::vector<std::string> left;
    const std::filesystem::path whole = pathOf(target);
    // Native string types are compared, so on Windows the match is done in wide characters without
    // conversion.
    const std::filesystem::path::string_type prefix = whole.filename().native() + pathOf(".part").native();
    std::error_code error;
    // A listing error ends the loop; a missing folder gives an empty list.
    for (std::filesystem::directory_iterator it(whole.parent_path(), error), end; !error && it != end; it.increment(error)) {
        const std::filesystem::path::string_type name = it->path().filename().native();
        // The name must be exactly the prefix plus six characters, matching the names createBeside
        // makes.
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
        std::error_code notFile;
        if (!it->is_regular_file(notFile)) continue;
#ifndef _WIN32
        // A recording still being written is locked by its process.
        const int fd = open(it->path().c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
        if (fd < 0) continue;
        // Getting the lock means no live process holds the file. Closing the descriptor releases
        // the probe's lock at once.
        const bool held = flock(fd, LOCK_EX | LOCK_NB) != 0;
        close(fd);
        if (held) continue;
#endif
        left.push_back(utf8Of(it->path()));
    }
    // Sorting gives callers the same order on every run.
    std::sort(left.begin(), left.end());
    return left;
}

namespace {
// Runs once (the default is put back first), then the signal ends the process as if never
// caught.
void endNow(int signal) {
#ifdef _WIN32
    std::signal(signal, SIG_DFL);
#endif
    // The handler is already back at default (by SA_RESETHAND on POSIX, or by hand on Windows), so
    // raising the signal again applies its default action.
    std::raise(signal);
}
}  // namespace

void hangUpEndsLikeTerminate() {
#ifndef _WIN32
    struct sigaction now;
    if (sigaction(SIGHUP, nullptr, &now) != 0 || now.sa_handler == SIG_IGN) return;  // kept ignored, as nohup asks
    struct sigaction action {};
    // A captureless lambda converts to a plain handler. A hang-up becomes SIGTERM, so whatever
    // endOnStopSignals installed for SIGTERM handles it.
    action.sa_handler = [](int) { std::raise(SIGTERM); };
    sigemptyset(&action.sa_mask);
    sigaction(SIGHUP, &action, nullptr);
#endif
}

void endOnStopSignals() {
    for (int signal : {SIGINT, SIGTERM}) {
#ifdef _WIN32
        const auto previous = std::signal(signal, endNow);
        // Installing reports the old handler, so an ignored signal is put back to ignored at once.
        if (previous == SIG_IGN) std::signal(signal, SIG_IGN);  // kept ignored
#else
        struct sigaction now;
        if (sigaction(signal, nullptr, &now) != 0 || now.sa_handler == SIG_IGN) continue;  // kept ignored, as nohup asks
        struct sigaction action {};
        action.sa_handler = endNow;
        // SA_RESETHAND restores the default before endNow runs, so its raise ends the process.
        action.sa_flags = SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, nullptr);
#endif
    }
}

// Backslashes are doubled and other bytes outside 0x20..0x7e become \xNN. For example, "a\b" plus
// a newline gives a\\b\x0a.
std::string printable(const std::string& bytes, std::size_t limit) {
    static const char hex[] = "0123456789abcdef";
    std::string shown;
    for (std::size_t i = 0; i < bytes.size() && i < limit; ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c == '\\') shown += "\\\\";
        else if (c >= 0x20 && c < 0x7f) shown += static_cast<char>(c);
        else shown += std::string("\\x") + hex[c >> 4] + hex[c & 15];
    }
    // `limit` counts input bytes, not output characters: "ab" plus byte 0x01 with a limit of 2
    // gives "ab...".
    if (bytes.size() > limit) shown += "...";
    return shown;
}

}  // namespace kit
