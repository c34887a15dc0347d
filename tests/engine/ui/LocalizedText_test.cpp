/*
 * Checks that a label bound to a table and a key shows the entry in the current language, follows
 * a change of locale and shows a visible marker for an unknown key. The tests share the one
 * Localization::Main(), so set-up and tear-down both select English.
 */
#include "UiFixture.h"
#include "engine/core/Log.h"
#include "engine/locale/Localization.h"
#include "engine/ui/LocalizedText.h"
#include "engine/ui/Text.h"

namespace uitest {

class LocalizedTextTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        ASSERT_TRUE(Localization::Main().SelectLocale("en"));
    }
    void TearDown() override {
        // Two tests end in Vietnamese or pass through it, and the shared instance would carry that
        // over into later tests.
        Localization::Main().SelectLocale("en");
        UiFixture::TearDown();
    }
    GameObject& Label(const std::string& key) {
        auto& go = world.CreateGameObject("Label");
        // Kept inactive while it is put together, so that the table and key are already set when
        // the object becomes active.
        go.SetActive(false);
        go.AddComponent<RectTransform>();
        go.AddComponent<Text>();
        auto& l = go.AddComponent<LocalizedText>();
        l.table = "Ammunition";
        l.key = key;
        go.SetActive(true);
        return go;
    }
};

TEST_F(LocalizedTextTest, ShowsTheEntryAndFollowsTheLanguage) {
    auto& go = Label("str_no_more_bullet");
    auto* text = go.GetComponent<Text>();
    EXPECT_EQ(text->text(), std::optional<std::string>("No more ammunition!"));
    Localization::Main().SelectLocale("vi");
    EXPECT_EQ(text->text(), std::optional<std::string>("Hết đạn!"));
    go.GetComponent<LocalizedText>()->SetEnabled(false);
    Localization::Main().SelectLocale("en");
    EXPECT_EQ(text->text(), std::optional<std::string>("Hết đạn!"))
        << "a disabled binding leaves the label alone";
    // Enabling has to catch up with the change to English that was missed while the binding was
    // disabled.
    go.GetComponent<LocalizedText>()->SetEnabled(true);
    EXPECT_EQ(text->text(), std::optional<std::string>("No more ammunition!"));
}

TEST_F(LocalizedTextTest, DestroyedLabelIsNoLongerUpdated) {
    auto& gone = Label("str_no_more_bullet");
    auto& kept = Label("str_no_more_bullet");
    Destroy(&gone);
    // Lets a frame pass after Destroy, so the language changes when the label is already gone.
    world.Step(FRAME);
    LogCapture cap;
    Localization::Main().SelectLocale("vi"); // under ASan a stale callback would be a use after free
    EXPECT_EQ(cap.Errors(), 0);
    EXPECT_EQ(kept.GetComponent<Text>()->text(), std::optional<std::string>("Hết đạn!"));
}

TEST_F(LocalizedTextTest, MissingKeyShowsTheVisibleFallback) {
    LogCapture cap;
    auto& go = Label("no_such_key_for_test");
    EXPECT_EQ(go.GetComponent<Text>()->text(),
              std::optional<std::string>("[Ammunition/no_such_key_for_test]"));
    EXPECT_EQ(cap.Count(LogType::Error, "no_such_key_for_test"), 1);
}

} // namespace uitest
