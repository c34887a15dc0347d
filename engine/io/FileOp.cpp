#include "engine/io/FileOp.h"

#include "engine/io/internal/FileWorker.h"

namespace engine::io {

bool FileOp::Done() const {
    return state && state->done;
}

const FileResult& FileOp::Result() const {
    static const FileResult none{false, "no operation", {}};
    return state ? state->result : none;
}

void FileOp::Cancel() {
    if (!state || state->done) return;
    state->cancelled = true;
    state->onDone = nullptr;
    state->result = FileResult{false, "cancelled", {}};
    // Pump skips an operation already marked done, so a result arriving later cannot replace the
    // cancelled one.
    state->done = true;
}

} // namespace engine::io
