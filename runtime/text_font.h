// A small fixed-pitch bitmap font for on-screen debugging text, drawn by the drawing device (OpenGL
// 1.1 bitmaps on the desktop, a glyph texture on OpenGL ES 2).
#pragma once

namespace ostrel {

class TextFont {
  public:
    TextFont() = default;
    TextFont(const TextFont&) = delete;
    TextFont& operator=(const TextFont&) = delete;

    // Needs the context current; hands the device one glyph per printable character.
    bool create();
    void release();
    bool valid() const { return listBase_ != 0; }

    // printf-style text, at most 255 characters, drawn white on black with its top-left corner at
    // (x, y) in canvas pixels counted from the top-left (fractions are dropped). Leaves the
    // drawing state as it found it.
    void print(float x, float y, const char* format, ...) __attribute__((format(printf, 4, 5)));

    static constexpr int kGlyphWidth = 8;
    static constexpr int kGlyphHeight = 12;

  private:
    unsigned listBase_ = 0;
};

} // namespace ostrel
