// File, path and process calls for Linux and Windows (see files.h).
#include "platform/fs/files.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// after windows.h, which it needs
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <shellapi.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kit {

std::filesystem::path pathOf(const std::string& utf8) { return std::filesystem::u8path(utf8); }

std::string utf8Of(const std::filesystem::path& path) { return path.u8string(); }

namespace {

// Adds "b" only when it is absent, so "r" becomes "rb", "r+" becomes "r+b", and "wb" is left
// unchanged.
std::string binaryMode(const char* mode) {
    std::string m = mode;
    if (m.find('b') == std::string::npos) m += 'b';
    return m;
}

#ifdef _WIN32
std::wstring wide(const std::string& utf8) {
    // Empty input returns early because a zero-length conversion is reported as a failure (0) by
    // MultiByteToWideChar.
    if (utf8.empty()) return L"";
    // The first call passes no buffer and only measures the wide length. The second call fills a
    // string of exactly that length.
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring w(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), w.data(), n);
    return w;
}

std::string narrow(const wchar_t* w) {
    // A length of -1 makes the count include the terminating null. So n of 0 (failure) or 1 (empty
    // text) gives "", and the string gets n - 1 characters.
    const int n = WideCharToMultiByte(CP_UTF8, 0, w, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1) return "";
    std::string s(static_cast<std::size_t>(n - 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w, -1, s.data(), n, nullptr, nullptr);
    return s;
}
#endif

}  // namespace

#ifdef _WIN32

char** utf8Arguments(int argc, char** argv) {
    // The strings and pointers are static, so the returned array stays valid for the whole run. A
    // second call rebuilds both, so pointers from an earlier call must not be kept.
    static std::vector<std::string> args;
    static std::vector<char*> pointers;
    int count = 0;
    wchar_t** wideArgs = CommandLineToArgvW(GetCommandLineW(), &count);
    // If the wide command line splits differently from argv, the system's own argv is returned
    // untouched.
    if (!wideArgs || count != argc) {
        if (wideArgs) LocalFree(wideArgs);
        return argv;
    }
    args.clear();
    for (int i = 0; i < count; ++i) args.push_back(narrow(wideArgs[i]));
    LocalFree(wideArgs);
    pointers.clear();
    // Pointers are taken only after every string is in place, since growing `args` could move the
    // strings' characters.
    for (std::string& a : args) pointers.push_back(a.data());
    // A terminating null matches the argv[argc] == nullptr convention.
    pointers.push_back(nullptr);
    return pointers.data();
}

std::FILE* openFile(const std::string& path, const char* mode) {
    const std::string m = binaryMode(mode);
    return _wfopen(wide(path).c_str(), wide(m).c_str());
}

// A file replaced keeps its read-only mark, as a file replaced on Linux keeps its mode (the
// new file was made with the old one's permission bits). Windows refuses to move onto a
// read-only file, so the mark is lifted for the move and set again on the new file.
bool replaceFile(const std::string& from, const std::string& to) {
    const std::wstring target = wide(to);
    const DWORD before = GetFileAttributesW(target.c_str());
    const bool readOnly = before != INVALID_FILE_ATTRIBUTES && (before & FILE_ATTRIBUTE_READONLY) != 0;
    if (readOnly) SetFileAttributesW(target.c_str(), before & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
    // MOVEFILE_WRITE_THROUGH makes the call return only after the move has reached the disk.
    if (MoveFileExW(wide(from).c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD after = GetFileAttributesW(target.c_str());
        if (readOnly && after != INVALID_FILE_ATTRIBUTES) SetFileAttributesW(target.c_str(), after | FILE_ATTRIBUTE_READONLY);
        return true;
    }
    // The error is captured before SetFileAttributesW can overwrite it. It is then mapped to errno
    // because callers report failure through errno.
    const DWORD failure = GetLastError();
    if (readOnly) SetFileAttributesW(target.c_str(), before);  // the old file stays as it was
    errno = failure == ERROR_ACCESS_DENIED ? EACCES : EIO;
    return false;
}

bool removeFile(const std::string& path) { return _wremove(wide(path).c_str()) == 0; }

bool enterFolder(const std::string& path) { return _wchdir(wide(path).c_str()) == 0; }

std::string executablePath() {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        // A result equal to the buffer size means the name was cut short, so the buffer doubles
        // (260, 520, 1040, ...) and the call is tried again.
        const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return "";
        if (n < buffer.size()) return narrow(buffer.data());
        buffer.resize(buffer.size() * 2);
    }
}

long processId() { return _getpid(); }

std::string configFolder() {
    const wchar_t* appData = _wgetenv(L"APPDATA");
    // An unset or empty APPDATA gives "", and callers then have no settings folder.
    if (!appData || !*appData) return "";
    return narrow(appData) + "\\Brellimar2";
}

void useParentConsole() {
    auto unset = [](DWORD which) {
        const HANDLE h = GetStdHandle(which);
        return h == nullptr || h == INVALID_HANDLE_VALUE;
    };
    const bool out = unset(STD_OUTPUT_HANDLE), err = unset(STD_ERROR_HANDLE);
    // Nothing is done when both streams already have a handle, such as when redirected to a file
    // or pipe.
    if (!out && !err) return;
    // AttachConsole fails when the parent has no console, for example when started from the
    // desktop; output then stays unconnected.
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
    // The stream is made unbuffered so each line shows up in the console at once.
    if (out && std::freopen("CONOUT$", "w", stdout)) std::setvbuf(stdout, nullptr, _IONBF, 0);
    if (err && std::freopen("CONOUT$", "w", stderr)) std::setvbuf(stderr, nullptr, _IONBF, 0);
}

void holdClosedStandardOutput() {
    // _get_osfhandle gives -1 when descriptor 1 is not open.
    if (_get_osfhandle(1) != -1) return;
    const int blocked = _open("NUL", _O_RDONLY | _O_BINARY);
    // The open takes the lowest free descriptor. If that is 1 itself, it already sits in place and
    // needs no copy.
    if (blocked >= 0 && blocked != 1) {
        _dup2(blocked, 1);
        _close(blocked);
    }
}

ReadHandle openForReading(const std::string& path) {
    ReadHandle h;
    const std::wstring name = wide(path);
    // Windows cannot open a folder as a file; say what it is instead of "permission denied".
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        h.type = FileType::Folder;
        errno = EISDIR;
        return h;
    }
    // _O_NOINHERIT keeps the descriptor out of child processes.
    const int fd = _wopen(name.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (fd < 0) return h;
    struct _stat64 info;
    if (_fstat64(fd, &info) != 0) {
        // errno is saved across _close so the caller sees the _fstat64 failure, not any error from
        // closing.
        const int error = errno;
        _close(fd);
        errno = error;
        return h;
    }
    const unsigned kind = info.st_mode & _S_IFMT;
    h.type = kind == _S_IFREG   ? FileType::Regular
             : kind == _S_IFDIR ? FileType::Folder
             : kind == _S_IFIFO ? FileType::Pipe
             : kind == _S_IFCHR ? FileType::Device
                                : FileType::Other;
    h.size = static_cast<std::uint64_t>(info.st_size);
    h.fd = fd;
    return h;
}

long readSome(int fd, void* buffer, std::size_t size) {
    // _read takes an unsigned count, so a request is capped at 1 GiB. Callers loop until they have
    // all they asked for.
    const unsigned chunk = size > (1u << 30) ? (1u << 30) : static_cast<unsigned>(size);
    return _read(fd, buffer, chunk);
}

void closeHandle(int fd) { _close(fd); }

std::FILE* streamOf(int fd) { return _fdopen(fd, "rb"); }

#else

char** utf8Arguments(int, char** argv) { return argv; }

std::FILE* openFile(const std::string& path, const char* mode) {
    return std::fopen(path.c_str(), binaryMode(mode).c_str());
}

// rename replaces an existing `to` in one step.
bool replaceFile(const std::string& from, const std::string& to) { return std::rename(from.c_str(), to.c_str()) == 0; }

bool removeFile(const std::string& path) { return std::remove(path.c_str()) == 0; }

bool enterFolder(const std::string& path) { return chdir(path.c_str()) == 0; }

std::string executablePath() {
    std::error_code error;
    // /proc/self/exe is the kernel's link to the running executable; on a failed read the result
    // is "".
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? "" : exe.string();
}

long processId() { return static_cast<long>(getpid()); }

// The XDG base-directory rule: XDG_CONFIG_HOME when it is an absolute path, else ~/.config.
std::string configFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored and ~/.config is used, as the base-directory rule
    // requires.
    if (config && config[0] == '/') return std::string(config) + "/brellimar2";
    const char* home = std::getenv("HOME");
    if (!home || !*home) return "";
    return std::string(home) + "/.config/brellimar2";
}

void useParentConsole() {}

void holdClosedStandardOutput() {
    // F_GETFD fails (EBADF) only when descriptor 1 is not open.
    if (fcntl(STDOUT_FILENO, F_GETFD) != -1) return;
    const int blocked = open("/dev/null", O_RDONLY);
    if (blocked >= 0 && blocked != STDOUT_FILENO) {
        dup2(blocked, STDOUT_FILENO);
        close(blocked);
    }
}

ReadHandle openForReading(const std::string& path) {
    ReadHandle h;
    // O_NONBLOCK lets opening a FIFO with no writer return at once instead of waiting. O_NOCTTY
    // keeps a terminal device from becoming the controlling terminal.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return h;
    struct stat info;
    if (fstat(fd, &info) != 0) {
        const int error = errno;
        close(fd);
        errno = error;
        return h;
    }
    h.type = S_ISREG(info.st_mode)                            ? FileType::Regular
             : S_ISDIR(info.st_mode)                          ? FileType::Folder
             : S_ISFIFO(info.st_mode)                         ? FileType::Pipe
             : S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode) ? FileType::Device
                                                              : FileType::Other;
    h.size = static_cast<std::uint64_t>(info.st_size);
    const int flags = fcntl(fd, F_GETFL);
    // Blocking is restored so later reads wait for data as usual.
    if (flags != -1) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    h.fd = fd;
    return h;
}

long readSome(int fd, void* buffer, std::size_t size) {
    for (;;) {
        const ssize_t n = read(fd, buffer, size);
        // A read cut short by a signal before any data arrived is retried. Partial reads are
        // returned as they are, for the caller to loop.
        if (n < 0 && errno == EINTR) continue;
        return static_cast<long>(n);
    }
}

void closeHandle(int fd) { close(fd); }

// On success the stream owns fd, so closing the stream closes the descriptor.
std::FILE* streamOf(int fd) { return fdopen(fd, "rb"); }

#endif

}  // namespace kit
