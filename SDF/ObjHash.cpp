// Hashing of objects: every kind feeds a kind token and its content into an ObjHasher. A
// reference inside a container contributes only its object number, so hashing never follows a
// cycle and never loads what a container refers to.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "Common/Exception.h"
#include "Filters/Filter.h"
#include "Filters/FilterReader.h"
#include "Filters/PDFNumberText.h"
#include "SDF/Dict.h"
#include "SDF/DictIterator.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/ObjHasher.h"
#include "SDF/Parser.h"
#include "SDF/Stream.h"

namespace qel {
namespace SDF {

namespace {

// The kind tokens; an indirect object's own hash starts with its token.
constexpr std::uint32_t kIndirectToken = 8;

constexpr std::uint32_t kStreamPiece = 1024;

void FeedText(ObjHasher& hasher, const char* text) {
    hasher.Feed(text, std::strlen(text));
}

void HashNumber(const Obj& number, ObjHasher& hasher) {
    hasher.FeedUInt32(Obj::e_number);
    const double value = number.GetNumber();
    char buffer[128];
    const char* text = FormatReal(value == 0 ? 0.0 : value, buffer, sizeof(buffer));
    if (text != nullptr) {
        FeedText(hasher, text);
    }
}

// The token, then the raw data, decrypted.
void HashStreamShallow(const Obj& stream, ObjHasher& hasher) {
    hasher.FeedUInt32(Obj::e_stream);
    const std::unique_ptr<Filters::Filter> raw = stream.GetRawStream(true);
    if (raw == nullptr) {
        return;
    }
    Filters::FilterReader reader(raw.get());
    // On the heap: hashing recurses, and its frames stay small.
    std::vector<std::uint8_t> piece(kStreamPiece);
    while (const std::uint32_t n = reader.Read(piece.data(), kStreamPiece)) {
        hasher.Feed(piece.data(), n);
    }
}

void HashShallowForm(const Obj& obj, ObjHasher& hasher) {
    if (obj.IsIndirect()) {
        hasher.FeedUInt32(obj.GetObjNum());
        return;
    }
    switch (obj.GetType()) {
        case Obj::e_null:
            hasher.FeedUInt32(Obj::e_null);
            return;
        case Obj::e_bool:
            hasher.FeedUInt32(Obj::e_bool);
            hasher.FeedUInt32(obj.GetBool() ? 1 : 0);
            return;
        case Obj::e_number:
            HashNumber(obj, hasher);
            return;
        case Obj::e_name:
            hasher.FeedUInt32(Obj::e_name);
            FeedText(hasher, obj.GetName());
            return;
        case Obj::e_string:
            hasher.FeedUInt32(Obj::e_string);
            if (obj.Size() != 0) {
                hasher.Feed(obj.GetBuffer(), obj.Size());
            }
            return;
        case Obj::e_dict:
            hasher.FeedUInt32(Obj::e_dict);
            return;
        case Obj::e_array:
            hasher.FeedUInt32(Obj::e_array);
            return;
        case Obj::e_stream:
            HashStreamShallow(obj, hasher);
            return;
    }
}

void HashEntries(const Obj& dict, ObjHasher& hasher, std::int32_t depth);

// Direct containers nest only as deep as their builder made them; a graph read from a file is
// held to the tokenizer's limit, and so is this walk.
void HashDeepForm(const Obj& obj, ObjHasher& hasher, std::int32_t depth) {
    if (depth >= gl_max_levels) {
        throw Common::FormatException("depth < gl_max_levels", 104, "SDF/ObjHash", "HashDeep",
                                      "Exceeds maximum nesting level");
    }
    if (obj.IsIndirect()) {
        HashShallowForm(obj, hasher);
        return;
    }
    switch (obj.GetType()) {
        case Obj::e_dict:
            HashShallowForm(obj, hasher);
            HashEntries(obj, hasher, depth);
            return;
        case Obj::e_array:
            HashShallowForm(obj, hasher);
            for (std::uint32_t i = 0; i < obj.Size(); ++i) {
                HashDeepForm(*obj.GetAt(i), hasher, depth + 1);
            }
            return;
        case Obj::e_stream: {
            const Dict& dict = static_cast<const Stream&>(obj).GetStreamDict();
            HashDeepForm(dict, hasher, depth + 1);
            HashShallowForm(obj, hasher);
            return;
        }
        default:
            HashShallowForm(obj, hasher);
            return;
    }
}

void HashEntries(const Obj& dict, ObjHasher& hasher, std::int32_t depth) {
    for (DictIterator pos = dict.DictBegin(); pos.HasNext(); pos.Next()) {
        HashDeepForm(*pos.Key(), hasher, depth + 1);
        HashDeepForm(*pos.Value(), hasher, depth + 1);
    }
}

}  // namespace

std::uint32_t Obj::GetHash() const {
    ObjHasher hasher;
    if (IsIndirect()) {
        hasher.FeedUInt32(kIndirectToken);
        if (!IsFree()) {
            GetDirectObj(true)->HashDeep(hasher);
        }
    } else {
        HashDeep(hasher);
    }
    return hasher.GetDigest();
}

std::uint32_t Obj::GetHashShallow() const {
    ObjHasher hasher;
    HashShallow(hasher);
    return hasher.GetDigest();
}

void Obj::HashShallow(ObjHasher& hasher) const {
    HashShallowForm(*this, hasher);
}

void Obj::HashDeep(ObjHasher& hasher) const {
    HashDeepForm(*this, hasher, 0);
}

}  // namespace SDF
}  // namespace qel
