/*
 * Turns a stream of serializer calls into calls on property receivers, using a stack of frames
 * that starts with the root and is never emptied. Begin calls push a frame, matching End calls pop
 * it, and values go to the frame on top. A frame without a receiver still takes its place on the
 * stack, so a skipped subtree keeps its Begin and End calls paired while its contents are dropped.
 * Plain values and objects in one array share the counter in its frame.
 */
#include "Layout/FlowDocument/Model/TreeDeserializer.h"

#include "Common/ExceptionKinds.h"

namespace qel {
namespace Layout {

namespace {
constexpr const char* kFile = "Layout/FlowDocument/Model/TreeDeserializer";

PropertyValue NullValue() {
    return PropertyValue::Empty();
}
}  // namespace

TreeDeserializer::TreeDeserializer(iSettableProperties* root) {
    m_frames.push_back(Frame{root, false, -1, 0});
}

void TreeDeserializer::Push(const Frame& frame) {
    // The root frame counts too, so 63 objects and arrays can be open at once and opening the 64th
    // throws.
    if (m_frames.size() >= kMaxDepth) {
        throw LayoutException("(depth < kMaxDepth)", 61, kFile, "Push", "depth < kMaxDepth");
    }
    m_frames.push_back(frame);
}

void TreeDeserializer::Deliver(std::int32_t key, bool keyed, const PropertyValue& value) {
    Frame& top = m_frames.back();
    if (top.m_receiver == nullptr) {
        return;
    }
    if (top.m_array) {
        // The place is used up before the checks, so a dropped element still counts: for 5, an
        // object and 7 in an array, the 7 arrives with index 2 even if nothing takes the object.
        const std::int32_t index = top.m_next_index++;
        if (!keyed && top.m_key >= 0 && top.m_key <= 0xFFFF) {
            top.m_receiver->SetPropertyAt(static_cast<std::uint16_t>(top.m_key), value, index);
        }
        return;
    }
    // The range check must come before the cast, which would turn key 70000 into 4464 and set
    // another property.
    if (keyed && key >= 0 && key <= 0xFFFF) {
        top.m_receiver->SetProperty(static_cast<std::uint16_t>(key), value);
    }
}

iSettableProperties* TreeDeserializer::SubReceiver(std::int32_t key, bool keyed) {
    Frame& top = m_frames.back();
    if (top.m_receiver == nullptr) {
        return nullptr;
    }
    if (top.m_array) {
        const std::int32_t index = top.m_next_index++;
        if (keyed || top.m_key < 0 || top.m_key > 0xFFFF) {
            return nullptr;
        }
        return top.m_receiver->GetSubProperties(static_cast<std::uint16_t>(top.m_key), index);
    }
    if (!keyed || key < 0 || key > 0xFFFF) {
        return nullptr;
    }
    // Index -1 tells the receiver that the object stands directly under the key and not in an
    // array.
    return top.m_receiver->GetSubProperties(static_cast<std::uint16_t>(key), -1);
}

KeyValueSerializerBase& TreeDeserializer::PutString(StringRef key, StringRef value) {
    // An empty key marks an array element. Deliver drops such a value when the top frame is an
    // object, since it has no integer key.
    if (key.IsEmpty()) {
        Deliver(-1, false, PropertyValue::String(value));
    }
    return *this;
}

KeyValueSerializerBase& TreeDeserializer::PutBytes(StringRef key, StringRef bytes) {
    if (key.IsEmpty()) {
        PropertyValue value;
        // The value only points at the caller's bytes; nothing is copied here.
        value.m_tag = PropertyValue::kData;
        value.m_pointer = bytes.Data();
        value.m_size = bytes.Length();
        Deliver(-1, false, value);
    }
    return *this;
}

KeyValueSerializerBase& TreeDeserializer::PutNull(StringRef key) {
    if (key.IsEmpty()) {
        Deliver(-1, false, NullValue());
    }
    return *this;
}

KeyValueSerializerBase& TreeDeserializer::PutBool(StringRef key, bool value) {
    if (key.IsEmpty()) {
        Deliver(-1, false, PropertyValue::Bool(value));
    }
    return *this;
}

KeyValueSerializerBase& TreeDeserializer::PutDouble(StringRef key, double value) {
    if (key.IsEmpty()) {
        Deliver(-1, false, PropertyValue::Number(value));
    }
    return *this;
}

KeyValueSerializerBase& TreeDeserializer::PutStringAt(std::int32_t key, StringRef value) {
    Deliver(key, true, PropertyValue::String(value));
    return *this;
}

KeyValueSerializerBase& TreeDeserializer::PutNullAt(std::int32_t key) {
    Deliver(key, true, NullValue());
    return *this;
}

KeyValueSerializerBase& TreeDeserializer::PutBoolAt(std::int32_t key, bool value) {
    Deliver(key, true, PropertyValue::Bool(value));
    return *this;
}

KeyValueSerializerBase& TreeDeserializer::PutDoubleAt(std::int32_t key, double value) {
    Deliver(key, true, PropertyValue::Number(value));
    return *this;
}

KeyValueSerializerBase& TreeDeserializer::PutInt8At(std::int32_t key, std::int8_t value) {
    return PutDoubleAt(key, value);
}

KeyValueSerializerBase& TreeDeserializer::PutInt32At(std::int32_t key, std::int32_t value) {
    return PutDoubleAt(key, value);
}

KeyValueSerializerBase& TreeDeserializer::PutInt64At(std::int32_t key, std::int64_t value) {
    // Every number travels as a double, so integers beyond 2^53 in magnitude may arrive rounded.
    return PutDoubleAt(key, static_cast<double>(value));
}

KeyValueSerializerBase& TreeDeserializer::PutUInt32At(std::int32_t key, std::uint32_t value) {
    return PutDoubleAt(key, value);
}

KeyValueSerializerBase& TreeDeserializer::PutUInt64At(std::int32_t key, std::uint64_t value) {
    return PutDoubleAt(key, static_cast<double>(value));
}

KeyValueSerializerBase& TreeDeserializer::PutLongAt(std::int32_t key, long value) {
    return PutDoubleAt(key, static_cast<double>(value));
}

KeyValueSerializerBase& TreeDeserializer::PutCStringAt(std::int32_t key, const char* value) {
    return PutStringAt(key, StringRef(value));
}

KeyValueSerializerBase& TreeDeserializer::BeginArray(StringRef) {
    Push(Frame{nullptr, true, -1, 0});
    return *this;
}

KeyValueSerializerBase& TreeDeserializer::BeginArrayAt(std::int32_t key) {
    Frame& top = m_frames.back();
    // An array directly inside an array gets no receiver, so its contents are skipped. The
    // receiver is read before Push, which may move the frames and leave `top` dangling.
    iSettableProperties* receiver = top.m_array ? nullptr : top.m_receiver;
    Push(Frame{receiver, true, key, 0});
    return *this;
}

KeyValueSerializerBase& TreeDeserializer::EndArray() {
    // The root frame stays, and an End call of the wrong kind pops nothing.
    if (m_frames.size() > 1 && m_frames.back().m_array) {
        m_frames.pop_back();
    }
    return *this;
}

KeyValueSerializerBase& TreeDeserializer::BeginObject(StringRef key) {
    Push(Frame{key.IsEmpty() ? SubReceiver(-1, false) : nullptr, false, -1, 0});
    return *this;
}

KeyValueSerializerBase& TreeDeserializer::BeginObjectAt(std::int32_t key) {
    Push(Frame{SubReceiver(key, true), false, key, 0});
    return *this;
}

KeyValueSerializerBase& TreeDeserializer::EndObject() {
    if (m_frames.size() > 1 && !m_frames.back().m_array) {
        // EndProperties goes to the nested receiver after its last value and before its frame is
        // popped; the root never gets it from here.
        if (m_frames.back().m_receiver != nullptr) {
            m_frames.back().m_receiver->EndProperties();
        }
        m_frames.pop_back();
    }
    return *this;
}

}  // namespace Layout
}  // namespace qel
