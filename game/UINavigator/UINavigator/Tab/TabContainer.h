#pragma once
// Switches between tabs through a toggle group (the ToggleGroupPublish on the container's own
// object): the tab whose toggle turns on is switched on and shown; the one whose toggle turns off
// is hidden and then switched off. Both run at once and nothing awaits them. At the first frame
// only the first tab's object is on, and the initial tab (the first, unless a derived container
// says otherwise) is selected, and shown even when its toggle was on already.
#include "UINavigator/UINavigator/Tab/Tab.h"

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tasks/Task.h"

#include <vector>

namespace TesmarGames::Core::UINavigator {

class TabContainer : public engine::Behaviour {
public:
    void Start() override;

    // Switches the toggle of tabs[tabIndex] on; an index outside the list does nothing.
    void InitTab(int tabIndex);

    static void Reflect();

protected:
    // Every tab's toggle into the group, every tab off, then the first tab's object on.
    virtual void SetUp();
    // The initial tab: the first.
    virtual void SetInitTab();
    engine::Task<void> OnChangeTab(engine::Ref<Tab> tab);

    std::vector<engine::Ref<Tab>> tabs;
    int initTab = 0;
};

} // namespace TesmarGames::Core::UINavigator
