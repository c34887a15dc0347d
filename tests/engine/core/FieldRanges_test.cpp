// Numeric scene fields whose value could overflow a conversion or exhaust memory are range-checked
// at load: "out of range" naming the field, the field keeps its value, and a wrong type is still
// reported as such.
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace engine;

// Each row loads one object whose component carries a single bad field, then checks both the log
// and the value left behind. The error names the field by type and path, so one inside a list
// record reads ParticleSystem.bursts.count, without an index.
TEST(FieldRanges, ValuesOutsideTheirRangeAreRefusedNamingTheField) {
    struct Case {
        const char* name;
        const char* component;                        // {"type": ...} with the bad field
        const char* message;                          // in the one error logged
        std::function<bool(GameObject&)> keptDefault; // the field still holds its declared default
    };
    const std::vector<Case> cases = {
        {"huge rate", R"({"type": "ParticleSystem", "rateOverTime": 1e30})",
         "ParticleSystem.rateOverTime: out of range",
         [](GameObject& g) { return g.GetComponent<ParticleSystem>()->rateOverTime == 10; }},
        {"negative cap", R"({"type": "ParticleSystem", "maxParticles": -5})",
         "ParticleSystem.maxParticles: out of range",
         [](GameObject& g) { return g.GetComponent<ParticleSystem>()->maxParticles == 1000; }},
        {"burst count inside a record", R"({"type": "ParticleSystem", "bursts": [{"count": 4e9}]})",
         "ParticleSystem.bursts.count: out of range",
         [](GameObject& g) {
             // The refused count does not drop its record: at(0) throws if the burst is missing. A
             // freshly made ParticleBurst supplies the expected value, so the row still holds if
             // that default changes.
             return g.GetComponent<ParticleSystem>()->bursts.at(0).count == ParticleBurst().count;
         }},
        {"endless burst cycles", R"({"type": "ParticleSystem", "bursts": [{"cycles": 2000000000}]})",
         "ParticleSystem.bursts.cycles: out of range",
         [](GameObject& g) {
             // 2000000000 still fits a 32-bit int (largest 2147483647), so this row needs a limit
             // on the field itself and not just a check that the number converts.
             return g.GetComponent<ParticleSystem>()->bursts.at(0).cycles == ParticleBurst().cycles;
         }},
        {"emitter radius", R"({"type": "ParticleSystem", "radius": 1e20})",
         "ParticleSystem.radius: out of range",
         [](GameObject& g) { return g.GetComponent<ParticleSystem>()->radius == 1; }},
        {"font size", R"({"type": "Text", "fontSize": 100000000})", "Text.fontSize: out of range",
         [](GameObject& g) { return g.GetComponent<ui::Text>()->fontSize == 14; }},
        {"best-fit size", R"({"type": "Text", "resizeTextMaxSize": 5000000})",
         "Text.resizeTextMaxSize: out of range",
         [](GameObject& g) { return g.GetComponent<ui::Text>()->resizeTextMaxSize == 40; }},
        {"negative mass", R"({"type": "Rigidbody2D", "mass": -1})", "Rigidbody2D.mass: out of range",
         [](GameObject& g) { return g.GetComponent<Rigidbody2D>()->mass() == 1.0f; }},
        {"circle radius", R"({"type": "CircleCollider2D", "radius": 1e12})",
         "CircleCollider2D.radius: out of range",
         [](GameObject& g) { return g.GetComponent<CircleCollider2D>()->radius() == 0.5f; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        LogCapture cap;
        // The row's text is spliced into a one-object scene; the mass row gives
        // {"objects":[{"name":"X","components":[{"type": "Rigidbody2D", "mass": -1}]}]}.
        const Json doc =
            Json::parse(std::string(R"({"objects":[{"name":"X","components":[)") + c.component + "]}]}");
        world.LoadSceneFromJson(doc, "Ranges");
        // Together with the count on the next line this shows that the matching error is the sole
        // one, so a refused value is not reported twice.
        EXPECT_EQ(cap.Errors(), 1);
        EXPECT_EQ(cap.Count(LogType::Error, c.message), 1);
        EXPECT_EQ(cap.Count(LogType::Error, "wrong value type"), 0);
        GameObject* go = world.Find("X");
        // The object must exist despite its bad field; the assertion stops the test on null
        // because the check below dereferences it.
        ASSERT_NE(go, nullptr);
        EXPECT_TRUE(c.keptDefault(*go));
    }
}

TEST(FieldRanges, ValuesAtTheEdgesLoadAndAWrongTypeIsStillAWrongType) {
    World world;
    LogCapture cap;
    world.LoadSceneFromJson(Json::parse(R"({"objects":[
        {"name":"Edge","components":[{"type":"ParticleSystem","rateOverTime":0,"maxParticles":100000}]},
        {"name":"Typed","components":[{"type":"ParticleSystem","rateOverTime":"lots"}]}]})"),
                            "Ranges");
    // The single error belongs to Typed. Edge adds none, which makes 0 a valid rate and 100000 a
    // valid cap, and the text "lots" is not reported a second time as out of range.
    EXPECT_EQ(cap.Errors(), 1);
    EXPECT_EQ(cap.Count(LogType::Error, "ParticleSystem.rateOverTime: wrong value type"), 1);
    EXPECT_EQ(cap.Count(LogType::Error, "out of range"), 0);
    auto* edge = world.Find("Edge")->GetComponent<ParticleSystem>();
    EXPECT_EQ(edge->rateOverTime, 0);
    EXPECT_EQ(edge->maxParticles, 100000);
}
