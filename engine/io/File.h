#pragma once
// Whole-file reads and writes. Writes are atomic: the bytes go to a temporary file in the target's
// folder, are fsync'd and renamed over the target, so a crash leaves either the old or the new file.
//
// Asynchronous operations run on one worker thread; their completions are delivered on the frame loop
// thread, only inside PumpCompletions(). Writes to one path land in the order they were issued; a write
// that is still queued when a newer one for the same path arrives is superseded (the newest bytes win,
// the older content is never written after the newer). Nothing here throws.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/FileOp.h"

namespace engine::io {

using Bytes = std::vector<std::uint8_t>;

// The outcome of a read or write. `bytes` holds the file's content after a successful read.
struct [[nodiscard]] FileResult {
    bool ok = false;
    std::string error;
    Bytes bytes;

    std::string Text() const { return std::string(bytes.begin(), bytes.end()); }
};

using Completion = std::function<void(const FileResult&)>;

// Synchronous. ReadFile first waits for queued writes of the same path, so it sees the newest content.
FileResult ReadFile(const std::string& path);
FileResult WriteFile(const std::string& path, std::span<const std::uint8_t> bytes);
FileResult WriteFile(const std::string& path, std::string_view text);

// Asynchronous. `onDone` runs inside a later PumpCompletions(). A superseded write completes together
// with the write that replaced it, with that write's outcome.
FileOp ReadFileAsync(std::string path, Completion onDone = {});
FileOp WriteFileAsync(std::string path, Bytes bytes, Completion onDone = {});

// Frame loop: delivers every completion that has finished so far, in the order the operations finished.
// Completions started by a callback are delivered by a later call. Returns how many were delivered.
int PumpCompletions();

// Blocks until every queued operation (writes and reads) has finished; completions still wait for
// PumpCompletions(). For quitting and for tests.
void FlushPendingWrites();

} // namespace engine::io
