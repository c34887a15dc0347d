#pragma once
// Shared data assets: plain records (registered with RegisterStruct) authored as JSON files in the
// catalogue's "data" section and named from scene and template data by key, or by path under
// assets/ (".json" optional):
//
//   "ShowAnimation": "data/ui/popup_show"
//
// One record per (type, file) for the whole process: every field that names the same file shares
// one copy, read synchronously the first time it is named (scene building needs it at once). A
// missing or damaged file is logged once and reads as empty; a bad field is logged and keeps its
// default. Frame loop only.
#include "engine/core/Reflection.h"

#include <functional>
#include <memory>
#include <string>
#include <typeindex>

namespace engine {

namespace detail {
using DataDecoder = std::function<std::shared_ptr<void>(const Json&, LoadContext&)>;
// The cached record of `type` for `keyOrPath`, decoded on first use; nullptr (logged once) when the
// file cannot be read, is not JSON or does not decode.
std::shared_ptr<void> ResolveDataAsset(std::type_index type, const std::string& keyOrPath,
                                       const DataDecoder& decode);
} // namespace detail

// A field holding a shared data asset. Empty when nothing is named or the asset could not be read.
template <class T> class DataRef {
public:
    DataRef() = default;
    DataRef(std::shared_ptr<T> a, std::string k) : asset(std::move(a)), assetKey(std::move(k)) {}

    explicit operator bool() const { return asset != nullptr; }
    T* operator->() const { return asset.get(); }
    T& operator*() const { return *asset; }
    T* Get() const { return asset.get(); }
    const std::shared_ptr<T>& Shared() const { return asset; }
    const std::string& Key() const { return assetKey; }

    // The shared record of T under a key or path (see above).
    static DataRef Resolve(const std::string& keyOrPath) {
        auto any = detail::ResolveDataAsset(typeid(T), keyOrPath,
                                            [](const Json& j, LoadContext& ctx) -> std::shared_ptr<void> {
                                                if (!j.is_object() || !Reflection::FindStruct(typeid(T)))
                                                    return nullptr;
                                                auto made = std::make_shared<T>();
                                                FieldCodec<T>::Read(j, *made, ctx);
                                                return made;
                                            });
        return DataRef(std::static_pointer_cast<T>(any), keyOrPath);
    }

private:
    std::shared_ptr<T> asset;
    std::string assetKey;
};

template <class T> struct FieldCodec<DataRef<T>> {
    static bool Read(const Json& j, DataRef<T>& v, LoadContext&) {
        if (j.is_null()) {
            v = {};
            return true;
        }
        if (!j.is_string()) return false;
        v = DataRef<T>::Resolve(j.get<std::string>());
        return true; // a missing asset is logged by Resolve and reads as empty
    }
    static Json Write(const DataRef<T>& v, const SaveContext&) { return v ? Json(v.Key()) : Json(nullptr); }
};

} // namespace engine
