#pragma once
// A fixed-table record that can be asked whether it is empty and make its default.
namespace TesmarGames::CoreSystem {

template <class T> class IMasterData {
public:
    virtual bool IsEmpty() const = 0;
    virtual T NewDefault() = 0;

protected:
    ~IMasterData() = default;
};

} // namespace TesmarGames::CoreSystem
