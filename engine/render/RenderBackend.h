#pragma once
// Creates the two Renderer backends. Both draw through SDL's renderer API (SDL types stay inside
// engine/render): the window one on the window's renderer (hardware when available, else software),
// the headless one with SDL's software renderer into a memory surface, so it needs no display.
#include "engine/render/Renderer.h"

#include <memory>
#include <string>

namespace engine {

struct WindowOptions {
    std::string title = "Red River Sky";
    int width = 1280;
    int height = 720;
    bool resizable = true;
    bool softwareOnly = false; // skip the hardware renderer
};

class RenderBackend {
public:
    // The game is played in landscape: a window resized taller than wide is put back to 16:9 at the
    // width it was given. Sizes below 1 count as 1.
    struct WindowSize {
        int width = 1;
        int height = 1;
        bool operator==(const WindowSize&) const = default;
    };
    static WindowSize LandscapeWindowSize(int width, int height);

    // nullptr and a logged error when no window can be made (no display).
    static std::shared_ptr<Renderer> CreateWindow(const WindowOptions& options = {});
    static std::shared_ptr<Renderer> CreateHeadless(int width = 1280, int height = 720);
};

} // namespace engine
