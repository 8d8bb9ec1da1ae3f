#include "SDF/Str.h"

#include "Common/Exception.h"
#include "Common/UString.h"
#include "SDF/Indirect.h"
#include "SDF/ObjVisitor.h"
#include "SDF/Private/RawStringReader.h"

namespace qel {
namespace SDF {

Str::Str(const std::uint8_t* bytes, std::uint32_t length) {
    Assign(bytes, length);
}

Str::Str(StringRef bytes) : m_bytes(bytes) {}

Str::Str(const UString& text) {
    const FlexVector<std::uint8_t, 128> bytes = text.ConvertToPDFTextBuffer(false);
    Assign(bytes.GetData(), bytes.GetCount());
}

void Str::Assign(const std::uint8_t* bytes, std::uint32_t length) {
    // Copied before the old bytes go, so that the source may lie inside them.
    Bytes copy;
    if (length != 0) {
        Bytes(bytes, bytes + length).Swap(copy);
    }
    m_bytes.Swap(copy);
}

void Str::Accept(ObjVisitor& visitor) {
    visitor.VisitStr(*this);
}

Obj* Str::Clone() const {
    return new Str(m_bytes.GetData(), m_bytes.GetCount());
}

const std::uint8_t* Str::GetBuffer() const {
    return m_bytes.IsEmpty() ? nullptr : m_bytes.GetData();
}

FlexVector<std::uint8_t> Str::GetRawBuffer() const {
    if (m_owner == nullptr || !m_owner->IsIndirect()) {
        throw Common::FormatException("mp_ref_obj->IsIndirect()", 45, "SDF/Str", "GetRawBuffer",
                                      "The parent object is not indirect");
    }
    return ReadRawString(*m_owner, *this);
}

void Str::GetAsPDFText(UString& text) const {
    if (m_bytes.IsEmpty()) {
        text = UString();
        return;
    }
    text.Assign(reinterpret_cast<const char*>(m_bytes.GetData()),
                static_cast<std::int32_t>(m_bytes.GetCount()), e_pdf_text_string);
}

std::string Str::GetAsPDFText() const {
    UString text;
    GetAsPDFText(text);
    return text.ConvertToUtf8();
}

void Str::SetString(const std::uint8_t* bytes, std::uint32_t length) {
    Assign(bytes, length);
    SetDirty(true, nullptr);
}

void Str::SetString(const UString& text) {
    const FlexVector<std::uint8_t, 128> bytes = text.ConvertToPDFTextBuffer(false);
    Assign(bytes.GetData(), bytes.GetCount());
    SetDirty(true, nullptr);
}

}  // namespace SDF
}  // namespace qel
