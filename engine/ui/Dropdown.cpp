/*
 * Shows the chosen option in a caption and opens a list to choose another. Opening clones the
 * template under the root canvas, makes one item per option and puts a full-size invisible button
 * behind the list. A pick runs from an item's toggle through Pick to Set, which stores the index,
 * refreshes the caption and then notifies; a click on the button behind only hides. The list is a
 * snapshot: changing the options while it is open updates the caption but not the items.
 */
#include "engine/ui/Dropdown.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

#include <optional>

namespace engine::ui {

namespace {
const bool registered = [] {
    RegisterStruct<OptionData>("OptionData", [](StructBuilder<OptionData>& s) {
        s.Field("text", &OptionData::text);
        s.Field("image", &OptionData::image);
    });
    RegisterType<Dropdown>("Dropdown", &Dropdown::Reflect);
    return true;
}();

// Names from `ancestor` down to `go` ("" for the same object); nullopt when it is not below it.
std::optional<std::string> PathBelow(const GameObject& ancestor, const GameObject& go) {
    // Built by walking up and prepending names: an item inside "Viewport" inside the ancestor
    // gives "Viewport/Item". The ancestor's own name is left out, so the path still fits a copy
    // whose root has been renamed.
    std::string path;
    for (const GameObject* g = &go; g; g = g->parent()) {
        if (g == &ancestor) return path;
        path = path.empty() ? g->name : g->name + "/" + path;
    }
    return std::nullopt;
}

GameObject* Below(GameObject& root, const std::string& path) {
    return path.empty() ? &root : root.FindChild(path);
}
} // namespace

void Dropdown::Reflect(TypeBuilder<Dropdown>& t) {
    t.Base<Selectable>();
    t.Field("template", &Dropdown::itemTemplate);
    t.Field("captionText", &Dropdown::captionText);
    t.Field("captionImage", &Dropdown::captionImage);
    t.Field("itemText", &Dropdown::itemText);
    t.Field("itemImage", &Dropdown::itemImage);
    t.Field("options", &Dropdown::options);
    // Writing the property uses the silent setter, so it raises no onValueChanged.
    t.Property<int>("value", &Dropdown::value, &Dropdown::SetValueWithoutNotify);
    t.Field("onValueChanged", &Dropdown::onValueChanged);
    t.Method("Show", &Dropdown::Show);
    t.Method("Hide", &Dropdown::Hide);
    t.Method("SetValue", &Dropdown::SetValue);
}

void Dropdown::SetValue(int v) {
    Set(v, true);
}
void Dropdown::SetValueWithoutNotify(int v) {
    Set(v, false);
}

void Dropdown::Set(int v, bool notify) {
    // With three options, 7 becomes 2 and -1 becomes 0. While there are no options the index is
    // kept as given, so a value may be set first and shows once AddOptions has supplied its entry.
    if (!options.empty()) v = std::clamp(v, 0, static_cast<int>(options.size()) - 1);
    // Compared after clamping, so choosing the current option, or a number clamped to it, raises
    // no event.
    if (v == val) return;
    val = v;
    // The value and caption are updated before the event, so listeners see the new state.
    RefreshShownValue();
    if (notify) onValueChanged.Invoke(val);
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (auto& t : texts)
        options.push_back({t, nullptr});
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<OptionData>& list) {
    options.insert(options.end(), list.begin(), list.end());
    RefreshShownValue();
}

// Goes back to index 0 without raising onValueChanged, even when another option was selected.
void Dropdown::ClearOptions() {
    options.clear();
    val = 0;
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    // The index can be out of range, for instance when there are no options; the caption is then
    // emptied.
    const OptionData* shown = val >= 0 && val < static_cast<int>(options.size()) ? &options[val] : nullptr;
    if (Text* t = captionText.Get()) t->SetText(shown ? shown->text : std::string());
    if (Image* img = captionImage.Get()) {
        img->sprite = shown ? shown->image : nullptr;
        img->SetEnabled(img->sprite != nullptr);
    }
}

// Items that no longer exist are left out, so a position in the result need not equal the option
// index.
std::vector<GameObject*> Dropdown::Items() const {
    std::vector<GameObject*> out;
    for (auto& r : items)
        if (GameObject* g = r.Get()) out.push_back(g);
    return out;
}

void Dropdown::Show() {
    if (IsExpanded() || !IsInteractable()) return;
    RectTransform* tpl = itemTemplate.Get();
    Canvas* canvas = GetComponentInParent<Canvas>();
    if (!tpl || !canvas) {
        Log::Error("Dropdown on " + gameObject().Path() +
                   (tpl ? " is not under a canvas" : " has no template"));
        return;
    }
    Canvas* root = canvas->rootCanvas();
    RectTransform* rootRect = root->rectTransform();
    Toggle* itemToggle = tpl->gameObject().GetComponentInChildren<Toggle>(true);
    if (!rootRect || !itemToggle) {
        Log::Error("Dropdown on " + gameObject().Path() + ": the template holds no item with a Toggle");
        return;
    }
    // Safe to dereference because the toggle was found in the template's own subtree. These paths
    // are measured on the template and looked up again in the copy and in each item.
    const std::string itemPath = *PathBelow(tpl->gameObject(), itemToggle->gameObject());
    std::optional<std::string> textPath, imagePath;
    // Stays empty when itemText is unset or lies outside the item; the items' labels are then left
    // as the template has them.
    if (Text* t = itemText.Get()) textPath = PathBelow(itemToggle->gameObject(), t->gameObject());
    if (Image* i = itemImage.Get()) imagePath = PathBelow(itemToggle->gameObject(), i->gameObject());

    const Vector3 topLeft = tpl->GetWorldCorners()[1];
    const Rect tplRect = tpl->rect();
    // The listeners below hold a Ref and not `this`, since they belong to other objects and may
    // fire after the dropdown is gone.
    Ref<Dropdown> self(this);

    // The blocker first, so the list draws over it.
    GameObject& b = World::Get().CreateGameObject("Blocker", &rootRect->transform());
    b.AddComponent<RectTransform>().Stretch();
    auto& shade = b.AddComponent<Image>();
    shade.color = Color::Clear();
    auto& close = b.AddComponent<Button>();
    close.transition = Transition::None;
    close.onClick.AddListener([self] {
        if (Dropdown* d = self.Get()) d->Hide();
    });
    // Stored before the template is cloned, so that Hide can remove the blocker if a later step
    // fails.
    blocker = Ref<GameObject>(&b);

    GameObject* copy = Instantiate(tpl->gameObject(), &rootRect->transform());
    if (!copy) {
        Hide();
        return;
    }
    copy->name = "Dropdown List";
    RectTransform* listRect = copy->GetComponent<RectTransform>();
    GameObject* first = Below(*copy, itemPath);
    RectTransform* firstRect = first ? first->GetComponent<RectTransform>() : nullptr;
    if (!listRect || !firstRect) {
        // The copy is not in `list` yet, so Hide would not destroy it.
        Destroy(copy);
        Hide();
        return;
    }
    const float itemHeight = firstRect->rect().height;
    const Vector3 firstWorld = itemToggle->transform().position();
    const int count = static_cast<int>(options.size());
    // Same top-left corner as the template, grown downwards for the extra items.
    listRect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    // With the pivot in the top-left corner, the position set below places that corner and extra
    // height goes downwards.
    listRect->SetPivot({0, 1});
    // A template 100 high with items of 20 and five options becomes 100 + 20 * 4 = 180 high. With
    // no options it keeps its own height.
    listRect->SetSizeDelta({tplRect.width, tplRect.height + itemHeight * std::max(0, count - 1)});
    listRect->transform().SetPosition(topLeft);
    listRect->UpdateLayout();
    items.clear();
    for (int i = 0; i < count; ++i) {
        GameObject* item =
            i == 0 ? first : Instantiate(*first, first->parent() ? &first->parent()->transform() : nullptr);
        if (!item) continue;
        item->name = "Item " + std::to_string(i) + ": " + options[i].text;
        // Stacked down from where the template's item is, whatever its anchors; the step is in the
        // parent's units, so it scales with the canvas.
        Transform& t = item->transform();
        const Vector3 step{0, -itemHeight * i, 0};
        // Subtracting the transformed origin removes the parent's position and leaves only the
        // offset. For height 20 and i = 3 the step is -60; under a parent scaled by 2 that is 120
        // down in world space.
        Vector3 down = t.parent() ? t.parent()->TransformPoint(step) - t.parent()->TransformPoint({}) : step;
        t.SetPosition(firstWorld + down);
        if (textPath)
            if (GameObject* tg = Below(*item, *textPath))
                if (auto* text = tg->GetComponent<Text>()) text->SetText(options[i].text);
        if (imagePath)
            if (GameObject* ig = Below(*item, *imagePath))
                if (auto* img = ig->GetComponent<Image>()) {
                    img->sprite = options[i].image;
                    img->SetEnabled(img->sprite != nullptr);
                }
        if (auto* toggle = item->GetComponent<Toggle>()) {
            // Set silently and before the listener is added; otherwise marking the current option
            // would count as a pick and close the list.
            toggle->SetIsOnWithoutNotify(i == val);
            // The new state is ignored: clicking the item that is already on switches it off, yet
            // it still counts as a pick and closes the list.
            toggle->onValueChanged.AddListener([self, i](bool) {
                if (Dropdown* d = self.Get()) d->Pick(i);
            });
        }
        items.emplace_back(item);
    }
    // The copied item stands for no option here, so it is hidden and the list opens empty.
    if (count == 0) first->SetActive(false);
    copy->SetActive(true);
    list = Ref<GameObject>(copy);
}

// Works in any state, including a half-finished Show, because each object is checked before it is
// destroyed.
void Dropdown::Hide() {
    if (GameObject* l = list.Get()) Destroy(l);
    if (GameObject* b = blocker.Get()) Destroy(b);
    list.Reset();
    blocker.Reset();
    items.clear();
}

void Dropdown::Pick(int index) {
    // Listeners run while the list is still open; it closes after they return.
    Set(index, true);
    Hide();
}

void Dropdown::OnPointerClick(PointerEventData& e) {
    // A dropdown that is not interactable ignores the click altogether, so it does not close an
    // open list either.
    if (e.button != PointerButton::Left || !IsInteractable()) return;
    if (IsExpanded())
        Hide();
    else
        Show();
}

void Dropdown::InternalOnEnable() {
    Selectable::InternalOnEnable();
    RefreshShownValue();
}

void Dropdown::InternalOnDisable() {
    // The list and blocker hang under the root canvas and not under this object, so disabling the
    // dropdown would leave them on screen without this call.
    Hide();
    Selectable::InternalOnDisable();
}

} // namespace engine::ui
