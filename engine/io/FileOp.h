#pragma once
// Handle to one asynchronous file operation. Cheap to copy; all copies see the same operation.
#include <memory>

namespace engine::io {

struct FileResult;
struct FileOpState;

class FileOp {
public:
    FileOp() = default;
    explicit FileOp(std::shared_ptr<FileOpState> state) : state(std::move(state)) {}

    // False for a default-made handle.
    bool Valid() const { return state != nullptr; }
    // True once PumpCompletions() has delivered the completion (and after Cancel()).
    bool Done() const;
    // The outcome; only meaningful once Done(). A cancelled operation reads as failed ("cancelled").
    const FileResult& Result() const;
    // Drops the completion callback (the owner is going away). A queued read is skipped; a write still
    // lands, since dropping it could lose data the caller believed saved.
    void Cancel();

private:
    std::shared_ptr<FileOpState> state;
};

} // namespace engine::io
