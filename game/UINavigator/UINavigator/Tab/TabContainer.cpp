/*
 * Turns toggle changes into tab transitions. Start prepares the tabs, picks the initial index and
 * attaches a listener to each usable toggle before it selects the first tab, because selection
 * works through those listeners. OnChangeTab then shows or hides one tab as a detached task.
 */
#include "UINavigator/UINavigator/Tab/TabContainer.h"

#include "UINavigator/Common/ToggleCustomize/ToggleGroupPublish.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"

namespace TesmarGames::Core::UINavigator {

void TabContainer::Start() {
    SetUp();
    SetInitTab();
    if (tabs.empty()) return;
    for (const engine::Ref<Tab>& tab : tabs) {
        if (!tab || !tab->toggleThisTab) continue;
        // The listener captures its own handle, not a reference into the list, so later changes to
        // tabs cannot leave it dangling.
        engine::Ref<Tab> which = tab;
        tab->toggleThisTab->onValueChanged.AddListener(*this,
                                                       [this, which](bool) { OnChangeTab(which).Forget(); });
    }
    // An override of SetInitTab may pick an index outside the list; then no tab is selected here.
    if (initTab < 0 || initTab >= static_cast<int>(tabs.size())) return;
    engine::Ref<Tab> first = tabs[initTab];
    // A toggle already on sends no change: show its tab here, or it would stay unseen.
    if (first && first->toggleThisTab && first->toggleThisTab->isOn())
        OnChangeTab(first).Forget();
    else
        InitTab(initTab);
}

void TabContainer::SetUp() {
    auto* group = GetComponent<ToggleGroupPublish>();
    for (const engine::Ref<Tab>& tab : tabs) {
        if (!tab) continue;
        if (tab->toggleThisTab) tab->toggleThisTab->SetGroup(group);
        tab->gameObject().SetActive(false);
    }
    if (!tabs.empty() && tabs.front()) tabs.front()->gameObject().SetActive(true);
}

void TabContainer::SetInitTab() {
    initTab = 0;
}

void TabContainer::InitTab(int tabIndex) {
    if (tabIndex < 0 || tabIndex >= static_cast<int>(tabs.size())) return;
    const engine::Ref<Tab>& tab = tabs[tabIndex];
    // Only flips the toggle; the change event reaches OnChangeTab, which does the showing.
    if (tab && tab->toggleThisTab) tab->toggleThisTab->SetIsOn(true);
}

engine::Task<void> TabContainer::OnChangeTab(engine::Ref<Tab> tab) {
    if (!tab || !tab->toggleThisTab) co_return;
    try {
        // Reads the toggle's present state rather than the value sent with the event.
        if (!tab->toggleThisTab->isOn()) {
            // A tab whose object is off was never shown: nothing to hide, and it could not
            // finish its initialisation to hide.
            if (!tab->gameObject().activeSelf()) co_return;
            // The object stays on until the hide transition ends, and the handle is tested again
            // because the tab may be gone by then.
            co_await tab->OnHide();
            if (tab) tab->gameObject().SetActive(false);
        } else {
            // Switched on before OnShow, because a tab that is off cannot finish its
            // initialisation.
            tab->gameObject().SetActive(true);
            co_await tab->OnShow();
        }
    } catch (const engine::OperationCanceledException&) {
        // the tab was destroyed during its transition
    }
}

void TabContainer::Reflect() {
    engine::RegisterType<TabContainer>("TabContainer", [](engine::TypeBuilder<TabContainer>& t) {
        t.Base<engine::Behaviour>();
        t.Field("tabs", &TabContainer::tabs);
        t.Field("initTab", &TabContainer::initTab);
        t.Method("InitTab", &TabContainer::InitTab);
    });
}

namespace {
const bool registered = (TabContainer::Reflect(), true);
} // namespace

} // namespace TesmarGames::Core::UINavigator
