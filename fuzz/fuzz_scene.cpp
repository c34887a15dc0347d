// Feeds arbitrary bytes to the scene and template loader the way a scene file reaches it: parsed as
// JSON (comments allowed), built as a scene in a World, stepped, copied (serialise and rebuild) and
// used as a template. Templates named in the data resolve to a few fixed ones and to the input's
// own first object, so templates within templates and self-inclusion are reached too. Besides
// crashes and sanitizer reports it checks that a copy of a live object serialises like the original.
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

enum class Mood { Calm = 0, Angry = 3 };

struct Tuning {
    float range = 0;
    std::vector<int> levels;
    std::string label;
};

class FuzzHolder : public engine::Behaviour {
public:
    bool flag = false;
    int count = 0;
    std::uint8_t small = 0;
    float speed = 1;
    double exact = 0;
    Mood mood = Mood::Calm;
    std::string text;
    engine::Vector2 offset;
    engine::Vector3 place;
    engine::Color tint;
    std::vector<int> numbers;
    std::vector<std::string> words;
    std::vector<engine::Vector2> points;
    engine::Ref<engine::GameObject> target;
    engine::Ref<FuzzHolder> other;
    std::vector<engine::Ref<engine::GameObject>> targets;
    engine::TemplateRef spawn;
    Tuning tuning;
    std::vector<Tuning> stages;
};

const bool registered = [] {
    using engine::TypeBuilder;
    engine::RegisterStruct<Tuning>("FuzzTuning", [](engine::StructBuilder<Tuning>& s) {
        s.Field("range", &Tuning::range);
        s.Field("levels", &Tuning::levels);
        s.Field("label", &Tuning::label);
    });
    engine::RegisterType<FuzzHolder>("FuzzHolder", [](TypeBuilder<FuzzHolder>& t) {
        t.Base<engine::Behaviour>();
        t.Field("flag", &FuzzHolder::flag);
        t.Field("count", &FuzzHolder::count);
        t.Field("small", &FuzzHolder::small);
        t.Field("speed", &FuzzHolder::speed);
        t.Field("exact", &FuzzHolder::exact);
        t.Field("mood", &FuzzHolder::mood);
        t.Field("text", &FuzzHolder::text);
        t.Field("offset", &FuzzHolder::offset);
        t.Field("place", &FuzzHolder::place);
        t.Field("tint", &FuzzHolder::tint);
        t.Field("numbers", &FuzzHolder::numbers);
        t.Field("words", &FuzzHolder::words);
        t.Field("points", &FuzzHolder::points);
        t.Field("target", &FuzzHolder::target);
        t.Field("other", &FuzzHolder::other);
        t.Field("targets", &FuzzHolder::targets);
        t.Field("spawn", &FuzzHolder::spawn);
        t.Field("tuning", &FuzzHolder::tuning);
        t.Field("stages", &FuzzHolder::stages);
    });
    return true;
}();

engine::TemplateRef fixedChild;
engine::TemplateRef fixedWithRefs;
engine::TemplateRef inputTemplate; // the input's first object, for this run

void Setup() {
    engine::Log::SetEnabled(false);
    fixedChild = engine::Template::FromJson(
        engine::Json::parse(R"({"name":"Leaf","position":[1,2],"children":[{"name":"Tip"}]})"), "leaf");
    fixedWithRefs = engine::Template::FromJson(
        engine::Json::parse(R"({"name":"Rig","components":[{"type":"FuzzHolder","target":{"ref":"Rig/Arm"},
            "targets":[{"ref":"Rig/Arm"},{"ref":"Rig"}],"other":{"ref":"Rig","component":"FuzzHolder"}}],
            "children":[{"name":"Arm","template":"leaf"}]})"),
        "rig");
    engine::SetTemplateResolver([](const std::string& key) -> engine::TemplateRef {
        if (key == "leaf") return fixedChild;
        if (key == "rig") return fixedWithRefs;
        if (key == "self") return inputTemplate;
        return nullptr;
    });
}

void Check(bool condition) {
    if (!condition) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = (Setup(), true);
    (void)ready;
    (void)registered;
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::Json doc = engine::Json::parse(text, nullptr, false, true);
    if (doc.is_discarded()) return 0;

    // Copies of input JSON recurse once per nesting level, so the template gets a parse of its own.
    inputTemplate.reset();
    if (doc.is_object() && doc.contains("objects") && doc["objects"].is_array() && !doc["objects"].empty() &&
        doc["objects"][0].is_object()) {
        engine::Json again = engine::Json::parse(text, nullptr, false, true);
        inputTemplate = engine::Template::FromJson(std::move(again["objects"][0]), "self");
    }

    {
        engine::World world;
        world.LoadSceneFromJson(doc, "Fuzz", "fuzz.json");
        world.Step(1.0f / 60.0f);

        std::vector<engine::Ref<engine::GameObject>> roots;
        for (auto& r : world.ActiveScene()->GetRootGameObjects())
            roots.emplace_back(r.get());
        for (auto& r : roots) {
            if (!r) continue;
            engine::GameObject* copy = world.Instantiate(*r);
            Check(copy != nullptr);
            Check(engine::SerializeTree(*copy) == engine::SerializeTree(*r));
        }
        if (doc.is_object()) {
            auto tpl = engine::Template::FromJson(std::move(doc), "as-template");
            world.Instantiate(*tpl);
        }
        world.StepFrames(2);
    }
    inputTemplate.reset();
    return 0;
}
