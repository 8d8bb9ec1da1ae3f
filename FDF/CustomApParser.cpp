// The custom-appearance reader's stack of open objects, its text collection and the streams it
// makes.
#include "FDF/CustomApParser.h"

#include <cstring>
#include <memory>
#include <stdexcept>

#include "Common/Base64.h"
#include "Common/Exception.h"
#include "Common/UString.h"
#include "Filters/ASCIIHexDecode.h"
#include "Filters/ExtBufInputFilter.h"
#include "Filters/FilterReader.h"
#include "Filters/FlateEncode.h"
#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/Parser.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace FDF {

namespace {

// Rebuilds a tree of PDF objects from XML events with a stack of open elements. StartElement
// pushes an element's object, CharacterData gathers text, and EndElement pops the object, gives a
// string its text and hands it to the new top of the stack. The end of a DATA element instead
// turns the dictionary beneath it into a stream. The outermost object is not popped by EndElement;
// Process takes it off the stack as the result. ReadCustomAppearanceText runs the whole path from
// Base64 text to root object.
constexpr const char* kFile = "FDF/CustomApParser";
// Buffer sizes of the data filters.
constexpr std::uint32_t kHexBufferSize = 256;
constexpr std::uint32_t kFlateBufferSize = 4096;

// The characters are listed rather than asked of std::isspace, so the answer depends on no locale
// and is defined for bytes above 127 where char is signed.
bool IsWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Compacts in place: the write position never passes the read position, so no unread character is
// overwritten. "41 42\n" becomes "4142".
void RemoveWhiteSpace(std::string& text) {
    std::size_t kept = 0;
    for (char c : text) {
        if (!IsWhiteSpace(c)) {
            text[kept++] = c;
        }
    }
    text.resize(kept);
}

// Lets go of an object the stack owns: indirect objects belong to the document.
void Discard(SDF::Obj* obj) {
    if (obj != nullptr && !obj->IsIndirect()) {
        SDF::DeleteDirectObj(obj);
    }
}

}  // namespace

CustomApParser::CustomApParser(Filters::FilterReader& reader, SDF::SDFDoc& doc)
    : XML::XMLParser(reader, true), m_doc(doc) {
    // STREAM starts as a plain dictionary, which collects the stream's entries until CreateStream
    // replaces it. Element names are matched exactly, including case.
    m_factories = {
        {"DICT", &CustomApParser::MakeEmptyDict},
        {"ARRAY", &CustomApParser::MakeEmptyArray},
        {"STREAM", &CustomApParser::MakeEmptyDict},
        {"DATA", &CustomApParser::NewStreamDataPlaceholder},
        {"STRING", &CustomApParser::NewEmptyString},
        {"NAME", &CustomApParser::NewName},
        {"INT", &CustomApParser::MakeIntegerNumber},
        {"FIXED", &CustomApParser::MakeFixedNumber},
        {"BOOL", &CustomApParser::NewBool},
        {"NULL", &CustomApParser::NewNull},
    };
}

CustomApParser::~CustomApParser() {
    // Entries remain here when an exception broke off the reading. Children already handed to a
    // parent are no longer on the stack, so they are not deleted twice.
    for (auto& entry : m_cur_obj) {
        Discard(entry.second);
    }
}

void CustomApParser::StartElement(const char* name, const char** attributes) {
    m_after_line_feed = false;
    m_text_before = false;
    const auto factory = m_factories.find(name);
    if (factory == m_factories.end()) {
        throw Common::FormatException("i != m_factories.end()", 131, kFile, "SetNewElement",
                                      "Unknown SDF element or corrupt custom AP object");
    }
    // The new element is counted in advance: with a limit of L, it is accepted only while fewer
    // than L - 1 elements are open.
    if (m_cur_obj.size() + 1 >= static_cast<std::size_t>(SDF::gl_max_levels)) {
        throw Common::FormatException("m_curObj.size() < gl_max_levels", 133, kFile,
                                      "SetNewElement", "Exceeds maximum nesting level");
    }
    const char* value = nullptr;
    const char* key = "";
    for (const char** a = attributes; a != nullptr && a[0] != nullptr; a += 2) {
        if (std::strcmp(a[0], "VAL") == 0) {
            value = a[1];
        } else if (std::strcmp(a[0], "KEY") == 0) {
            key = a[1];
        } else if (std::strcmp(a[0], "ENCODING") == 0 || std::strcmp(a[0], "encoding") == 0) {
            m_ascii = std::strcmp(a[1], "ASCII") == 0;
        }
    }
    // Checked before the factory runs, because NewBool and NewName accept a null value and would
    // quietly make false or an empty name of it.
    if (value == nullptr && (factory->first == "BOOL" || factory->first == "NAME" ||
                             factory->first == "INT" || factory->first == "FIXED")) {
        throw Common::FormatException("val != nullptr", 147, kFile, "SetNewElement",
                                      "Invalid custom AP: %s without VAL", name);
    }
    std::unique_ptr<SDF::Obj> obj;
    try {
        obj.reset((this->*factory->second)(value));
    } catch (const std::logic_error&) {
        // The number factories raise the standard library's conversion errors (no number,
        // or one out of range): the reader's callers expect its own.
        throw Common::FormatException("val is a number", 149, kFile, "SetNewElement",
                                      "Invalid custom AP: the VAL of %s is not a number in range",
                                      name);
    }
    // The unique_ptr lets go only after the stack has the entry; if emplace_back throws, the
    // object is still deleted.
    m_cur_obj.emplace_back(key, obj.get());
    obj.release();
}

void CustomApParser::CharacterData(const char* data, std::int32_t length) {
    if (length <= 0) {
        return;
    }
    const std::size_t size = static_cast<std::size_t>(length);
    // The line break right after the previous piece of text.
    if (m_text_before && (data[0] == '\n' || data[0] == '\r')) {
        m_collected_text.push_back('\n');
    }
    // A blank chunk is not stored itself; it only leaves its mark through the flags. The chunks
    // "a", "\n", "b" give "a\nb": the second adds the line feed above, and the third finds it
    // already at the end of the text.
    m_text_before = false;
    bool blank = true;
    for (std::size_t i = 0; i < size && blank; ++i) {
        blank = IsWhiteSpace(data[i]);
    }
    if (!blank) {
        if (size > m_collected_text.max_size() - m_collected_text.size() - 2) {
            throw Common::FormatException("length fits", 176, kFile, "CharacterData",
                                          "Custom appearance text too long");
        }
        // Covers a blank chunk that ends in a line feed but does not begin with one: after "a" and
        // "  \n", the chunk "b" finds no line feed at the end of the text and adds it here, giving
        // "a\nb".
        if (!m_collected_text.empty() && m_collected_text.back() != '\n' && m_after_line_feed) {
            m_collected_text.push_back('\n');
        }
        m_collected_text.append(data, size);
        m_text_before = true;
    }
    m_after_line_feed = data[size - 1] == '\n';
}

void CustomApParser::EndElement(const char*) {
    m_after_line_feed = false;
    m_text_before = false;
    // The root stays on the stack for Process. Below this point a parent therefore exists after
    // the pop.
    if (m_cur_obj.size() <= 1) {
        return;
    }
    // Owned like a stack entry until its parent takes it: an indirect stream is never deleted.
    std::unique_ptr<SDF::Obj, void (*)(SDF::Obj*)> obj(m_cur_obj.back().second, &Discard);
    const std::string key = std::move(m_cur_obj.back().first);
    m_cur_obj.pop_back();
    // The object just popped is the null placeholder of DATA, so the top is now the enclosing
    // element that CreateStream converts. The placeholder is deleted when obj goes out of scope.
    if (m_pending_stream_data) {
        m_pending_stream_data = false;
        CreateStream();
        return;
    }
    if (!m_collected_text.empty() && obj->IsString()) {
        obj->SetString(UString(StringRef(m_collected_text)));
        m_collected_text.clear();
    }
    SDF::Obj* parent = m_cur_obj.back().second;
    SDF::Obj* child = obj.get();
    if (parent->IsDict()) {
        parent->Put(SDF::Name(key.c_str()), child);
        // Released only once the parent has taken the child, so a Put that throws does not leak
        // it. The key matters to dictionaries only; other parents append in document order.
        obj.release();
    } else {
        parent->PushBack(child);
        obj.release();
    }
}

void CustomApParser::CreateStream() {
    SDF::Obj* placeholder = m_cur_obj.back().second;
    if (!placeholder->IsDict()) {
        throw Common::FormatException("streamPlaceholder->IsDict()", 232, kFile, "createStream",
                                      "Invalid custom AP: no dict inside the stream");
    }
    // Ownership moves from the stack to dict, and the entry is nulled at once: if making the
    // stream throws, the destructor skips the null instead of deleting the dictionary a second
    // time.
    std::unique_ptr<SDF::Dict> dict(static_cast<SDF::Dict*>(placeholder));
    m_cur_obj.back().second = nullptr;
    std::unique_ptr<SDF::Obj> filter;
    // Cloned while the dictionary is still at hand, since dict is passed on below and the entry is
    // put on the finished stream.
    if (SDF::Obj* given = dict->FindObj(SDF::Name("Filter"))) {
        filter.reset(given->Clone());
    }
    SDF::Obj* stream = nullptr;
    if (m_ascii) {
        std::unique_ptr<Filters::Filter> encoder = std::make_unique<Filters::FlateEncode>(
            nullptr, Filters::FlateEncode::GetDefaultCompressionLevel(), kFlateBufferSize);
        stream = m_doc.CreateIndirectHelper(
            nullptr, reinterpret_cast<const std::uint8_t*>(m_collected_text.data()),
            m_collected_text.size(), encoder, dict, nullptr);
    } else {
        RemoveWhiteSpace(m_collected_text);
        Filters::ASCIIHexDecode decoder(
            std::make_unique<Filters::ExtBufInputFilter>(StringRef(m_collected_text)),
            kHexBufferSize);
        std::unique_ptr<Filters::Filter> encoder;
        stream = m_doc.CreateIndirectHelper(&decoder, nullptr, 0, encoder, dict, nullptr);
    }
    if (filter != nullptr) {
        stream->Put(SDF::Name("Filter"), filter.release());
    }
    m_cur_obj.back().second = stream;
    m_collected_text.clear();
}

SDF::Obj* CustomApParser::Process() {
    ParseAll();
    if (m_cur_obj.size() != 1) {
        throw Common::FormatException(
            "m_curObj.size() == 1", 274, kFile, "Process",
            "Custom appearance parser logic error: %d objects left on the stack",
            static_cast<int>(m_cur_obj.size()));
    }
    // The stack is emptied before the root is returned, otherwise the destructor would delete a
    // direct object that now belongs to the caller.
    SDF::Obj* root = m_cur_obj.back().second;
    m_cur_obj.clear();
    return root;
}

SDF::Obj* ReadCustomAppearanceText(const std::string& text, SDF::SDFDoc& doc) {
    std::string compact = text;
    RemoveWhiteSpace(compact);
    // The locals from here on are declared in order of dependence. They are destroyed in reverse,
    // so the bytes outlive the filter, the filter the reader, and the reader the parser.
    const std::string bytes = Base64Decode(compact);
    Filters::ExtBufInputFilter input{StringRef(bytes)};
    Filters::FilterReader reader(&input);
    CustomApParser parser(reader, doc);
    return parser.Process();
}

}  // namespace FDF
}  // namespace qel
