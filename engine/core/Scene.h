#pragma once
// A loaded scene: a named list of root objects. Scenes are owned by the World.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

class Scene {
public:
    std::string name;
    std::string path;
    int buildIndex = -1;

    bool isLoaded() const { return loaded; }
    const std::vector<std::unique_ptr<GameObject>>& GetRootGameObjects() const { return roots; }
    int rootCount() const { return static_cast<int>(roots.size()); }
    uint64_t Handle() const { return handle; }

private:
    friend class World;
    friend class GameObject;
    friend class Transform;
    std::vector<std::unique_ptr<GameObject>> roots;
    bool loaded = false;
    uint64_t handle = 0;
};

enum class LoadSceneMode { Single, Additive };

// Progress of an asynchronous scene load or unload; shared between the caller and the World.
class AsyncOperation {
public:
    float progress() const { return progressValue; }
    bool isDone() const { return done; }
    bool allowSceneActivation = true;
    bool failed() const { return failure; }
    // Runs once when done (at once if already done).
    void OnCompleted(std::function<void()> callback);

private:
    friend class World;
    float progressValue = 0;
    bool done = false;
    bool failure = false;
    std::vector<std::function<void()>> callbacks;
    void Finish(bool ok);
};

} // namespace engine
