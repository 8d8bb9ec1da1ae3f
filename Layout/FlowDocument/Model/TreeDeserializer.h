// The reader of a serialised layout tree back into property receivers.
#pragma once

#include <cstdint>
#include <vector>

#include "Common/KeyValueSerializerBase.h"
#include "Layout/FlowDocument/SettableProperties.h"

namespace qel {
namespace Layout {

// Reads a serialised tree back into a receiver: each value under an integer key goes to the
// current receiver's SetProperty (an element of an array under one to SetPropertyAt with its
// place in the array), an object under an integer key (or an object element of an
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
    // Bytes under an empty key, as in an array, go as a data value (pointer and length).
    KeyValueSerializerBase& PutBytes(StringRef key, StringRef bytes) override;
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

}  // namespace Layout
}  // namespace qel
