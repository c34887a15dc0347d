#include "engine/io/File.h"

#include "engine/core/Log.h"
#include "engine/io/internal/FileWorker.h"

namespace engine::io {

FileResult ReadFile(const std::string& path) {
    return FileWorker::Instance().ReadNow(path);
}

FileResult WriteFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    FileResult r = FileWorker::Instance().WriteNow(path, bytes);
    // Pump logs failed asynchronous writes, but this result does not pass through it, so the
    // failure is logged here.
    if (!r.ok) Log::Error("io: " + r.error);
    return r;
}

FileResult WriteFile(const std::string& path, std::string_view text) {
    // The span views the text in place, without a copy.
    return WriteFile(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

FileOp ReadFileAsync(std::string path, Completion onDone) {
    return FileWorker::Instance().SubmitRead(std::move(path), std::move(onDone));
}

FileOp WriteFileAsync(std::string path, Bytes bytes, Completion onDone) {
    return FileWorker::Instance().SubmitWrite(std::move(path), std::move(bytes), std::move(onDone));
}

int PumpCompletions() {
    return FileWorker::Instance().Pump();
}

void FlushPendingWrites() {
    FileWorker::Instance().Flush();
}

} // namespace engine::io
