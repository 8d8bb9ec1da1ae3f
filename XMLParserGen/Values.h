// The typed values of a bound XML document: the value kinds, their storage with an absent state,
// how text becomes a value, how a value is written back as XML text, and XML escaping.
#pragma once

#include <cstdint>
#include <vector>

#include "Common/BufferStream.h"
#include "Common/StringRef.h"
#include "Filters/FilterWriter.h"

namespace qel {
namespace XML {

class ParserRootBase;

enum ValueKind : std::int32_t {
    kUnionValue = 1,
    kEnumValue = 2,
    kStringValue = 3,
    kBooleanValue = 4,
    kUInt8Value = 5,
    kUInt16Value = 6,
    kUInt32Value = 7,
    kUInt64Value = 8,
    kInt8Value = 9,
    kInt16Value = 10,
    kInt32Value = 11,
    kInt64Value = 12,
    kRealValue = 13,
    kHex8Value = 14,
    kHex16Value = 15,
    kHex24Value = 16,
    kHex32Value = 17,
    kHexBinaryValue = 18,
    kBase64BinaryValue = 19,
};

struct ValueKindDescriptor;

// One member of a union: its kind and where its storage lies from the start of the union's.
struct UnionMember {
    const ValueKindDescriptor* descriptor;
    std::uint32_t offset;
};

// The word identifier of a text, 0 when it is no word.
using WordLookup = std::uint16_t (*)(StringRef text);
// The text a string type keeps for the given text; it may build it in the scratch stream.
using StringTransform = StringRef (*)(StringRef text, iStringStream& scratch);

// What a simple type is: its kind and, by kind, its union members, its word lookup and table
// (entry 0 stands for no word), its string transform, or nothing.
struct ValueKindDescriptor {
    std::int32_t kind;
    const UnionMember* members = nullptr;
    std::uint8_t member_count = 0;
    WordLookup lookup = nullptr;
    const char* const* words = nullptr;
    StringTransform transform = nullptr;
};

// Storage of each kind; a default-constructed value is absent.
struct EnumStorage {
    std::uint16_t word = 0;
};
struct StringStorage {
    StringRef text;
    std::uint8_t present = 0;
};
struct BooleanStorage {
    std::uint8_t value = 255;
};
template <class T>
struct NumberStorage {
    T value{};
    std::uint8_t present = 0;
};
struct BinaryStorage {
    std::vector<std::uint8_t> bytes;
    std::uint8_t present = 0;
    std::uint8_t base64 = 0;
};
// A union's storage begins with its selector (255: absent); the members' storages follow.
struct UnionSelector {
    std::uint8_t selected = 255;
};

// The runtime's own simple types.
extern const ValueKindDescriptor kPlainStringKind;
extern const ValueKindDescriptor kBooleanKind;
extern const ValueKindDescriptor kHexBinaryKind;
extern const ValueKindDescriptor kBase64BinaryKind;
// By kind, 5 to 17.
const ValueKindDescriptor& NumberKind(ValueKind kind);

// Parses the text into the storage; bad text leaves the value absent and never raises. Strings
// are copied into the root's string storage (without a root they keep the given view).
void SetValue(void* storage, const ValueKindDescriptor& kind, StringRef text, ParserRootBase* root);
bool IsPresent(const void* storage, const ValueKindDescriptor& kind);
// Writes a present value as XML text: in attribute mode for attribute values, else as element
// content.
void WriteValue(const void* storage, const ValueKindDescriptor& kind, Filters::FilterWriter& writer,
                bool attribute_mode);
// Copies a value of the same kind, strings into the root's string storage when there is a root.
void CopyValue(void* destination, const ValueKindDescriptor& kind, const void* source,
               ParserRootBase* root);
// Writes text with XML escaping: in attribute mode "<", "&", the double quote, line feed and tab
// become references, in element content "<", "&" and ">"; every other byte passes unchanged.
void WriteEscaped(Filters::FilterWriter& writer, StringRef text, bool attribute_mode);
// 1 for "true", "True", "1", "On", "on"; 0 for "false", "False", "0", "Off", "off"; else 255.
std::uint8_t ParseBoolean(StringRef text);

}  // namespace XML
}  // namespace qel
