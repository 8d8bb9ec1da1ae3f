// The document's registry of fonts made from font faces: one font dictionary per face, named by
// a key of the font name, the face's style, the font file (its path, or the count and CRC-32 of
// its bytes) and an optional number, so that asking twice for one face gives one font.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct FT_FaceRec_;

namespace qel {
namespace SDF {
class Obj;
class SDFDoc;
}  // namespace SDF

namespace PDF {
namespace Fnt {

// The registry key: `name`, then "_" and the face's style name when it has one, then "_" and
// `path` when one is given, else "_", `count`, "_" and the CRC-32 of the first min(count, 1024)
// bytes, then "_" and `number` when it is at least 0, then a line feed.
std::string FaceRegistryKey(const std::string& name, const char* style, const char* path,
                            const std::uint8_t* bytes, std::size_t count, std::int32_t number);

// The font dictionary of a face in the registry, whether it was there before the call, and its
// key.
struct RegisteredFace {
    SDF::Obj* font = nullptr;
    bool hit = false;
    std::string key;
};

// The registered font dictionary of the face's key (FaceRegistryKey, style from `face`); on a
// miss, a new empty indirect dictionary registered under the key for the caller to fill. The
// face stays open: its owner closes it. The font of a hit comes with the implementation the
// document has cached for it through the handle made over the dictionary.
RegisteredFace FindOrRegisterFont(SDF::SDFDoc& doc, FT_FaceRec_* face, const std::string& name,
                                  const char* path, const std::uint8_t* bytes, std::size_t count,
                                  std::int32_t number);

// Removes the key from the registry; nothing when it is not there.
void UnregisterFont(SDF::SDFDoc& doc, const std::string& key);

// What `fill` gives, which fills the font that FindOrRegisterFont registered; when `fill`
// raises, the key is removed from the registry before the error passes, so that the next
// request for the face does not take the half-written font for a made one (its objects stay,
// unreferenced).
template <class tFill>
auto FillRegisteredFont(SDF::SDFDoc& doc, const RegisteredFace& registered, tFill fill)
    -> decltype(fill()) {
    try {
        return fill();
    } catch (...) {
        UnregisterFont(doc, registered.key);
        throw;
    }
}
// The face's font name: its PostScript name, else its family name without blanks, else
// "TimesNewRoman".
std::string FaceFontName(FT_FaceRec_* face);

}  // namespace Fnt
}  // namespace PDF
}  // namespace qel
