// Fixtures of the document-model tests: a serializer that records every call as a line of text,
// a listener that records what the document tells it, and the writing of an element's
// properties through a tree serializer.
#pragma once

#include <string>
#include <vector>

#include "Common/KeyValueSerializerBase.h"
#include "Layout/FlowDocument/InliningTreeSerializer.h"
#include "Layout/FlowDocument/Model/ContentNode.h"
#include "Layout/FlowDocument/Model/ResourceProvider.h"
#include "Layout/FlowDocument/Model/TreeWriting.h"

namespace qel {
namespace Layout {
namespace TestFixtures {

// Each call as one line: "<kind> <key> <value>", integer keys by number, "-" for no key.
class RecordingSerializer : public KeyValueSerializerBase {
public:
    // In the order of the calls, nesting included, so a test can compare the whole sequence.
    std::vector<std::string> m_lines;

    // Each line ends with a newline, the last one too; with no lines the result is empty.
    std::string Joined() const {
        std::string all;
        for (const std::string& line : m_lines) {
            all += line;
            all += '\n';
        }
        return all;
    }

    KeyValueSerializerBase& PutString(StringRef key, StringRef value) override {
        return Add("S", Key(key), value.ToString());
    }
    KeyValueSerializerBase& PutNull(StringRef key) override { return Add("N", Key(key), ""); }
    KeyValueSerializerBase& PutBool(StringRef key, bool value) override {
        return Add("B", Key(key), value ? "1" : "0");
    }
    KeyValueSerializerBase& PutInt32(StringRef key, std::int32_t value) override {
        return Add("I", Key(key), std::to_string(value));
    }
    KeyValueSerializerBase& PutUInt32(StringRef key, std::uint32_t value) override {
        return Add("U", Key(key), std::to_string(value));
    }
    KeyValueSerializerBase& PutDouble(StringRef key, double value) override {
        // std::to_string writes six decimals, so 0.5 is recorded as 0.500000 and expected lines
        // must spell it that way.
        return Add("D", Key(key), std::to_string(value));
    }
    // An integer key is recorded as its digits, so key 5 given here and the text key "5" give the
    // same line.
    KeyValueSerializerBase& PutStringAt(std::int32_t key, StringRef value) override {
        return Add("S", std::to_string(key), value.ToString());
    }
    KeyValueSerializerBase& PutNullAt(std::int32_t key) override {
        return Add("N", std::to_string(key), "");
    }
    KeyValueSerializerBase& PutBoolAt(std::int32_t key, bool value) override {
        return Add("B", std::to_string(key), value ? "1" : "0");
    }
    KeyValueSerializerBase& PutInt32At(std::int32_t key, std::int32_t value) override {
        return Add("I", std::to_string(key), std::to_string(value));
    }
    KeyValueSerializerBase& PutInt64At(std::int32_t key, std::int64_t value) override {
        // The one kind with more than one character. Code that looks only at the first character
        // sees it as an ordinary I.
        return Add("I64", std::to_string(key), std::to_string(value));
    }
    KeyValueSerializerBase& PutUInt32At(std::int32_t key, std::uint32_t value) override {
        return Add("U", std::to_string(key), std::to_string(value));
    }
    KeyValueSerializerBase& PutDoubleAt(std::int32_t key, double value) override {
        return Add("D", std::to_string(key), std::to_string(value));
    }
    KeyValueSerializerBase& BeginArray(StringRef key) override { return Add("[", Key(key), ""); }
    KeyValueSerializerBase& BeginArrayAt(std::int32_t key) override {
        return Add("[", std::to_string(key), "");
    }
    // With key and value both empty, the line is just the bracket.
    KeyValueSerializerBase& EndArray() override { return Add("]", "", ""); }
    KeyValueSerializerBase& BeginObject(StringRef key) override { return Add("{", Key(key), ""); }
    KeyValueSerializerBase& BeginObjectAt(std::int32_t key) override {
        return Add("{", std::to_string(key), "");
    }
    KeyValueSerializerBase& EndObject() override { return Add("}", "", ""); }

private:
    // The dash keeps the key's place in the line. Without it, a value written with no key would be
    // read as the key.
    static std::string Key(StringRef key) { return key.IsEmpty() ? "-" : key.ToString(); }
    // Empty parts are left out along with their space. A string "ab" under key 7 gives "S 7 ab",
    // and an empty string gives "S 7".
    KeyValueSerializerBase& Add(const char* kind, const std::string& key,
                                const std::string& value) {
        std::string line = kind;
        if (!key.empty()) {
            line += " " + key;
        }
        if (!value.empty()) {
            line += " " + value;
        }
        m_lines.push_back(line);
        // Every call returns the recorder, so chained calls are recorded one after the other.
        return *this;
    }
};

// The properties of an element written with the flags, as recorded lines.
inline std::vector<std::string> PropertiesOf(const iConstElement& element, std::uint32_t flags) {
    // Declared before the serializer that is pointed at it, so it is destroyed after that
    // serializer.
    RecordingSerializer recording;
    InliningTreeSerializer serializer;
    serializer.SetImpl(&recording);
    element.SerializeProperties(serializer, flags);
    return recording.m_lines;
}

// The keys written at the top level of an element's properties, in order.
inline std::vector<std::string> TopLevelKeysOf(const iConstElement& element, std::uint32_t flags) {
    std::vector<std::string> keys;
    int depth = 0;
    for (const std::string& line : PropertiesOf(element, flags)) {
        const char kind = line[0];
        // Closing lines carry no key and are passed over here; they only lower the depth below.
        if (depth == 0 && kind != ']' && kind != '}') {
            const std::size_t space = line.find(' ');
            // A line without a value has no second space, and the key then runs to its end. For "I
            // 5 12" the spaces are at 1 and 3, so one character is taken from position 2, the 5.
            const std::size_t end = line.find(' ', space + 1);
            keys.push_back(line.substr(
                space + 1, end == std::string::npos ? std::string::npos : end - space - 1));
        }
        // The depth goes up only after the key was taken, so an array or object is listed under
        // its own key while its contents are not.
        if (kind == '[' || kind == '{') {
            ++depth;
        } else if (kind == ']' || kind == '}') {
            --depth;
        }
    }
    return keys;
}

// Records the elements the document reports, with the kind of report.
class RecordingListener : public iResourceChangeListener {
public:
    struct Event {
        char m_kind;  // 'r' removed, 'c' copied, 'd' detached
        const iContentElement* m_element;
        // Set only for a copy and null for the other two kinds.
        const iContentElement* m_copy;
    };
    // In the order of the reports, so tests can check the sequence as well as the counts.
    std::vector<Event> m_events;

    void OnElementRemoved(const iContentElement* element) override {
        m_events.push_back(Event{'r', element, nullptr});
    }
    void OnElementCopied(const iContentElement* source, const iContentElement* copy) override {
        m_events.push_back(Event{'c', source, copy});
    }
    void OnElementDetached(const iContentElement* element) override {
        m_events.push_back(Event{'d', element, nullptr});
    }
    // Compares with the reported element only. A copy therefore counts for its source, not for the
    // new element.
    std::size_t Count(char kind, const iContentElement* element) const {
        std::size_t n = 0;
        for (const Event& e : m_events) {
            n += (e.m_kind == kind && e.m_element == element) ? 1 : 0;
        }
        return n;
    }
};

}  // namespace TestFixtures
}  // namespace Layout
}  // namespace qel
