// The streaming XML writer: elements, attributes and text written at once onto a byte writer,
// with an optional XML declaration and optional indentation. The object dump and the layout
// engine's rich text write through it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Common/StringRef.h"
#include "Filters/FilterReader.h"
#include "Filters/FilterWriter.h"

namespace qel {

// Indentation, when on, is a line feed and one tab per open element. Element names and
// attribute names are escaped as text, attribute values as attribute values. The destructor
// writes nothing: callers end their elements first. Errors of the output pass.
class XMLWriter {
public:
    // Writes the declaration "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" unless told to omit
    // it (no line feed follows).
    XMLWriter(Filters::FilterWriter& output, bool omit_declaration, bool indent);
    XMLWriter(const XMLWriter&) = delete;
    XMLWriter& operator=(const XMLWriter&) = delete;

    // Queues an attribute for the next start tag. Queued attributes are written in the reverse
    // order of these calls.
    XMLWriter& AddAttribute(StringRef name, StringRef value);
    // Writes "<" and the name (cut at 4095 bytes with the "<") and the queued attributes (each
    // " name=" piece likewise cut); the start tag stays open until the next output.
    XMLWriter& StartElement(StringRef name);
    // Ends the innermost element: " />" while its start tag is open, else its end tag.
    void EndElement();
    // Ends every open element, innermost first.
    void EndAll();

    // One whole element whose content `produce` writes through GetOutput(); the depth and the
    // open elements do not change. An exception of the producer passes with the end tag
    // unwritten; an empty producer raises std::bad_function_call after the ">".
    void WriteElement(StringRef name, const std::function<void()>& produce);
    // WriteElement with the text as content, escaped as text when `escape` is set.
    void WriteTextElement(StringRef name, StringRef text, bool escape);
    // WriteElement with the reader's bytes as content, read 4096 bytes at a time: each byte as two
    // upper-case hexadecimal digits with `hex`, else escaped as text with `escape`, else as is.
    void WriteDataElement(StringRef name, Filters::FilterReader& data, bool hex, bool escape);

    Filters::FilterWriter& GetOutput() { return m_output; }

    // Whether a window of data is plain text for a "DATA" or "STRING" element: at most 4095
    // bytes, each a tab, line feed, carriage return or in 0x20-0x7E other than the double quote,
    // "&", "<" and ">". An empty window is plain.
    static bool IsPlainAscii(const std::uint8_t* bytes, std::uint32_t length);

private:
    void CloseStartTag();
    void Indent(std::int32_t depth);
    // " name=\"value\"" for each queued attribute, last queued first; the queue empties.
    void WriteAttributes(bool cut);
    // The piece, cut at 4095 bytes when `cut` is set.
    void WritePiece(const std::string& piece, bool cut);

    Filters::FilterWriter& m_output;
    // Escaped value, then escaped name, per attribute.
    std::vector<std::string> m_attributes;
    std::int32_t m_depth = 0;
    std::vector<std::string> m_open_elements;
    bool m_start_tag_open = false;
    bool m_indent;
};

}  // namespace qel
