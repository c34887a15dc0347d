#pragma once
// Dropdown: picks one of a list of options (text and image). The caption shows the chosen one.
// A click opens a list built from `itemTemplate`, an inactive object below the dropdown holding
// one item (an object with a Toggle, its label `itemText`, optionally its picture `itemImage`):
// the list is a copy of the template placed where the template is, on top of the canvas, one item
// per option stacked downwards, with a screen-wide blocker under it that closes it when clicked
// outside. Picking an item sets the value and closes the list. onValueChanged fires only when the
// value really changes.
#include "engine/render/Sprite.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

#include <string>
#include <vector>

namespace engine {
template <class T> class TypeBuilder;
}

namespace engine::ui {

class Image;
class RectTransform;
class Text;

struct OptionData {
    std::string text;
    SpriteHandle image;
};

class Dropdown : public Selectable, public IPointerClickHandler {
public:
    Ref<RectTransform> itemTemplate;
    Ref<Text> captionText;
    Ref<Image> captionImage;
    Ref<Text> itemText;
    Ref<Image> itemImage;
    std::vector<OptionData> options;
    UIEvent<int> onValueChanged;

    int value() const { return val; }
    void SetValue(int v);
    void SetValueWithoutNotify(int v);
    void AddOptions(const std::vector<std::string>& texts);
    void AddOptions(const std::vector<OptionData>& list);
    void ClearOptions();
    // Shows the current option in the caption (after changing `options`).
    void RefreshShownValue();

    void Show();
    void Hide();
    bool IsExpanded() const { return static_cast<bool>(list); }
    // The open list and its items (empty when closed), valid for the call only.
    GameObject* List() const { return list.Get(); }
    std::vector<GameObject*> Items() const;

    void OnPointerClick(PointerEventData& e) override;

    static void Reflect(TypeBuilder<Dropdown>& t);

protected:
    void InternalOnEnable() override;
    void InternalOnDisable() override;

private:
    void Set(int v, bool notify);
    void Pick(int index);
    int val = 0;
    Ref<GameObject> list;
    Ref<GameObject> blocker;
    std::vector<Ref<GameObject>> items;
};

} // namespace engine::ui
