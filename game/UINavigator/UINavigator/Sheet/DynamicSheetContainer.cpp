/*
 * Drives the sheets from their toggles. TransitionOn finds the sheet that belongs to a toggle or
 * rect, TransitionSheet records the active index and sends the previous sheet out, and
 * TransitionSheetAsync does the move and fade towards the place SheetTarget works out.
 * TransitionOff and the two All methods change toggles and start no movement themselves; that is
 * left to toggle listeners, which Start adds when isAutoOperation is set. activeSheet is written
 * only on selection, so it still names a sheet that was switched off later.
 */
#include "UINavigator/UINavigator/Sheet/DynamicSheetContainer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/UITweens.h"

namespace TesmarGames::Core::UINavigator {

using engine::Vector2;
using engine::Vector3;

// Gives the pivot's place in the canvas's centred space, y upwards. For a canvas 800 high and a
// sheet 100 high with pivot 0.5, TOP gives y = 400 - 50 = 350 when on, its upper side on the edge,
// and 400 + 50 = 450 when off, its lower side there. With E set the pivot goes to 400 when on and
// a whole height further, to 500, when off.
Vector3 DynamicSheetContainer::SheetTarget(ScreenPosition edge, Vector2 size, Vector2 pivot, Vector2 canvas,
                                           bool E, Vector2 offset, bool isOn) {
    const float w = size.x, h = size.y, u = pivot.x, v = pivot.y, W = canvas.x, H = canvas.y;
    // Shifts the pivot so that the sheet's middle lies at 0: a width of 200 with pivot 0 gives
    // -100, so it spans -100 to 100.
    const float centredX = E ? 0 : w * (u - 0.5f), centredY = E ? 0 : h * (v - 0.5f);
    const float topOn = H / 2 - (E ? 0 : h * (1 - v)), topOff = H / 2 + (E ? h : h * v);
    const float bottomOn = -H / 2 + (E ? 0 : h * v), bottomOff = -H / 2 - (E ? h : h * (1 - v));
    const float leftOn = -W / 2 + (E ? 0 : w * u), leftOff = -W / 2 - (E ? w : w * (1 - u));
    const float rightOn = W / 2 - (E ? 0 : w * (1 - u)), rightOff = W / 2 + (E ? w : w * u);
    float x = 0, y = 0;
    switch (edge) {
    case ScreenPosition::TOP:
        x = centredX, y = isOn ? topOn : topOff;
        break;
    case ScreenPosition::BOTTOM:
        x = centredX, y = isOn ? bottomOn : bottomOff;
        break;
    case ScreenPosition::LEFT:
        x = isOn ? leftOn : leftOff, y = centredY;
        break;
    case ScreenPosition::RIGHT:
        x = isOn ? rightOn : rightOff, y = centredY;
        break;
    // Corners slide sideways only: they keep the on height of their edge.
    case ScreenPosition::TOPLEFT:
        x = isOn ? leftOn : leftOff, y = topOn;
        break;
    case ScreenPosition::TOPRIGHT:
        x = isOn ? rightOn : rightOff, y = topOn;
        break;
    case ScreenPosition::BOTTOMLEFT:
        x = isOn ? leftOn : leftOff, y = bottomOn;
        break;
    case ScreenPosition::BOTTOMRIGHT:
        x = isOn ? rightOn : rightOff, y = bottomOn;
        break;
    // NONE has no edge: on and off both give the bare offset, so the two states share one place.
    default:
        break;
    }
    return {x + offset.x, y + offset.y, 0};
}

SheetContainerType* DynamicSheetContainer::ActiveSheet() {
    return activeSheet >= 0 && activeSheet < static_cast<int>(sheets.size()) ? &sheets[activeSheet] : nullptr;
}

void DynamicSheetContainer::Start() {
    for (size_t i = 0; i < sheets.size(); ++i) {
        SheetContainerType& s = sheets[i];
        // The index is captured, not the sheet's address, and the new value is ignored because
        // TransitionOn reads the toggle itself.
        if (isAutoOperation && s.toggle)
            s.toggle->onValueChanged.AddListener([this, i](bool) { TransitionOn(sheets[i].toggle.Get()); });
        if (s.cancelButton) s.cancelButton->onClick.AddListener([this] { TransitionOff(); });
    }
    if (!allowSwitchOff && !sheets.empty()) TransitionOn(sheets[0].toggle.Get());
}

// An on toggle selects its sheet, which can also send the previous one out; an off toggle moves
// only its own sheet. A null or unknown toggle matches nothing and, where allowSwitchOff permits,
// counts as a request to switch off.
void DynamicSheetContainer::TransitionOn(engine::ui::Toggle* toggle) {
    for (auto& s : sheets) {
        if (s.toggle.Get() != toggle || !toggle) continue;
        if (toggle->isOn())
            TransitionSheet(&s);
        else
            TransitionSheetAsync(s, false).Forget();
        return;
    }
    if (allowSwitchOff) TransitionOff();
}

void DynamicSheetContainer::TransitionOn(engine::ui::RectTransform* rect) {
    for (auto& s : sheets) {
        if (s.rectTransform.Get() != rect || !rect) continue;
        if (s.toggle && s.toggle->isOn())
            TransitionSheetAsync(s, true).Forget();
        else
            TransitionSheet(&s);
        return;
    }
}

void DynamicSheetContainer::TransitionSheet(SheetContainerType* sheet) {
    if (!sheet || !sheet->toggle) return;
    // The index comes from pointer distance, so the argument must point into sheets; a pointer to
    // a copy would give a meaningless index.
    const int index = static_cast<int>(sheet - sheets.data());
    if (index < 0 || index >= static_cast<int>(sheets.size())) return;
    if (index == activeSheet && !allowSwitchOff) {
        // Selected again: it follows its toggle (it may have been switched off meanwhile).
        TransitionSheetAsync(*sheet, sheet->toggle->isOn()).Forget();
        return;
    }
    // Sent out before activeSheet changes, since ActiveSheet reads it. Going first also leaves the
    // last word on the shared overlay to the new sheet.
    if (SheetContainerType* previous = ActiveSheet(); previous && !allowMultiActive && Usable(*previous))
        TransitionSheetAsync(*previous, false).Forget();
    activeSheet = index;
    TransitionSheetAsync(*sheet, sheet->toggle->isOn()).Forget();
}

// The sheet is taken by value so that its handles stay with the coroutine across the fade,
// whatever happens to the list.
engine::Task<void> DynamicSheetContainer::TransitionSheetAsync(SheetContainerType sheet, bool isOn) {
    if (!Usable(sheet)) {
        engine::Log::Error("DynamicSheetContainer on " + gameObject().Path() +
                           ": a sheet without its rectTransform, canvasGroup or toggle cannot move");
        co_return;
    }
    const Vector2 canvasSize = canvas ? canvas->rect().size() : Vector2{};
    // The container's own edge wins over the sheet's unless it is NONE.
    const ScreenPosition edge = sheetPosition == ScreenPosition::NONE ? sheet.position : sheetPosition;
    const Vector3 target = SheetTarget(edge, sheet.rectTransform->rect().size(), sheet.rectTransform->pivot(),
                                       canvasSize, sheet.isPivotEffectPosition, sheet.offset, isOn);
    if (overlay) overlay->gameObject().SetActive(isOn);
    engine::ui::CanvasGroup& group = *sheet.canvasGroup;
    if (!activeSelfSheet) group.gameObject().SetActive(isOn);
    engine::DOLocalMove(group.transform(), target, duration);
    engine::Tween fade = engine::DOFade(group, isOn ? 1.0f : 0.0f, 2 * duration);
    // A duration of 0.3 moves for 0.3 and fades for 0.6, and blocksRaycasts changes only after
    // that. The group can be destroyed meanwhile, hence the second look at the handle.
    co_await fade;
    if (!sheet.canvasGroup) co_return;
    sheet.canvasGroup->blocksRaycasts = isOn;
    if (!activeSelfSheet) sheet.canvasGroup->gameObject().SetActive(isOn);
}

void DynamicSheetContainer::TransitionOff() {
    SheetContainerType* active = ActiveSheet();
    if (!activeSelfSheet || !active || !active->toggle) return;
    active->toggle->SetIsOn(false);
}

void DynamicSheetContainer::TransitionOnAll() {
    if (!allowMultiActive) return;
    for (auto& s : sheets)
        if (s.toggle) s.toggle->SetIsOn(true);
}

void DynamicSheetContainer::TransitionOffAll() {
    if (!allowMultiActive) return;
    for (auto& s : sheets)
        if (s.toggle) s.toggle->SetIsOn(false);
}

void DynamicSheetContainer::Reflect() {
    engine::RegisterStruct<SheetContainerType>("SheetContainerType", [](auto& s) {
        s.Field("rectTransform", &SheetContainerType::rectTransform);
        s.Field("canvasGroup", &SheetContainerType::canvasGroup);
        s.Field("toggle", &SheetContainerType::toggle);
        s.Field("position", &SheetContainerType::position);
        s.Field("cancelButton", &SheetContainerType::cancelButton);
        s.Field("isPivotEffectPosition", &SheetContainerType::isPivotEffectPosition);
        s.Field("offset", &SheetContainerType::offset);
    });
    engine::RegisterType<DynamicSheetContainer>(
        "DynamicSheetContainer", [](engine::TypeBuilder<DynamicSheetContainer>& t) {
            t.Base<engine::Behaviour>();
            t.Field("isAutoOperation", &DynamicSheetContainer::isAutoOperation);
            t.Field("activeSelfSheet", &DynamicSheetContainer::activeSelfSheet);
            t.Field("canvas", &DynamicSheetContainer::canvas);
            t.Field("allowMultiActive", &DynamicSheetContainer::allowMultiActive);
            t.Field("allowSwitchOff", &DynamicSheetContainer::allowSwitchOff);
            t.Field("sheets", &DynamicSheetContainer::sheets);
            t.Field("duration", &DynamicSheetContainer::duration);
            t.Field("sheetPosition", &DynamicSheetContainer::sheetPosition);
            t.Field("overlay", &DynamicSheetContainer::overlay);
            t.Method("TransitionOff", &DynamicSheetContainer::TransitionOff);
            t.Method("TransitionOnAll", &DynamicSheetContainer::TransitionOnAll);
            t.Method("TransitionOffAll", &DynamicSheetContainer::TransitionOffAll);
        });
}

namespace {
// Registers both types during static initialisation; the comma only gives the constant a value.
const bool registered = (DynamicSheetContainer::Reflect(), true);
} // namespace

} // namespace TesmarGames::Core::UINavigator
