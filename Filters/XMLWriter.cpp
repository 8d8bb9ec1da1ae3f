#include "Filters/XMLWriter.h"

#include "Common/XMLUtils.h"

namespace qel {

namespace {

// The format buffer of a start tag's pieces holds 4095 bytes and the terminator.
constexpr std::size_t kPieceLimit = 4095;
constexpr std::uint32_t kDataStep = 4096;

}  // namespace

XMLWriter::XMLWriter(Filters::FilterWriter& output, bool omit_declaration, bool indent)
    : m_output(output), m_indent(indent) {
    if (!omit_declaration) {
        m_output.WriteString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    }
}

XMLWriter& XMLWriter::AddAttribute(StringRef name, StringRef value) {
    m_attributes.push_back(XMLUtils::EscapeXMLAttribute(value));
    m_attributes.push_back(XMLUtils::EscapeXMLText(name));
    return *this;
}

void XMLWriter::CloseStartTag() {
    if (m_start_tag_open) {
        m_output.WriteUChar('>');
        m_start_tag_open = false;
    }
}

void XMLWriter::Indent(std::int32_t depth) {
    if (m_indent) {
        m_output.WriteUChar('\n');
        for (std::int32_t i = 0; i < depth; ++i) {
            m_output.WriteUChar('\t');
        }
    }
}

void XMLWriter::WritePiece(const std::string& piece, bool cut) {
    const std::size_t length = cut && piece.size() > kPieceLimit ? kPieceLimit : piece.size();
    m_output.WriteBuffer(piece.data(), length);
}

void XMLWriter::WriteAttributes(bool cut) {
    while (m_attributes.size() >= 2) {
        WritePiece(" " + m_attributes.back() + "=", cut);
        m_attributes.pop_back();
        m_output.WriteUChar('"');
        m_output.WriteString(m_attributes.back());
        m_output.WriteUChar('"');
        m_attributes.pop_back();
    }
    m_attributes.clear();
}

XMLWriter& XMLWriter::StartElement(StringRef name) {
    std::string escaped = XMLUtils::EscapeXMLText(name);
    CloseStartTag();
    Indent(m_depth);
    WritePiece("<" + escaped, true);
    WriteAttributes(true);
    m_open_elements.push_back(std::move(escaped));
    ++m_depth;
    m_start_tag_open = true;
    return *this;
}

void XMLWriter::EndElement() {
    if (m_open_elements.empty()) {
        return;
    }
    --m_depth;
    if (m_start_tag_open) {
        m_output.WriteString(" />");
    } else {
        Indent(m_depth);
        m_output.WriteString("</");
        m_output.WriteString(m_open_elements.back());
        m_output.WriteUChar('>');
    }
    m_open_elements.pop_back();
    m_start_tag_open = false;
}

void XMLWriter::EndAll() {
    while (!m_open_elements.empty()) {
        EndElement();
    }
}

void XMLWriter::WriteElement(StringRef name, const std::function<void()>& produce) {
    const std::string escaped = XMLUtils::EscapeXMLText(name);
    CloseStartTag();
    Indent(m_depth);
    m_output.WriteUChar('<');
    m_output.WriteString(escaped);
    WriteAttributes(false);
    m_output.WriteUChar('>');
    produce();
    m_output.WriteString("</");
    m_output.WriteString(escaped);
    m_output.WriteUChar('>');
}

void XMLWriter::WriteTextElement(StringRef name, StringRef text, bool escape) {
    WriteElement(name, [&] {
        if (escape) {
            m_output.WriteString(XMLUtils::EscapeXMLText(text));
        } else {
            m_output.WriteString(text);
        }
    });
}

void XMLWriter::WriteDataElement(StringRef name, Filters::FilterReader& data, bool hex,
                                 bool escape) {
    WriteElement(name, [&] {
        char step[kDataStep];
        while (const std::uint32_t n = data.Read(step, kDataStep)) {
            if (hex) {
                m_output.WriteHexBytes(step, n);
            } else if (escape) {
                m_output.WriteString(XMLUtils::EscapeXMLText(StringRef(step, n)));
            } else {
                m_output.WriteBuffer(step, n);
            }
        }
    });
}

bool XMLWriter::IsPlainAscii(const std::uint8_t* bytes, std::uint32_t length) {
    if (length > 4095) {
        return false;
    }
    for (std::uint32_t i = 0; i < length; ++i) {
        const std::uint8_t b = bytes[i];
        const bool plain = b == 0x09 || b == 0x0A || b == 0x0D ||
                           (b >= 0x20 && b <= 0x7E && b != '"' && b != '&' && b != '<' && b != '>');
        if (!plain) {
            return false;
        }
    }
    return true;
}

}  // namespace qel
