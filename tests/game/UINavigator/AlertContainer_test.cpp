// Dialogs from the shipped "prefab_dialog": which buttons each call shows, the order of a request
// (overlay first, the copy last under the container, the answer only after the copy is gone and
// the overlay is off), first answer wins, the shared overlay's count, and every failure ending
// with None, a released copy and the overlay off.
#include "UINavigatorWorld.h"

#include "UINavigator/UINavigator/Popup/Alert/Alert.h"
#include "UINavigator/UINavigator/Popup/Alert/AlertContainer.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace uinav_test;
using TesmarGames::Core::UINavigator::Alert;
using TesmarGames::Core::UINavigator::AlertContainer;
using TesmarGames::Core::UINavigator::AlertText;
using TesmarGames::Core::UINavigator::CallbackStatus;

namespace {

const char* const KEY = "prefab_dialog";

// Each test gets its own world with an alert container under the canvas. AlertContainer keeps its
// container and overlay in statics, so the helpers reach the overlay through those and the dialogs
// through the container's children.
class Dialogs : public ::testing::Test {
protected:
    UINavigatorWorld w;
    engine::GameObject* container = nullptr;

    // Instantiating the template is what fills the AlertContainer statics. A failed ASSERT here
    // makes gtest skip the test body, so the tests can use `container` and the overlay without
    // checking them.
    void SetUp() override {
        auto tpl = engine::Addressables::ResolveTemplate("prefab_alert_container");
        ASSERT_TRUE(tpl);
        container = engine::Instantiate(*tpl, &w.Canvas().transform());
        ASSERT_TRUE(container);
        ASSERT_TRUE(AlertContainer::Container);
        ASSERT_TRUE(AlertContainer::modalBlockOverlay);
    }

    // Valid only while the container lives, because the overlay is destroyed with it. The tests
    // that destroy the container therefore do not call this or OverlayAlpha.
    engine::GameObject& Overlay() { return AlertContainer::modalBlockOverlay->gameObject(); }
    float OverlayAlpha() { return AlertContainer::modalBlockOverlay->alpha; }

    // The open dialogs, in child order.
    std::vector<Alert*> Open() {
        std::vector<Alert*> out;
        // The overlay is a child as well but has no Alert, so it is left out. Destruction is
        // deferred, so a closed dialog can still be listed for a while and is filtered by its
        // destroy request.
        for (const auto& child : container->children())
            if (auto* a = child->GetComponent<Alert>(); a && !child->IsDestroyRequested()) out.push_back(a);
        return out;
    }
    // `count` is the total number of open dialogs, not the number of new ones: with one already
    // open, pass 2 to get the second. On a timeout it records a failure and returns null, so
    // callers must assert the result before using it.
    Alert* WaitForDialog(size_t count = 1) {
        EXPECT_TRUE(w.Until([&] { return Open().size() >= count; }, 20));
        auto open = Open();
        return open.size() >= count ? open[count - 1] : nullptr;
    }
    // Waits until the dialog is fully shown (its show transition is over).
    void WaitShown(Alert* a) {
        // The extra frame gives code waiting for the transition a pass after alpha has reached 1,
        // before a test presses a button.
        EXPECT_TRUE(w.Until([&] { return a->GetComponent<engine::ui::CanvasGroup>()->alpha >= 1; }, 60));
        w.Frame();
    }

    static bool Shown(const engine::Ref<engine::ui::Button>& b) { return b && b->gameObject().activeSelf(); }
    static std::string Label(const engine::Ref<engine::ui::Text>& t) {
        return t ? t->TextOrEmpty() : "<none>";
    }
};

// ---- label combinations --------------------------------------------------------------------------

enum class Form { OneLabel, Status, PositiveOnly, NoCallback };

// The label columns hold what is passed in, and the show columns hold what must appear. The
// OneLabel form has a single label, which goes in the neutral column, and the other two stay
// unused.
struct LabelCase {
    const char* name;
    Form form;
    std::optional<const char*> positive, negative, neutral; // nullopt: nullptr passed
    // expected: shown buttons and their labels ("" = not shown)
    const char* showPositive;
    const char* showNegative;
    const char* showNeutral;
};

// gtest finds this by argument lookup and prints the case name instead of the raw bytes of the
// struct.
void PrintTo(const LabelCase& c, std::ostream* os) {
    *os << c.name;
}

class DialogLabels : public Dialogs, public ::testing::WithParamInterface<LabelCase> {};

void Call(const LabelCase& c) {
    // A row that writes nullptr instead of nullopt makes an optional that does hold a value, a
    // null const char*. It therefore takes the first branch, and both ways of passing null are
    // covered.
    auto label = [](const std::optional<const char*>& l) { return l ? AlertText(*l) : AlertText(nullptr); };
    switch (c.form) {
    case Form::OneLabel:
        AlertContainer::Alert(KEY, "", "content", label(c.neutral));
        break;
    case Form::Status:
        // The lambda's parameter list picks the overload: one that takes a CallbackStatus selects
        // the status form, and one without parameters, as in the next case, selects the
        // positive-only form.
        AlertContainer::Alert(
            KEY, "", "content", [](CallbackStatus) {}, label(c.positive), label(c.negative),
            label(c.neutral));
        break;
    case Form::PositiveOnly:
        AlertContainer::Alert(
            KEY, "", "content", [] {}, label(c.positive), label(c.negative), label(c.neutral));
        break;
    case Form::NoCallback:
        AlertContainer::Alert(KEY, "", "content", nullptr, label(c.positive), label(c.negative),
                              label(c.neutral));
        break;
    }
}

// The rows add up to one rule: a button is shown if it has a label, and if no button has one, the
// positive button appears with the template's text. So "", "Close", "" shows only "Close", while
// three empty labels show "OK".
TEST_P(DialogLabels, ShowsTheButtonsOfItsLabels) {
    const LabelCase& c = GetParam();
    Call(c);
    Alert* a = WaitForDialog();
    ASSERT_TRUE(a);
    w.Frame();
    auto check = [](const engine::Ref<engine::ui::Button>& b, const engine::Ref<engine::ui::Text>& t,
                    const char* expected, const char* which) {
        SCOPED_TRACE(which);
        // An empty expected label means the button is hidden. Its text is then not compared,
        // because whatever a hidden button still holds does not matter.
        EXPECT_EQ(Shown(b), *expected != '\0');
        if (*expected) {
            EXPECT_EQ(Label(t), expected);
        }
    };
    check(a->positiveBtn, a->positiveTxt, c.showPositive, "positive");
    check(a->negativeBtn, a->negativeTxt, c.showNegative, "negative");
    check(a->neutralBtn, a->neutralTxt, c.showNeutral, "neutral");
}

// "OK" is the template's own positive label in English.
INSTANTIATE_TEST_SUITE_P(
    Forms, DialogLabels,
    ::testing::Values(
        LabelCase{"one_label_ok", Form::OneLabel, {}, {}, "Close", "", "", "Close"},
        LabelCase{"one_label_empty", Form::OneLabel, {}, {}, "", "OK", "", ""},
        LabelCase{"one_label_null", Form::OneLabel, {}, {}, std::nullopt, "OK", "", ""},
        LabelCase{"status_pos_neg", Form::Status, "Buy", "Later", std::nullopt, "Buy", "Later", ""},
        LabelCase{"status_three", Form::Status, "Yes", "No", "Maybe", "Yes", "No", "Maybe"},
        LabelCase{"status_none", Form::Status, std::nullopt, std::nullopt, std::nullopt, "OK", "", ""},
        LabelCase{"status_negative_only", Form::Status, "", "Close", "", "", "Close", ""},
        LabelCase{"positive_only_pos_neg", Form::PositiveOnly, "Buy", "Later", "", "Buy", "Later", ""},
        LabelCase{"positive_only_negative_only", Form::PositiveOnly, nullptr, "Close", nullptr, "", "Close",
                  ""},
        LabelCase{"positive_only_none", Form::PositiveOnly, "", "", "", "OK", "", ""},
        LabelCase{"no_callback_none", Form::NoCallback, std::nullopt, std::nullopt, std::nullopt, "OK", "",
                  ""},
        LabelCase{"no_callback_neutral", Form::NoCallback, std::nullopt, std::nullopt, "Fine", "", "",
                  "Fine"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Dialogs, EmptyTitleAndContentKeepTheTemplateTexts) {
    AlertContainer::Alert(KEY, "", "", "OK");
    Alert* a = WaitForDialog();
    ASSERT_TRUE(a);
    EXPECT_EQ(Label(a->titleTxt), "Notice");
    EXPECT_EQ(Label(a->contentTxt), "");
    // The first dialog stays open, so the second one is the second Alert in child order.
    AlertContainer::Alert(KEY, "Repair", "Repair the bridge?", "OK");
    Alert* b = WaitForDialog(2);
    ASSERT_TRUE(b);
    EXPECT_EQ(Label(b->titleTxt), "Repair");
    EXPECT_EQ(Label(b->contentTxt), "Repair the bridge?");
}

TEST_F(Dialogs, TemplateThatHidesTheNeutralButtonShowsNoButtonForOneLabel) {
    AlertContainer::Alert(KEY, "", "", "OK");
    Alert* a = WaitForDialog();
    ASSERT_TRUE(a);
    // The same dialog asked again, with its neutral button hidden the way a template could hide it.
    a->neutralBtn->gameObject().SetActive(false);
    // InitButton runs directly on the live dialog. It does not switch the hidden neutral button
    // back on, and because a label was given, the positive button does not step in either.
    a->InitButton("", "", "OK");
    EXPECT_FALSE(Shown(a->positiveBtn));
    EXPECT_FALSE(Shown(a->negativeBtn));
    EXPECT_FALSE(Shown(a->neutralBtn));
}

// ---- request order and answer timing ---------------------------------------------------------------

TEST_F(Dialogs, RequestOrderAndAnswerAfterTheDialogIsGoneAndTheOverlayOff) {
    // The starting values all differ from what is expected at the end, so a callback that never
    // ran cannot satisfy the checks.
    std::optional<CallbackStatus> answer;
    double answeredAt = -1;
    bool overlayActiveAtAnswer = true;
    float overlayAlphaAtAnswer = -1;
    AlertContainer::Alert(
        KEY, "", "Sure?",
        [&](CallbackStatus s) {
            // The overlay is sampled inside the callback, because the rule is about its state at
            // the moment of the answer. A check after the wait could not tell whether the overlay
            // went off before or after it.
            answer = s;
            answeredAt = engine::Time::time();
            overlayActiveAtAnswer = Overlay().activeSelf();
            overlayAlphaAtAnswer = OverlayAlpha();
        },
        "Yes", "No");
    // The call returned at the first wait: the overlay is on, the dialog not made yet.
    EXPECT_TRUE(Overlay().activeSelf());
    EXPECT_TRUE(Open().empty());
    EXPECT_EQ(AlertContainer::OpenRequests(), 1);

    Alert* a = WaitForDialog();
    ASSERT_TRUE(a);
    // Drawn above the overlay: the last child of the container.
    EXPECT_EQ(container->children().back().get(), &a->gameObject());
    WaitShown(a);
    EXPECT_GT(OverlayAlpha(), 0.99f);

    // The Ref turns null when the dialog is destroyed, whereas `a` would dangle. From the press
    // onwards only the Ref may be used to ask whether the dialog still exists.
    engine::Ref<engine::GameObject> dialog(&a->gameObject());
    a->positiveBtn->Press();
    double goneAt = -1;
    EXPECT_TRUE(w.Until([&] {
        // Only the first moment at which the dialog is seen to be gone is kept. The predicate runs
        // repeatedly until the answer arrives, and later passes must not move that time.
        if (!dialog && goneAt < 0) goneAt = engine::Time::time();
        return answer.has_value();
    }));
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, CallbackStatus::Positive);
    // Still -1 if the answer came while the dialog existed, which would break the promised order.
    ASSERT_GE(goneAt, 0);
    // The answer follows 0.15 s after the dialog is gone. The lower bound allows for rounding, and
    // the upper one allows two frames because both moments are only observed at frame steps. With
    // goneAt at 2.0, the answer must fall between 2.149 and 2.15 + 2 * DT.
    EXPECT_GE(answeredAt - goneAt, 0.15 - 1e-3);
    EXPECT_LE(answeredAt - goneAt, 0.15 + 2 * DT);
    EXPECT_FALSE(overlayActiveAtAnswer);
    EXPECT_NEAR(overlayAlphaAtAnswer, 0, 1e-4);
    EXPECT_EQ(AlertContainer::OpenRequests(), 0);
}

TEST_F(Dialogs, FirstAnswerWins) {
    std::vector<CallbackStatus> answers;
    AlertContainer::Alert(
        KEY, "", "", [&](CallbackStatus s) { answers.push_back(s); }, "Yes", "No", "Maybe");
    Alert* a = WaitForDialog();
    ASSERT_TRUE(a);
    WaitShown(a);
    // Two presses with no frame between them: the second arrives before the dialog has had a pass
    // to react to the first, so the first answer has to be fixed at the press itself.
    a->negativeBtn->Press();
    a->positiveBtn->Press();
    w.Frame();
    a->neutralBtn->Press(); // during the hide
    w.Advance(1);
    // Fatal, because the next line reads answers[0], which does not exist if no answer came.
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], CallbackStatus::Negative);
}

struct PositiveOnlyCase {
    const char* press;
    int calls;
};

TEST_F(Dialogs, PositiveOnlyFormRunsOnlyForPositive) {
    // The three presses share one world, so each round must end with no open dialog and the
    // overlay off; otherwise WaitForDialog could return the previous round's dialog.
    for (PositiveOnlyCase c :
         {PositiveOnlyCase{"positive", 1}, PositiveOnlyCase{"negative", 0}, PositiveOnlyCase{"neutral", 0}}) {
        SCOPED_TRACE(c.press);
        int calls = 0;
        AlertContainer::Alert(
            KEY, "", "", [&] { ++calls; }, "Yes", "No", "Maybe");
        Alert* a = WaitForDialog();
        ASSERT_TRUE(a);
        WaitShown(a);
        // Held as a std::string so that == compares the text. Between two const char* it would
        // compare addresses.
        std::string p = c.press;
        (p == "positive" ? a->positiveBtn : p == "negative" ? a->negativeBtn : a->neutralBtn)->Press();
        w.Advance(1);
        EXPECT_EQ(calls, c.calls);
        // The dialog closes after each of the three buttons, including the two that do not run the
        // callback.
        EXPECT_TRUE(Open().empty());
        EXPECT_FALSE(Overlay().activeSelf());
    }
}

TEST_F(Dialogs, TheShowWaitsOnePassAfterTheCopyIsMade) {
    AlertContainer::Alert(KEY, "", "", "OK");
    // Returns in the frame in which the copy first appears, so the alpha below is read before the
    // show has taken a step. An extra frame here would hide the wait being tested.
    Alert* a = WaitForDialog();
    ASSERT_TRUE(a);
    auto* cg = a->GetComponent<engine::ui::CanvasGroup>();
    // Made (and initialised) this frame, still hidden: the show starts on the next pass.
    EXPECT_TRUE(a->IsInitalized());
    EXPECT_EQ(cg->alpha, 0);
    w.Frame();
    EXPECT_GT(cg->alpha, 0);
}

TEST_F(Dialogs, SharedOverlayStaysOnUntilTheLastDialogEnds) {
    std::vector<CallbackStatus> answers;
    AlertContainer::Alert(
        KEY, "", "one", [&](CallbackStatus s) { answers.push_back(s); }, "A");
    AlertContainer::Alert(
        KEY, "", "two", [&](CallbackStatus s) { answers.push_back(s); }, "B");
    // Both requests run at the same time instead of queueing, so two dialogs are open together and
    // share one overlay.
    Alert* second = WaitForDialog(2);
    ASSERT_TRUE(second);
    Alert* first = Open()[0];
    EXPECT_EQ(AlertContainer::OpenRequests(), 2);
    // The overlay keeps its place behind both.
    EXPECT_EQ(container->children()[0].get(), &Overlay());
    WaitShown(second);
    first->positiveBtn->Press();
    // This ends one request of two. The overlay must stay on at full strength for the remaining
    // one, and goes off only when the second has ended as well.
    w.Advance(1);
    EXPECT_EQ(answers.size(), 1u);
    EXPECT_TRUE(Overlay().activeSelf());
    EXPECT_GT(OverlayAlpha(), 0.99f);
    second->positiveBtn->Press();
    w.Advance(1);
    EXPECT_EQ(answers.size(), 2u);
    EXPECT_FALSE(Overlay().activeSelf());
}

TEST_F(Dialogs, ADialogOpenedFromTheCallbackStartsAfresh) {
    int opened = 0;
    AlertContainer::Alert(
        KEY, "", "first",
        [&](CallbackStatus) {
            ++opened;
            // This runs inside the first request's callback. Had that request still to switch the
            // overlay off or lower its count after the callback, it would do so under the new
            // dialog.
            AlertContainer::Alert(KEY, "", "second", "OK");
        },
        "Go");
    Alert* a = WaitForDialog();
    ASSERT_TRUE(a);
    WaitShown(a);
    a->positiveBtn->Press();
    ASSERT_TRUE(w.Until([&] { return opened == 1; }));
    // The first request switched the overlay off before answering, so finding it on here means the
    // second request turned it on again.
    EXPECT_TRUE(Overlay().activeSelf());
    // A count of one is enough, because the first dialog was gone before its callback ran. `a`
    // must not be used any more.
    Alert* b = WaitForDialog();
    ASSERT_TRUE(b);
    EXPECT_EQ(Label(b->contentTxt), "second");
}

// ---- failures ------------------------------------------------------------------------------------

struct FailureCase {
    const char* name;
    const char* key;
    const char* logged;
};

class DialogFailures : public Dialogs, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(DialogFailures, EndWithNoneAndCleanUp) {
    const FailureCase& c = GetParam();
    engine::LogCapture log;
    std::optional<CallbackStatus> answer;
    AlertContainer::Alert(
        c.key, "", "", [&](CallbackStatus s) { answer = s; }, "Yes");
    // Fatal on a timeout, because the next line dereferences `answer`.
    ASSERT_TRUE(w.Until([&] { return answer.has_value(); }, 120));
    EXPECT_EQ(*answer, CallbackStatus::None);
    // At least one and not exactly one, so another layer may report the same failure too.
    EXPECT_GE(log.Count(engine::LogType::Error, c.logged), 1) << c.logged;
    EXPECT_FALSE(Overlay().activeSelf());
    EXPECT_EQ(AlertContainer::OpenRequests(), 0);
    // Destruction is deferred, so a released copy may remain among the children until a frame has
    // passed.
    w.Frame();
    // Nothing but the overlay is left under the container.
    EXPECT_EQ(container->children().size(), 1u);
}

// The cases fail at different stages. The unknown key yields no template, so there is no copy to
// release. The overlay's own template does exist but carries no Alert, which is why the child
// count afterwards matters for it.
INSTANTIATE_TEST_SUITE_P(Requests, DialogFailures,
                         ::testing::Values(FailureCase{"unknown_key", "prefab_no_such_dialog",
                                                       "prefab_no_such_dialog"},
                                           FailureCase{"no_alert", "prefab_block_overlay", "has no Alert"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Dialogs, DialogDestroyedBeforeItsAnswerEndsWithNone) {
    engine::LogCapture log;
    std::optional<CallbackStatus> answer;
    AlertContainer::Alert(
        KEY, "", "", [&](CallbackStatus s) { answer = s; }, "Yes");
    Alert* a = WaitForDialog();
    ASSERT_TRUE(a);
    WaitShown(a);
    // The dialog is fully shown and waiting for a press, so the request has to notice for itself
    // that no answer can come any more.
    engine::Destroy(&a->gameObject());
    ASSERT_TRUE(w.Until([&] { return answer.has_value(); }, 60));
    EXPECT_EQ(*answer, CallbackStatus::None);
    EXPECT_EQ(log.Count(engine::LogType::Error, "destroyed before it was answered"), 1);
    EXPECT_FALSE(Overlay().activeSelf());
    EXPECT_EQ(AlertContainer::OpenRequests(), 0);
}

TEST_F(Dialogs, DialogDestroyedDuringItsShowEndsWithNone) {
    std::optional<CallbackStatus> answer;
    AlertContainer::Alert(
        KEY, "", "", [&](CallbackStatus s) { answer = s; }, "Yes");
    Alert* a = WaitForDialog();
    ASSERT_TRUE(a);
    engine::Destroy(&a->gameObject()); // before its first pass: during the initialisation wait
    ASSERT_TRUE(w.Until([&] { return answer.has_value(); }, 60));
    EXPECT_EQ(*answer, CallbackStatus::None);
    EXPECT_FALSE(Overlay().activeSelf());
}

TEST_F(Dialogs, MissingContainerOrOverlayEndsWithNone) {
    engine::Destroy(container);
    // Destroy takes effect during a frame, and only then does the static reference read as null.
    // Without this step the request would start with a container that is still there.
    w.Frame();
    EXPECT_FALSE(AlertContainer::Container);
    engine::LogCapture log;
    std::optional<CallbackStatus> answer;
    AlertContainer::Alert(
        KEY, "", "", [&](CallbackStatus s) { answer = s; }, "Yes");
    // The callback must run even though no dialog was ever made, so a caller waiting for an answer
    // is not left hanging.
    ASSERT_TRUE(w.Until([&] { return answer.has_value(); }, 10));
    EXPECT_EQ(*answer, CallbackStatus::None);
    EXPECT_EQ(log.Count(engine::LogType::Error, "no dialog container"), 1);
}

TEST_F(Dialogs, ContainerDestroyedWhileTheTemplateLoadsEndsWithNone) {
    std::optional<CallbackStatus> answer;
    AlertContainer::Alert(
        KEY, "", "", [&](CallbackStatus s) { answer = s; }, "Yes");
    // No frame has run since the call, which returned at its first wait before any dialog was
    // made. The request therefore finds its container gone when it resumes.
    engine::Destroy(container); // the overlay goes with it
    engine::LogCapture log;
    ASSERT_TRUE(w.Until([&] { return answer.has_value(); }, 60));
    EXPECT_EQ(*answer, CallbackStatus::None);
    EXPECT_GE(log.Errors(), 1);
    // The count lives in AlertContainer and not in the destroyed object, so this path has to lower
    // it as well.
    EXPECT_EQ(AlertContainer::OpenRequests(), 0);
}

// A behaviour that opens a dialog, then goes away before it is answered.
class Opener : public engine::Behaviour {
public:
    // Must be set before Open and must outlive the dialog, because the callback writes through it.
    int* calls = nullptr;
    void Open() {
        // The callback captures `this`, so running it after the opener has been destroyed would
        // reach into a dead object. That is why the request must drop it in that case.
        AlertContainer::Alert(
            KEY, "", "", [this](CallbackStatus) { ++*calls; }, "Yes");
    }
};

// The dialog closes either way.
TEST_F(Dialogs, CallbackRunsAsItsOpenerAndNotOnceTheOpenerIsGone) {
    for (const bool openerDies : {false, true}) {
        SCOPED_TRACE(openerDies ? "the opener is gone" : "the opener is there");
        int calls = 0;
        auto& go = w.world.CreateGameObject("Opener");
        auto& opener = go.AddComponent<Opener>();
        opener.calls = &calls;
        // RunAs makes the opener the current behaviour during the call. Calling opener.Open()
        // directly from the test would not tell the request whose callback it holds.
        engine::World::RunAs(&opener, [&] { opener.Open(); });
        Alert* a = WaitForDialog();
        ASSERT_TRUE(a);
        WaitShown(a);
        // The frame completes the destruction before the button is pressed, so the opener is
        // really gone when the answer is due.
        if (openerDies) {
            engine::Destroy(&go);
            w.Frame();
        }
        a->positiveBtn->Press();
        w.Advance(1);
        // Only the callback depends on the opener. The dialog and the overlay go away in both
        // rounds, so a vanished opener does not leave the screen blocked.
        EXPECT_EQ(calls, openerDies ? 0 : 1);
        EXPECT_TRUE(Open().empty());
        EXPECT_FALSE(Overlay().activeSelf());
        // Removes the surviving opener so that the next round starts without it. In the other
        // round it is already destroyed.
        if (!openerDies) engine::Destroy(&go);
    }
}

} // namespace
