// Sprites as assets of the keyed store: the "sprites" section's files decode through Sprite, with
// the catalogue's pixels-per-unit and pivot.
#include "engine/assets/AssetLoaders.h"
#include "engine/render/Sprite.h"

namespace engine {

namespace {
const bool spriteLoader =
    (AssetLoaders::Register<Sprite>(
         "sprites",
         [](const AssetSource& src, std::string& error) -> std::shared_ptr<const Sprite> {
             auto s = Sprite::FromEncoded(src.bytes.data(), src.bytes.size(), Sprites::Meta(src.entry.key),
                                          src.entry.key);
             if (!s) error = "not a readable SVG, PNG or JPEG image";
             return s;
         }),
     true);
} // namespace

} // namespace engine
