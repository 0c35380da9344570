// The data folder's search order and the change of working directory (see data_folder.h).
#include "platform/fs/data_folder.h"

#include <filesystem>
#include <system_error>

#include "platform/fs/files.h"

namespace kit {

std::string dataFolderToEnter(const std::string& exeDir, const std::string& installed,
                              const std::function<bool(const std::string&)>& isGameData) {
    namespace fs = std::filesystem;
    // The check uses a relative path, so it tests ./Data under the current working folder. When
    // that is already the game's data, "" means stay where we are.
    if (isGameData("Data")) return "";
    if (exeDir.empty()) return "";
    const fs::path exe = pathOf(exeDir);
    // The two homes are tried in order: the executable's folder, then `installed` joined to it.
    // For example, exeDir "/usr/bin" and "../share/brellimar2" normalise to
    // "/usr/share/brellimar2". An absolute `installed` replaces exeDir under path joining.
    for (const fs::path& home : {exe, exe / pathOf(installed)}) {
        const fs::path candidate = home.lexically_normal();
        if (isGameData(utf8Of(candidate / "Data"))) return utf8Of(candidate);
    }
    return "";
}

std::string enterDataFolder(const std::string& installed) {
    namespace fs = std::filesystem;
    const std::string exe = executablePath();
    if (exe.empty()) return "";
    auto isGameData = [](const std::string& path) {
        std::error_code ignored;
        // Any filesystem error counts as "not the game's", so an unreadable folder is passed over
        // rather than stopping the search.
        return fs::is_regular_file(pathOf(path) / "Mapdata.txt", ignored);
    };
    const std::string home = dataFolderToEnter(utf8Of(pathOf(exe).parent_path()), installed, isGameData);
    if (home.empty()) return "";
    return enterFolder(home) ? home : "";
}

bool holdsDataFolder(const std::string& folder) {
    std::error_code ignored;
    return std::filesystem::is_directory(std::filesystem::path(folder) / "Data", ignored);
}

}  // namespace kit
