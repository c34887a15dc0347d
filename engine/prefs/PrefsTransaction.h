#pragma once
// A scope whose preference writes are committed together, in one SQLite transaction, when it ends,
// even if end-of-frame commits fall inside it (they are held back, with every other write made
// meanwhile). It may outlive its store: ending it then does nothing. There is no rollback.
#include <memory>

#include "engine/prefs/PrefsStore.h"

namespace engine {

class PrefsTransaction {
public:
    // On PlayerPrefs' shared store.
    PrefsTransaction();
    explicit PrefsTransaction(PrefsStore& store);
    ~PrefsTransaction();
    PrefsTransaction(PrefsTransaction&& other) noexcept;
    PrefsTransaction& operator=(PrefsTransaction&&) = delete;
    PrefsTransaction(const PrefsTransaction&) = delete;
    PrefsTransaction& operator=(const PrefsTransaction&) = delete;

    // Ends the scope now. True when the writes reached the file, or are held by an outer scope.
    bool Commit();

private:
    std::weak_ptr<PrefsStore::Impl> store;
    unsigned epoch = 0;
    bool active = false;
};

} // namespace engine
