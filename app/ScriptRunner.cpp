/*
 * Checks a JSON list of steps and plays it into the engine's input queue, frame by frame. LoadJson
 * builds the step list; OnInput then runs steps from next onwards until one has to wait for a
 * later frame. Clicks, keys and drags leave their second half in members, which later OnInput
 * calls finish before starting anything new. Screenshots are queued there too and saved by
 * OnEndOfFrame of the same frame. A failure at run time passes through FailAt, which drops the
 * remaining steps and asks the device to quit with code 1.
 */
#include "app/ScriptRunner.h"
#include "engine/core/Template.h"

#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ScreenLocator.h"

#include <filesystem>
#include <fstream>

namespace app {

using engine::Input;
using engine::Json;
using engine::PointerEvent;
using engine::PointerEventType;
using engine::Vector2;

namespace {

// A point leaves t.path empty, and Resolve and Describe tell the two forms apart by that, so an
// empty path string is refused here.
bool ReadTarget(const Json& j, ScriptRunner::Target& t) {
    if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number()) {
        t.point = {j[0].get<float>(), j[1].get<float>()};
        return true;
    }
    if (j.is_object() && j.contains("path") && j["path"].is_string() &&
        !j["path"].get<std::string>().empty()) {
        t.path = j["path"].get<std::string>();
        return true;
    }
    return false;
}

std::string Describe(const ScriptRunner::Target& t) {
    if (!t.path.empty()) return "\"" + t.path + "\"";
    return "[" + std::to_string(t.point.x) + ", " + std::to_string(t.point.y) + "]";
}

} // namespace

ScriptRunner::ScriptRunner() {
    order = -2000;
} // before the input slot drains the queue

bool ScriptRunner::Load(const std::string& file) {
    if (!std::filesystem::exists(file)) {
        engine::Log::Error("script " + file + ": cannot be read");
        return false;
    }
    auto doc = engine::ReadJsonFile(file);
    if (!doc) {
        engine::Log::Error("script " + file + ": not valid JSON");
        return false;
    }
    return LoadJson(*doc, file);
}

bool ScriptRunner::LoadJson(const Json& doc, const std::string& src) {
    source = src;
    if (!doc.is_array()) {
        engine::Log::Error("script " + src + ": expected a list of steps");
        return false;
    }
    // Steps collect in a local list that replaces the member only after the last one has parsed,
    // so a bad step 5 leaves steps and next untouched.
    std::vector<Step> parsed;
    for (size_t i = 0; i < doc.size(); ++i) {
        const Json& s = doc[i];
        auto bad = [&](const std::string& why) {
            engine::Log::Error("script " + src + ": step " + std::to_string(i + 1) + ": " + why);
            return false;
        };
        if (!s.is_object() || s.size() != 1) return bad("each step is an object with one member");
        const std::string name = s.begin().key();
        const Json& v = s.begin().value();
        Step st;
        if (name == "wait") {
            if (!v.is_number() || v.get<double>() < 0) return bad("\"wait\" needs seconds >= 0");
            st.kind = Step::Kind::Wait;
            st.seconds = v.get<double>();
        } else if (name == "down" || name == "up" || name == "click") {
            st.kind = name == "down" ? Step::Kind::Down : name == "up" ? Step::Kind::Up : Step::Kind::Click;
            if (!ReadTarget(v, st.target)) return bad("\"" + name + "\" needs [x, y] or {\"path\": ...}");
        } else if (name == "drag") {
            st.kind = Step::Kind::Drag;
            if (!v.is_object() || !v.contains("from") || !v.contains("to") ||
                !ReadTarget(v["from"], st.target) || !ReadTarget(v["to"], st.to))
                return bad("\"drag\" needs {\"from\": target, \"to\": target}");
            // Stands when no "seconds" is given. An explicit 0 is allowed and ends the drag on the
            // frame after the press.
            st.seconds = 0.25;
            if (v.contains("seconds")) {
                if (!v["seconds"].is_number() || v["seconds"].get<double>() < 0)
                    return bad("drag seconds must be >= 0");
                st.seconds = v["seconds"].get<double>();
            }
        } else if (name == "key") {
            st.kind = Step::Kind::Key;
            if (!v.is_string() || Input::KeyFromName(v.get<std::string>()) == engine::KeyCode::None)
                return bad("\"key\" needs a key name such as \"Escape\"");
            st.text = v.get<std::string>();
        } else if (name == "screenshot") {
            st.kind = Step::Kind::Screenshot;
            if (!v.is_string() || v.get<std::string>().empty())
                return bad("\"screenshot\" needs a file name");
            st.text = v.get<std::string>();
        } else if (name == "expect") {
            st.kind = Step::Kind::Expect;
            if (!v.is_object() || (!v.contains("scene") && !v.contains("path")))
                return bad("\"expect\" needs {\"scene\": name} or {\"path\": ...}");
            if (v.contains("scene")) {
                if (!v["scene"].is_string() || v["scene"].get<std::string>().empty())
                    return bad("expect scene must be a name");
                st.text = v["scene"].get<std::string>();
            }
            // ReadTarget gets the whole expect object, since its "path" member is already in the
            // form it looks for.
            if (v.contains("path") && !ReadTarget(v, st.target)) return bad("expect path must be a path");
            if (v.contains("within")) {
                if (!v["within"].is_number() || !(v["within"].get<double>() >= 0))
                    return bad("expect within must be seconds >= 0");
                st.seconds = v["within"].get<double>();
            }
        } else if (name == "timescale") {
            if (!v.is_number() || !(v.get<double>() > 0) || v.get<double>() > 16)
                return bad("\"timescale\" needs a factor above 0, at most 16");
            st.kind = Step::Kind::TimeScale;
            st.seconds = v.get<double>();
        } else if (name == "quit") {
            st.kind = Step::Kind::Quit;
        } else {
            return bad("unknown step \"" + name + "\"");
        }
        parsed.push_back(std::move(st));
    }
    steps = std::move(parsed);
    next = 0;
    return true;
}

bool ScriptRunner::HasScreenshots() const {
    for (auto& s : steps)
        if (s.kind == Step::Kind::Screenshot) return true;
    return false;
}

void ScriptRunner::Fail(const std::string& message) {
    FailAt(next, message);
}

// Takes the step number because a failed screenshot is noticed after next has moved past it.
// Putting next at the end and dropping the drag lets Finished turn true, and the failed flag makes
// later OnInput calls return before they inject anything.
void ScriptRunner::FailAt(size_t step, const std::string& message) {
    engine::Log::Error("script " + source + ": step " + std::to_string(step + 1) + ": " + message);
    failed = true;
    next = steps.size();
    drag.reset();
    engine::Device::Main().Quit(1);
}

// Paths are looked up when the step runs, not at load, so a script can aim at objects that appear
// later. An empty result means Fail has already been called, and callers simply return.
std::optional<Vector2> ScriptRunner::Resolve(const Target& t) {
    if (t.path.empty()) return t.point;
    engine::GameObject* go = engine::World::Get().Find(t.path);
    if (!go) {
        Fail("no active object at path " + Describe(t));
        return std::nullopt;
    }
    auto p = engine::ScreenLocator::Locate(*go);
    if (!p) Fail("object " + Describe(t) + " has no place on the screen (no camera)");
    return p;
}

void ScriptRunner::Pointer(int type, Vector2 at) {
    PointerEvent e;
    e.type = static_cast<PointerEventType>(type);
    e.pointerId = 0;
    e.button = 0;
    e.position = at;
    Input::Inject(e);
}

void ScriptRunner::OnInput() {
    // Unscaled time, so a timescale step leaves the length of waits, drags and expect limits as
    // written.
    now += engine::World::Get().time().unscaledDeltaTime;
    if (failed) return;
    // Second halves of last frame's steps.
    if (releasePending) {
        Pointer(static_cast<int>(PointerEventType::Up), releaseAt);
        releasePending = false;
    }
    if (keyUpPending) {
        Input::Inject(engine::KeyEvent{false, keyUp, false});
        keyUpPending = false;
    }
    if (drag) {
        drag->elapsed += engine::World::Get().time().unscaledDeltaTime;
        // A duration of 0 goes straight to the end point without a division. With 0.25 s and
        // frames of 0.1 s, t runs 0.4, 0.8, then 1 (capped from 1.2), and the release follows that
        // third move in the same frame.
        double t = drag->duration > 0 ? std::min(1.0, drag->elapsed / drag->duration) : 1.0;
        Vector2 at = Vector2::Lerp(drag->from, drag->to, static_cast<float>(t));
        Pointer(static_cast<int>(PointerEventType::Move), at);
        if (t < 1.0) return;
        Pointer(static_cast<int>(PointerEventType::Up), at);
        drag.reset();
        resumeAt = now; // the next steps wait for the next frame
        return;
    }
    while (next < steps.size() && !failed) {
        // The small tolerance keeps rounding in the summed frame times from making a wait last one
        // frame too long.
        if (now + 1e-6 < resumeAt) return;
        const Step& s = steps[next];
        switch (s.kind) {
        case Step::Kind::Wait:
            // The step itself is over at once: next moves on, and the test at the top of the loop
            // holds back what follows. Counting starts at this frame, so with frames of 0.2 s a
            // wait of 0.5 ends on the third frame after it.
            resumeAt = now + s.seconds;
            break;
        case Step::Kind::Down:
        case Step::Kind::Up:
        case Step::Kind::Click: {
            auto at = Resolve(s.target);
            if (!at) return;
            engine::Log::Info("script: " +
                              std::string(s.kind == Step::Kind::Down ? "down"
                                          : s.kind == Step::Kind::Up ? "up"
                                                                     : "click") +
                              " at " + Describe(s.target) + " (" + std::to_string(at->x) + ", " +
                              std::to_string(at->y) + ")");
            Pointer(
                static_cast<int>(s.kind == Step::Kind::Up ? PointerEventType::Up : PointerEventType::Down),
                *at);
            if (s.kind == Step::Kind::Click) {
                releasePending = true;
                releaseAt = *at;
                // Needed before the return, which skips the ++next at the bottom of the loop;
                // without it the click would start again next frame.
                ++next;
                return; // the release goes out next frame, before any later step
            }
            break;
        }
        case Step::Kind::Drag: {
            auto from = Resolve(s.target);
            if (!from) return;
            // Both ends are resolved before the press, so a missing "to" object fails without this
            // step leaving the pointer down. They stay fixed for the drag, even if the objects
            // move.
            auto to = Resolve(s.to);
            if (!to) return;
            Pointer(static_cast<int>(PointerEventType::Down), *from);
            drag = DragState{*from, *to, s.seconds, 0};
            ++next;
            return;
        }
        case Step::Kind::Key:
            keyUp = Input::KeyFromName(s.text);
            Input::Inject(engine::KeyEvent{true, keyUp, false});
            keyUpPending = true;
            ++next;
            return;
        case Step::Kind::Screenshot:
            // In headless runs main may have the renderer draw requested frames only, so this
            // frame has to be asked for. A missing renderer is not an error yet; OnEndOfFrame
            // reports it.
            if (auto* rs = engine::World::Get().FindModule<engine::RenderSystem>(); rs && rs->renderer())
                rs->renderer()->RequestFrame();
            screenshots.emplace_back(s.text, next);
            ++next;
            return; // taken once this frame is drawn
        case Step::Kind::Expect: {
            engine::World& world = engine::World::Get();
            const engine::Scene* active = world.ActiveScene();
            const std::string activeName = active ? active->name : std::string();
            const bool sceneOk = s.text.empty() || activeName == s.text;
            const bool pathOk = s.target.path.empty() || world.Find(s.target.path) != nullptr;
            if (!sceneOk || !pathOk) {
                // The limit counts from the first failed look, and -1 means no wait is running. A
                // limit of 10 first missed at now = 3 fails on the first frame at or past 13; a
                // limit of 0 fails at once.
                if (expectSince < 0) expectSince = now;
                if (now - expectSince + 1e-6 < s.seconds) return; // look again next frame
                Fail(!sceneOk ? "the active scene is \"" + activeName + "\", not \"" + s.text + "\""
                              : "no active object at path " + Describe(s.target));
                return;
            }
            expectSince = -1;
            engine::Log::Info("script: expected " +
                              (s.text.empty() ? Describe(s.target) : "scene " + s.text));
            break;
        }
        case Step::Kind::TimeScale:
            engine::Time::SetTimeScale(static_cast<float>(s.seconds));
            break;
        case Step::Kind::Quit:
            ++next;
            engine::Device::Main().Quit(0);
            return;
        }
        ++next;
    }
}

void ScriptRunner::OnEndOfFrame() {
    if (screenshots.empty()) return;
    // The list is emptied before the files are written, so an early return drops the rest and
    // nothing is tried again next frame.
    auto files = std::move(screenshots);
    screenshots.clear();
    auto* rs = engine::World::Get().FindModule<engine::RenderSystem>();
    for (auto& [f, step] : files) {
        if (!rs || !rs->renderer()) {
            FailAt(step, "screenshot " + f + ": nothing is rendered");
            return;
        }
        if (!rs->renderer()->SavePNG(f)) {
            FailAt(step, "screenshot " + f + " was not written");
            return;
        }
        engine::Log::Info("script: screenshot " + f);
    }
}

} // namespace app
