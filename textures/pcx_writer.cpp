/*
 * Writes a PCX file by hand: a 128-byte header, then each row as one run-length encoded line per
 * plane, three for Rgb24 and one for indexed pictures. Indexed pictures end with a marker byte and
 * the 768-byte palette. The whole file is built in a local vector and moved into file only at the
 * end.
 */
#include "textures/pcx_writer.h"

#include "textures/palette_builder.h"

#include <span>

namespace ostrel {

namespace {

void putU16(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
    out[at] = static_cast<std::uint8_t>(value & 0xFF);
    out[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

// Runs never cross a plane line; a single byte of 0xC0 or above needs a count byte of its own.
void encodeLine(std::span<const std::uint8_t> line, std::vector<std::uint8_t>& out) {
    // Counts stop at 63 because a count shares its byte with the two top bits. For example, 5, 5,
    // 5, 200 becomes C3 05 C1 C8: the lone 200 (C8) gets a count of its own.
    std::size_t i = 0;
    while (i < line.size()) {
        std::size_t run = 1;
        while (i + run < line.size() && run < 63 && line[i + run] == line[i])
            ++run;
        if (run > 1 || line[i] >= 0xC0)
            out.push_back(static_cast<std::uint8_t>(0xC0 | run));
        out.push_back(line[i]);
        i += run;
    }
}

} // namespace

bool writePcx(const RgbaPicture& picture, StoredPixels pixels, std::vector<std::uint8_t>& file) {
    const std::size_t count = std::size_t{picture.width} * picture.height;
    if (picture.width == 0 || picture.height == 0 || picture.width > 65535 || picture.height > 65535 ||
        picture.rgba.size() != count * 4 || pixels == StoredPixels::Rgba32)
        return false;
    const bool indexed = pixels != StoredPixels::Rgb24;
    IndexedPicture palette;
    if (indexed && !indexPicture(picture, pixels, palette))
        return false;

    const std::uint32_t planes = indexed ? 1 : 3;
    // Width 5 gives 6; the padding byte is never written, so it stays zero and is encoded with
    // every line.
    const std::uint32_t bytesPerLine = (picture.width + 1) & ~1u; // always even
    std::vector<std::uint8_t> out(128, 0);
    out[0] = 0x0A;
    out[1] = 5;
    out[2] = 1;
    out[3] = 8;
    // The header stores the last column and row rather than the size, hence width - 1 and height -
    // 1.
    putU16(out, 8, picture.width - 1);
    putU16(out, 10, picture.height - 1);
    putU16(out, 12, 72);
    putU16(out, 14, 72);
    out[65] = static_cast<std::uint8_t>(planes);
    putU16(out, 66, bytesPerLine);
    putU16(out, 68, 1);

    std::vector<std::uint8_t> line(bytesPerLine, 0);
    for (std::uint32_t y = 0; y < picture.height; ++y) {
        for (std::uint32_t plane = 0; plane < planes; ++plane) {
            for (std::uint32_t x = 0; x < picture.width; ++x) {
                const std::size_t pixel = std::size_t{y} * picture.width + x;
                line[x] = indexed ? palette.indices[pixel] : picture.rgba[pixel * 4 + plane];
            }
            encodeLine(line, out);
        }
    }
    if (indexed) {
        out.push_back(0x0C);
        out.insert(out.end(), palette.palette.begin(), palette.palette.end());
    }
    file = std::move(out);
    return true;
}

} // namespace ostrel
