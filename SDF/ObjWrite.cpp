// PDF-syntax output of the value kinds and of references. Streams write themselves in
// FileStreamWrite.cpp.
#include <cstdint>
#include <string>

#include "Common/AsciiDigits.h"
#include "Common/FlexVector.h"
#include "Filters/FilterWriter.h"
#include "SDF/Array.h"
#include "SDF/Bool.h"
#include "SDF/CharClass.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Null.h"
#include "SDF/Number.h"
#include "SDF/ObjWriteContext.h"
#include "SDF/Private/DocImpl.h"
#include "SDF/SDFDoc.h"
#include "SDF/SecurityHandler.h"
#include "SDF/Str.h"

namespace qel {
namespace SDF {

namespace {

// A line feed instead of a space after this many elements of an array line.
constexpr std::uint32_t kArrayElementsPerLine = 50;

void WriteHexStringForm(Filters::FilterWriter& writer, const std::uint8_t* bytes,
                        std::uint32_t length) {
    writer.WriteUChar('<');
    writer.WriteHexBytes(bytes, length);
    writer.WriteUChar('>');
}

// "\" and the byte in octal: three digits when the byte is 0x40 or more or a digit follows,
// else as few as the value needs.
void WriteOctalEscape(Filters::FilterWriter& writer, std::uint8_t byte, bool digit_follows) {
    const int digits = byte >= 0x40 || digit_follows ? 3 : (byte < 8 ? 1 : 2);
    writer.WriteUChar('\\');
    for (int shift = 3 * (digits - 1); shift >= 0; shift -= 3) {
        writer.WriteUChar(static_cast<std::uint8_t>('0' + ((byte >> shift) & 7)));
    }
}

void WriteLiteralStringForm(Filters::FilterWriter& writer, const std::uint8_t* bytes,
                            std::uint32_t length) {
    writer.WriteUChar('(');
    for (std::uint32_t i = 0; i < length; ++i) {
        const std::uint8_t byte = bytes[i];
        switch (byte) {
            case '(':
            case ')':
            case '\\':
                writer.WriteUChar('\\');
                writer.WriteUChar(byte);
                continue;
            case 0x08:
                writer.WriteString("\\b");
                continue;
            case 0x09:
                writer.WriteString("\\t");
                continue;
            case 0x0A:
                writer.WriteString("\\n");
                continue;
            case 0x0C:
                writer.WriteString("\\f");
                continue;
            case 0x0D:
                writer.WriteString("\\r");
                continue;
            default:
                break;
        }
        if (byte < 0x20 || byte >= 0x7F) {
            WriteOctalEscape(writer, byte, i + 1 < length && IsDigit(bytes[i + 1]));
        } else {
            writer.WriteUChar(byte);
        }
    }
    writer.WriteUChar(')');
}

// Values that would run into their key without a blank: references, numbers, booleans and
// nulls. A reference is tested first, so that its object is not loaded.
bool NeedsBlankAfterKey(const Obj& value) {
    return value.IsIndirect() || value.IsNumber() || value.IsBool() || value.IsNull();
}

}  // namespace

void Obj::Write(Filters::FilterWriter&, const ObjWriteContext*) {
    ThrowUnsupported("Write");
}

void Null::Write(Filters::FilterWriter& writer, const ObjWriteContext*) {
    writer.WriteString("null");
}

void Bool::Write(Filters::FilterWriter& writer, const ObjWriteContext*) {
    writer.WriteString(m_value ? "true" : "false");
}

void Number::Write(Filters::FilterWriter& writer, const ObjWriteContext* context) {
    if (context != nullptr && context->m_keep_original_numbers != 0 &&
        context->m_original_numbers != nullptr) {
        std::string text;
        if (context->m_original_numbers->GetOriginalNumberString(*this, text)) {
            writer.WriteString(text);
            return;
        }
    }
    writer.WriteDouble(m_value);
}

void Name::Write(Filters::FilterWriter& writer, const ObjWriteContext*) {
    writer.WriteUChar('/');
    const char* run = m_text;
    const char* p = m_text;
    for (; *p != '\0'; ++p) {
        const std::uint8_t byte = static_cast<std::uint8_t>(*p);
        if (HasCharClass(byte, e_char_regular)) {
            continue;
        }
        writer.WriteBuffer(run, static_cast<std::size_t>(p - run));
        writer.WriteUChar('#');
        writer.WriteHexBytes(&byte, 1);
        run = p + 1;
    }
    writer.WriteBuffer(run, static_cast<std::size_t>(p - run));
}

void Str::Write(Filters::FilterWriter& writer, const ObjWriteContext*) {
    // Bytes still sealed are written as they were read: the file's own encrypted bytes.
    Unseal();
    SDFDoc* const doc = GetDoc();
    DocImpl* const impl = doc != nullptr ? doc->GetImpl() : nullptr;
    if (impl != nullptr) {
        SecurityHandler* const handler = impl->GetSecurityHandler();
        if (handler != nullptr && impl->IsStringEncryptionOn()) {
            // The string keeps its plain bytes: a copy is encrypted.
            FlexVector<std::uint8_t> encrypted(m_bytes.GetData(),
                                               m_bytes.GetData() + m_bytes.GetCount());
            handler->EncryptString(encrypted, GetObjNum(), GetGenNum());
            WriteHexStringForm(writer, encrypted.GetData(), encrypted.GetCount());
            return;
        }
        if (impl->IsHexStringsOn()) {
            WriteHexStringForm(writer, m_bytes.GetData(), m_bytes.GetCount());
            return;
        }
    }
    WriteLiteralStringForm(writer, m_bytes.GetData(), m_bytes.GetCount());
}

void Array::Write(Filters::FilterWriter& writer, const ObjWriteContext* context) {
    writer.WriteUChar('[');
    std::uint32_t on_line = 0;
    const std::size_t count = m_elements.size();
    for (std::size_t i = 0; i < count; ++i) {
        m_elements[i]->Write(writer, context);
        if (i + 1 == count) {
            break;
        }
        if (on_line == kArrayElementsPerLine) {
            writer.WriteUChar('\n');
            on_line = 1;
        } else {
            writer.WriteUChar(' ');
            ++on_line;
        }
    }
    writer.WriteUChar(']');
}

void Dict::Write(Filters::FilterWriter& writer, const ObjWriteContext* context) {
    writer.WriteString("<<");
    for (DictEntry* entry : m_entries) {
        entry->key.Write(writer, context);
        if (NeedsBlankAfterKey(*entry->value)) {
            writer.WriteUChar(' ');
        }
        entry->value->Write(writer, context);
    }
    writer.WriteString(">>");
}

void Indirect::Write(Filters::FilterWriter& writer, const ObjWriteContext*) {
    // A reference to a free or missing object is a reference to null; written with its number
    // it would name whatever object a later update or reader puts under that number.
    if (IsFree() || IsSharedObj()) {
        writer.WriteString("null");
        return;
    }
    writer.WriteUInt(GetObjNum());
    writer.WriteUChar(' ');
    writer.WriteUInt16(GetGenNum());
    writer.WriteString(" R");
}

}  // namespace SDF
}  // namespace qel
