#pragma once
// The envelope of every save file: the record and the device that wrote it. The member order is the
// order of the saved JSON text ("data" first, then "deviceId"); keep it.
#include <string>
#include <tuple>

#include "engine/json/JsonRecord.h"

namespace TesmarGames::CoreSystem {

template <class T> struct LocalDataVerify {
    T data{};
    std::string deviceId;

    static constexpr auto Fields() {
        return std::tuple{engine::json::Field("data", &LocalDataVerify::data),
                          engine::json::Field("deviceId", &LocalDataVerify::deviceId)};
    }
};

} // namespace TesmarGames::CoreSystem
