#include "textures/texture_cache.h"

#include "base/debug_log.h"
#include "datafile/ascii_case.h"
#include "datafile/vfs.h"
#include "datafile/work_pool.h"
#include "textures/image_combine.h"
#include "textures/mipmap_upload.h"

#include "draw/draw_device.h"

#include <new>

namespace ostrel {

// A later Load pass only adds: textures of earlier passes keep their GL names, uploaded images and
// combined results, and only textures new in this pass are named and uploaded. Layers still pending
// (of any registered user) may resolve to old or new textures alike.

void combineTextures(Texture& colour, Texture& alpha) {
    // Both bitmaps exist only for textures decoded in this pass.
    if (alpha.combined || alpha.bitmap() == nullptr || colour.bitmap() == nullptr)
        return;
    std::vector<std::uint8_t> rgba;
    if (!combineColourAlpha(*colour.bitmap(), *alpha.bitmap(), rgba))
        return;
    uploadMipmaps(colour.glName, 4, alpha.bitmap()->width, alpha.bitmap()->height, PixelLayout::Rgba,
                  rgba.data());
    alpha.combined = true;
    colour.combined = true;
}

TextureCache::~TextureCache() {
    release();
}

void TextureCache::requestImage(std::string_view name) {
    requestedNames_.emplace_back(name);
}

void TextureCache::registerUser(TextureUser* user) {
    users_.push_back(user);
}

void TextureCache::unregisterUser(TextureUser* user) {
    std::erase(users_, user);
}

Texture* TextureCache::findByName(std::string_view name) const {
    for (const auto& texture : textures_)
        if (texture->fileName && equalsIgnoreAsciiCase(*texture->fileName, name))
            return texture.get();
    return nullptr;
}

Texture* TextureCache::findByPrefix(std::string_view prefix) const {
    for (const auto& texture : textures_)
        if (texture->fileName && startsWithIgnoreAsciiCase(*texture->fileName, prefix))
            return texture.get();
    return nullptr;
}

bool TextureCache::addRequestedTextures() {
    try {
        for (const std::string& name : requestedNames_) {
            if (findByName(name) != nullptr)
                continue;
            auto texture = std::make_unique<Texture>();
            texture->fileName = name;
            textures_.push_back(std::move(texture));
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool TextureCache::nameNewTextures() {
    const std::size_t named = glNames_.size();
    const std::size_t fresh = textures_.size() - named;
    if (fresh == 0)
        return true;
    try {
        glNames_.resize(textures_.size(), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    drawDevice().genTextures(static_cast<int>(fresh), glNames_.data() + named);
    for (std::size_t i = named; i < textures_.size(); ++i)
        textures_[i]->glName = glNames_[i];
    return true;
}

bool TextureCache::Load(VFS& vfs) {
    if (requestedNames_.empty())
        return true;
    const std::size_t firstNew = glNames_.size();
    if (!addRequestedTextures())
        return true;
    for (TextureUser* user : users_)
        user->resolveLayers(*this);
    if (!nameNewTextures())
        return true;

    // Decoding is most of the pass and needs no context: the pictures are decoded on background
    // threads, biggest first, while this thread uploads each in turn as soon as it is ready. The
    // diagnostics stay on this thread, in the order of the textures.
    const std::size_t fresh = textures_.size() - firstNew;
    std::vector<const VfsFile*> files(fresh, nullptr);
    std::vector<std::uint64_t> costs(fresh, 0);
    std::vector<std::unique_ptr<Bitmap24>> decoded(fresh);
    for (std::size_t i = 0; i < fresh; ++i) {
        files[i] = vfs.Find(*textures_[firstNew + i]->fileName);
        costs[i] = files[i] != nullptr ? files[i]->size : 0;
    }
    const unsigned workers = decodeWorkers_ == 0 ? coreCount() : decodeWorkers_;
    BackgroundJobs jobs(costs, workers > 1 ? workers : 0, [&files, &decoded](std::size_t i) {
        if (files[i] != nullptr)
            decoded[i] = Texture::decodeBitmap(*files[i]);
    });
    for (std::size_t i = 0; i < fresh; ++i) {
        Texture& texture = *textures_[firstNew + i];
        if (files[i] == nullptr) {
            OSTREL_LOG(
                DebugLog::kError,
                "TEXCACHE(Load) - Texture \"%s\" not found in current path/datafile, trying to continue...",
                texture.fileName->c_str());
            continue;
        }
        jobs.await(i);
        if (texture.adopt(std::move(decoded[i]), *files[i]))
            texture.upload();
    }
    jobs.finish();
    for (TextureUser* user : users_)
        user->combineSurfaces();
    for (const auto& texture : textures_)
        texture->releaseBitmap();
    return true;
}

void TextureCache::restoreDrawnTextures() {
    for (const auto& texture : textures_)
        texture->restoreBeforeDrawing();
}

void TextureCache::release() {
    if (!glNames_.empty())
        drawDevice().deleteTextures(static_cast<int>(glNames_.size()), glNames_.data());
    std::vector<std::uint32_t>().swap(glNames_);
    std::vector<std::unique_ptr<Texture>>().swap(textures_);
    std::vector<TextureUser*>().swap(users_);
    std::vector<std::string>().swap(requestedNames_);
}

} // namespace ostrel
