// Reading the headless runner's output: files as lines, and the fields of one JSON state line.
// Shared by the replay and bad-data tests.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace statelines {

inline std::vector<std::string> readLines(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The last lines of a file (a runner's standard error, say), for a failure message.
inline std::string tail(const std::filesystem::path& path, std::size_t count = 40) {
    const std::vector<std::string> lines = readLines(path);
    std::string out;
    for (std::size_t i = lines.size() > count ? lines.size() - count : 0; i < lines.size(); ++i)
        out += lines[i] + "\n";
    return out;
}

// name -> value pairs of one JSON state line, in order; string values keep their quotes and
// an array value (the runner's enemyList) is kept whole, brackets included.
inline std::vector<std::pair<std::string, std::string>> fieldsOf(const std::string& line) {
    std::vector<std::pair<std::string, std::string>> fields;
    std::string body = line;
    if (!body.empty() && body.front() == '{') body.erase(0, 1);
    if (!body.empty() && body.back() == '}') body.pop_back();
    std::vector<std::string> parts(1);
    int depth = 0;
    for (char c : body) {
        depth += c == '[' ? 1 : c == ']' ? -1 : 0;
        if (c == ',' && depth == 0) {
            parts.emplace_back();
        } else {
            parts.back() += c;
        }
    }
    if (body.empty()) parts.clear();
    for (const std::string& part : parts) {
        const auto colon = part.find(':');
        std::string name = part.substr(0, colon);
        name.erase(std::remove(name.begin(), name.end(), '"'), name.end());
        fields.emplace_back(name, colon == std::string::npos ? "" : part.substr(colon + 1));
    }
    return fields;
}

// The value of one field, or "<missing>".
inline std::string field(const std::string& line, const std::string& name) {
    for (const auto& [n, v] : fieldsOf(line))
        if (n == name) return v;
    return "<missing>";
}

// The runner arguments of a key script: the rest of its "# runner:" comment line, or "".
inline std::string runnerArguments(const std::filesystem::path& keys) {
    const std::string tag = "# runner:";
    for (const std::string& line : readLines(keys))
        if (line.rfind(tag, 0) == 0) return line.substr(tag.size());
    return "";
}

}  // namespace statelines
