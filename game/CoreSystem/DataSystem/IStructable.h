#pragma once
// A value record that can be reset to its empty form and asked whether it is empty.
namespace TesmarGames::CoreSystem {

template <class T> class IStructable {
public:
    // Resets the record and returns a copy of it.
    virtual T SetDefault() = 0;
    virtual bool IsEmpty() const = 0;

protected:
    ~IStructable() = default;
};

} // namespace TesmarGames::CoreSystem
