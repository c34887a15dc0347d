/*
 * Supplies the camera, sprite and drawing steps that pixel tests share. A test adds a camera and
 * sprites, then calls Draw, which steps the world once and copies the target into a Frame for
 * lookup. With the default camera, 90 rows show 9 world units, so one unit is 10 pixels and the
 * world origin falls on pixel (80, 45). The expected pixel positions rely on that scale.
 */
#pragma once
// A world drawing into a small headless target, and pixel reads in engine coordinates.
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace rendertest {

struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba&) const = default;
};

inline std::ostream& operator<<(std::ostream& o, const Rgba& c) {
    return o << "(" << c.r << "," << c.g << "," << c.b << "," << c.a << ")";
}

// Alpha is left out of the comparison, and the tolerance absorbs rounding in blending.
inline bool Near(Rgba x, Rgba y, int tolerance = 3) {
    return std::abs(x.r - y.r) <= tolerance && std::abs(x.g - y.g) <= tolerance &&
           std::abs(x.b - y.b) <= tolerance;
}

inline Rgba ToRgba(engine::Color c) {
    // Clamps before scaling and rounds to nearest, so 0.5 becomes 128 and values above 1 become
    // 255.
    auto b = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

struct Frame {
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    // x, y in pixels from the bottom-left corner.
    Rgba At(int x, int y) const {
        // Rows are stored top first, so y is flipped: in a 90-row frame y = 0 reads row 89. Both x
        // and y must lie inside the frame.
        size_t i = (static_cast<size_t>(height - 1 - y) * width + x) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
};

class RenderFixture : public ::testing::Test {
protected:
    static constexpr int W = 160, H = 90;
    engine::World world;
    std::shared_ptr<engine::Renderer> renderer;

    void SetUp() override {
        renderer = engine::RenderBackend::CreateHeadless(W, H);
        // A fatal failure here makes GoogleTest skip the test body, so tests can use the renderer
        // without checking it.
        ASSERT_TRUE(renderer);
        world.GetOrAddModule<engine::RenderSystem>().SetRenderer(renderer);
    }

    engine::Camera& AddCamera(float orthoSize = 4.5f, engine::Color bg = {0, 0, 0, 1},
                              const char* name = "Main Camera") {
        auto& go = world.CreateGameObject(name);
        // The tag is applied whatever the name, so a test with several cameras has to retag the
        // extra ones if it matters.
        go.tag = "MainCamera";
        auto& cam = go.AddComponent<engine::Camera>();
        cam.orthographicSize = orthoSize;
        cam.backgroundColor = bg;
        return cam;
    }

    // A square sprite `size` world units wide (10 px per unit), one colour.
    static engine::SpriteHandle Square(float size = 1) {
        // The size is cut to whole pixels, so 0.1 is the smallest that yields a texture.
        int px = static_cast<int>(size * 10);
        std::vector<uint8_t> white(static_cast<size_t>(px) * px * 4, 255);
        auto tex = engine::Texture::FromPixels(px, px, white.data(), engine::TextureFilter::Nearest);
        return engine::Sprite::FromTexture(tex, {.pixelsPerUnit = 10});
    }

    engine::SpriteRenderer& AddSprite(const std::string& name, engine::Vector3 pos, engine::Color color,
                                      float size = 1, engine::Transform* parent = nullptr) {
        auto& go = world.CreateGameObject(name, parent);
        go.transform().SetPosition(pos);
        auto& sr = go.AddComponent<engine::SpriteRenderer>();
        sr.sprite = Square(size);
        sr.color = color;
        return sr;
    }

    Frame Draw() {
        // Each call also advances the simulation by a sixtieth of a second.
        world.Step(1.0f / 60.0f);
        Frame f;
        EXPECT_TRUE(renderer->ReadPixels(f.rgba, f.width, f.height));
        return f;
    }
};

} // namespace rendertest
