#pragma once
#include <cstdint>
#include <string>

namespace test_support {
// A small well-formed PNG of the given size (one grey row filter per line, stored uncompressed).
std::string MakePng(uint32_t width, uint32_t height);
}  // namespace test_support
