// The little JSON the bus daemon prints.
#pragma once

#include <string>

namespace vq::sim {

// A JSON string literal, quotes included.
std::string JsonString(const std::string& text);

}  // namespace vq::sim
