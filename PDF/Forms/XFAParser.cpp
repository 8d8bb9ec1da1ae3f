#include "PDF/Forms/XFAParser.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "Common/Exception.h"
#include "Common/StringRef.h"
#include "Common/Warning.h"
#include "Expat/XMLParser.h"
#include "PDF/Forms/Field.h"
#include "PDF/Forms/FieldTreeIterator.h"
#include "SDF/Obj.h"
#include "SDF/Str.h"

namespace qel {
namespace PDF {

namespace {

constexpr const char* kFile = "PDF/XFAParser";
// The data element as the parser names it: the XFA data namespace, "@" and the local name.
constexpr const char* kDataElement = "http://www.xfa.org/schema/xfa-data/1.0/@data";

// Data elements nested deeper than this below the data element end the import.
constexpr std::size_t kMaxDataDepth = 256;

// Names are handled as code units, compared by length and unit by unit.
using Units = std::u16string;

Units ToUnits(const UString& text) {
    Units units;
    units.reserve(text.GetLength());
    for (std::uint32_t i = 0; i < text.GetLength(); ++i) {
        units.push_back(static_cast<char16_t>(text.GetAt(i)));
    }
    return units;
}

UString ToUString(const Units& units) {
    UString text;
    text.Reserve(static_cast<std::uint32_t>(units.size()));
    for (const char16_t unit : units) {
        text.PushBack(static_cast<Unicode>(unit));
    }
    return text;
}

Units DecimalUnits(std::uint32_t value) {
    const std::string digits = std::to_string(value);
    return Units(digits.begin(), digits.end());
}

std::vector<Units> SplitUnits(const Units& name) {
    std::vector<Units> parts;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t dot = name.find(u'.', start);
        if (dot == Units::npos) {
            dot = name.size();
        }
        if (dot > start) {
            parts.push_back(name.substr(start, dot - start));
        }
        start = dot + 1;
    }
    return parts;
}

// The text of a part before its first "[", and the rest from that "[" on.
Units BaseOf(const Units& part) {
    return part.substr(0, part.find(u'['));
}
Units SuffixOf(const Units& part) {
    const std::size_t bracket = part.find(u'[');
    return bracket == Units::npos ? Units() : part.substr(bracket);
}

// The greater of a field's own index suffix and the counted one: the longer, else the greater
// unit by unit, else the field's own.
const Units& GreaterSuffix(const Units& own, const Units& counted) {
    if (own.size() != counted.size()) {
        return own.size() > counted.size() ? own : counted;
    }
    return counted > own ? counted : own;
}

struct FieldName {
    UString m_full_name;
    std::vector<Units> m_parts;
};

// One packet's walk: the path of open data elements, their occurrence counters and what each
// field got its value from.
class DatasetsImport {
public:
    DatasetsImport(SDF::SDFDoc& doc, SDF::PendingFieldValues& pending) : m_pending(pending) {
        for (FieldTreeIterator it = FieldTreeIterator::Begin(doc); !it.IsEnd(); it.Next()) {
            FieldName name;
            name.m_full_name = it.Current().GetFullyQualifiedName();
            name.m_parts = SplitUnits(ToUnits(name.m_full_name));
            if (name.m_parts.size() >= 2) {
                m_fields.push_back(std::move(name));
            }
        }
    }

    // Walks the packet; the text of a run of pieces is in the map also when the walk raises.
    void Walk(XML::XMLParser& parser) {
        try {
            WalkData(parser);
        } catch (...) {
            FlushRun();
            throw;
        }
        FlushRun();
    }

private:
    void WalkData(XML::XMLParser& parser);
    // Puts the text of the run of pieces into the map; nothing when no run is open.
    void FlushRun();
    void ForgetRemembered() {
        FlushRun();
        m_remembered.clear();
    }
    void EnterElement(const std::string& element_name, std::int32_t level);
    // The full name of the field that the data path `joined` belongs to; false when none.
    bool Resolve(const Units& joined, UString& full_name);
    // Applies a piece of data (none: an element that held nothing) to the current path.
    void ProcessChildElementAndValue(const UString* text);

    SDF::PendingFieldValues& m_pending;
    std::vector<FieldName> m_fields;
    std::vector<Units> m_path;
    std::int32_t m_previous_level = 2;
    std::map<Units, std::uint32_t> m_occurrences;
    Units m_cached_path;
    UString m_cached_name;
    bool m_cached = false;
    // Per field full name, the joined data path that last gave it a value.
    std::map<UString, Units, SDF::UStringLess> m_resolved;
    // The joined path of the last piece handled.
    Units m_remembered;
    // The text of the field `m_run_field` while its value comes in pieces (one run of text that
    // the parser delivers in several pieces is gathered here, not rewritten into the map at
    // every piece).
    bool m_run_open = false;
    UString m_run_field;
    UString m_run_text;
};

void DatasetsImport::FlushRun() {
    if (!m_run_open) {
        return;
    }
    m_run_open = false;
    m_pending[m_run_field] = std::make_unique<SDF::Str>(m_run_text);
}

void DatasetsImport::WalkData(XML::XMLParser& parser) {
    ++parser.m_target_depth;
    while (parser.Advance()) {
        if (parser.m_element_name == kDataElement) {
            break;
        }
    }
    if (++parser.m_target_depth <= 0) {
        return;
    }
    bool handled = false;
    // Set after an empty-element tag: text that follows it in its parent (indentation) is no
    // value of it.
    bool after_empty_element = false;
    for (;;) {
        if (parser.Advance()) {
            const std::int32_t level = parser.m_target_depth;
            if (level == 1) {
                return;
            }
            if (!parser.m_stopped_at_text) {
                EnterElement(parser.m_element_name, level);
                after_empty_element = parser.m_stop_depth == parser.m_depth;
                if (after_empty_element) {
                    handled = true;
                } else {
                    ++parser.m_target_depth;
                    handled = false;
                }
            } else if (!after_empty_element) {
                const UString text{StringRef(parser.m_text)};
                if (!text.IsEmpty()) {
                    ProcessChildElementAndValue(&text);
                }
                handled = true;
            }
        } else {
            if (!handled) {
                ProcessChildElementAndValue(nullptr);
            }
            ForgetRemembered();
            after_empty_element = false;
            if (--parser.m_target_depth <= 0) {
                return;
            }
        }
    }
}

void DatasetsImport::EnterElement(const std::string& element_name, std::int32_t level) {
    Units name;
    for (const char16_t unit : ToUnits(UString(StringRef(element_name)))) {
        if (unit == u'.') {
            name.push_back(u'\\');
        }
        name.push_back(unit);
    }
    if (m_path.size() >= kMaxDataDepth && m_previous_level < level) {
        throw Common::FormatException("false", 186, kFile, "ImportXFADatasets",
                                      "XFA data nest too deeply");
    }
    if (m_previous_level > level) {
        const auto drop = static_cast<std::size_t>(m_previous_level - level);
        m_path.resize(m_path.size() > drop ? m_path.size() - drop : 0);
    }
    if (m_previous_level >= level && !m_path.empty()) {
        m_path.pop_back();
    }
    Units key;
    for (const Units& part : m_path) {
        key += part;
        key += u'.';
    }
    key += name;
    const std::uint32_t occurrence = m_occurrences[key]++;
    m_path.push_back(name + u'[' + DecimalUnits(occurrence) + u']');
    m_previous_level = level;
}

bool DatasetsImport::Resolve(const Units& joined, UString& full_name) {
    if (m_cached && joined == m_cached_path) {
        full_name = m_cached_name;
        return !full_name.IsEmpty();
    }
    m_cached = true;
    m_cached_path = joined;
    m_cached_name = UString();
    const std::vector<Units> path = SplitUnits(joined);
    if (path.size() < 2) {
        return false;
    }
    const Units& path_last = path.back();
    const Units path_last_base = BaseOf(path_last);
    std::uint32_t count = 0;
    for (const FieldName& field : m_fields) {
        const std::vector<Units>& parts = field.m_parts;
        if (parts.size() < path.size() || parts.front() != path.front()) {
            continue;
        }
        const Units& last = parts.back();
        const Units base = BaseOf(last);
        const Units counted = u"[" + DecimalUnits(count) + u"]";
        const bool exact = base + GreaterSuffix(SuffixOf(last), counted) == path_last;
        if (!exact && path_last_base != base) {
            continue;
        }
        // The middle parts of the path, in order, among the field's middle parts.
        bool middle_found = true;
        std::size_t from = 1;
        for (std::size_t i = 1; i + 1 < path.size() && middle_found; ++i) {
            middle_found = false;
            for (std::size_t j = from; j + 1 < parts.size(); ++j) {
                if (parts[j] == path[i]) {
                    from = j + 1;
                    middle_found = true;
                    break;
                }
            }
        }
        if (!middle_found) {
            continue;
        }
        if (exact) {
            m_cached_name = field.m_full_name;
            full_name = field.m_full_name;
            return true;
        }
        ++count;
    }
    return false;
}

void DatasetsImport::ProcessChildElementAndValue(const UString* text) {
    Units joined;
    for (const Units& part : m_path) {
        if (!joined.empty()) {
            joined += u'.';
        }
        joined += part;
    }
    UString field_name;
    if (!Resolve(joined, field_name)) {
        const std::string message = "Couldn't find XFA node: " + ToUString(joined).ConvertToUtf8();
        Common::ReportWarning("false", 231, kFile, "ProcessChildElementAndValue", message.c_str());
        return;
    }
    if (joined == m_remembered) {
        // One run of text delivered in several pieces.
        if (text != nullptr) {
            if (!m_run_open) {
                const auto entry = m_pending.find(field_name);
                m_run_text = UString();
                if (entry != m_pending.end() && entry->second->IsString()) {
                    entry->second->GetAsPDFText(m_run_text);
                }
                m_run_field = field_name;
                m_run_open = true;
            }
            m_run_text.Append(*text);
        }
        return;
    }
    FlushRun();
    const auto resolved = m_resolved.find(field_name);
    if (resolved != m_resolved.end() && resolved->second.size() >= joined.size()) {
        m_remembered.clear();
        return;
    }
    const auto entry = m_pending.find(field_name);
    if (entry != m_pending.end()) {
        if (text == nullptr) {
            m_pending.erase(entry);
        } else if (entry->second->IsString()) {
            entry->second->SetString(*text);
        } else {
            entry->second = std::make_unique<SDF::Str>(*text);
        }
    } else if (text != nullptr) {
        m_pending.emplace(field_name, std::make_unique<SDF::Str>(*text));
    }
    m_resolved[field_name] = joined;
    m_remembered = joined;
}

}  // namespace

std::vector<UString> SplitDottedName(const UString& name) {
    std::vector<UString> parts;
    for (const Units& part : SplitUnits(ToUnits(name))) {
        parts.push_back(ToUString(part));
    }
    return parts;
}

void ImportXFADatasets(SDF::SDFDoc& doc, XML::XMLParser& parser, SDF::PendingFieldValues& pending) {
    DatasetsImport(doc, pending).Walk(parser);
}

void ReadXFADatasets(SDF::SDFDoc& doc, Filters::FilterReader& packet,
                     SDF::PendingFieldValues& pending) {
    XML::XMLParser parser(packet, true);
    ImportXFADatasets(doc, parser, pending);
}

}  // namespace PDF
}  // namespace qel
