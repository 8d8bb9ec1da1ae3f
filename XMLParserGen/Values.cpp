// Parsing, writing and copying of the typed values, and XML escaping.
#include "XMLParserGen/Values.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "Common/AsciiDigits.h"
#include "Common/Exception.h"
#include "Common/FlexStringStream.h"
#include "XMLParserGen/ParserRootBase.h"

namespace qel {
namespace XML {
namespace {

// Turns text into typed values, tells whether a value is present, writes it back as XML text and
// copies it. The four kind-driven functions get untyped storage and a descriptor, and switch on
// the descriptor's kind to find the real storage type, so storage and descriptor must belong
// together. Text is parsed into the storage and marked present or absent; writing relies on that
// mark having been tested first. Unions recurse into the same functions with a member's descriptor
// and offset. String content goes out through the escaping at the end, the other kinds through
// writer calls that need no escaping.
const ValueKindDescriptor kNumberKinds[] = {
    {kUInt8Value}, {kUInt16Value}, {kUInt32Value}, {kUInt64Value}, {kInt8Value},
    {kInt16Value}, {kInt32Value},  {kInt64Value},  {kRealValue},   {kHex8Value},
    {kHex16Value}, {kHex24Value},  {kHex32Value},
};

// Nothing checks the cast: T must have the width that the kind's storage was declared with, or the
// present flag is read from the wrong place behind the value.
template <class T>
NumberStorage<T>& Number(void* storage) {
    return *static_cast<NumberStorage<T>*>(storage);
}
template <class T>
const NumberStorage<T>& Number(const void* storage) {
    return *static_cast<const NumberStorage<T>*>(storage);
}

template <class T>
void SetUnsigned(void* storage, StringRef text) {
    NumberStorage<T>& number = Number<T>(storage);
    std::uint32_t value = 0;
    // The flag is written on success and on failure, so storage that is used again does not keep
    // the presence of an earlier value.
    number.present = text.ParseUInt32(value) ? 1 : 0;
    number.value = static_cast<T>(value);
}

template <class T>
void SetSigned(void* storage, StringRef text) {
    NumberStorage<T>& number = Number<T>(storage);
    std::int32_t value = 0;
    number.present = text.ToLong(value) ? 1 : 0;
    number.value = static_cast<T>(value);
}

// A real number's integer part; a value outside the type's range (or not a number) is absent,
// since converting it would be undefined.
template <class T>
void SetFromReal(void* storage, StringRef text) {
    NumberStorage<T>& number = Number<T>(storage);
    constexpr bool kSigned = std::numeric_limits<T>::is_signed;
    // The bounds are powers of two, which a double holds exactly; 2^63 - 1 would round up to 2^63,
    // so the upper bound is exclusive. For unsigned types the lower bound is an exclusive -1,
    // because conversion drops the fraction: -0.5 becomes 0 and is accepted, -1 is not.
    constexpr double kLow = kSigned ? -9223372036854775808.0 : -1.0;
    constexpr double kHigh = kSigned ? 9223372036854775808.0 : 18446744073709551616.0;
    double value = 0;
    number.present = 0;
    // NaN compares false with both bounds and so stays absent without a test of its own.
    if (text.ToDouble(value) && (kSigned ? value >= kLow : value > kLow) && value < kHigh) {
        number.value = static_cast<T>(value);
        number.present = 1;
    }
}

template <class T>
void SetHex(void* storage, StringRef text) {
    NumberStorage<T>& number = Number<T>(storage);
    // The mark is optional on input, and WriteHexDigits does not put it back: "#1A" is stored as
    // 26 and written as "1A" for an 8-bit kind.
    text.ConsumePrefix('#');
    std::uint32_t value = 0;
    number.present = text.ParseHex32(value) ? 1 : 0;
    number.value = static_cast<T>(value);
}

// Pairs of hexadecimal digits; an odd last digit or any other byte makes the value absent.
void SetHexBinary(BinaryStorage& binary, StringRef text) {
    binary.bytes.clear();
    binary.present = 0;
    // An even length lets the loop read byte i + 1 without passing the end. Empty text skips the
    // loop and gives a present value of no bytes, which differs from an absent one.
    if (text.Length() % 2 != 0) {
        return;
    }
    for (std::uint32_t i = 0; i < text.Length(); i += 2) {
        const int high = HexDigitValue(text.Data()[i]);
        const int low = HexDigitValue(text.Data()[i + 1]);
        if (high < 0 || low < 0) {
            // Bytes gathered before the bad digit are dropped, so an absent value holds no partial
            // data: "4FZZ" first stores 79, then clears it.
            binary.bytes.clear();
            return;
        }
        binary.bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    binary.present = 1;
}

void SetBase64Binary(BinaryStorage& binary, StringRef text) {
    binary.bytes.clear();
    binary.present = 0;
    FlexStringStream<128> decoded;
    // A decoding error arrives as an exception and is turned into the absent state here, which
    // keeps SetValue from raising on bad text. The flag is set last, after the bytes have been
    // copied out of the local stream.
    try {
        const StringRef bytes = Base64Decoded(text, decoded);
        binary.bytes.assign(bytes.Data(), bytes.Data() + bytes.Length());
        binary.present = 1;
    } catch (const Common::Exception&) {
        binary.bytes.clear();
    }
}

// Writes the highest digit first and keeps leading zeros: for 0x1A and 4 digits the shifts 12, 8,
// 4 and 0 give "001A". Bits above the given number of digits are not written.
void WriteHexDigits(Filters::FilterWriter& writer, std::uint32_t value, int digits) {
    static const char kDigits[] = "0123456789ABCDEF";
    for (int i = digits - 1; i >= 0; --i) {
        writer.WriteUChar(static_cast<std::uint8_t>(kDigits[(value >> (4 * i)) & 0xF]));
    }
}

// Returns the reference that replaces the byte, or null when the byte passes unchanged. Line feed
// and tab need references in attributes because an XML parser normalizes the literal characters
// there to spaces, and the value would not read back the same.
const char* EscapeFor(char c, bool attribute_mode) {
    switch (c) {
        case '<':
            return "&lt;";
        case '&':
            return "&amp;";
        case '>':
            // In element content the sequence "]]>" is not allowed as plain text, and escaping
            // each ">" rules it out; attribute values have no such rule.
            return attribute_mode ? nullptr : "&gt;";
        case '"':
            return attribute_mode ? "&quot;" : nullptr;
        case '\n':
            return attribute_mode ? "&#xA;" : nullptr;
        case '\t':
            return attribute_mode ? "&#x9;" : nullptr;
        default:
            return nullptr;
    }
}

}  // namespace

// The header's extern declarations give these const objects external linkage, which a const at
// namespace scope lacks by default. Without a transform this kind keeps the text as it comes.
const ValueKindDescriptor kPlainStringKind{kStringValue};
const ValueKindDescriptor kBooleanKind{kBooleanValue};
const ValueKindDescriptor kHexBinaryKind{kHexBinaryValue};
const ValueKindDescriptor kBase64BinaryKind{kBase64BinaryValue};

const ValueKindDescriptor& NumberKind(ValueKind kind) {
    // The table must list the kinds in enum order without gaps: kUInt8Value (5) gives index 0 and
    // kHex32Value (17) gives 12, the last entry. The range is not checked, so another kind would
    // index outside the table.
    return kNumberKinds[kind - kUInt8Value];
}

// Only these exact spellings count, so "TRUE" gives 255, the value that BooleanStorage uses for
// absent.
std::uint8_t ParseBoolean(StringRef text) {
    for (const char* word : {"true", "True", "1", "On", "on"}) {
        if (text == StringRef(word)) {
            return 1;
        }
    }
    for (const char* word : {"false", "False", "0", "Off", "off"}) {
        if (text == StringRef(word)) {
            return 0;
        }
    }
    return 255;
}

void SetValue(void* storage, const ValueKindDescriptor& kind, StringRef text,
              ParserRootBase* root) {
    // Only the low byte selects the case, here and in the three functions below; higher bits of
    // the kind have no influence on it.
    switch (kind.kind & 0xFF) {
        case kUnionValue: {
            UnionSelector& selector = *static_cast<UnionSelector*>(storage);
            // Reset first, so that a text which no member accepts leaves the union absent.
            selector.selected = 255;
            // Members are tried in order and the first to accept the text wins. With a number
            // before a string, "12" selects member 0 and "auto" selects member 1; with the string
            // first, the number would never be reached. The count fits in 8 bits, so the highest
            // index is 254 and cannot be mistaken for the absent mark 255.
            for (std::uint8_t i = 0; i < kind.member_count; ++i) {
                const UnionMember& member = kind.members[i];
                void* member_storage = static_cast<char*>(storage) + member.offset;
                SetValue(member_storage, *member.descriptor, text, root);
                if (IsPresent(member_storage, *member.descriptor)) {
                    selector.selected = i;
                    break;
                }
            }
            break;
        }
        case kEnumValue:
            // A text that is no word yields 0, which IsPresent reads as absent. The descriptor of
            // an enum must therefore have a lookup, as it is called without a test.
            static_cast<EnumStorage*>(storage)->word = kind.lookup(text);
            break;
        case kStringValue: {
            StringStorage& string = *static_cast<StringStorage*>(storage);
            FlexStringStream<512> scratch;
            if (kind.transform != nullptr) {
                text = kind.transform(text, scratch);
            }
            string.text = root != nullptr ? root->CopyString(text) : text;
            // A string accepts whatever text it gets, so an empty string is present and differs
            // from a value that was never set.
            string.present = 1;
            break;
        }
        case kBooleanValue:
            static_cast<BooleanStorage*>(storage)->value = ParseBoolean(text);
            break;
        case kUInt8Value:
            SetUnsigned<std::uint8_t>(storage, text);
            break;
        case kUInt16Value:
            SetUnsigned<std::uint16_t>(storage, text);
            break;
        case kUInt32Value:
            SetUnsigned<std::uint32_t>(storage, text);
            break;
        case kUInt64Value:
            // The 64-bit kinds go through a double, so a fraction is accepted and cut off: "12.7"
            // is stored as 12.
            SetFromReal<std::uint64_t>(storage, text);
            break;
        case kInt8Value:
            SetSigned<std::int8_t>(storage, text);
            break;
        case kInt16Value:
            SetSigned<std::int16_t>(storage, text);
            break;
        case kInt32Value:
            SetSigned<std::int32_t>(storage, text);
            break;
        case kInt64Value:
            SetFromReal<std::int64_t>(storage, text);
            break;
        case kRealValue: {
            // Infinity and NaN have no text the writer could give back: absent.
            NumberStorage<double>& number = Number<double>(storage);
            number.present = text.ToDouble(number.value) && std::isfinite(number.value) ? 1 : 0;
            break;
        }
        case kHex8Value:
            SetHex<std::uint8_t>(storage, text);
            break;
        case kHex16Value:
            SetHex<std::uint16_t>(storage, text);
            break;
        case kHex24Value:
            SetHex<std::uint32_t>(storage, text);
            // Keeps the low 24 bits, so the six digits written later show the whole stored value:
            // 0x12345678 becomes 0x345678.
            Number<std::uint32_t>(storage).value &= 0xFFFFFF;
            break;
        case kHex32Value:
            SetHex<std::uint32_t>(storage, text);
            break;
        case kHexBinaryValue:
            SetHexBinary(*static_cast<BinaryStorage*>(storage), text);
            // The flag records the notation even when the text was bad; WriteValue chooses by this
            // flag and not by the kind.
            static_cast<BinaryStorage*>(storage)->base64 = 0;
            break;
        case kBase64BinaryValue:
            SetBase64Binary(*static_cast<BinaryStorage*>(storage), text);
            static_cast<BinaryStorage*>(storage)->base64 = 1;
            break;
        default:
            break;
    }
}

// The absent mark depends on the kind: 255 for a union's selector and a boolean, word 0 for an
// enum, a cleared flag for the rest. Signed and hexadecimal kinds share the case of the unsigned
// type of equal width, since only the flag behind the value is read. An unknown kind counts as
// absent.
bool IsPresent(const void* storage, const ValueKindDescriptor& kind) {
    switch (kind.kind & 0xFF) {
        case kUnionValue:
            return static_cast<const UnionSelector*>(storage)->selected != 255;
        case kEnumValue:
            return static_cast<const EnumStorage*>(storage)->word != 0;
        case kStringValue:
            return static_cast<const StringStorage*>(storage)->present != 0;
        case kBooleanValue:
            return static_cast<const BooleanStorage*>(storage)->value != 255;
        case kUInt8Value:
        case kInt8Value:
        case kHex8Value:
            return Number<std::uint8_t>(storage).present != 0;
        case kUInt16Value:
        case kInt16Value:
        case kHex16Value:
            return Number<std::uint16_t>(storage).present != 0;
        case kUInt32Value:
        case kInt32Value:
        case kHex24Value:
        case kHex32Value:
            return Number<std::uint32_t>(storage).present != 0;
        case kUInt64Value:
        case kInt64Value:
            return Number<std::uint64_t>(storage).present != 0;
        case kRealValue:
            return Number<double>(storage).present != 0;
        case kHexBinaryValue:
        case kBase64BinaryValue:
            return static_cast<const BinaryStorage*>(storage)->present != 0;
        default:
            return false;
    }
}

// Presence is not tested for the plain kinds, so IsPresent has to be asked first: an absent
// boolean (255) would come out as false and an absent number as whatever its value field holds.
void WriteValue(const void* storage, const ValueKindDescriptor& kind, Filters::FilterWriter& writer,
                bool attribute_mode) {
    switch (kind.kind & 0xFF) {
        case kUnionValue: {
            const std::uint8_t selected = static_cast<const UnionSelector*>(storage)->selected;
            // An absent union has selector 255, which is never below an 8-bit count, so nothing is
            // written.
            if (selected < kind.member_count) {
                const UnionMember& member = kind.members[selected];
                WriteValue(static_cast<const char*>(storage) + member.offset, *member.descriptor,
                           writer, attribute_mode);
            }
            break;
        }
        case kEnumValue:
            // The number from the lookup is the index here, so a descriptor's lookup and word
            // table must agree: a lookup result of 3 writes words[3].
            writer.WriteCString(kind.words[static_cast<const EnumStorage*>(storage)->word]);
            break;
        case kStringValue:
            WriteEscaped(writer, static_cast<const StringStorage*>(storage)->text, attribute_mode);
            break;
        case kBooleanValue: {
            const bool value = static_cast<const BooleanStorage*>(storage)->value == 1;
            // Both notations are among the words ParseBoolean accepts, so the value reads back,
            // though not in its first spelling: "On" is written as "1" or "true".
            writer.WriteCString(attribute_mode ? (value ? "1" : "0") : (value ? "true" : "false"));
            break;
        }
        case kUInt8Value:
            writer.WriteUInt(Number<std::uint8_t>(storage).value);
            break;
        case kUInt16Value:
            writer.WriteUInt(Number<std::uint16_t>(storage).value);
            break;
        case kUInt32Value:
            writer.WriteUInt(Number<std::uint32_t>(storage).value);
            break;
        case kUInt64Value:
            writer.WriteUInt64(Number<std::uint64_t>(storage).value);
            break;
        case kInt8Value:
            writer.WriteInt(Number<std::int8_t>(storage).value);
            break;
        case kInt16Value:
            writer.WriteInt(Number<std::int16_t>(storage).value);
            break;
        case kInt32Value:
            writer.WriteInt(Number<std::int32_t>(storage).value);
            break;
        case kInt64Value:
            writer.WriteInt64(Number<std::int64_t>(storage).value);
            break;
        case kRealValue:
            writer.WriteDouble(Number<double>(storage).value);
            break;
        case kHex8Value:
            WriteHexDigits(writer, Number<std::uint8_t>(storage).value, 2);
            break;
        case kHex16Value:
            WriteHexDigits(writer, Number<std::uint16_t>(storage).value, 4);
            break;
        case kHex24Value:
            WriteHexDigits(writer, Number<std::uint32_t>(storage).value, 6);
            break;
        case kHex32Value:
            WriteHexDigits(writer, Number<std::uint32_t>(storage).value, 8);
            break;
        case kHexBinaryValue:
        case kBase64BinaryValue: {
            const BinaryStorage& binary = *static_cast<const BinaryStorage*>(storage);
            if (binary.base64 != 0) {
                writer.WriteBase64(binary.bytes.data(), binary.bytes.size());
            } else {
                writer.WriteHexBytes(binary.bytes.data(), binary.bytes.size());
            }
            break;
        }
        default:
            break;
    }
}

void CopyValue(void* destination, const ValueKindDescriptor& kind, const void* source,
               ParserRootBase* root) {
    switch (kind.kind & 0xFF) {
        case kUnionValue: {
            const std::uint8_t selected = static_cast<const UnionSelector*>(source)->selected;
            static_cast<UnionSelector*>(destination)->selected = selected;
            // Only the selected member is copied. Other members in the destination keep their old
            // content, which the new selector hides; for an absent source the selector alone is
            // copied.
            if (selected < kind.member_count) {
                const UnionMember& member = kind.members[selected];
                CopyValue(static_cast<char*>(destination) + member.offset, *member.descriptor,
                          static_cast<const char*>(source) + member.offset, root);
            }
            break;
        }
        case kEnumValue:
            *static_cast<EnumStorage*>(destination) = *static_cast<const EnumStorage*>(source);
            break;
        case kStringValue: {
            const StringStorage& from = *static_cast<const StringStorage*>(source);
            StringStorage& to = *static_cast<StringStorage*>(destination);
            // Without a root both values view the same bytes, so those must outlive the
            // destination as well.
            to.text = root != nullptr ? root->CopyString(from.text) : from.text;
            to.present = from.present;
            break;
        }
        case kBooleanValue:
            *static_cast<BooleanStorage*>(destination) =
                *static_cast<const BooleanStorage*>(source);
            break;
        case kUInt8Value:
        case kInt8Value:
        case kHex8Value:
            // Copying through the unsigned type of equal width moves the value's bits and the flag
            // unchanged, so a signed -1 stays -1.
            Number<std::uint8_t>(destination) = Number<std::uint8_t>(source);
            break;
        case kUInt16Value:
        case kInt16Value:
        case kHex16Value:
            Number<std::uint16_t>(destination) = Number<std::uint16_t>(source);
            break;
        case kUInt32Value:
        case kInt32Value:
        case kHex24Value:
        case kHex32Value:
            Number<std::uint32_t>(destination) = Number<std::uint32_t>(source);
            break;
        case kUInt64Value:
        case kInt64Value:
            Number<std::uint64_t>(destination) = Number<std::uint64_t>(source);
            break;
        case kRealValue:
            Number<double>(destination) = Number<double>(source);
            break;
        case kHexBinaryValue:
        case kBase64BinaryValue:
            *static_cast<BinaryStorage*>(destination) = *static_cast<const BinaryStorage*>(source);
            break;
        default:
            break;
    }
}

// Unchanged bytes are written in runs, with start at the first byte not yet written. For "a<b" the
// match at index 1 writes "a" and the reference and moves start to 2; the last call then writes
// "b".
void WriteEscaped(Filters::FilterWriter& writer, StringRef text, bool attribute_mode) {
    std::uint32_t start = 0;
    for (std::uint32_t i = 0; i < text.Length(); ++i) {
        const char* reference = EscapeFor(text.Data()[i], attribute_mode);
        if (reference != nullptr) {
            writer.WriteBuffer(text.Data() + start, i - start);
            writer.WriteCString(reference);
            start = i + 1;
        }
    }
    // This also runs for an empty text, which the loop never touches, hence the accessor that
    // differs from the one above. The run has length 0 when the last byte was escaped.
    writer.WriteBuffer(text.DataOrEmpty() + start, text.Length() - start);
}

}  // namespace XML
}  // namespace qel
