#pragma once
// Sheets that slide in from an edge of a canvas and out again, each selected by a toggle: on, a
// sheet moves to its place just inside the edge and fades in; off, it moves just beyond the edge
// and fades out (the fade takes twice the move), and takes pointer input only once it is on. One
// sheet or several at a time, optionally all off, with an overlay while the last change was a
// switch-on. A sheet switched off and on again through its toggle follows the toggle.
#include "UINavigator/UINavigator/Sheet/ScreenPosition.h"

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/tasks/Task.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"

#include <vector>

namespace TesmarGames::Core::UINavigator {

struct SheetContainerType {
    engine::Ref<engine::ui::RectTransform> rectTransform;
    engine::Ref<engine::ui::CanvasGroup> canvasGroup;
    engine::Ref<engine::ui::Toggle> toggle;
    ScreenPosition position = ScreenPosition::TOP;
    engine::Ref<engine::ui::Button> cancelButton;
    bool isPivotEffectPosition = false;
    engine::Vector2 offset;
};

class DynamicSheetContainer : public engine::Behaviour {
public:
    void Start() override;

    void TransitionOn(engine::ui::Toggle* toggle);
    void TransitionOn(engine::ui::RectTransform* rectTransform);
    // Makes the sheet (one of `sheets`) the active one and runs it by its toggle's state.
    void TransitionSheet(SheetContainerType* sheet);
    engine::Task<void> TransitionSheetAsync(SheetContainerType sheet, bool isOn);
    void TransitionOff();
    void TransitionOnAll();
    void TransitionOffAll();

    // The local position of a sheet of `size` and `pivot` on or off edge `edge` of a canvas of
    // `canvas` size; with `pivotOnEdge` the pivot itself goes onto the edge.
    static engine::Vector3 SheetTarget(ScreenPosition edge, engine::Vector2 size, engine::Vector2 pivot,
                                       engine::Vector2 canvas, bool pivotOnEdge, engine::Vector2 offset,
                                       bool isOn);

    static void Reflect();

private:
    SheetContainerType* ActiveSheet();
    bool Usable(const SheetContainerType& s) const { return s.rectTransform && s.canvasGroup && s.toggle; }

    bool isAutoOperation = true;
    bool activeSelfSheet = true;
    engine::Ref<engine::ui::RectTransform> canvas;
    bool allowMultiActive = false;
    bool allowSwitchOff = false;
    std::vector<SheetContainerType> sheets;
    float duration = 0;
    ScreenPosition sheetPosition = ScreenPosition::TOP;
    engine::Ref<engine::ui::CanvasGroup> overlay;
    int activeSheet = -1; // index into sheets
};

} // namespace TesmarGames::Core::UINavigator
