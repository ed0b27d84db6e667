/*
 * Converts between 8-bit RGBA buffers and PNG files with libpng. Writing uses libpng's row
 * interface, whose errors come back through a jump, while reading uses the simplified png_image
 * interface, which returns a status. Both report failure by logging and returning false.
 */
#include "engine/platform/Png.h"

#include <cstdio>
#include <memory>

#include <png.h>

#include "engine/core/Log.h"

namespace engine {
namespace {

struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

bool WritePng(const std::filesystem::path& file, const std::uint8_t* rgba, int width, int height) {
    // Checked before the folder or file is touched, so a bad call leaves nothing behind.
    if (!rgba || width <= 0 || height <= 0) {
        log::Errorf("PNG: no pixels to write to {}", file.string());
        return false;
    }
    // The error is not examined here: if the folder could not be made, the open below fails and is
    // logged.
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    FilePtr f(std::fopen(file.string().c_str(), "wb"));
    if (!f) {
        log::Errorf("PNG: cannot open {} for writing", file.string());
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        log::Error("PNG: out of memory");
        return false;
    }
    // No error callbacks were given, so libpng reports a failure in any later call by jumping back
    // here with a nonzero result. Returning then lets FilePtr close the file.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        log::Errorf("PNG: writing {} failed", file.string());
        return false;
    }
    png_init_io(png, f.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Rows are tightly packed at four bytes a pixel, so a width of 100 gives 400 bytes and row 2
    // starts at byte 800. The arithmetic is in size_t to keep large images from overflowing int.
    const size_t row = static_cast<size_t>(width) * 4u;
    for (int y = 0; y < height; ++y)
        png_write_row(png, const_cast<png_bytep>(rgba + static_cast<size_t>(y) * row));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // The last bytes reach the disk only when the file closes: a full disk shows up here.
    if (std::fclose(f.release()) != 0) {
        log::Errorf("PNG: writing {} failed", file.string());
        return false;
    }
    return true;
}

bool ReadPng(const std::filesystem::path& file, std::vector<std::uint8_t>& rgba, int& width, int& height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.string().c_str())) {
        log::Errorf("PNG: cannot read {}: {}", file.string(), image.message);
        return false;
    }
    // The format must be set before PNG_IMAGE_SIZE, which derives the buffer size from it: 2 by 3
    // pixels need 24 bytes.
    image.format = PNG_FORMAT_RGBA;
    rgba.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        log::Errorf("PNG: decoding {} failed: {}", file.string(), image.message);
        png_image_free(&image);
        return false;
    }
    // The dimensions are assigned only after a successful decode; rgba has already been resized by
    // then.
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return true;
}

}  // namespace engine
