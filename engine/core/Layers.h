#pragma once
// The 32 named layers. Names come from assets/layers.json ({"layers": ["Default", ...]}) when present.
#include <string>
#include <string_view>

namespace engine {

class Layers {
public:
    static int NameToLayer(std::string_view name); // -1 when unknown
    static std::string LayerToName(int layer);
    static void SetName(int layer, std::string name);
    static int GetMask(std::initializer_list<std::string_view> names);
};

} // namespace engine
