#pragma once
// Owner of one listener registered with a Localization. Destroying or resetting it unsubscribes;
// it may outlive the Localization it came from, then it has nothing left to release.
#include <functional>
#include <utility>

namespace engine {

class LocaleSubscription {
public:
    LocaleSubscription() = default;
    explicit LocaleSubscription(std::function<void()> release) : release(std::move(release)) {}
    ~LocaleSubscription() { Unsubscribe(); }

    LocaleSubscription(const LocaleSubscription&) = delete;
    LocaleSubscription& operator=(const LocaleSubscription&) = delete;
    LocaleSubscription(LocaleSubscription&& other) noexcept : release(std::exchange(other.release, {})) {}
    LocaleSubscription& operator=(LocaleSubscription&& other) noexcept {
        if (this != &other) {
            Unsubscribe();
            release = std::exchange(other.release, {});
        }
        return *this;
    }

    // Safe to call more than once, and from inside the callback it owns.
    void Unsubscribe() {
        if (auto r = std::exchange(release, {})) r();
    }
    bool Active() const { return static_cast<bool>(release); }
    explicit operator bool() const { return Active(); }

private:
    std::function<void()> release;
};

} // namespace engine
