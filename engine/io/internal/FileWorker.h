#pragma once
// Internal to engine/io: the worker thread behind the asynchronous operations, and the ordering rules
// shared with the synchronous calls. Not a public header.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/io/File.h"

namespace engine::io {

// `onDone`, `result` and `done` belong to the frame loop thread; the worker only reads `cancelled`.
struct FileOpState {
    Completion onDone;
    FileResult result;
    bool done = false;
    bool write = false;
    std::atomic<bool> cancelled{false};
};

FileResult AtomicWrite(const std::string& path, std::span<const std::uint8_t> bytes);
FileResult ReadWhole(const std::string& path);

class FileWorker {
public:
    static FileWorker& Instance();
    ~FileWorker();

    FileOp SubmitRead(std::string path, Completion onDone);
    FileOp SubmitWrite(std::string path, Bytes bytes, Completion onDone);
    FileResult WriteNow(const std::string& path, std::span<const std::uint8_t> bytes);
    FileResult ReadNow(const std::string& path);
    int Pump();
    void Flush();

private:
    enum class Kind { Read, Write };
    struct Job {
        Kind kind;
        std::string path;
        Bytes bytes;
        std::vector<std::shared_ptr<FileOpState>> ops;
    };
    struct Finished {
        std::shared_ptr<FileOpState> op;
        FileResult result;
        std::string path;
    };

    FileWorker() = default;
    void StartLocked();
    void Run();
    bool PathQuietLocked(const std::string& path) const;

    std::mutex mutex;
    std::condition_variable wake;    // worker: a job arrived or stop
    std::condition_variable settled; // waiters: a job finished or a path became free
    std::deque<std::shared_ptr<Job>> queue;
    // The write of each path that has not started yet; a newer write for the path joins it.
    std::unordered_map<std::string, std::shared_ptr<Job>> queuedWrite;
    // Paths being written right now (by the worker or a synchronous caller).
    std::unordered_map<std::string, int> writing;
    int running = 0;
    std::vector<Finished> finished;
    // Frame loop only: the last failure of each path whose writes fail, so that a write retried
    // every frame (a full disk) is logged once per condition, and its recovery once.
    std::unordered_map<std::string, std::string> failingWrites;
    std::thread thread;
    bool stop = false;
};

} // namespace engine::io
