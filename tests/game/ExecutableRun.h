#pragma once
// Black-box runs of the shipped executable: a shell command's output, and the preference store as
// printed by --dump-prefs.
#include <array>
#include <cstdio>
#include <map>
#include <string>

#include "engine/json/Json.h"

// key -> {"type":..., "value":...} from --dump-prefs lines.
inline std::map<std::string, engine::json::Value> ParseDump(const std::string& dump) {
    std::map<std::string, engine::json::Value> out;
    size_t start = 0;
    while (start < dump.size()) {
        size_t end = dump.find('\n', start);
        if (end == std::string::npos) end = dump.size();
        if (auto line = engine::json::Parse(std::string_view(dump).substr(start, end - start)))
            out[line.value["key"].get<std::string>()] = line.value;
        start = end + 1;
    }
    return out;
}

inline std::string RunCommand(const std::string& command, int& status) {
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) {
        status = -1;
        return out;
    }
    std::array<char, 4096> buffer{};
    size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), p)) > 0)
        out.append(buffer.data(), n);
    status = ::pclose(p);
    return out;
}
