#pragma once
// Bitmap: RGBA pixels made on the CPU (procedural sprites, rendered text) and their GL texture,
// uploaded on first draw when a GL context is current. Headless runs never upload.

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec4.hpp>

namespace engine::ui {

class Bitmap {
public:
    Bitmap(int width, int height);
    ~Bitmap();
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    int width() const { return m_width; }
    int height() const { return m_height; }
    // Straight (not premultiplied) RGBA, 8 bits a channel, rows bottom first (GL order).
    std::vector<std::uint8_t>& pixels() { return m_pixels; }
    const std::vector<std::uint8_t>& pixels() const { return m_pixels; }
    glm::vec4 At(int x, int y) const;  // 0..1 per channel

    // The GL texture name for the current context (uploading it first); 0 without a context. The
    // CPU copy stays, so a new context (a test's fresh window) gets the texture again.
    std::uint32_t EnsureTexture();

private:
    int m_width;
    int m_height;
    std::vector<std::uint8_t> m_pixels;
    std::uint32_t m_glId = 0;
    void* m_context = nullptr;  // the GL context the texture belongs to
};

using BitmapPtr = std::shared_ptr<Bitmap>;

}  // namespace engine::ui
