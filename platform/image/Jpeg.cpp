/*
 * Compresses RGBA pixels to a JPEG in memory, and reads a JPEG's size from its header alone.
 * libjpeg's fatal error callback must not return, so both functions install one that jumps back to
 * their setjmp point, where the codec object is destroyed and the failure becomes an exception or
 * false.
 */
#include "platform/image/Jpeg.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include <jpeglib.h>

namespace engine::image {

namespace {

// The base must stay the first member: libjpeg hands OnError a pointer to it, which is cast to the
// whole struct to reach the jump buffer.
struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

[[noreturn]] void OnError(j_common_ptr info) {
  std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

void Silent(j_common_ptr) {}

}  // namespace

std::string EncodeJpeg(const std::uint8_t* rgba, int width, int height, int stride, int quality) {
  if (!rgba || width <= 0 || height <= 0 || stride < width * 4)
    throw std::runtime_error("bad image for JPEG");
  jpeg_compress_struct info{};
  ErrorManager errors{};
  info.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = OnError;
  errors.base.output_message = Silent;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  if (setjmp(errors.jump)) {
    jpeg_destroy_compress(&info);
    std::free(buffer);
    throw std::runtime_error("JPEG encoding failed");
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  // The input layout has to be set before jpeg_set_defaults, which derives the JPEG's own colour
  // settings from it.
  info.input_components = 4;
  info.in_color_space = JCS_EXT_RGBA;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  // The library advances next_scanline itself; with a stride of 400, row 2 starts at byte 800.
  while (info.next_scanline < info.image_height) {
    auto* row = const_cast<JSAMPLE*>(rgba + static_cast<std::size_t>(info.next_scanline) *
                                                static_cast<std::size_t>(stride));
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  // Finishing flushes the last bytes and settles buffer and size, so the copy has to come after
  // it.
  std::string out(reinterpret_cast<const char*>(buffer), size);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return out;
}

bool ReadJpegSize(const std::string& bytes, int& width, int& height) {
  if (bytes.size() < 4) return false;
  jpeg_decompress_struct info{};
  ErrorManager errors{};
  info.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = OnError;
  errors.base.output_message = Silent;
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()),
               static_cast<unsigned long>(bytes.size()));
  const bool ok = jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK;
  if (ok) {
    width = static_cast<int>(info.image_width);
    height = static_cast<int>(info.image_height);
  }
  jpeg_destroy_decompress(&info);
  return ok;
}

}  // namespace engine::image
