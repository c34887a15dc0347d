#pragma once
// Opens an address from a button in the system browser. Only absolute http and https addresses
// with a host go out, handed to the browser as one argument and never through a shell; anything
// else is refused with a warning.
#include "engine/core/Component.h"

#include <string>

class OpenURL : public engine::Behaviour {
public:
    // Whether a browser was started.
    bool OpenLink(const std::string& url);
};
