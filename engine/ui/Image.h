#pragma once
// Image: a sprite (or plain colour without one) drawn in the rect, tinted by its colour.
// - Simple stretches the sprite over the rect (or fits it keeping its aspect: preserveAspect).
// - Sliced keeps the border (sprite pixels) at its size and stretches the middle (nine-slice).
// - Filled shows fillAmount (0..1) of it: Horizontal from the left or right (fillOrigin 0/1),
//   Vertical from the bottom or top (0/1), Radial360 sweeping from the bottom, right, top or left
//   (0..3), clockwise or not.
// Fields can be written directly; the mesh is rebuilt when any of them differs from the last build.
// In scene data the image type is "imageType" ("type" names the component).
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

enum class ImageType { Simple = 0, Sliced = 1, Filled = 2 };
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 2 };
enum class OriginHorizontal { Left = 0, Right = 1 };
enum class OriginVertical { Bottom = 0, Top = 1 };
enum class Origin360 { Bottom = 0, Right = 1, Top = 2, Left = 3 };

// Border widths of a sliced sprite, in the sprite's pixels.
struct SliceBorder {
    float left = 0, bottom = 0, right = 0, top = 0;
    bool operator==(const SliceBorder&) const = default;
};

class Image : public Graphic {
public:
    SpriteHandle sprite;
    ImageType type = ImageType::Simple;
    bool preserveAspect = false;
    FillMethod fillMethod = FillMethod::Radial360;
    float fillAmount = 1;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool fillCenter = true;
    SliceBorder border;
    float pixelsPerUnitMultiplier = 1;

    // Sizes the rect to the sprite's natural size in canvas units.
    void SetNativeSize();

protected:
    void OnPopulateMesh(UIMesh& mesh) override;
    bool NeedsRebuild() const override;

private:
    struct Built {
        SpriteHandle sprite;
        ImageType type = ImageType::Simple;
        bool preserveAspect = false;
        FillMethod fillMethod = FillMethod::Radial360;
        float fillAmount = 1;
        int fillOrigin = 0;
        bool fillClockwise = true;
        bool fillCenter = true;
        SliceBorder border;
        float pixelsPerUnitMultiplier = 1;
        bool operator==(const Built&) const = default;
    };
    Built Current() const;
    Built built;
};

} // namespace engine::ui
