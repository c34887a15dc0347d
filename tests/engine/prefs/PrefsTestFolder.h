/*
 * Gives a test a private directory under the system temp folder that lives exactly as long as its
 * owning object, with whole-file binary reads and writes for planting or checking what lies
 * inside.
 */
#pragma once
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

// A fresh folder per test, removed afterwards.
struct PrefsTestFolder {
    std::filesystem::path path;
    PrefsTestFolder() {
        static std::atomic<int> counter{0};
        // The process id keeps test binaries that run at once apart; the atomic counter keeps
        // folders within one process apart.
        path = std::filesystem::temp_directory_path() /
               ("rrs-prefs-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // A killed run can leave a folder whose process id is later reused, so old contents go
        // first.
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~PrefsTestFolder() {
        // The error_code overload reports failure instead of throwing, which would terminate the
        // program from a destructor.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string Folder() const { return path.string(); }
    std::string Db() const { return (path / "prefs.db").string(); }
    // Files whose name starts with `prefix`.
    std::vector<std::filesystem::path> Matching(const std::string& prefix) const {
        std::vector<std::filesystem::path> found;
        for (const auto& e : std::filesystem::directory_iterator(path))
            if (e.path().filename().string().rfind(prefix, 0) == 0) found.push_back(e.path());
        return found;
    }
};

inline std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteAll(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}
