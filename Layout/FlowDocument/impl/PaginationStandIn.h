// Stand-in for the layout pagination: the tree serializer that writes shared objects inline and
// its reader, section descriptions and the pagination description holding them, the pagination
// options and state that page numbering reads, and the position record of anchors.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "Common/KeyValueSerializerWithImpl.h"
#include "Layout/FlowDocument/PaddingX4.h"
#include "Layout/FlowDocument/impl/SettableProperties.h"

namespace qel {
namespace Layout {

class iConstElement;
class iContentElement;
class SimpleFlowDocument;

// Writes everything through to the output; a shared object (a style, a header or footer, a
// section description) is written as a plain object under its id, without de-duplication.
class TreeSerializer : public KeyValueSerializerWithImpl {
public:
    explicit TreeSerializer(KeyValueSerializerBase& output) { SetImpl(&output); }
    ~TreeSerializer() override { ResetImpl(); }

    TreeSerializer& BeginSharedObjectAt(StringRef type, std::int32_t id);
    TreeSerializer& EndSharedObject();
    // Writes the shared resources; nothing here, as they were written inline.
    void Finish() {}
};

// Reads a serialised tree back into a receiver: each value under an integer key goes to the
// current receiver's SetProperty, an object under an integer key (or an object element of an
// array under one) to the receiver that GetSubProperties gives for it, EndObject to its
// EndProperties. Values and objects under text keys, keys outside 0 to 65535 and everything
// inside an object that no receiver takes are skipped. Raises Layout::LayoutException
// "(depth < kMaxDepth)" when objects and arrays nest deeper than kMaxDepth.
class TreeDeserializer : public KeyValueSerializerBase {
public:
    static constexpr std::size_t kMaxDepth = 64;

    explicit TreeDeserializer(iSettableProperties* root);

    KeyValueSerializerBase& PutString(StringRef key, StringRef value) override;
    KeyValueSerializerBase& PutNull(StringRef key) override;
    KeyValueSerializerBase& PutBool(StringRef key, bool value) override;
    KeyValueSerializerBase& PutDouble(StringRef key, double value) override;
    KeyValueSerializerBase& PutStringAt(std::int32_t key, StringRef value) override;
    KeyValueSerializerBase& PutNullAt(std::int32_t key) override;
    KeyValueSerializerBase& PutBoolAt(std::int32_t key, bool value) override;
    KeyValueSerializerBase& PutDoubleAt(std::int32_t key, double value) override;
    KeyValueSerializerBase& PutInt8At(std::int32_t key, std::int8_t value) override;
    KeyValueSerializerBase& PutInt32At(std::int32_t key, std::int32_t value) override;
    KeyValueSerializerBase& PutInt64At(std::int32_t key, std::int64_t value) override;
    KeyValueSerializerBase& PutUInt32At(std::int32_t key, std::uint32_t value) override;
    KeyValueSerializerBase& PutUInt64At(std::int32_t key, std::uint64_t value) override;
    KeyValueSerializerBase& PutLongAt(std::int32_t key, long value) override;
    KeyValueSerializerBase& PutCStringAt(std::int32_t key, const char* value) override;
    KeyValueSerializerBase& BeginArray(StringRef key) override;
    KeyValueSerializerBase& BeginArrayAt(std::int32_t key) override;
    KeyValueSerializerBase& EndArray() override;
    KeyValueSerializerBase& BeginObject(StringRef key) override;
    KeyValueSerializerBase& BeginObjectAt(std::int32_t key) override;
    KeyValueSerializerBase& EndObject() override;

private:
    struct Frame {
        iSettableProperties* m_receiver;
        bool m_array;
        std::int32_t m_key;
        std::int32_t m_next_index;
    };
    // The value for an integer key (or for an array element under one) of the current frame.
    void Deliver(std::int32_t key, bool keyed, const PropertyValue& value);
    void Push(const Frame& frame);
    // The receiver of a nested object opened under an integer key or as an array element.
    iSettableProperties* SubReceiver(std::int32_t key, bool keyed);

    std::vector<Frame> m_frames;
};

// Page geometry of a section in layout units: page size, four margins and the first page number
// (the least 32-bit integer when none is given).
class SimpleSectionDescription : public iSettableProperties {
public:
    std::int32_t m_width = 24480;
    std::int32_t m_height = 31680;
    PaddingX4 m_margins;
    std::int32_t m_first_page_number = -2147483647 - 1;

    // 36 "Width", 37 "Height" from numbers truncated to signed 32 bits.
    bool SetProperty(std::uint16_t id, const PropertyValue& value) override;
    // 186 "Margin" gives the margins.
    iSettableProperties* GetSubProperties(std::uint16_t id, std::int32_t index) override;
    // "Width", "Height" and the margins under "Margin" (values that differ from the defaults, or
    // all with flag 0x1).
    void Serialize(KeyValueSerializerBase& serializer, std::uint32_t flags) const;
};

// The section descriptions of a pagination: the current one and one per section that asks.
class PaginationDescription {
public:
    const SimpleSectionDescription& GetSectionDescription() const { return m_current; }
    void SetSectionDescription(const SimpleSectionDescription& description);
    // The description held for a section, or none.
    SimpleSectionDescription* FindSectionDescription(const void* section);
    const SimpleSectionDescription* FindSectionDescription(const void* section) const;
    // The description held for a section, made as a copy of the current one when absent.
    SimpleSectionDescription& GetOrCreateSectionDescription(const void* section);
    // Drops the description of a section that goes away.
    void ForgetSection(const void* section);

private:
    SimpleSectionDescription m_current;
    std::map<const void*, std::unique_ptr<SimpleSectionDescription>> m_per_section;
};

// The pagination options the document model reads.
struct SimplePaginationOptions {
    // Next-page sections keep the parity of their first page number.
    bool m_page_parity = false;
    bool m_no_hyphen_break = false;
    float m_value = 0;
};

// The state of a running pagination: the number of the last page made (0 before the first) and
// the parity flag of page numbering.
struct PaginationState {
    std::int32_t m_last_page = 0;
    std::uint8_t m_parity_flag = 0;
};

// An anchor: the element path and index path of an element of a document (kind 3).
struct PositionRecord {
    std::int32_t m_kind = 3;
    std::vector<iContentElement*> m_element_path;
    std::vector<std::int32_t> m_index_path;
    SimpleFlowDocument* m_document = nullptr;
};

}  // namespace Layout
}  // namespace qel
