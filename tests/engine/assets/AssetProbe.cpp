/*
 * Registers the probe by name during static initialisation, so scene JSON can set its bullet.
 */
#include "AssetProbe.h"

namespace {
const bool registered = engine::RegisterType<testing_assets::AssetProbe>(
    "AssetProbe", [](engine::TypeBuilder<testing_assets::AssetProbe>& t) {
        t.Base<engine::Behaviour>();
        t.Field("bullet", &testing_assets::AssetProbe::bullet);
    });
} // namespace
