// The XML dump of objects: each kind as an element of the vocabulary that the custom-appearance
// reader reads back, nested containers walked with an explicit stack.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Common/IntegerPart.h"
#include "Common/Tolerance.h"
#include "Filters/Filter.h"
#include "Filters/FilterReader.h"
#include "Filters/XMLWriter.h"
#include "SDF/DictIterator.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace SDF {

namespace {

std::string Formatted(const char* format, double value) {
    char buffer[512];
    const int n = std::snprintf(buffer, sizeof buffer, format, value);
    return std::string(buffer, static_cast<std::size_t>(n));
}

std::string Formatted(const char* format, std::int32_t value) {
    char buffer[16];
    const int n = std::snprintf(buffer, sizeof buffer, format, value);
    return std::string(buffer, static_cast<std::size_t>(n));
}

// One container whose element is open: the next child to write.
struct Frame {
    const Obj* container;
    bool is_array;
    bool is_stream;
    std::uint32_t index;
    std::optional<DictIterator> entry;
};

class XmlDump {
public:
    XmlDump(XMLWriter& writer, XmlVisitedSet& visited) : m_writer(writer), m_visited(visited) {}
    XmlDump(const XmlDump&) = delete;
    XmlDump& operator=(const XmlDump&) = delete;
    // The containers still open leave the visited set also when the dump raised.
    ~XmlDump() {
        for (const Frame& frame : m_frames) {
            m_visited.erase(frame.container);
        }
    }

    void Run(const Obj* obj, const char* key) {
        Enter(obj, key);
        while (!m_frames.empty()) {
            Frame& frame = m_frames.back();
            if (frame.is_array) {
                if (frame.index < frame.container->Size()) {
                    const Obj* child = frame.container->GetAt(frame.index++);
                    Enter(child, nullptr);
                    continue;
                }
            } else {
                if (frame.entry->HasNext()) {
                    const Name* entry_key = frame.entry->Key();
                    const Obj* value = frame.entry->Value();
                    frame.entry->Next();
                    Enter(value, entry_key->GetName());
                    continue;
                }
                if (frame.is_stream) {
                    WriteData(*frame.container);
                }
            }
            const Obj* done = frame.container;
            m_frames.pop_back();
            m_writer.EndElement();
            m_visited.erase(done);
        }
    }

private:
    void QueueKey(const char* key) {
        if (key != nullptr) {
            m_writer.AddAttribute("KEY", key);
        }
    }

    void EmptyElement(const char* name, const char* key, const char* value) {
        QueueKey(key);
        if (value != nullptr) {
            m_writer.AddAttribute("VAL", value);
        }
        m_writer.StartElement(name);
        m_writer.EndElement();
    }

    // Writes a scalar at once, or opens a container's element and pushes its frame.
    void Enter(const Obj* obj, const char* key) {
        if (obj == nullptr) {
            return;
        }
        if (const auto* reference = dynamic_cast<const Indirect*>(obj)) {
            if (reference->IsFree()) {
                return;
            }
            obj = reference->GetDirectObj(true);
            if (obj == nullptr || dynamic_cast<const Indirect*>(obj) != nullptr) {
                return;
            }
        }
        switch (obj->GetType()) {
            case Obj::e_null:
                EmptyElement("NULL", key, nullptr);
                return;
            case Obj::e_bool:
                EmptyElement("BOOL", key, obj->GetBool() ? "true" : "false");
                return;
            case Obj::e_name:
                EmptyElement("NAME", key, obj->GetName());
                return;
            case Obj::e_number: {
                const double value = obj->GetNumber();
                const std::int32_t integer = IntegerPart(value);
                if (AreAlmostEqual(value, static_cast<double>(integer))) {
                    EmptyElement("INT", key, Formatted("%d", integer).c_str());
                } else {
                    EmptyElement("FIXED", key, Formatted("%f", value).c_str());
                }
                return;
            }
            case Obj::e_string:
                WriteString(*obj, key);
                return;
            case Obj::e_array:
            case Obj::e_dict:
            case Obj::e_stream:
                Open(*obj, key);
                return;
        }
    }

    void WriteString(const Obj& str, const char* key) {
        const std::string text = str.GetAsPDFText();
        QueueKey(key);
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
        if (XMLWriter::IsPlainAscii(bytes, static_cast<std::uint32_t>(text.size()))) {
            m_writer.AddAttribute("ENCODING", "ASCII");
            m_writer.WriteTextElement("STRING", StringRef(text), true);
            return;
        }
        static const char kDigits[] = "0123456789ABCDEF";
        std::string hex;
        hex.reserve(2 * text.size());
        for (const std::uint8_t b : text) {
            hex += kDigits[b >> 4];
            hex += kDigits[b & 15];
        }
        m_writer.AddAttribute("ENCODING", "HEX");
        m_writer.WriteTextElement("STRING", StringRef(hex), true);
    }

    void Open(const Obj& container, const char* key) {
        if (m_visited.count(&container) != 0) {
            return;
        }
        const Obj::Type type = container.GetType();
        if (type == Obj::e_dict && container.GetObjNum() == 0) {
            return;  // the trailer
        }
        m_visited.insert(&container);
        Frame frame{&container, type == Obj::e_array, type == Obj::e_stream, 0, std::nullopt};
        if (!frame.is_array) {
            frame.entry.emplace(container.DictBegin());
        }
        m_frames.push_back(std::move(frame));
        QueueKey(key);
        m_writer.StartElement(type == Obj::e_array  ? "ARRAY"
                              : type == Obj::e_dict ? "DICT"
                                                    : "STREAM");
    }

    // The data element of a stream: the decoded text when its first window is plain ASCII,
    // else the raw bytes (decrypted) in hexadecimal.
    void WriteData(const Obj& stream) {
        std::unique_ptr<Filters::Filter> decoded = stream.GetDecodedStream();
        const std::uint32_t first_window = decoded ? decoded->Size() : 0;
        if (decoded && XMLWriter::IsPlainAscii(decoded->Begin(), first_window)) {
            Filters::FilterReader reader(decoded.get());
            m_writer.AddAttribute("MODE", "FILTERED");
            m_writer.AddAttribute("ENCODING", "ASCII");
            m_writer.WriteDataElement("DATA", reader, false, true);
            return;
        }
        decoded.reset();
        std::unique_ptr<Filters::Filter> raw = stream.GetRawStream(true);
        m_writer.AddAttribute("MODE", "RAW");
        m_writer.AddAttribute("ENCODING", "HEX");
        if (!raw) {
            m_writer.WriteTextElement("DATA", StringRef(), false);
            return;
        }
        Filters::FilterReader reader(raw.get());
        m_writer.WriteDataElement("DATA", reader, true, false);
    }

    XMLWriter& m_writer;
    XmlVisitedSet& m_visited;
    std::vector<Frame> m_frames;
};

}  // namespace

void Obj::WriteXML(XMLWriter& writer, const char* key, XmlVisitedSet& visited) const {
    XmlDump(writer, visited).Run(this, key);
}

}  // namespace SDF
}  // namespace qel
