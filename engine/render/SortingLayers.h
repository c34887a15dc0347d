#pragma once
// Sorting layers: named bands that order renderers before their order in layer. The names and their
// order come from assets/sorting_layers.json ({"layers": ["Background", "Default", ...]}, first drawn
// first); "Default" always exists. In scene data a renderer's "sortingLayer" is a name or the layer's
// position in that list.
#include "engine/core/Reflection.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct SortingLayer {
    std::string name = "Default";
    bool operator==(const SortingLayer&) const = default;
    // Position in the layer list; unknown names sort as "Default".
    int Order() const;
};

class SortingLayers {
public:
    static const std::vector<std::string>& Names();
    // -1 for unknown names.
    static int IndexOf(std::string_view name);
    // Replaces the list (tests, tools); "Default" is added at the end when missing.
    static void SetNames(std::vector<std::string> names);
};

template <> struct FieldCodec<SortingLayer> {
    static bool Read(const Json& j, SortingLayer& v, LoadContext& ctx);
    static Json Write(const SortingLayer& v, const SaveContext&) { return v.name; }
};

} // namespace engine
