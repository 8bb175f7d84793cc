// Private to engine/render: writing RGBA pixels out as PNG files, for screenshots and
// the window's own capture. Owns nothing; runs whenever it is called.
#pragma once

#include <optional>
#include <string>

namespace engine {

/// Writes `width`×`height` RGBA8 pixels, rows from the top, as a PNG; an error text on failure.
std::optional<std::string> WritePng(const std::string& file, int width, int height, const unsigned char* rgba);

}  // namespace engine
