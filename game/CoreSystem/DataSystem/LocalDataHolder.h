#pragma once
// A data holder backed by one save file of LocalStorage, "<fileName>.dat" in the data folder. Loading
// only reads: the derived holder decides what to do with the record (store it, call DoneLoadData).
#include "CoreSystem/DataSystem/DataHolder.h"
#include "CoreSystem/DataSystem/LocalStorage.h"

#include <string>

namespace TesmarGames::CoreSystem {

template <class T> class LocalDataHolder : public DataHolder<T> {
public:
    // The save file's name without its extension.
    std::string fileName;

    // The stored record, or T{} when the file is missing or unreadable; `data` is left alone.
    virtual engine::Task<T> LoadDataLocal() { co_return co_await LocalStorage::LoadDataAsync<T>(FilePath()); }
    // Completes when `data` is on disk; a failed write fails the awaitable (SaveDataError).
    virtual engine::Task<void> SaveDataLocal() {
        co_await LocalStorage::SaveDataAsync<T>(FilePath(), this->data);
    }

    std::string FilePath() const { return fileName + ".dat"; }
};

} // namespace TesmarGames::CoreSystem
