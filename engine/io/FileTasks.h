#pragma once
// Awaitable whole-file reads and writes: the asynchronous operations of File.h as Tasks, finished on
// the frame loop's continuation slot. The first call installs a FilePump into the current World.
//
//   io::FileResult r = co_await io::FileTasks::ReadAsync(path);
//   if (!r.ok) Log::Error(r.error);
//
// A failed read or write is a result with ok == false, never a faulted task. Only a cancelled read
// ends the task as Canceled (co_await throws OperationCanceledException). Writes take no token: a
// write that was started always lands (see FileOp::Cancel), so "cancelled" would be a lie.
#include "engine/io/File.h"
#include "engine/tasks/Task.h"

#include <string>
#include <string_view>

namespace engine::io {

class FileTasks {
public:
    static Task<FileResult> ReadAsync(std::string path, CancellationToken token = {});
    static Task<FileResult> WriteAsync(std::string path, Bytes bytes);
    static Task<FileResult> WriteAsync(std::string path, std::string_view text);
};

} // namespace engine::io
