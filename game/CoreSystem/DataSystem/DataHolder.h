#pragma once
// The base of an object that holds one record of game data and knows how to load and clear it. How
// and where it loads is the derived holder's; `isDoneLoad` tells readers the record is there.
// Frame-loop thread only.
namespace TesmarGames::CoreSystem {

template <class T> class DataHolder {
public:
    virtual ~DataHolder() = default;

    // Starts loading and returns at once; the derived holder calls DoneLoadData when the record is in.
    virtual void LoadDataAsync() = 0;
    virtual void ClearData() = 0;

    const T& Data() const { return data; }
    bool IsDoneLoad() const { return isDoneLoad; }
    void DoneLoadData() { isDoneLoad = true; }

    T data{};

private:
    bool isDoneLoad = false;
};

} // namespace TesmarGames::CoreSystem
