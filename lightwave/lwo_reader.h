// Reads one LightWave object file (LWO2) held in memory into a Scene: one Object per layer, one
// Surface per tag, texture coordinates, surface settings, image layers and envelope copies. Every
// read goes through a ByteCursor bounded by the chunk (or sub-chunk) being read, so no file, however
// malformed, makes the reader touch memory outside it; input that would need such a read is refused.
#pragma once

#include "anim/envelope.h"
#include "anim/vector3.h"
#include "datafile/byte_cursor.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ostrel {

class Scene;
struct Object;
struct Surface;
struct TextureLayer;
struct VfsFile;

class LwoReader {
  public:
    // Creates every layer of the file in the scene. False when the file is missing, not LWO2 or
    // malformed; what was created before the fault stays in the scene (the caller discards it).
    static bool Load(const VfsFile* file, Scene* scene);

  private:
    struct Clip {
        std::uint32_t index = 0;
        std::string imageName;
    };
    // The full VX index beside the envelope, whose own index field has only 16 bits.
    struct IndexedEnvelope {
        std::uint32_t index = 0;
        std::unique_ptr<Envelope> envelope;
    };
    // One sub-chunk split off its parent; data is cut at the parent's end when it claims more.
    struct Subchunk {
        std::uint32_t id = 0;
        ByteCursor data;
        bool cut = false;
    };

    LwoReader(const VfsFile& file, Scene& scene);
    bool run();

    // Chunk readers, each over exactly its chunk's data.
    bool ReadTAGS(ByteCursor& chunk);
    bool ReadLAYR(ByteCursor& chunk);
    bool ReadPNTS(ByteCursor& chunk);
    bool ReadPOLS(ByteCursor& chunk);
    bool ReadPTAG(ByteCursor& chunk);
    bool ReadVMAP(ByteCursor& chunk);
    bool ReadVMAD(ByteCursor& chunk);
    bool ReadCLIP(ByteCursor& chunk);
    bool ReadSURF(ByteCursor& chunk);
    bool ReadENVL(ByteCursor& chunk);
    bool ReadBLOK(ByteCursor& block);
    bool ReadIMAP(ByteCursor& header);
    bool ReadTMAP(ByteCursor& tmap);

    bool readSurfaceValue(ByteCursor& data, float& value, std::unique_ptr<Envelope>& envelope);
    // CNTR, SIZE or ROTA: the vector, then an envelope flag and, when it is set, three indices.
    bool readTransform(ByteCursor& data, std::uint32_t id, Vector3& value,
                       std::array<std::unique_ptr<Envelope>, 3>& envelopes);
    bool readOscillator(ByteCursor& data, Envelope& envelope);

    void addClip(std::uint32_t index, const std::string& path);
    const std::string& addImageName(const std::string& path);
    const Envelope* FindEnvelope(std::uint32_t index);
    std::unique_ptr<Envelope> envelopeCopy(std::uint32_t index);

    // Reading primitives over a bounded cursor; a failed read leaves the cursor failed.
    static std::uint32_t readVX(ByteCursor& in);
    static Vector3 readVEC12(ByteCursor& in);
    // False for a string without terminator inside its data or longer than 255 characters.
    static bool readS0(ByteCursor& in, std::string& out);
    // False when fewer than six bytes remain (they are skipped).
    static bool nextSubchunk(ByteCursor& parent, Subchunk& out);

    // Layer a geometry chunk acts on; null (after a diagnostic) before the first LAYR.
    Object* layerFor(const char* routine);
    // Diagnostics for input the format leaves undefined; always return false so callers can
    // `return refuse(...)`.
    bool refuse(const char* routine, const char* what);
    bool refuseString(const char* routine);
    bool refuseShort(const char* routine, std::uint32_t id);
    void noteCut(const char* routine, std::uint32_t id);

    float framesPerSecond() const;

    Scene& scene_;
    const VfsFile& file_;
    std::uint32_t formSize_ = 0;
    std::vector<std::string> tagNames_;
    std::vector<Surface*> surfaceByTag_;
    std::vector<std::string> imageNames_;
    std::vector<Clip> clips_;
    std::vector<IndexedEnvelope> envelopes_;
    TextureLayer* currentTextureLayer_ = nullptr;
    Object* currentLayer_ = nullptr;
    Surface* currentSurface_ = nullptr;
};

} // namespace ostrel
