#pragma once
// Turns a catalogue entry's bytes into an asset of type T. The store reads the file (on the io
// worker) and calls the loader on the frame loop. Built in: Template ("templates"), Json, text
// (std::string) and raw bytes (std::vector<std::uint8_t>), the last three from any section.
// Modules that own other asset types add theirs once, from a static initialiser next to the type:
//
//   static const bool spriteLoader = (engine::AssetLoaders::Register<Sprite>("sprites",
//       [](const engine::AssetSource& src, std::string& error) -> std::shared_ptr<const Sprite> {
//           ... decode src.bytes; on failure set error and return nullptr ... }), true);
#include "engine/assets/AssetCatalogue.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>

namespace engine {

struct AssetSource {
    const CatalogueEntry& entry; // key (the path when loaded by path), section, absolute path
    std::span<const std::uint8_t> bytes;
    std::string_view Text() const { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }
};

class AssetLoaders {
public:
    // Returns the asset, or nullptr with `error` set (the store logs it with the key and path).
    template <class T>
    using Loader = std::function<std::shared_ptr<const T>(const AssetSource& source, std::string& error)>;
    using ErasedLoader =
        std::function<std::shared_ptr<const void>(const AssetSource& source, std::string& error)>;

    // `kind` is the catalogue section the loader reads, or "" for every section. Registering the
    // same type and section again replaces the loader.
    template <class T> static void Register(std::string kind, Loader<T> loader) {
        RegisterErased(typeid(T), std::move(kind),
                       [loader = std::move(loader)](const AssetSource& s, std::string& e)
                           -> std::shared_ptr<const void> { return loader(s, e); });
    }
    static void RegisterErased(std::type_index type, std::string kind, ErasedLoader loader);

    // The loader for `type` from a `kind` entry: the section's own before the any-section one.
    static const ErasedLoader* Find(std::type_index type, std::string_view kind);
    static bool Known(std::type_index type);
    // Readable name of a type, for messages.
    static std::string TypeName(std::type_index type);
};

} // namespace engine
