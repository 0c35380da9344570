// The guarded file and signal calls (see guarded_io.h), on POSIX.
#include "platform/guarded_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace kit {

namespace {

// Why a name that is not a regular file cannot be read or replaced as one; "" for a file.
const char* notAFile(mode_t mode) {
    if (S_ISREG(mode)) return "";
    if (S_ISDIR(mode)) return "a folder, not a file";
    if (S_ISFIFO(mode)) return "a pipe, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device, not a file";
    if (S_ISLNK(mode)) return "a link, not a file";
    return "not a regular file";
}

// The permissions a new file gets here: read and write for all, less the umask.
mode_t newFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

NameKind kindOfName(const std::string& path) {
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) return errno == ENOENT || errno == ENOTDIR ? NameKind::Missing : NameKind::Unknown;
    if (S_ISREG(info.st_mode)) return NameKind::Regular;
    if (S_ISDIR(info.st_mode)) return NameKind::Folder;
    if (S_ISLNK(info.st_mode)) return NameKind::Link;
    return NameKind::Other;
}

bool readWholeFile(const std::string& path, std::size_t limit, std::string& bytes, std::string& error) {
    bytes.clear();
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    struct stat info;
    if (fstat(fd, &info) != 0) error = std::strerror(errno);
    else if (*notAFile(info.st_mode)) error = notAFile(info.st_mode);
    else if (static_cast<unsigned long long>(info.st_size) > limit)
        error = std::to_string(info.st_size) + " bytes, more than the " + std::to_string(limit) + " allowed";
    if (error.empty()) {
        const int flags = fcntl(fd, F_GETFL);
        if (flags != -1) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
        // What the file holds now, and one byte past the limit to see it grew.
        bytes.resize(std::min<std::size_t>(static_cast<std::size_t>(info.st_size), limit) + 1);
        std::size_t got = 0;
        while (error.empty()) {
            if (got == bytes.size()) {
                if (got > limit) break;
                bytes.resize(std::min(bytes.size() * 2, limit + 1));
            }
            const ssize_t n = read(fd, &bytes[got], bytes.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) error = std::strerror(errno);
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        bytes.resize(got);
        if (error.empty() && got > limit) error = "grew past the " + std::to_string(limit) + " bytes allowed";
    }
    close(fd);
    if (error.empty()) return true;
    bytes.clear();
    return false;
}

bool absoluteName(const std::string& path, std::string& absolute, std::string& error) {
    std::error_code problem;
    const std::filesystem::path made = std::filesystem::absolute(path, problem);
    if (problem) {
        error = "the folder it is relative to cannot be found (" + problem.message() + ")";
        return false;
    }
    absolute = made.string();
    return true;
}

std::FILE* createBeside(const std::string& target, std::string& temporary, std::string& error) {
    struct stat info;
    const mode_t mode = lstat(target.c_str(), &info) == 0 && S_ISREG(info.st_mode) ? info.st_mode & 0777 : newFileMode();
    std::string name = target + ".partXXXXXX";
    // mkostemp creates with O_CREAT | O_EXCL: an existing name, a link included, is never opened.
    const int fd = mkostemp(&name[0], O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return nullptr;
    }
    std::FILE* file = fchmod(fd, mode) == 0 ? fdopen(fd, "w") : nullptr;
    if (!file) {
        error = std::strerror(errno);
        close(fd);
        unlink(name.c_str());
        return nullptr;
    }
    temporary = name;
    return file;
}

bool moveOnto(const std::string& from, const std::string& to, std::string& error) {
    if (std::rename(from.c_str(), to.c_str()) == 0) return true;
    error = std::strerror(errno);
    return false;
}

void discardFile(const std::string& path) { unlink(path.c_str()); }

namespace {
// Runs once (SA_RESETHAND puts the default back), then the signal ends the process as if
// never caught.
void endNow(int signal) { raise(signal); }
}  // namespace

void endOnStopSignals() {
    for (int signal : {SIGINT, SIGTERM}) {
        struct sigaction now;
        if (sigaction(signal, nullptr, &now) != 0 || now.sa_handler == SIG_IGN) continue;  // kept ignored, as nohup asks
        struct sigaction action {};
        action.sa_handler = endNow;
        action.sa_flags = SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, nullptr);
    }
}

std::string printable(const std::string& bytes, std::size_t limit) {
    static const char hex[] = "0123456789abcdef";
    std::string shown;
    for (std::size_t i = 0; i < bytes.size() && i < limit; ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c == '\\') shown += "\\\\";
        else if (c >= 0x20 && c < 0x7f) shown += static_cast<char>(c);
        else shown += std::string("\\x") + hex[c >> 4] + hex[c & 15];
    }
    if (bytes.size() > limit) shown += "...";
    return shown;
}

}  // namespace kit
