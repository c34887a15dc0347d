// Buy-packs dialog: the values of Show arrive where they belong; pack 5, cost 120, "Gold" and two
// presses of plus read "x15" and "360 Gold"; confirming calls back (3, id) before the hide; Close
// calls nothing; requests are refused closer than 0.25 s on the fixed-step clock (two in one frame
// make one dialog, 0.3 s later a second), and accepted at once after a dialog closed; at time
// scale 0 the clock stands still; a template without the dialog, and a stepper minimum below 1.
#include "UINavigatorWorld.h"

#include "UINavigator/UINavigator/Popup/Purchase/PurchaseModal.h"
#include "UINavigator/UINavigator/Popup/Purchase/PurchaseModalContainer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace uinav_test;
using TesmarGames::Core::UINavigator::PurchaseModal;
using TesmarGames::Core::UINavigator::PurchaseModalContainer;

namespace {

// What one confirmation delivered, together with how visible the dialog was at that moment. An
// alpha of 1 shows that the hide had not begun; -1 means that no dialog was found.
struct Confirmed {
    int packs;
    std::string id;
    float alphaAtCall;
};

struct BuyPacks : ::testing::Test {
    UINavigatorWorld w;
    // Owned by the world. The dialogs become its direct children, next to the overlay, and Dialogs
    // searches there.
    engine::GameObject* container = nullptr;
    // Kept in members so that the tests can compare the sprites shown in the dialog with the very
    // handles that were passed in.
    engine::SpriteHandle gold = engine::Sprites::Load("sprites/ui/star");
    engine::SpriteHandle item = engine::Sprites::Load("sprites/ui/truck");
    std::vector<Confirmed> confirmed;

    // The overlay reference is static and must point into this test's container before a request
    // is made, so a missing template or reference ends the test here.
    void SetUp() override {
        auto tpl = engine::Addressables::ResolveTemplate("prefab_purchase_modal_container");
        ASSERT_TRUE(tpl);
        container = engine::Instantiate(*tpl, &w.Canvas().transform());
        ASSERT_TRUE(PurchaseModalContainer::modalBlockOverlay);
        w.Frames(2);
    }
    // The defaults are packs of 5 at a cost of 120 with at most 10 packs. The callback writes into
    // this fixture, so confirmed has one entry for each time it was called.
    void Show(int pack = 5, int cost = 120, int maxPack = 10, const char* key = "prefab_purchase_modal") {
        PurchaseModalContainer::Show(
            key, "item-7", "Shells", gold, pack, cost, "Gold", "Crates of 57 mm shells", item,
            [this](int packs, std::string id) {
                // Looks at the oldest open dialog, which is the one that answers as long as a
                // single dialog is open. With two open, the alpha could belong to the other.
                PurchaseModal* m = Dialogs().empty() ? nullptr : Dialogs().front();
                confirmed.push_back({packs, id, m ? m->GetComponent<engine::ui::CanvasGroup>()->alpha : -1});
            },
            "Buy now", maxPack);
    }
    // Builds a new list on each call, in child order, so front is the oldest dialog and back the
    // newest. The pointers are good until the dialog is released; ask again after frames have run.
    std::vector<PurchaseModal*> Dialogs() {
        std::vector<PurchaseModal*> out;
        for (int i = 0; i < container->transform().childCount(); ++i)
            if (auto* m = container->transform().GetChild(i)->gameObject().GetComponent<PurchaseModal>())
                if (!m->IsDestroyRequested()) out.push_back(m);
        return out;
    }
    // Reads the static reference each time, so it needs the container made in SetUp.
    engine::GameObject& Overlay() { return PurchaseModalContainer::modalBlockOverlay->gameObject(); }
    // Null when the path does not exist or the object there has no Button; the caller must be sure
    // of the path before pressing.
    static engine::ui::Button* Find(PurchaseModal& m, const char* path) {
        auto* t = m.transform().Find(path);
        return t ? t->gameObject().GetComponent<engine::ui::Button>() : nullptr;
    }
    static std::string Label(const engine::Ref<engine::ui::Text>& t) { return t->TextOrEmpty(); }
    // Long enough for a dialog to finish showing or to hide and be released. It is also more than
    // 0.25 s, so a request made after it is not refused as too early.
    void Settle() { w.Advance(0.6f); }
};

TEST_F(BuyPacks, ShowsTheValuesItWasGivenAndCountsPacks) {
    Show();
    Settle();
    auto dialogs = Dialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    PurchaseModal& m = *dialogs.front();
    EXPECT_TRUE(Overlay().activeSelf());
    EXPECT_FLOAT_EQ(m.GetComponent<engine::ui::CanvasGroup>()->alpha, 1);
    EXPECT_EQ(Label(m.titleTxt), "Shells");
    EXPECT_EQ(Label(m.descriptionTxt), "Crates of 57 mm shells");
    EXPECT_EQ(m.itemImage->sprite, item);
    EXPECT_EQ(m.iconUnit->sprite, gold);
    EXPECT_EQ(Label(m.confirmTxt), "Buy now");
    EXPECT_EQ(Label(m.txtAmountItem), "x5");
    EXPECT_EQ(Label(m.txtCost), "120 Gold");
    EXPECT_EQ(m.buyCountPack->Value(), 1);
    EXPECT_EQ(m.buyCountPack->maxValue, 10);
    // The count starts at 1, so two presses make 3 packs: 3 * 5 = 15 items and 3 * 120 = 360. No
    // frame runs before the labels are read, so they must change within the press.
    m.buyCountPack->addButton->Press();
    m.buyCountPack->addButton->Press();
    EXPECT_EQ(Label(m.txtAmountItem), "x15");
    EXPECT_EQ(Label(m.txtCost), "360 Gold");
    // The callback also runs inside the press, as the next line already expects its entry.
    m.confirmBtn->Press();
    ASSERT_EQ(confirmed.size(), 1u);
    EXPECT_EQ(confirmed[0].packs, 3);
    EXPECT_EQ(confirmed[0].id, "item-7");
    EXPECT_FLOAT_EQ(confirmed[0].alphaAtCall, 1) << "called back before the hide";
    // This press comes while the dialog is on its way out. It must not add a second confirmation,
    // or the same purchase would be reported twice.
    m.confirmBtn->Press();
    Settle();
    EXPECT_EQ(confirmed.size(), 1u) << "only the first answer counts";
    EXPECT_TRUE(Dialogs().empty()) << "released";
    EXPECT_FALSE(Overlay().activeSelf());
    // The overlay depends on open requests, so a request that is never ended would keep it in
    // front of everything. The count has to come back to zero.
    EXPECT_EQ(PurchaseModalContainer::OpenRequests(), 0);
}

TEST_F(BuyPacks, CloseCallsNothing) {
    Show();
    Settle();
    ASSERT_EQ(Dialogs().size(), 1u);
    // Pressing the real button also checks that the template connects it to closing.
    Find(*Dialogs().front(), "Panel/Fill/Close")->Press();
    Settle();
    EXPECT_TRUE(confirmed.empty());
    EXPECT_TRUE(Dialogs().empty());
}

TEST_F(BuyPacks, RequestRateOnTheFixedStepClock) {
    Show();
    Show(); // the same frame: refused
    Settle();
    EXPECT_EQ(Dialogs().size(), 1u);
    Show(); // more than 0.25 s later, while the first is open: a second dialog above it
    Settle();
    ASSERT_EQ(Dialogs().size(), 2u);
    EXPECT_TRUE(Overlay().activeSelf());
    // Closes the newer of the two. The older one still has a request open, so the overlay must not
    // go with it.
    Dialogs().back()->Close();
    Settle();
    EXPECT_EQ(Dialogs().size(), 1u);
    EXPECT_TRUE(Overlay().activeSelf()) << "the overlay stays while a dialog is open";
    Show();
    Show(); // right after a close the clock was reset: the first is accepted, the second not
    Settle();
    EXPECT_EQ(Dialogs().size(), 2u);
    // Dialogs returns its own list, so closing a dialog inside the loop cannot disturb the walk
    // over the container's children.
    for (auto* m : Dialogs())
        m->Close();
    Settle();
    EXPECT_FALSE(Overlay().activeSelf());
}

TEST_F(BuyPacks, ASecondRequestOpensASecondDialogOnlyFromAQuarterSecondOn) {
    const struct {
        // The gap between the two requests: 6 frames are 0.1 s and 12 are 0.2 s, both refused; 18
        // frames are 0.3 s and open a second dialog.
        int frames; // at 60 a second
        size_t dialogs;
    } cases[] = {{6, 1}, {12, 1}, {18, 2}};
    for (const auto& c : cases) {
        Show();
        w.Frames(c.frames);
        Show();
        Settle();
        EXPECT_EQ(Dialogs().size(), c.dialogs) << c.frames << " frames apart";
        // Each case must end with everything closed, because a close resets the clock. Otherwise
        // the first request of the next case could be measured against the last one of this case.
        for (auto* m : Dialogs())
            m->Close();
        Settle();
        ASSERT_TRUE(Dialogs().empty());
    }
}

TEST_F(BuyPacks, AtTimeScaleZeroTheClockStandsStill) {
    // The scale is global, so it has to be set back before the test ends. The check made while it
    // is 0 is an EXPECT, which does not leave the test early.
    engine::Time::SetTimeScale(0);
    Show();
    // Sixty frames would be a full second at normal scale, far beyond 0.25 s. Here no game time
    // passes, so the second request still counts as too early.
    w.Frames(60);
    Show();
    w.Frames(5);
    EXPECT_EQ(Dialogs().size(), 1u);
    engine::Time::SetTimeScale(1);
    Settle();
    // Closing resets the clock, so the next request does not depend on how much time has passed
    // since the earlier ones.
    Dialogs().front()->Close();
    Settle();
    Show();
    Settle();
    EXPECT_EQ(Dialogs().size(), 1u) << "after a close the next request is accepted";
}

TEST_F(BuyPacks, OnePackOnlyHidesTheStepperAndBuysItsMinimum) {
    // With a maximum of 1 there is nothing to choose, so the stepper is hidden. Its value still
    // counts: confirming reports the minimum rather than 0.
    Show(5, 120, 1);
    Settle();
    ASSERT_EQ(Dialogs().size(), 1u);
    PurchaseModal& m = *Dialogs().front();
    EXPECT_FALSE(m.buyCountPack->gameObject().activeSelf());
    m.confirmBtn->Press();
    ASSERT_EQ(confirmed.size(), 1u);
    EXPECT_EQ(confirmed[0].packs, m.buyCountPack->minValue);
}

TEST_F(BuyPacks, MaxPackZeroGivesAMaximumOfTheMinimum) {
    // A maximum of 0 would lie below the minimum of 1 and is raised to it. Unlike a maximum of
    // exactly 1, it leaves the stepper visible, but plus cannot go past 1, so the amount stays at
    // x5.
    Show(5, 120, 0);
    Settle();
    ASSERT_EQ(Dialogs().size(), 1u);
    PurchaseModal& m = *Dialogs().front();
    EXPECT_EQ(m.buyCountPack->maxValue, 1);
    EXPECT_TRUE(m.buyCountPack->gameObject().activeSelf());
    m.buyCountPack->addButton->Press();
    EXPECT_EQ(Label(m.txtAmountItem), "x5");
}

TEST_F(BuyPacks, ATemplateWithoutTheDialogIsReleasedAndLetsTheOverlayGo) {
    // Must exist before the request, so that the error logged on the way is caught and can be
    // counted.
    engine::LogCapture log;
    // This key resolves to a real template that lacks the PurchaseModal component, so the failure
    // comes after the object was made and it has to be removed again.
    Show(5, 120, 10, "prefab_modal");
    Settle();
    EXPECT_EQ(log.Count(engine::LogType::Error, "has no PurchaseModal"), 1);
    EXPECT_EQ(container->transform().childCount(), 1) << "only the overlay is left";
    EXPECT_FALSE(Overlay().activeSelf());
    Show();
    Settle();
    EXPECT_EQ(Dialogs().size(), 1u) << "the clock was reset";
}

TEST_F(BuyPacks, ADialogDestroyedUnansweredEndsItsRequest) {
    Show();
    Settle();
    ASSERT_EQ(Dialogs().size(), 1u);
    // Removes the dialog from outside, with neither confirm nor close. The request must end all
    // the same; otherwise the overlay would stay up with nothing left to dismiss it.
    engine::Destroy(&Dialogs().front()->gameObject());
    Settle();
    EXPECT_TRUE(confirmed.empty());
    EXPECT_FALSE(Overlay().activeSelf());
    EXPECT_EQ(PurchaseModalContainer::OpenRequests(), 0);
}

TEST_F(BuyPacks, AStepperMinimumBelowOneIsRaisedWithAnError) {
    engine::LogCapture log;
    auto& go = w.world.CreateGameObject("Dialog", &w.Canvas().transform());
    // Built inactive, so that the dialog's start-up check runs at SetActive(true) below, once the
    // stepper is assigned and its minimum is 0. On an active object it could run before
    // buyCountPack is set.
    go.SetActive(false);
    go.AddComponent<engine::ui::RectTransform>();
    go.AddComponent<engine::ui::CanvasGroup>();
    auto& stepperGo = w.world.CreateGameObject("Stepper", &go.transform());
    stepperGo.AddComponent<engine::ui::RectTransform>();
    auto& stepper = stepperGo.AddComponent<NumberStepper>();
    stepper.minValue = 0;
    auto& m = go.AddComponent<PurchaseModal>();
    m.buyCountPack = engine::Ref<NumberStepper>(&stepper);
    go.SetActive(true);
    EXPECT_EQ(log.Count(engine::LogType::Error, "minimum"), 1);
    // The minimum is corrected from 0 to 1 and the value follows, so such a dialog cannot start
    // out with zero packs.
    EXPECT_EQ(stepper.minValue, 1);
    EXPECT_EQ(stepper.Value(), 1);
}

// Checks the shipped template by itself, without the fixture, its container or a request. Being
// free of errors also shows that its stepper does not need the correction tested above.
TEST(BuyPacksTemplate, ShippedStepperStartsAtOne) {
    UINavigatorWorld w;
    engine::LogCapture log;
    auto tpl = engine::Addressables::ResolveTemplate("prefab_purchase_modal");
    ASSERT_TRUE(tpl);
    auto* go = engine::Instantiate(*tpl, &w.Canvas().transform());
    auto* m = go->GetComponent<PurchaseModal>();
    // One assertion for the parts the dialog fills in or listens to, so a reference lost in the
    // template ends the test before it is dereferenced.
    ASSERT_TRUE(m && m->buyCountPack && m->confirmBtn && m->txtCost && m->txtAmountItem && m->iconUnit);
    EXPECT_EQ(m->buyCountPack->minValue, 1);
    EXPECT_EQ(m->buyCountPack->Value(), 1);
    EXPECT_EQ(log.Errors(), 0);
}

} // namespace
