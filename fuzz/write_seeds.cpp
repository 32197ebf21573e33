// Writes small, valid seed inputs for every fuzz target, made by the project's own writers, into
// one folder per target under the folder given as the only argument: one for each variant a reader
// tells apart, each well under its target's -max_len (fuzz/max_len.sh), since the fuzzer mutates
// small inputs fastest. Large real content belongs to the benchmarks.
#include "datafile/byte_cursor.h"
#include "datafile/tpf_format.h"
#include "datafile/tpf_writer.h"
#include "lightwave/lwo_writer.h"
#include "lightwave/lws_writer.h"
#include "scene/mdd_writer.h"
#include "tests/unit/sound_fixtures.h"
#include "textures/image_writer.h"
#include "textures/pcx_writer.h"

#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

bool writeFile(const fs::path& path, const Bytes& bytes) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    const bool written = out != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    if (out != nullptr && std::fclose(out) != 0)
        return false;
    if (!written)
        std::fprintf(stderr, "write_seeds: cannot write %s\n", path.c_str());
    return written;
}

Bytes text(std::string_view lines) {
    return Bytes(lines.begin(), lines.end());
}

// A quad with a textured surface (planar and UV-mapped layers), a smoothing angle and an envelope.
Bytes objectFile() {
    ostrel::LwoWriter writer;
    writer.tags({"Skin", "Glow"});
    writer.layer(0);
    writer.points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
    writer.triangles({{0, 1, 2}, {1, 3, 2}});
    writer.polygonTags({{0, 0}, {1, 1}});
    writer.uvMap("uv", {{0, 0, 0}, {1, 1, 0}, {2, 0, 1}, {3, 1, 1}});
    writer.clip(1, "tex.png");
    ostrel::lwo::EnvelopeDesc envelope;
    envelope.keys = {{0.0f, 0.0f, ostrel::lwo::Span::None}, {1.0f, 1.0f, ostrel::lwo::Span::Tcb}};
    writer.envelope(envelope);
    ostrel::lwo::SurfaceDesc skin;
    skin.name = "Skin";
    skin.color = ostrel::Vector3{1.0f, 0.5f, 0.25f};
    skin.values = {{"DIFF", 1.0f, 0}, {"TRAN", 0.0f, 1}};
    skin.smoothingAngle = 1.0f;
    skin.sidedness = 3;
    ostrel::lwo::ImageBlockDesc block;
    block.clip = 1;
    skin.blocks.push_back(block);
    writer.surface(skin);
    ostrel::lwo::SurfaceDesc glow;
    glow.name = "Glow";
    glow.values = {{"LUMI", 1.0f, 0}};
    writer.surface(glow);
    return writer.finish();
}

// An object as other tools write it, for the fixer: a concave pentagon and a quad, a line, tags
// and face-bound UVs of the polygons to split, a weight map of dimension 1 and an odd chunk.
Bytes unfixedObjectFile() {
    ostrel::LwoWriter writer;
    writer.tags({"Skin"});
    writer.layer(0);
    writer.points({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {1, 1, 0}, {0, 2, 0}, {3, 0, 0}, {3, 1, 0}});
    writer.polygons({{0, 1, 2, 3, 4}, {1, 5, 6, 2}, {5, 6}});
    writer.polygonTags({{0, 0}, {1, 0}, {2, 0}});
    writer.faceUvMap("uv", {{0, 0, 0, 0}, {3, 0, 0.5f, 0.5f}, {5, 1, 1, 0}});
    writer.beginChunk("VMAP").id4("WGHT").u2(1).s0("w").vx(0).f4(1.0f).end();
    writer.beginChunk("DESC").u1('a').end().u1(0);
    return writer.finish();
}

Bytes cacheFile() {
    return ostrel::writeMdd({{0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0}, {0, 0, 1, 1, 0, 1, 0, 1, 1, 1, 1, 1}},
                            1.0f / 30.0f);
}

Bytes sceneFile() {
    using ostrel::lws::Key;
    ostrel::LwsWriter writer;
    writer.previewRange(0, 60).framesPerSecond(30);
    writer.objectLayer(1, "Objects/quad.lwo");
    writer.motionHeader("ObjectMotion", 9);
    for (int channel = 0; channel < 9; ++channel)
        writer.channel(channel, {Key{channel >= 6 ? 1.0f : 0.0f, 0.0f}, Key{1.0f, 2.0f, 3}});
    writer.pointCache(0, "wave.mdd");
    writer.nullObject("ACTFADE 255 255 255");
    writer.nullObject("ACTCAM");
    writer.nullObject("ACTSFX hit.wav");
    writer.nullObject("ACTMOD tune.mod 0 0 0");
    writer.nullObject("ACTBAMM tex###.png tex###.png 2 10");
    writer.parent(ostrel::lws::ItemType::Object, 0);
    writer.light("Sun", 0, {1, 1, 1}, 1.0f);
    writer.camera("Camera");
    writer.targetItem(ostrel::lws::ItemType::Object, 0);
    return writer.bytes();
}

Bytes picture(ostrel::ImageFileType type, ostrel::StoredPixels pixels) {
    ostrel::RgbaPicture image{8, 8, {}};
    for (std::uint32_t i = 0; i < 64; ++i)
        image.rgba.insert(image.rgba.end(),
                          {static_cast<std::uint8_t>(i * 4), static_cast<std::uint8_t>(i % 8 * 32),
                           static_cast<std::uint8_t>(255 - i), static_cast<std::uint8_t>(i * 3)});
    Bytes file;
    if (type == ostrel::ImageFileType::Pcx)
        ostrel::writePcx(image, pixels, file);
    else
        ostrel::writeImageFile(image, type, pixels, file);
    return file;
}

Bytes module() {
    return ostrel::test::writeMod(ostrel::test::testSong(16));
}

Bytes sample() {
    return ostrel::test::constantWav(64, 1000, 22050);
}

// The datafile writer compresses with bzip2's largest block size, for which the decompressor sets
// aside 3.6 MB whatever the member's size; under the address sanitizer that reservation alone made
// up half of each execution. A member of a few kilobytes fits the smallest block size (400 kB), and
// the header's level is outside bzip2's own checksums: naming level 1 there, with the member's
// datafile checksum made anew, reads the same data through the same code.
void useSmallestBlockSize(Bytes& image) {
    ostrel::ByteCursor in(image);
    in.skip(5);
    const std::size_t data = ostrel::tpf::kHeaderSize + in.u32le();
    in.seek(ostrel::tpf::kHeaderSize);
    while (in.ok() && in.position() < data) {
        const std::size_t entry = in.position();
        const std::uint16_t entrySize = in.u16le();
        const std::uint32_t stored = in.u32le();
        const bool compressed = in.u32le() != 0;
        in.u32le(); // size once extracted
        const std::uint32_t offset = in.u32le();
        const std::size_t checksumAt = in.position();
        if (!in.ok() || entrySize < ostrel::tpf::kMinEntrySize || data + offset + stored > image.size())
            return;
        const std::span<std::uint8_t> member(image.data() + data + offset, stored);
        if (compressed && stored >= 4 && member[0] == 'B' && member[1] == 'Z' && member[2] == 'h') {
            member[3] = '1';
            const std::uint32_t sum = ostrel::tpf::checksum(member);
            for (int i = 0; i < 4; ++i)
                image[checksumAt + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(sum >> (8 * i));
        }
        in.seek(entry + entrySize);
    }
}

Bytes datafile(const std::vector<ostrel::tpf::MemberSource>& members) {
    Bytes image;
    ostrel::tpf::writeImage(members, image);
    useSmallestBlockSize(image);
    return image;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_seeds FOLDER\n");
        return 2;
    }
    const fs::path root = argv[1];
    std::error_code error;
    for (const char* target : {"fuzz_vfs_mount", "fuzz_script", "fuzz_image", "fuzz_lwo", "fuzz_lws",
                               "fuzz_fix", "fuzz_mdd", "fuzz_sound", "fuzz_load_path"})
        fs::create_directories(root / target, error);

    const Bytes script = text("LOADINGSTART\r\nLOAD scene.lws 0\r\nLOADINGEND\r\nLOADMUSIC 1 tune.mod\r\n"
                              "; a comment\r\nKILLSHIT\r\nPLAYMUSIC 1 0 0 0\r\nPLAY 0 0 0 60 1\r\nKILL 0\r\n"
                              "KILLMUSIC 1\r\nWAIT 10\r\nRESETTIMER\r\nPRECACHE\r\nSTOPMUSIC 1");
    const Bytes object = objectFile();
    const Bytes scene = sceneFile();
    const Bytes cache = cacheFile();
    const Bytes png = picture(ostrel::ImageFileType::Png, ostrel::StoredPixels::Rgba32);
    // Each compressed member and each module costs an execution far more than the rest of it (the
    // decompressor's and the module player's memory under the sanitizer), so the seeds hold one
    // compressed member each, and the module loads from a show of its own.
    using ostrel::tpf::Compression;
    const std::vector<ostrel::tpf::MemberSource> show = {
        {"SCRIPT.TSS", script, Compression::Never}, {"scene.lws", scene, Compression::Never},
        {"quad.lwo", object, Compression::Never},   {"wave.mdd", cache, Compression::Always},
        {"tex.png", png, Compression::Never},       {"tex001.png", png, Compression::Never},
        {"hit.wav", sample(), Compression::Never}};
    const std::vector<ostrel::tpf::MemberSource> music = {
        {"SCRIPT.TSS", text("LOADMUSIC 1 tune.mod\r\nKILLMUSIC 1\r\n"), Compression::Never},
        {"tune.mod", module(), Compression::Never}};

    bool ok = true;
    ok &= writeFile(root / "fuzz_vfs_mount/show.dat", datafile(show));
    ok &= writeFile(root / "fuzz_vfs_mount/stored.dat", datafile({{"SCRIPT.TSS", script, Compression::Never},
                                                                  {"a", text("abc"), Compression::Never}}));
    ok &= writeFile(
        root / "fuzz_vfs_mount/compressed.dat",
        datafile({{"scene.lws", scene, Compression::Always}, {"SCENE.LWS", object, Compression::Never}}));
    ok &= writeFile(root / "fuzz_vfs_mount/empty.dat", datafile({}));
    ok &= writeFile(root / "fuzz_load_path/show.dat", datafile(show));
    ok &= writeFile(root / "fuzz_load_path/music.dat", datafile(music));
    ok &= writeFile(root / "fuzz_script/script.tss", script);
    ok &= writeFile(root / "fuzz_lwo/quad.lwo", object);
    ok &= writeFile(root / "fuzz_fix/quad.lwo", object);
    ok &= writeFile(root / "fuzz_fix/unfixed.lwo", unfixedObjectFile());
    ok &= writeFile(root / "fuzz_lws/scene.lws", scene);
    ok &= writeFile(root / "fuzz_fix/scene.lws", scene);
    Bytes lfScene;
    for (std::uint8_t c : scene)
        if (c != '\r')
            lfScene.push_back(c);
    ok &= writeFile(root / "fuzz_fix/lf.lws", lfScene);
    ok &= writeFile(root / "fuzz_mdd/wave.mdd", cache);
    ok &= writeFile(root / "fuzz_sound/tune.mod", module());
    ok &= writeFile(root / "fuzz_sound/hit.wav", sample());

    using ostrel::ImageFileType;
    using ostrel::StoredPixels;
    const struct {
        const char* name;
        ImageFileType type;
        StoredPixels pixels;
    } images[] = {
        {"rgb.bmp", ImageFileType::Bmp, StoredPixels::Rgb24},
        {"rgba.bmp", ImageFileType::Bmp, StoredPixels::Rgba32},
        {"pal.bmp", ImageFileType::Bmp, StoredPixels::Palette8},
        {"grey.bmp", ImageFileType::Bmp, StoredPixels::Grey8},
        {"rgb.jpg", ImageFileType::Jpeg, StoredPixels::Rgb24},
        {"grey.jpg", ImageFileType::Jpeg, StoredPixels::Grey8},
        {"rgb.pcx", ImageFileType::Pcx, StoredPixels::Rgb24},
        {"pal.pcx", ImageFileType::Pcx, StoredPixels::Palette8},
        {"rgb.png", ImageFileType::Png, StoredPixels::Rgb24},
        {"rgba.png", ImageFileType::Png, StoredPixels::Rgba32},
        {"pal.png", ImageFileType::Png, StoredPixels::Palette8},
        {"grey.png", ImageFileType::Png, StoredPixels::Grey8},
        {"rgb.tga", ImageFileType::Tga, StoredPixels::Rgb24},
        {"rgba.tga", ImageFileType::Tga, StoredPixels::Rgba32},
    };
    for (const auto& image : images) {
        const Bytes file = picture(image.type, image.pixels);
        if (!file.empty())
            ok &= writeFile(root / "fuzz_image" / image.name, file);
    }
    return ok ? 0 : 1;
}
