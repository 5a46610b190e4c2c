#pragma once
// Baseline JPEG encoding of RGBA pixels on libjpeg-turbo.

#include <cstdint>
#include <string>

namespace engine::image {

// Encodes `height` rows of `width` RGBA pixels (row 0 at the top, `stride` bytes per row) at
// `quality` 1..100; alpha is ignored. Throws std::runtime_error when the encoder fails.
std::string EncodeJpeg(const std::uint8_t* rgba, int width, int height, int stride, int quality);

// Width and height read from a JPEG's frame header; false when the bytes are not a JPEG.
bool ReadJpegSize(const std::string& bytes, int& width, int& height);

}  // namespace engine::image
