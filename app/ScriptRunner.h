#pragma once
// Timed input steps for scripted runs (--script FILE). The file is a JSON list of steps, run in
// order; steps without a wait between them happen in the same frame:
//   {"wait": 0.5}                          seconds of frame time
//   {"down": [x, y]} / {"up": [x, y]}      primary pointer at a screen point (pixels, bottom-left)
//   {"click": {"path": "Root/Child"}}      down now, up next frame, at the object's screen point
//   {"drag": {"from": T, "to": T, "seconds": 0.25}}   down, moves every frame, up at the end
//   {"key": "Escape"}                      down now, up next frame
//   {"screenshot": "file.png"}             the frame just drawn, as PNG
//   {"quit": true}                         ends the run
//   {"timescale": 4}                       game time runs 4 times faster (waits stay frame time;
//                                          the game's own pauses and resumes set it back)
//   {"expect": {"scene": "Ostra", "within": 10}}   waits until the active scene has that name
//                                          (and, with "path", an active object at that path); fails
//                                          once "within" seconds pass (default 0: this frame)
// A target T is [x, y] or {"path": "Root/Child"}; an object is found by path among active
// objects and aimed at through engine::ScreenLocator. A step that fails (unknown object, file not
// written, malformed step) ends the run with exit code 1.
#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

#include <optional>
#include <string>
#include <vector>

namespace app {

class ScriptRunner : public engine::WorldModule {
public:
    struct Target {
        std::string path; // empty: point
        engine::Vector2 point;
    };
    struct Step {
        enum class Kind {
            Wait,
            Down,
            Up,
            Click,
            Drag,
            Key,
            Screenshot,
            Quit,
            Expect,
            TimeScale
        } kind = Kind::Wait;
        double seconds = 0;
        Target target, to;
        std::string text; // key name, file or expected scene
    };

    ScriptRunner();
    // False (and a logged error) for an unreadable or malformed script; nothing is kept then.
    bool Load(const std::string& file);
    bool LoadJson(const engine::Json& doc, const std::string& source);
    bool HasScreenshots() const;
    bool Failed() const { return failed; }
    bool Finished() const { return next >= steps.size() && !drag && !releasePending && !keyUpPending; }

    void OnInput() override;
    void OnEndOfFrame() override;

private:
    std::optional<engine::Vector2> Resolve(const Target& t);
    void Fail(const std::string& message);
    void FailAt(size_t step, const std::string& message);
    void Pointer(int type, engine::Vector2 at);

    struct DragState {
        engine::Vector2 from, to;
        double duration = 0, elapsed = 0;
    };

    std::vector<Step> steps;
    std::string source;
    size_t next = 0;
    double now = 0, resumeAt = 0;
    double expectSince = -1; // when the current expect step began waiting
    bool failed = false;
    bool releasePending = false;
    engine::Vector2 releaseAt;
    engine::KeyCode keyUp = engine::KeyCode::None;
    bool keyUpPending = false;
    std::optional<DragState> drag;
    std::vector<std::pair<std::string, size_t>> screenshots; // file, step; taken at the end of this frame
};

} // namespace app
