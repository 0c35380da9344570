// The data folder's search order and the change of working directory (see data_folder.h).
#include "platform/data_folder.h"

#include <filesystem>
#include <system_error>

namespace kit {

// Returns "" (stay where you are) when ./Data already holds game data or the executable's folder
// is unknown. Otherwise it tries the executable's folder, then that folder joined with
// `installed`, and returns the first whose Data passes isGameData; for example, "/usr/bin" with
// "../share/brellimar2" normalizes to "/usr/share/brellimar2".
std::string dataFolderToEnter(const std::string& exeDir, const std::string& installed,
                              const std::function<bool(const std::string&)>& isGameData) {
    namespace fs = std::filesystem;
    if (isGameData("Data")) return "";
    if (exeDir.empty()) return "";
    const fs::path exe(exeDir);
    for (const fs::path& home : {exe, exe / installed}) {
        const fs::path candidate = home.lexically_normal();
        if (isGameData((candidate / "Data").string())) return candidate.string();
    }
    return "";
}

std::string enterDataFolder(const std::string& installed) {
    namespace fs = std::filesystem;
    std::error_code error;
    // The executable is found through /proc/self/exe; when that link cannot be read, nothing
    // changes and "" is returned.
    const fs::path exe = fs::read_symlink("/proc/self/exe", error);
    if (error) return "";
    auto isGameData = [](const std::string& path) {
        std::error_code ignored;
        return fs::is_regular_file(fs::path(path) / "Mapdata.txt", ignored);
    };
    const std::string home = dataFolderToEnter(exe.parent_path().string(), installed, isGameData);
    if (home.empty()) return "";
    // The working directory changes only to a checked candidate, and a failed change also yields
    // "".
    fs::current_path(home, error);
    return error ? "" : home;
}

bool holdsDataFolder(const std::string& folder) {
    std::error_code ignored;
    return std::filesystem::is_directory(std::filesystem::path(folder) / "Data", ignored);
}

}  // namespace kit
