/*
 * Builds the mesh of a sprite or plain rectangle in one of three ways: a single quad, a nine-patch
 * with borders of fixed size, or a part of the image cut by a fill amount. OnPopulateMesh first
 * records the settings it builds from, and NeedsRebuild compares them with the current ones, so
 * writing the public fields directly is enough to refresh the image. Geometry and texture
 * coordinates are cut together, so a partial fill reveals the picture without squeezing it.
 */
#include "engine/ui/Image.h"

#include "engine/core/Reflection.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

namespace {
const bool registered = [] {
    RegisterStruct<SliceBorder>("SliceBorder", [](StructBuilder<SliceBorder>& s) {
        s.Field("left", &SliceBorder::left);
        s.Field("bottom", &SliceBorder::bottom);
        s.Field("right", &SliceBorder::right);
        s.Field("top", &SliceBorder::top);
    });
    RegisterType<Image>("Image", [](TypeBuilder<Image>& t) {
        t.Base<Graphic>();
        t.Field("sprite", &Image::sprite);
        t.Field("imageType", &Image::type); // "type" names the component in scene data
        t.Field("preserveAspect", &Image::preserveAspect);
        t.Field("fillMethod", &Image::fillMethod);
        t.Field("fillAmount", &Image::fillAmount);
        t.Field("fillOrigin", &Image::fillOrigin);
        t.Field("fillClockwise", &Image::fillClockwise);
        t.Field("fillCenter", &Image::fillCenter);
        t.Field("border", &Image::border);
        t.Field("pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier);
        t.Method("SetNativeSize", &Image::SetNativeSize);
    });
    return true;
}();

UIVertex V(float x, float y, float u, float v, Color c) {
    return {{x, y}, c, {u, v}};
}

// A rect and the part of the texture on it.
struct Patch {
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;
};

void AddPatch(UIMesh& m, const Patch& p, Color c) {
    // Empty or inverted patches are dropped, so zero borders or a collapsed middle add no
    // vertices.
    if (p.x1 <= p.x0 || p.y1 <= p.y0) return;
    m.AddQuad(V(p.x0, p.y1, p.u0, p.v1, c), V(p.x1, p.y1, p.u1, p.v1, c), V(p.x1, p.y0, p.u1, p.v0, c),
              V(p.x0, p.y0, p.u0, p.v0, c));
}

// The point where a ray from the centre of the square [-1,1]^2 at `degrees` meets its edge.
Vector2 EdgePoint(float degrees) {
    // Dividing by the larger component pushes the unit vector out to the square: 30 degrees gives
    // (0.866, 0.5) / 0.866, about (1, 0.577). That component is at least about 0.707, so the
    // division cannot hit zero.
    float r = degrees * DEG2RAD;
    Vector2 d{std::cos(r), std::sin(r)};
    float k = std::max(std::fabs(d.x), std::fabs(d.y));
    return d / k;
}
} // namespace

Image::Built Image::Current() const {
    // The values must follow the field order of Built. A new setting that shapes the mesh has to
    // be added here too, or changing it will not cause a rebuild.
    return {sprite,     type,          preserveAspect, fillMethod, fillAmount,
            fillOrigin, fillClockwise, fillCenter,     border,     pixelsPerUnitMultiplier};
}

bool Image::NeedsRebuild() const {
    return Graphic::NeedsRebuild() || !(Current() == built);
}

void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!rt || !sprite) return;
    // Canvas units per sprite pixel: 100 pixels per unit gives 1, and 200 gives 0.5. The floor
    // keeps a zero multiplier from dividing by zero.
    float k = (100.0f / sprite->pixelsPerUnit()) / std::max(1e-3f, pixelsPerUnitMultiplier);
    rt->SetSize({sprite->width() * k, sprite->height() * k});
}

void Image::OnPopulateMesh(UIMesh& m) {
    // Recorded before any early return, so an image that produces no vertices does not count as
    // changed at every draw.
    built = Current();
    RectTransform* rt = rectTransform();
    if (!rt) return;
    Rect r = rt->rect();
    const Color c = color;
    // The height is passed in screen pixels, canvas units times the build scale, and is taken from
    // the whole rect before the aspect fit shrinks it.
    if (sprite) m.texture = sprite->TextureForHeight(std::max(1.0f, r.height * BuildScale()));

    // Fit the sprite's aspect inside the rect, aligned by the pivot.
    if (sprite && preserveAspect && type != ImageType::Sliced && sprite->height() > 0 && r.height > 0) {
        float spriteRatio = static_cast<float>(sprite->width()) / sprite->height();
        float rectRatio = r.width / r.height;
        Vector2 pivot = rt->pivot();
        // The rect is wider than the sprite, so height decides. A square sprite in a 200 x 100
        // rect becomes 100 wide and moves right by 50 with pivot 0.5, or stays at the left edge
        // with pivot 0.
        if (rectRatio > spriteRatio) {
            float w = r.height * spriteRatio;
            r.x += (r.width - w) * pivot.x;
            r.width = w;
        } else {
            float h = r.width / spriteRatio;
            r.y += (r.height - h) * pivot.y;
            r.height = h;
        }
    }

    // Without any border this falls through to the plain quad below.
    if (type == ImageType::Sliced && sprite &&
        (border.left + border.right + border.top + border.bottom) > 0) {
        float k = (100.0f / sprite->pixelsPerUnit()) / std::max(1e-3f, pixelsPerUnitMultiplier);
        float l = border.left * k, rr = border.right * k, b = border.bottom * k, t = border.top * k;
        // Borders wider than the rect shrink together.
        if (l + rr > r.width && l + rr > 0) {
            // Borders of 30 and 10 in a rect 20 wide are scaled by 0.5 to 15 and 5, which keeps
            // their proportion and leaves no middle column.
            float s = r.width / (l + rr);
            l *= s;
            rr *= s;
        }
        if (b + t > r.height && b + t > 0) {
            float s = r.height / (b + t);
            b *= s;
            t *= s;
        }
        float sw = static_cast<float>(std::max(1, sprite->width())),
              sh = static_cast<float>(std::max(1, sprite->height()));
        const float xs[4] = {r.xMin(), r.xMin() + l, r.xMax() - rr, r.xMax()};
        const float ys[4] = {r.yMin(), r.yMin() + b, r.yMax() - t, r.yMax()};
        // Texture cuts use the border in sprite pixels, not the scaled lengths above, so shrunken
        // corners still show their whole part of the sprite.
        const float us[4] = {0, border.left / sw, 1 - border.right / sw, 1};
        const float vs[4] = {0, border.bottom / sh, 1 - border.top / sh, 1};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                if (i == 1 && j == 1 && !fillCenter) continue;
                AddPatch(m, {xs[i], ys[j], xs[i + 1], ys[j + 1], us[i], vs[j], us[i + 1], vs[j + 1]}, c);
            }
        return;
    }

    if (type != ImageType::Filled) {
        AddPatch(m, {r.xMin(), r.yMin(), r.xMax(), r.yMax(), 0, 0, 1, 1}, c);
        return;
    }

    const float amount = Mathf::Clamp01(fillAmount);
    if (amount <= 0) return;
    if (fillMethod == FillMethod::Horizontal) {
        Patch p{r.xMin(), r.yMin(), r.xMax(), r.yMax(), 0, 0, 1, 1};
        // Any origin other than Right fills from the left. With amount 0.25 from the right, the
        // quad covers the last quarter of the rect and u runs from 0.75 to 1.
        if (fillOrigin == static_cast<int>(OriginHorizontal::Right)) {
            p.x0 = r.xMax() - r.width * amount;
            p.u0 = 1 - amount;
        } else {
            p.x1 = r.xMin() + r.width * amount;
            p.u1 = amount;
        }
        AddPatch(m, p, c);
        return;
    }
    if (fillMethod == FillMethod::Vertical) {
        Patch p{r.xMin(), r.yMin(), r.xMax(), r.yMax(), 0, 0, 1, 1};
        // Same cut along y: any origin other than Top fills from the bottom.
        if (fillOrigin == static_cast<int>(OriginVertical::Top)) {
            p.y0 = r.yMax() - r.height * amount;
            p.v0 = 1 - amount;
        } else {
            p.y1 = r.yMin() + r.height * amount;
            p.v1 = amount;
        }
        AddPatch(m, p, c);
        return;
    }

    // Radial 360: a fan from the centre, in the rect's normalised square.
    if (amount >= 1) {
        AddPatch(m, {r.xMin(), r.yMin(), r.xMax(), r.yMax(), 0, 0, 1, 1}, c);
        return;
    }
    static constexpr float ORIGIN_ANGLE[4] = {-90, 0, 90, 180}; // bottom, right, top, left
    const float start = ORIGIN_ANGLE[std::clamp(fillOrigin, 0, 3)];
    const float sweep = amount * 360;
    const float dir = fillClockwise ? -1.0f : 1.0f;
    // Angular distances from the start, measured in the fill direction. Corners inside the sweep
    // need a vertex of their own, since a straight line between two edge points would cut them
    // off.
    std::vector<float> rel{0};
    for (float corner : {45.0f, 135.0f, 225.0f, 315.0f}) {
        // Adding 720 keeps the value positive for fmod. Clockwise from the bottom (-90), the
        // corner at 225 gives -315 + 720 = 405, hence 45: it is the first one reached.
        float d = std::fmod(dir * (corner - start) + 720.0f, 360.0f);
        if (d > 0 && d < sweep) rel.push_back(d);
    }
    std::sort(rel.begin(), rel.end());
    // The sweep is larger than every distance kept above, so the list stays sorted.
    rel.push_back(sweep);
    // Maps the square onto the rect, so 45 degrees meets the rect's corner even when the rect is
    // not square.
    auto place = [&](Vector2 q) {
        float u = (q.x + 1) / 2, v = (q.y + 1) / 2;
        return V(r.x + u * r.width, r.y + v * r.height, u, v, c);
    };
    const int centre = static_cast<int>(m.vertices.size());
    m.vertices.push_back(place({0, 0}));
    for (float d : rel)
        m.vertices.push_back(place(EdgePoint(start + dir * d)));
    // Entry i - 1 of `rel` is vertex centre + i. A quarter fill from the bottom has distances 0,
    // 45 and 90, which makes four vertices and two triangles.
    for (size_t i = 1; i < rel.size(); ++i) {
        int a = centre + static_cast<int>(i), b = a + 1;
        // Counter-clockwise triangles whatever the fill direction.
        if (fillClockwise)
            m.AddTriangle(centre, b, a);
        else
            m.AddTriangle(centre, a, b);
    }
}

} // namespace engine::ui
