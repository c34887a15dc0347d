/*
 * A scope raises the store's `scopeDepth` when made and lowers it once when ended; the end that
 * reaches zero commits. The weak pointer and the `epoch` copied at the start reveal a store
 * destroyed or closed meanwhile, whose depth must not be touched.
 */
#include "engine/prefs/PrefsTransaction.h"

#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/internal/PrefsStoreImpl.h"

namespace engine {

PrefsTransaction::PrefsTransaction() : PrefsTransaction(PlayerPrefs::Store()) {}

PrefsTransaction::PrefsTransaction(PrefsStore& owner)
    : store(owner.impl), epoch(owner.impl->epoch), active(true) {
    ++owner.impl->scopeDepth;
}

PrefsTransaction::PrefsTransaction(PrefsTransaction&& other) noexcept
    : store(std::move(other.store)), epoch(other.epoch), active(other.active) {
    // Otherwise both objects would lower the depth.
    other.active = false;
}

PrefsTransaction::~PrefsTransaction() {
    Commit();
}

bool PrefsTransaction::Commit() {
    if (!active) return true;
    active = false;
    const auto s = store.lock();
    if (!s || s->epoch != epoch) return true; // the store closed and committed already
    if (--s->scopeDepth > 0) return true;
    return s->Commit() && s->db.IsOpen();
}

} // namespace engine
