// Shared data assets named from data: one record per file for every field naming it (by key or by
// path), missing and damaged files logged once and read as empty, bad fields logged and left at
// their defaults, keys of other sections refused.
#include "AssetTestWorld.h"

#include "engine/assets/DataAsset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

using namespace testing_assets;

namespace {

// The defaults show whether a field was read: the fixture's duration of 0.4 replaces 1, while a
// speed that cannot be read stays 2.
struct FadeRecord {
    float duration = 1;
    std::string label = "none";
    float speed = 2;
};

// Two fields of one record type let a single object name the same file twice.
class FadeUser : public engine::Behaviour {
public:
    engine::DataRef<FadeRecord> fade;
    engine::DataRef<FadeRecord> other;
};

// One initialiser registers both types, which fixes their order: the record comes before the
// behaviour whose fields refer to it.
const bool registered = [] {
    engine::RegisterStruct<FadeRecord>("FadeRecord", [](auto& s) {
        s.Field("duration", &FadeRecord::duration);
        s.Field("label", &FadeRecord::label);
        s.Field("speed", &FadeRecord::speed);
    });
    return engine::RegisterType<FadeUser>("FadeUser", [](engine::TypeBuilder<FadeUser>& t) {
        t.Base<engine::Behaviour>();
        t.Field("fade", &FadeUser::fade);
        t.Field("other", &FadeUser::other);
    });
}();

// Merges the given fields into a component entry and loads it as a scene with one object. The
// returned pointer belongs to the world in w, so it is valid only while that world keeps the
// object.
FadeUser* Build(AssetTestWorld& w, const engine::Json& fields) {
    engine::Json user = {{"type", "FadeUser"}};
    user.update(fields);
    w.world.LoadSceneFromJson({{"objects", {{{"name", "User"}, {"components", {user}}}}}}, "S");
    return w.world.Find("User")->GetComponent<FadeUser>();
}

TEST(DataAssets, FieldsNamingOneFileShareOneRecord) {
    AssetTestWorld w;
    engine::LogCapture log;
    FadeUser* a = Build(w, {{"fade", "data_fade"}, {"other", Fixture("data/fade")}});
    ASSERT_TRUE(a->fade);
    ASSERT_TRUE(a->other);
    EXPECT_EQ(a->fade.Get(), a->other.Get()) << "a key and the path of its file are one asset";
    EXPECT_FLOAT_EQ(a->fade->duration, 0.4f);
    EXPECT_EQ(a->fade->label, "fade");
    // The bad field is reported (once, at the first read) and keeps its default.
    EXPECT_FLOAT_EQ(a->fade->speed, 2);
    EXPECT_EQ(log.Count(engine::LogType::Error, "speed"), 1);
    // Resolving the key directly from code, with no field involved, must reach the same record.
    EXPECT_EQ(engine::DataRef<FadeRecord>::Resolve("data_fade").Get(), a->fade.Get());
}

// The value goes into both fields, logged is a piece of the expected error text, and name becomes
// the end of the test's name.
struct BadCase {
    const char* name;
    const char* value;
    const char* logged;
};

class DataAssetFaults : public ::testing::TestWithParam<BadCase> {};

// Both fields name the same bad value, so a count of 1 proves that the second field does not
// repeat the report.
TEST_P(DataAssetFaults, ReadAsEmptyAndAreLoggedOnce) {
    AssetTestWorld w;
    engine::LogCapture log;
    FadeUser* a = Build(w, {{"fade", GetParam().value}, {"other", GetParam().value}});
    EXPECT_FALSE(a->fade);
    EXPECT_FALSE(a->other);
    EXPECT_EQ(log.Count(engine::LogType::Error, GetParam().logged), 1);
}

// gtest accepts only letters, digits and underscores in generated names, so the case names must
// keep to these and stay unique.
INSTANTIATE_TEST_SUITE_P(
    Files, DataAssetFaults,
    ::testing::Values(BadCase{"missing_file", "data_nowhere", "missing or not valid JSON"},
                      BadCase{"not_json", "data_notes", "missing or not valid JSON"},
                      BadCase{"not_a_record", "data_fade_list", "is not a"},
                      BadCase{"other_section", "prefab_box", "not a data asset"},
                      BadCase{"unknown_path", "data/no/such/file", "missing or not valid JSON"}),
    [](const auto& info) { return std::string(info.param.name); });

// Null is a valid way to name nothing. A number is neither a key nor a path, so it is logged with
// the field's name and the reference stays empty.
TEST(DataAssets, NullNamesNothingAndAWrongTypeIsAFieldError) {
    AssetTestWorld w;
    engine::LogCapture log;
    FadeUser* a = Build(w, {{"fade", nullptr}, {"other", 3}});
    EXPECT_FALSE(a->fade);
    EXPECT_FALSE(a->other);
    EXPECT_EQ(log.Count(engine::LogType::Error, "other"), 1);
}

} // namespace
