// Writes a small JPEG picture to the file named by its one argument, for end-to-end datafiles
// that need a picture the engine can decode. Top half orange, bottom half blue.
#include "textures/image_writer.h"

#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_test_picture FILE.jpg\n");
        return 2;
    }
    ostrel::RgbaPicture picture;
    picture.width = 64;
    picture.height = 64;
    for (std::uint32_t y = 0; y < picture.height; ++y)
        for (std::uint32_t x = 0; x < picture.width; ++x) {
            const bool top = y < picture.height / 2;
            picture.rgba.insert(picture.rgba.end(), {static_cast<std::uint8_t>(top ? 230 : 30), 120,
                                                     static_cast<std::uint8_t>(top ? 20 : 220), 255});
        }
    std::vector<std::uint8_t> file;
    if (!ostrel::writeImageFile(picture, ostrel::ImageFileType::Jpeg, ostrel::StoredPixels::Rgb24, file)) {
        std::fprintf(stderr, "write_test_picture: the JPEG encoder failed\n");
        return 1;
    }
    std::FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr || std::fwrite(file.data(), 1, file.size(), out) != file.size()) {
        std::fprintf(stderr, "write_test_picture: cannot write %s\n", argv[1]);
        if (out != nullptr)
            std::fclose(out);
        return 1;
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
