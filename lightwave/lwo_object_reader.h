// The LWO2 reader's state and its chunk readers, shared by the files that read each chunk family
// (lwo_reader.cpp, lwo_geometry.cpp, lwo_surface.cpp, lwo_envelope.cpp) and seen by no caller: they
// call LwoReader::Load (lwo_reader.h). Every read goes through a ByteCursor bounded by the chunk (or
// sub-chunk) being read.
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

class NoteListener;
class Scene;
struct Object;
struct Surface;
struct TextureLayer;
struct VfsFile;

class LwoObjectReader {
  public:
    LwoObjectReader(const VfsFile& file, Scene& scene);
    // The whole file, chunk by chunk; false after a diagnostic when it is malformed.
    bool run();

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

    // Chunk readers, each over exactly its chunk's data; readChunk picks one by the identifier.
    bool readChunk(std::uint32_t id, ByteCursor& chunk);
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
    // Who listens to what the reader says of the file: the scene's services' listener.
    NoteListener& notes() const;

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
