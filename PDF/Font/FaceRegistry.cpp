/*
 * Keeps one font dictionary per face in a document, filed under a text key among the document's
 * private fonts. FindOrRegisterFont builds the key through FaceRegistryKey and gives back either
 * the dictionary already there or a new empty one, registered before it has any content. The key
 * travels in the result, so that UnregisterFont can take the entry out again if filling fails.
 * FaceFontName works apart from the registry and reads a name from the face alone.
 */
#include "PDF/Font/FaceRegistry.h"

#include <zlib.h>

#include <algorithm>

#include "Common/StringRef.h"
#include "FontSupport/FreeTypeLibrary.h"
#include "FontSupport/LibFreeType.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {
namespace Fnt {

std::string FaceRegistryKey(const std::string& name, const char* style, const char* path,
                            const std::uint8_t* bytes, std::size_t count, std::int32_t number) {
    std::string key = name;
    if (style != nullptr && style[0] != 0) {
        key += "_";
        key += style;
    }
    if (path != nullptr) {
        key += "_";
        key += path;
    } else {
        // The checksum covers the head of the data only, while the key holds the full byte count,
        // so files with the same first 1024 bytes but different lengths get different keys.
        const uInt head = static_cast<uInt>(std::min<std::size_t>(count, 1024));
        const uLong checksum = bytes != nullptr ? crc32(0, bytes, head) : 0;
        key += "_" + std::to_string(count) + "_" + std::to_string(checksum);
    }
    if (number >= 0) {
        key += "_" + std::to_string(number);
    }
    // With no path, "Body", style "Bold", 5000 bytes, checksum 99 and number 0 give
    // "Body_Bold_5000_99_0" and the line feed.
    key += "\n";
    return key;
}

RegisteredFace FindOrRegisterFont(SDF::SDFDoc& doc, FT_Face face, const std::string& name,
                                  const char* path, const std::uint8_t* bytes, std::size_t count,
                                  std::int32_t number) {
    const std::string key = FaceRegistryKey(name, face != nullptr ? face->style_name : nullptr,
                                            path, bytes, count, number);
    RegisteredFace result;
    result.key = key;
    SDF::Obj* const registered = doc.FindPrivateFont(StringRef(key));
    // An entry that is not a dictionary counts as a miss, just like an absent one.
    if (SDF::ObjIsDict(registered)) {
        result.font = registered;
        result.hit = true;
        return result;
    }
    result.font = doc.AddObj(new SDF::Dict());
    doc.PutPrivateFont(StringRef(key), result.font);
    return result;
}

void UnregisterFont(SDF::SDFDoc& doc, const std::string& key) {
    SDF::Obj* const fonts = doc.GetPrivateDict().FindObj(SDF::Name("Font"));
    if (SDF::ObjIsDict(fonts)) {
        fonts->Erase(SDF::Name(key.c_str()));
    }
}

std::string FaceFontName(FT_Face face) {
    // The lock is held to the end, since the names read below belong to the face; the returned
    // string is a copy made before the lock goes.
    const FT::LockFreeType lock;
    const char* const postscript = FontSupport::LibFreeType().FT_Get_Postscript_Name(face);
    if (postscript != nullptr && postscript[0] != 0) {
        return postscript;
    }
    if (face->family_name != nullptr && face->family_name[0] != 0) {
        std::string name = face->family_name;
        // Only the space character is taken out: "Some Family" becomes "SomeFamily".
        name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
        return name;
    }
    return "TimesNewRoman";
}

}  // namespace Fnt
}  // namespace PDF
}  // namespace qel
