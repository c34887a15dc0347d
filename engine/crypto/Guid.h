#pragma once
#include <string>

namespace engine::crypto {

// A random (version 4) GUID as 36 lower-case characters: 8-4-4-4-12 hexadecimal digits.
std::string NewGuid();

} // namespace engine::crypto
