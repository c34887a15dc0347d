// The published toggle group lists the toggles registered with it, in order, from scene data and
// from code; a disabled toggle leaves the list, and the group still keeps one toggle on.
#include "../UINavigatorWorld.h"

#include "UINavigator/Common/ToggleCustomize/ToggleGroupPublish.h"

#include "engine/core/GameObject.h"

#include <gtest/gtest.h>

using namespace uinav_test;
using TesmarGames::Core::UINavigator::ToggleGroupPublish;

namespace {

TEST(ToggleGroupPublishList, ListsRegisteredTogglesInOrder) {
    UINavigatorWorld w;
    auto& groupGo = w.world.CreateGameObject("Group");
    groupGo.transform().SetParent(&w.Canvas().transform());
    groupGo.AddComponent<engine::ui::RectTransform>();
    auto& group = groupGo.AddComponent<ToggleGroupPublish>();
    EXPECT_TRUE(group.ListToggle().empty());
    std::vector<engine::ui::Toggle*> made;
    for (const char* name : {"A", "B", "C"}) {
        auto& go = w.world.CreateGameObject(name);
        go.transform().SetParent(&groupGo.transform());
        go.AddComponent<engine::ui::RectTransform>();
        auto& t = go.AddComponent<engine::ui::Toggle>();
        t.SetGroup(&group);
        made.push_back(&t);
    }
    EXPECT_EQ(group.ListToggle(), made);
    w.Frame();
    int on = 0;
    for (auto* t : group.ListToggle())
        on += t->isOn();
    EXPECT_EQ(on, 1) << "still a toggle group: one on";
    made[1]->gameObject().SetActive(false);
    EXPECT_EQ(group.ListToggle(), (std::vector<engine::ui::Toggle*>{made[0], made[2]}));
}

} // namespace
