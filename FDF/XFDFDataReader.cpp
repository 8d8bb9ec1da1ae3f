// The XFDF reader's data elements: embedded files of file attachments, sounds, rich text,
// measures, appearance states and encoded appearances, and the document information element.
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

#include "Common/Exception.h"
#include "Common/UString.h"
#include "Common/XMLUtils.h"
#include "FDF/CustomApParser.h"
#include "FDF/Private/XFDFText.h"
#include "FDF/XFDFParser.h"
#include "FDF/XfdfValueConverters.h"
#include "Filters/ASCIIHexDecode.h"
#include "Filters/ExtBufInputFilter.h"
#include "Filters/FlateEncode.h"
#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace FDF {

namespace {

constexpr const char* kFile = "FDF/XFDFParser";
constexpr std::uint32_t kFlateBufferSize = 4096;
constexpr std::uint32_t kHexBufferSize = 256;

constexpr const char* kXmlNamespace = "http://www.w3.org/XML/1998/namespace";

std::unique_ptr<Filters::Filter> NewFlateEncoder() {
    return std::make_unique<Filters::FlateEncode>(
        nullptr, Filters::FlateEncode::GetDefaultCompressionLevel(), kFlateBufferSize);
}

// Returns -1 for anything else, which keeps a bad character apart from the digit 0.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

[[noreturn]] void ThrowInvalidHex() {
    throw Common::FormatException("m_character_str.length() % 2 == 0", 1094, kFile,
                                  "InsertFileAttachmentData",
                                  "Invalid Hexadecimal string in file attachment.");
}

// The bytes of hexadecimal text of even length; raises for an odd length or a character that
// is no hexadecimal digit.
std::string DecodeHex(const std::string& text) {
    // The even length also keeps text[i + 1] in range below. Whitespace is not skipped: a line
    // break between digits counts as a bad digit and raises.
    if (text.size() % 2 != 0) {
        ThrowInvalidHex();
    }
    std::string bytes;
    bytes.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = HexDigit(text[i]);
        const int low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0) {
            ThrowInvalidHex();
        }
        // "4A" becomes 4 * 16 + 10 = 74.
        bytes.push_back(static_cast<char>(high * 16 + low));
    }
    return bytes;
}

bool IsPlainFileNameByte(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '.';
}

// The UTF-8 file name with every character other than an ASCII letter, digit, "_" or "."
// replaced by "_"; whether any was replaced.
bool PlainFileName(const std::string& name, std::string& plain) {
    bool replaced = false;
    for (unsigned char c : name) {
        // UTF-8 continuation bytes are skipped so that one character gives one "_": a two-byte
        // letter followed by ".txt" becomes "_.txt". The result is appended to `plain`, which has
        // to be empty on entry.
        if ((c & 0xC0) == 0x80) {
            continue;
        }
        if (IsPlainFileNameByte(c)) {
            plain.push_back(static_cast<char>(c));
        } else {
            plain.push_back('_');
            replaced = true;
        }
    }
    return replaced;
}

// The sound sample encoding names of XFDF as stream names.
std::string SoundEncodingName(const std::string& name) {
    if (name == "raw") {
        return "Raw";
    }
    if (name == "signed") {
        return "Signed";
    }
    if (name == "mulaw") {
        return "muLaw";
    }
    if (name == "alaw") {
        return "ALaw";
    }
    return name;
}

// Moves the entry under `from` of the annotation to `to` of the sound stream's dictionary.
void MoveEntry(SDF::Obj& annot, const char* from, SDF::Dict& sound, const char* to) {
    if (SDF::Obj* value = annot.FindObj(SDF::Name(from))) {
        // Only an encoding held as a name is translated; every other entry is copied unchanged.
        if (value->IsName() && std::string(from) == "E") {
            sound.PutNameStr(to, SoundEncodingName(value->GetName()));
        } else {
            // The clone is taken before the erase, so the sound dictionary does not depend on a
            // value the annotation gives up.
            sound.Put(SDF::Name(to), value->Clone());
        }
        annot.Erase(SDF::Name(from));
    }
}

}  // namespace

// Collects raw text under the keys of m_file_table for the insert methods, which run once the data
// is known. Attributes missing from the table are ignored, and a later value for the same key
// replaces the earlier one.
void XFDFParser::EnterFileAttributes(const char** attributes) {
    for (const char** a = attributes; a != nullptr && a[0] != nullptr; a += 2) {
        const auto key = m_file_table.m_keys.find(a[0]);
        if (key != m_file_table.m_keys.end()) {
            m_fs_attribs_map[key->second] = a[1];
        }
    }
}

// The specification is linked at the start of the element because InsertFileAttachmentData looks
// it up under "FS" and does nothing without it.
void XFDFParser::StartFileAttachment(const char** attributes) {
    SDF::Obj* spec = m_doc.AddObj(new SDF::Dict());
    m_annot->Put(SDF::Name("FS"), spec);
    spec->PutName("Type", "Filespec");
    EnterFileAttributes(attributes);
}

// Needs the element's complete text in m_character_str and all file attributes collected, since
// both the decoding and the dictionaries depend on them.
void XFDFParser::InsertFileAttachmentData() {
    SDF::Obj* spec = m_annot->FindObj(SDF::Name("FS"));
    if (!SDF::ObjIsDict(spec)) {
        return;
    }
    SDF::Obj* embedded = spec->PutDict("EF");
    const auto subtype = m_fs_attribs_map.find("Subtype");
    SDF::Obj* stream = nullptr;
    // Plain text is stored from its characters and compressed here. Any other subtype, or none, is
    // taken as hexadecimal text and its bytes are passed on without an encoder.
    if (subtype != m_fs_attribs_map.end() && subtype->second == "text/plain") {
        stream = m_doc.CreateIndirectStream(
            reinterpret_cast<const std::uint8_t*>(m_character_str.data()), m_character_str.size(),
            NewFlateEncoder());
    } else {
        const std::string bytes = DecodeHex(m_character_str);
        stream = m_doc.CreateIndirectStream(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                            bytes.size());
    }
    embedded->Put(SDF::Name("F"), stream);
    SDF::Obj* params = stream->PutDict("Params");
    for (const auto& entry : m_fs_attribs_map) {
        const std::string& key = entry.first;
        if (key == "F") {
            std::string plain;
            // "my file.pdf" is written as "my_file.pdf" under "F", with the real name under "UF".
            // A name that needs no replacement goes under "F" alone.
            if (PlainFileName(entry.second, plain)) {
                spec->PutText("F", UString(StringRef(plain)));
                spec->PutText("UF", UString(StringRef(entry.second)));
            } else {
                PutAttribute(*spec, key, entry.second, m_file_table);
            }
        } else if (key == "DL" || key == "Filter" || key == "Subtype") {
            // These describe the embedded data and so belong to the stream, while the dates go to
            // its "Params". Keys outside the tested ones are dropped.
            PutAttribute(*stream, key, entry.second, m_file_table);
        } else if (key == "CreationDate" || key == "ModDate") {
            params->PutText(key.c_str(), UString(StringRef(entry.second)));
        }
    }
}

void XFDFParser::InsertSoundStreamData() {
    // The dictionary is filled before the stream exists because it is handed over at creation. The
    // entries leave the annotation even if one of the checks below raises.
    std::unique_ptr<SDF::Dict> dict(new SDF::Dict());
    MoveEntry(*m_annot, "B", *dict, "B");
    MoveEntry(*m_annot, "R", *dict, "R");
    MoveEntry(*m_annot, "E", *dict, "E");
    MoveEntry(*m_annot, "channels", *dict, "C");
    // Both "Filter" and "encoding" are required: the first is written to the stream at the end,
    // the second chooses how the characters are read.
    const auto filter = m_fs_attribs_map.find("Filter");
    if (filter == m_fs_attribs_map.end()) {
        throw Common::FormatException("m_fs_attribs_map.count(\"Filter\") > 0", 1161, kFile,
                                      "InsertSoundStreamData",
                                      "Corrupt sound stream : no encoding");
    }
    const auto encoding = m_fs_attribs_map.find("encoding");
    if (encoding == m_fs_attribs_map.end()) {
        throw Common::FormatException("m_fs_attribs_map.count(\"encoding\") > 0", 1162, kFile,
                                      "InsertSoundStreamData", "Corrupt sound stream: no encoding");
    }
    SDF::Obj* stream = nullptr;
    if (encoding->second == "ASCII") {
        std::unique_ptr<Filters::Filter> encoder = NewFlateEncoder();
        stream = m_doc.CreateIndirectHelper(
            nullptr, reinterpret_cast<const std::uint8_t*>(m_character_str.data()),
            m_character_str.size(), encoder, dict, nullptr);
    } else {
        // Must outlive the decoder, which reads through a view of it; being declared first, it is
        // destroyed last. Whitespace between digits is removed, so "4A 6F" becomes "4A6F".
        std::string hex;
        for (char c : m_character_str) {
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v') {
                hex.push_back(c);
            }
        }
        Filters::ASCIIHexDecode decoder(
            std::make_unique<Filters::ExtBufInputFilter>(StringRef(hex)), kHexBufferSize);
        // Left null so that the decoded bytes are not compressed again; the filter name from the
        // attributes is put on the stream below.
        std::unique_ptr<Filters::Filter> encoder;
        stream = m_doc.CreateIndirectHelper(&decoder, nullptr, 0, encoder, dict, nullptr);
    }
    m_annot->Put(SDF::Name("Sound"), stream);
    stream->PutNameStr("Filter", filter->second);
    stream->PutName("Type", "Sound");
}

void XFDFParser::StartRichTextElement(const std::string& name, const char** attributes) {
    if (name == "body") {
        // A body starts the text afresh and discards what was collected before; other elements are
        // appended to it.
        m_rich_text = kRichTextBodyPrefix;
        for (const char** a = attributes; a != nullptr && a[0] != nullptr; a += 2) {
            // An "@" marks a name qualified by a namespace. Such attributes are left out because
            // the prefix already brings its own xfa ones, and repeating one would make the XML
            // malformed.
            if (std::strchr(a[0], '@') == nullptr) {
                // Expat delivers attribute values with their entities resolved, so quotes and
                // ampersands have to be escaped again.
                m_rich_text +=
                    std::string(" ") + a[0] + "=\"" + XMLUtils::EscapeXMLAttribute(a[1]) + "\"";
            }
        }
    } else {
        m_rich_text += "<" + name;
        for (const char** a = attributes; a != nullptr && a[0] != nullptr; a += 2) {
            std::string attribute = a[0];
            const std::string xml_prefix = std::string(kXmlNamespace) + "@";
            // Turns the full namespace name back into its reserved prefix: the XML namespace
            // followed by "@space" becomes "xml:space". Other qualified names are written as they
            // came.
            if (attribute.compare(0, xml_prefix.size(), xml_prefix) == 0) {
                attribute = "xml:" + attribute.substr(xml_prefix.size());
            }
            m_rich_text += " " + attribute + "=\"" + XMLUtils::EscapeXMLAttribute(a[1]) + "\"";
        }
    }
    // Closes either start tag, including the one the prefix leaves open.
    m_rich_text += ">";
}

void XFDFParser::StartMeasure(const char** attributes) {
    // Reuses a measure dictionary that is already there. The pointer is kept for the child
    // elements, which write through it.
    m_measure = FindOrPutDict(*m_annot, "Measure");
    for (const char** a = attributes; a != nullptr && a[0] != nullptr; a += 2) {
        // The origin is a list of numbers rather than a single value, so it is handled apart from
        // the table.
        if (std::strcmp(a[0], "origin") == 0) {
            AppendXfdfNumbers(*m_measure->PutArray("O"), a[1], false);
            continue;
        }
        const auto key = m_measure_table.m_keys.find(a[0]);
        if (key != m_measure_table.m_keys.end()) {
            PutAttribute(*m_measure, key->second, a[1], m_measure_table);
        }
    }
}

void XFDFParser::StartMeasureChild(const std::string& name, const char** attributes) {
    // A number format goes to the array opened by the latest container element, so "distance"
    // followed by two formats puts two dictionaries in "D". A format before any container is
    // ignored.
    if (name == "numberformat" && m_number_format_array != nullptr) {
        ApplyAttributes(*m_number_format_array->PushBackDict(), attributes, m_measure_table);
    }
    static const std::map<std::string, const char*> kFormatArrays = {
        {"axis", "X"}, {"axis-y", "Y"}, {"distance", "D"},
        {"area", "A"}, {"angle", "T"},  {"slope", "S"},
    };
    const auto array = kFormatArrays.find(name);
    if (array != kFormatArrays.end()) {
        // Needs StartMeasure to have run, since m_measure is dereferenced. From here on formats go
        // to this array until another container replaces it.
        m_number_format_array = FindOrPutArray(*m_measure, array->second);
    }
}

void XFDFParser::StartAppearanceState(const char** attributes) {
    const char* name = FindAttribute(attributes, "name");
    // The flag keeps a missing name apart from an empty one, as both leave the same empty string.
    m_has_appearance_state_name = name != nullptr;
    m_appearance_state_name = name != nullptr ? name : "";
    if (name == nullptr || m_appearance_state_name == "_DEFAULT") {
        return;
    }
    // The first state that is neither "off", in any case, nor "_DEFAULT" is kept: "Off", "Yes",
    // "No" gives the on state "Yes".
    if (StringRef(m_appearance_state_name).EqualsIgnoreCase("off") || m_annot->HasKey("OnState")) {
        return;
    }
    m_annot->PutNameStr("OnState",
                        UString(StringRef(m_appearance_state_name)).ConvertToAscii(true));
}

void XFDFParser::ReadDocumentInfo(const char** attributes) {
    const char* version = FindAttribute(attributes, "import-version");
    if (version == nullptr) {
        return;
    }
    SDF::Obj* info = m_doc.AddObj(new SDF::Dict());
    info->PutNumber("ImportVersion", std::strtod(version, nullptr));
    SDF::Obj* trailer = m_doc.GetTrailer();
    // Every step from the trailer to "FDF" may be missing; the information is linked only when the
    // whole path exists.
    SDF::Obj* root = trailer != nullptr ? trailer->FindObj(SDF::Name("Root")) : nullptr;
    SDF::Obj* fdf = SDF::ObjIsDict(root) ? root->FindObj(SDF::Name("FDF")) : nullptr;
    if (SDF::ObjIsDict(fdf)) {
        fdf->Put(SDF::Name("PDFInfo"), info);
    }
}

// Parses the collected characters as a whole, so it has to run after the element's text is
// complete. The result takes the place of any "AP" the annotation had.
void XFDFParser::ReadCustomAppearance() {
    SDF::Obj* appearance = ReadCustomAppearanceText(m_character_str, m_doc);
    m_annot->Put(SDF::Name("AP"), appearance);
}

}  // namespace FDF
}  // namespace qel
