// Obj::Serialize: objects into a keyed serializer. Containers and expanded references are
// walked with an explicit stack, so a long reference chain costs no stack depth.
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Common/KeyValueSerializerBase.h"
#include "Common/Warning.h"
#include "SDF/Dict.h"
#include "SDF/DictIterator.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/ObjSerialize.h"
#include "SDF/Private/DocImpl.h"
#include "SDF/Private/ObjStmParser.h"
#include "SDF/SDFDoc.h"
#include "SDF/Stream.h"

namespace qel {
namespace SDF {

namespace {

// The number as an integer when it is one within the 32-bit range.
bool AsInteger(double value, std::int32_t& integer) {
    // Adding 0.5 and flooring gives the nearest whole number, which must equal the value: 3.0
    // floors 3.5 to 3 and is an integer, while 2.5 floors 3.0 to 3 and stays a double.
    const double rounded = std::floor(value + 0.5);
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
    // It must come before the cast, which is undefined for a double outside the 32-bit range.
    if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0) || rounded != value) {
        return false;
    }
    integer = static_cast<std::int32_t>(rounded);
    return true;
}

// Writes the compressed objects of an object stream under "objects".
void SerializeObjectStream(KeyValueSerializerBase& out, const Obj& stream) {
    // A stream without a document writes nothing, not even an empty "objects", and neither does
    // one that lists no pairs.
    SDFDoc* doc = stream.GetDoc();
    if (doc == nullptr || doc->GetImpl() == nullptr) {
        return;
    }
    ObjStmParser parser(stream, *doc->GetImpl(), false);
    const std::uint32_t pairs = parser.GetPairCount();
    if (pairs == 0) {
        return;
    }
    out.BeginObject("objects");
    for (std::uint32_t pair = 0; pair < pairs; ++pair) {
        // GetNextObj moves on only past an object it has parsed, so the index is set for each
        // pair; after a skipped one it would otherwise stay behind.
        parser.SetPairIndex(pair);
        std::unique_ptr<Obj> obj(parser.GetNextObj());
        if (!obj) {
            continue;  // before the reading position: reported, skipped
        }
        const std::string key = "obj_" + std::to_string(parser.GetPairObjNum(pair));
        // The default depth limit of 0 keeps references inside these objects unexpanded, and they
        // are written by number, whatever the caller's context says.
        ObjSerializeContext fresh;
        obj->Serialize(out, StringRef(key), fresh);
    }
    out.EndObject();
}

// Each open container or reference is a frame. Enter writes a plain value at once, or opens an
// object or array and pushes its frame; Run advances the top frame and LeaveFrame closes it, so
// the output nests as the frames do.
class KeyedWalk {
public:
    KeyedWalk(KeyValueSerializerBase& out, ObjSerializeContext& context)
        : m_out(out), m_context(context) {}
    KeyedWalk(const KeyedWalk&) = delete;
    KeyedWalk& operator=(const KeyedWalk&) = delete;
    // Expansions still under way are undone in the context also when the walk raised (nothing
    // more is written then).
    ~KeyedWalk() {
        for (const Frame& frame : m_frames) {
            if (frame.count != nullptr) {
                --m_context.current_depth;
                --*frame.count;
            }
        }
    }

    void Run(const Obj& obj, StringRef key) {
        Enter(&obj, key);
        while (!m_frames.empty()) {
            // Enter may push a frame and so move the vector's storage, leaving this reference
            // dangling. Each case therefore updates its index or iterator before calling Enter and
            // then goes straight back to the loop.
            Frame& frame = m_frames.back();
            switch (frame.kind) {
                case Frame::e_array:
                    if (frame.index < frame.obj->Size()) {
                        const Obj* child = frame.obj->GetAt(frame.index++);
                        Enter(child, StringRef());
                        continue;
                    }
                    break;
                case Frame::e_dict:
                    if (frame.entry->HasNext()) {
                        const Name* entry_key = frame.entry->Key();
                        const Obj* value = frame.entry->Value();
                        frame.entry->Next();
                        Enter(value, StringRef(entry_key->GetName()));
                        continue;
                    }
                    break;
                case Frame::e_stream:
                    // The index is a step marker here: 0 means the dictionary is still to be
                    // written, 2 that the compressed objects follow it, 1 that nothing is left. An
                    // "ObjStm" goes 0, 2, 1; another stream 0, 1.
                    if (frame.index == 0) {
                        const Obj* type = frame.obj->FindObj(Name("Type"));
                        const bool object_stream = type != nullptr && type->IsName() &&
                                                   std::string(type->GetName()) == "ObjStm";
                        const Obj* dict = &static_cast<const Stream*>(frame.obj)->GetStreamDict();
                        frame.index = object_stream ? 2 : 1;
                        Enter(dict, "stream_dict");
                        continue;
                    }
                    if (frame.index == 2) {
                        frame.index = 1;
                        SerializeObjectStream(m_out, *frame.obj);
                        continue;
                    }
                    break;
                // EnterReference has already entered the value, and any frame of that value lay
                // above this one, so only the reference's own object is left to close.
                case Frame::e_reference:
                    break;
            }
            LeaveFrame();
        }
    }

private:
    struct Frame {
        enum Kind { e_array, e_dict, e_stream, e_reference } kind;
        const Obj* obj;
        std::uint32_t index;
        std::optional<DictIterator> entry;
        // For an expanded reference: its entry in the in-progress map.
        std::int32_t* count;
    };

    void LeaveFrame() {
        Frame& frame = m_frames.back();
        if (frame.kind == Frame::e_array) {
            m_out.EndArray();
        } else {
            m_out.EndObject();
        }
        // Undone as soon as the expansion ends, so that the same object can be expanded again at a
        // later, separate place.
        if (frame.count != nullptr) {
            --m_context.current_depth;
            --*frame.count;
        }
        m_frames.pop_back();
    }

    void Push(Frame::Kind kind, const Obj* obj) {
        Frame frame{kind, obj, 0, std::nullopt, nullptr};
        if (kind == Frame::e_dict) {
            frame.entry.emplace(obj->DictBegin());
        }
        m_frames.push_back(std::move(frame));
    }

    void Enter(const Obj* obj, StringRef key) {
        // Nothing at all is written, the key included; in an array the later elements then move
        // up.
        if (obj == nullptr) {
            return;
        }
        if (const auto* reference = dynamic_cast<const Indirect*>(obj)) {
            EnterReference(*reference, key);
            return;
        }
        switch (obj->GetType()) {
            case Obj::e_bool:
                m_out.PutBool(key, obj->GetBool());
                return;
            case Obj::e_number: {
                std::int32_t integer = 0;
                if (AsInteger(obj->GetNumber(), integer)) {
                    m_out.PutInt32(key, integer);
                } else {
                    m_out.PutDouble(key, obj->GetNumber());
                }
                return;
            }
            case Obj::e_name:
                m_out.PutString(key, StringRef(obj->GetName()));
                return;
            case Obj::e_string:
                m_out.PutString(key, StringRef(obj->GetAsPDFText()));
                return;
            case Obj::e_array:
                m_out.BeginArray(key);
                Push(Frame::e_array, obj);
                return;
            case Obj::e_dict:
                m_out.BeginObject(key);
                Push(Frame::e_dict, obj);
                return;
            case Obj::e_stream:
                // Run casts the frame's object to Stream unchecked, so only a real Stream may get
                // a stream frame; others fall to the "unhandled" object below, as null does.
                if (dynamic_cast<const Stream*>(obj) != nullptr) {
                    m_out.BeginObject(key);
                    Push(Frame::e_stream, obj);
                    return;
                }
                break;
            case Obj::e_null:
                break;
        }
        m_out.BeginObject(key);
        m_out.PutInt32("type", static_cast<std::int32_t>(obj->GetType()));
        m_out.PutString("status", "unhandled");
        m_out.EndObject();
    }

    void EnterReference(const Indirect& reference, StringRef key) {
        m_out.BeginObject(key);
        const std::uint32_t obj_num = reference.GetObjNum();
        if ((m_context.flags & ObjSerializeContext::kReferencesAsTrue) != 0) {
            m_out.PutBool("indirect", true);
        } else {
            m_out.PutUInt32("indirect", obj_num);
        }
        Frame frame{Frame::e_reference, &reference, 0, std::nullopt, nullptr};
        if (m_context.depth_limit != 0) {
            // A map keeps its elements in place as others are added, so the frame can hold this
            // address. A count above 0 means the object is being expanded further out: if 5 leads
            // to 6 and 6 back to 5, the inner 5 gets only its "indirect" field.
            std::int32_t& count = m_context.in_progress[obj_num];
            if (count == 0 && m_context.current_depth < m_context.depth_limit) {
                // Fetched before the counters go up, so that a failing load leaves no count to
                // undo.
                const Obj* value = reference.GetDirectObj(true);
                count = 1;
                ++m_context.current_depth;
                frame.count = &count;
                m_frames.push_back(std::move(frame));
                Enter(value, "value");
                return;
            }
        }
        m_frames.push_back(std::move(frame));
    }

    KeyValueSerializerBase& m_out;
    ObjSerializeContext& m_context;
    std::vector<Frame> m_frames;
};

}  // namespace

void Obj::Serialize(KeyValueSerializerBase& serializer, StringRef key,
                    ObjSerializeContext& context) const {
    KeyedWalk(serializer, context).Run(*this, key);
}

}  // namespace SDF
}  // namespace qel
