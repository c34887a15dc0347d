#include "engine/io/internal/FileWorker.h"

#include "engine/core/Log.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace engine::io {
namespace {

std::string ErrorText(const char* what, const std::string& path, int err) {
    return std::string(what) + " " + path + ": " + std::strerror(err);
}

FileResult Fail(std::string error) {
    FileResult r;
    r.error = std::move(error);
    return r;
}

std::atomic<unsigned> tempCounter{0};

} // namespace

FileResult AtomicWrite(const std::string& path, std::span<const std::uint8_t> bytes) {
    namespace fs = std::filesystem;
    const fs::path target(path);
    const std::string name = target.filename().string();
    if (name.empty() || name == "." || name == "..") return Fail("write " + path + ": not a file path");
    fs::path folder = target.parent_path();
    if (folder.empty()) folder = ".";

    // Same folder as the target so the rename never crosses file systems.
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        // For "saves/a.dat", process 4242 and counter 7 this gives "saves/.a.dat.tmp-4242-7".
        // O_EXCL refuses a name already in use, and the next attempt takes a new number.
        temp = (folder / ("." + name + ".tmp-" + std::to_string(::getpid()) + "-" +
                          std::to_string(tempCounter.fetch_add(1))))
                   .string();
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) return Fail(ErrorText("write", path, errno));
    }
    if (fd < 0) return Fail("write " + path + ": no free temporary name");

    // The errno value is passed in as an argument, so close and unlink cannot overwrite it before
    // the message is built.
    auto abandon = [&](int err) {
        ::close(fd);
        ::unlink(temp.c_str());
        return Fail(ErrorText("write", path, err));
    };
    std::size_t done = 0;
    while (done < bytes.size()) {
        // write may accept fewer bytes than asked: if 4096 of 10000 go out, the next round starts
        // at offset 4096 with 5904 left.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return abandon(errno);
        }
        done += static_cast<std::size_t>(n);
    }
    // The content must be on disk before the rename, or a crash could leave the target name on
    // incomplete data.
    if (::fsync(fd) != 0) return abandon(errno);
    // abandon is not used from here on, since it would close the descriptor a second time.
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        return Fail(ErrorText("write", path, err));
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        return Fail(ErrorText("write", path, err));
    }
    // The rename itself must reach the disk, or a crash could bring the old file back.
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    FileResult r;
    r.ok = true;
    return r;
}

FileResult ReadWhole(const std::string& path) {
    if (path.empty()) return Fail("read: empty path");
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Fail(ErrorText("read", path, errno));
    FileResult r;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        return Fail(ErrorText("read", path, EISDIR));
    }
    // The size is only a hint for the allocation; the loop reads until end of file, so a file that
    // reports size zero is still read.
    if (st.st_size > 0) r.bytes.reserve(static_cast<std::size_t>(st.st_size));
    std::uint8_t buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            return Fail(ErrorText("read", path, err));
        }
        if (n == 0) break;
        r.bytes.insert(r.bytes.end(), buffer, buffer + n);
    }
    ::close(fd);
    r.ok = true;
    return r;
}

FileWorker& FileWorker::Instance() {
    static FileWorker worker;
    return worker;
}

FileWorker::~FileWorker() {
    {
        std::lock_guard lock(mutex);
        stop = true;
    }
    wake.notify_all();
    // The worker drains its queue first: queued writes are data the game believes saved.
    if (thread.joinable()) thread.join();
}

void FileWorker::StartLocked() {
    if (!thread.joinable()) thread = std::thread([this] { Run(); });
}

bool FileWorker::PathQuietLocked(const std::string& path) const {
    return !queuedWrite.contains(path) && !writing.contains(path);
}

FileOp FileWorker::SubmitRead(std::string path, Completion onDone) {
    auto op = std::make_shared<FileOpState>();
    op->onDone = std::move(onDone);
    auto job = std::make_shared<Job>();
    job->kind = Kind::Read;
    job->path = std::move(path);
    job->ops.push_back(op);
    {
        std::lock_guard lock(mutex);
        StartLocked();
        queue.push_back(std::move(job));
    }
    wake.notify_one();
    return FileOp(op);
}

FileOp FileWorker::SubmitWrite(std::string path, Bytes bytes, Completion onDone) {
    auto op = std::make_shared<FileOpState>();
    op->onDone = std::move(onDone);
    op->write = true;
    {
        std::lock_guard lock(mutex);
        StartLocked();
        auto it = queuedWrite.find(path);
        if (it != queuedWrite.end()) {
            // Not started yet: take its place in the queue, so the older bytes are never written.
            it->second->bytes = std::move(bytes);
            it->second->ops.push_back(op);
            // No wake-up is needed, as the job is already queued. It keeps its old position, so a
            // read queued between the two writes sees the newer bytes.
            return FileOp(op);
        }
        auto job = std::make_shared<Job>();
        job->kind = Kind::Write;
        job->path = path;
        job->bytes = std::move(bytes);
        job->ops.push_back(op);
        // The map and the queue share one job object, which is how a later write can replace the
        // bytes of a queued one.
        queuedWrite.emplace(std::move(path), job);
        queue.push_back(std::move(job));
    }
    wake.notify_one();
    return FileOp(op);
}

FileResult FileWorker::WriteNow(const std::string& path, std::span<const std::uint8_t> bytes) {
    {
        std::unique_lock lock(mutex);
        // Earlier writes of this path land first; ours must not be overtaken by them.
        settled.wait(lock, [&] { return PathQuietLocked(path); });
        ++writing[path];
    }
    FileResult r = AtomicWrite(path, bytes);
    {
        std::lock_guard lock(mutex);
        // PathQuietLocked tests for the key, not the count, so an entry left at zero would block
        // later waiters for good.
        if (--writing[path] == 0) writing.erase(path);
    }
    settled.notify_all();
    return r;
}

FileResult FileWorker::ReadNow(const std::string& path) {
    {
        std::unique_lock lock(mutex);
        settled.wait(lock, [&] { return PathQuietLocked(path); });
    }
    // Read without the lock: a write starting now swaps the whole file by rename, so this sees
    // either the old content or the new.
    return ReadWhole(path);
}

void FileWorker::Run() {
    std::unique_lock lock(mutex);
    for (;;) {
        wake.wait(lock, [&] { return stop || !queue.empty(); });
        if (queue.empty()) return; // stop requested and nothing left
        std::shared_ptr<Job> job = std::move(queue.front());
        queue.pop_front();
        ++running;
        if (job->kind == Kind::Write) {
            queuedWrite.erase(job->path);
            // A synchronous writer on another thread may hold the path.
            settled.wait(lock, [&] { return !writing.contains(job->path); });
            ++writing[job->path];
        }
        lock.unlock();

        FileResult result;
        if (job->kind == Kind::Write) {
            result = AtomicWrite(job->path, job->bytes);
        } else if (job->ops.front()->cancelled.load()) {
            result = Fail("cancelled");
        } else {
            result = ReadWhole(job->path);
        }

        lock.lock();
        if (job->kind == Kind::Write && --writing[job->path] == 0) writing.erase(job->path);
        for (std::size_t i = 0; i < job->ops.size(); ++i) {
            // The last op may take the bytes; the others get a copy of the outcome.
            finished.push_back(
                {job->ops[i], i + 1 == job->ops.size() ? std::move(result) : result, job->path});
        }
        --running;
        settled.notify_all();
    }
}

int FileWorker::Pump() {
    std::vector<Finished> batch;
    {
        std::lock_guard lock(mutex);
        batch.swap(finished);
    }
    int delivered = 0;
    for (auto& f : batch) {
        if (f.op->done) continue; // cancelled
        f.op->result = std::move(f.result);
        f.op->done = true;
        Completion onDone = std::move(f.op->onDone);
        f.op->onDone = nullptr;
        ++delivered;
        // A lost write is lost data: say so even when nobody looks at the outcome, once per condition.
        if (f.op->write && !f.op->result.ok) {
            auto [at, isNew] = failingWrites.try_emplace(f.path, f.op->result.error);
            if (isNew || at->second != f.op->result.error) Log::Error("io: " + f.op->result.error);
            at->second = f.op->result.error;
        } else if (f.op->write && failingWrites.erase(f.path) > 0) {
            Log::Info("io: writes to " + f.path + " work again");
        }
        if (onDone) onDone(f.op->result);
    }
    return delivered;
}

void FileWorker::Flush() {
    std::unique_lock lock(mutex);
    settled.wait(lock, [&] { return queue.empty() && running == 0; });
}

} // namespace engine::io
