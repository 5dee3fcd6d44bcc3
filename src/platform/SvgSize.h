#pragma once
// The size an SVG picture declares, read from its root element without drawing it, so that a
// headless run knows how big a picture is (an image's native size) with no renderer at all.
//
// The root <svg> element's width and height give the size (px, or pt, pc, mm, cm, in converted at
// 96 per inch); a missing or percentage width or height comes from the viewBox's proportions, and
// with neither the viewBox's own width and height are the size. Anything before the root element
// may be an XML declaration, comments, a doctype or white space.
#include <optional>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

namespace engine {

// The size in pixels, or nothing with `error` (when given) saying what is wrong: no <svg> element,
// an unterminated tag, an attribute that is not a length, a viewBox without four numbers and a
// positive size, or a size that is not a positive number up to 100000.
std::optional<glm::vec2> ReadSvgSize(std::string_view text, std::string* error = nullptr);

}  // namespace engine
