/*
 * Wraps the callback-based file operations in tasks: a CompletionSource is captured by the
 * callback, and its task finishes when the pump delivers the result. Each call needs a current
 * World, and reads can also be ended early by a token.
 */
#include "engine/io/FileTasks.h"

#include "engine/core/Log.h"
#include "engine/io/FilePump.h"

#include <memory>

namespace engine::io {
namespace {

Task<FileResult> NoWorld(const std::string& path) {
    Log::Error("io: " + path + ": no World to deliver the completion on");
    return Task<FileResult>::FromResult(FileResult{false, "no World to deliver the completion on", {}});
}

} // namespace

Task<FileResult> FileTasks::ReadAsync(std::string path, CancellationToken token) {
    if (!FilePump::Install()) return NoWorld(path);
    CompletionSource<FileResult> source;
    // A token cancelled beforehand ends the task without submitting a read.
    if (token.IsCancellationRequested()) {
        source.TrySetCanceled();
        return source.GetTask();
    }
    // No cycles: the operation's callback holds the source, the token's callback the operation.
    auto registration = std::make_shared<CancellationRegistration>();
    // The registration is still empty here; it can only be filled once the operation exists,
    // because the token's callback needs it for Cancel().
    FileOp op = ReadFileAsync(std::move(path), [source, registration](const FileResult& r) mutable {
        registration->Unregister();
        source.TrySetResult(r);
    });
    if (token.CanBeCanceled()) {
        *registration = token.Register([source, op]() mutable {
            op.Cancel(); // a queued read is skipped, its callback dropped
            source.TrySetCanceled();
        });
    }
    return source.GetTask();
}

Task<FileResult> FileTasks::WriteAsync(std::string path, Bytes bytes) {
    if (!FilePump::Install()) return NoWorld(path);
    CompletionSource<FileResult> source;
    // The worker's queue holds the operation, so the returned handle can be dropped.
    WriteFileAsync(std::move(path), std::move(bytes),
                   [source](const FileResult& r) mutable { source.TrySetResult(r); });
    return source.GetTask();
}

Task<FileResult> FileTasks::WriteAsync(std::string path, std::string_view text) {
    return WriteAsync(std::move(path), Bytes(text.begin(), text.end()));
}

} // namespace engine::io
