// Identity and structural comparison of objects. The structural comparisons keep a set of the
// objects met, so that cycles and shared objects end the walk, and bound their depth by the
// tokenizer's nesting limit, so that a long chain of references cannot exhaust the stack.
#include "SDF/ObjCompare.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "Common/Exception.h"
#include "Common/UString.h"
#include "Filters/Filter.h"
#include "Filters/FilterReader.h"
#include "SDF/Dict.h"
#include "SDF/DictIterator.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/Parser.h"
#include "SDF/Stream.h"

namespace qel {
namespace SDF {

namespace {

using ObjSet = std::set<const Obj*>;

constexpr std::uint32_t kStreamPiece = 1024;

void CheckDepth(std::int32_t depth, const char* function) {
    if (depth >= gl_max_levels) {
        throw Common::FormatException("depth < gl_max_levels", 35, "SDF/ObjCompare", function,
                                      "Exceeds maximum nesting level");
    }
}

// The object a reference refers to (loaded); any other object itself.
const Obj& Resolve(const Obj& obj) {
    return obj.IsIndirect() ? *obj.GetDirectObj(true) : obj;
}

bool IsFreeReference(const Obj& obj) {
    return obj.IsIndirect() && obj.IsFree();
}

const Obj& StreamDict(const Obj& stream) {
    return static_cast<const Stream&>(stream).GetStreamDict();
}

// Up to one piece of the filter's data; none at the end (a missing filter has no data).
std::uint32_t ReadPiece(Filters::FilterReader& reader, std::uint8_t* piece) {
    return reader.GetFilter() != nullptr ? reader.Read(piece, kStreamPiece) : 0;
}

bool DecodedDataEqual(const Obj& a, const Obj& b) {
    const std::unique_ptr<Filters::Filter> data_a = a.GetDecodedStream();
    const std::unique_ptr<Filters::Filter> data_b = b.GetDecodedStream();
    Filters::FilterReader reader_a(data_a.get());
    Filters::FilterReader reader_b(data_b.get());
    // On the heap: the comparison recurses, and its frames stay small.
    std::vector<std::uint8_t> pieces(2 * kStreamPiece);
    std::uint8_t* piece_a = pieces.data();
    std::uint8_t* piece_b = piece_a + kStreamPiece;
    for (;;) {
        const std::uint32_t n = ReadPiece(reader_a, piece_a);
        if (n != ReadPiece(reader_b, piece_b) || std::memcmp(piece_a, piece_b, n) != 0) {
            return false;
        }
        if (n == 0) {
            return true;
        }
    }
}

// Whether the data of both streams still lie at the same known offset of their files. New data
// given to a stream no longer lie where its holder was read from.
bool SameFileData(const Obj& a, const Obj& b) {
    const Indirect* holder_a = a.GetIndirectObj();
    const Indirect* holder_b = b.GetIndirectObj();
    if (holder_a == nullptr || holder_b == nullptr) {
        return false;
    }
    const std::uint64_t offset = holder_a->GetOffset();
    return offset != Indirect::kUnknownOffset && offset == holder_b->GetOffset() &&
           !a.IsNewStream() && !b.IsNewStream();
}

// Equal bytes, or, for strings of different lengths, the same PDF text.
bool StringsEqual(const Obj& a, const Obj& b) {
    const std::uint32_t length = a.Size();
    if (length == b.Size()) {
        return length == 0 || std::memcmp(a.GetBuffer(), b.GetBuffer(), length) == 0;
    }
    UString text_a;
    UString text_b;
    a.GetAsPDFText(text_a);
    b.GetAsPDFText(text_b);
    return text_a.IsEqual(text_b);
}

// Two direct objects of the same kind without children.
bool ScalarsEqual(const Obj& a, const Obj& b, double tolerance) {
    switch (a.GetType()) {
        case Obj::e_null:
            return true;
        case Obj::e_bool:
            return a.GetBool() == b.GetBool();
        case Obj::e_number:
            return std::fabs(a.GetNumber() - b.GetNumber()) < tolerance;
        case Obj::e_name:
            return std::strcmp(a.GetName(), b.GetName()) == 0;
        case Obj::e_string:
            return StringsEqual(a, b);
        default:
            return false;
    }
}

// A walk over the entries of a dictionary or the elements of an array.
class DictCursor {
public:
    explicit DictCursor(const Obj& dict) : m_pos(dict.DictBegin()) {}

    bool HasNext() const { return m_pos.HasNext(); }
    const Obj* Value() const { return m_pos.Value(); }
    void Next() { m_pos.Next(); }
    bool SameKey(const DictCursor& other) const {
        return NameEquals(*m_pos.Key(), *other.m_pos.Key());
    }

private:
    DictIterator m_pos;
};

class ArrayCursor {
public:
    explicit ArrayCursor(const Obj& array) : m_array(array) {}

    bool HasNext() const { return m_index < m_array.Size(); }
    const Obj* Value() const { return m_array.GetAt(m_index); }
    void Next() { ++m_index; }
    bool SameKey(const ArrayCursor&) const { return true; }

private:
    const Obj& m_array;
    std::uint32_t m_index = 0;
};

// IsEqualDeep: one visited set for the whole call, so an object met a second time (through a
// cycle or shared by two containers) counts as equal.
class DeepComparison {
public:
    DeepComparison(bool follow_references, double tolerance)
        : m_follow(follow_references), m_tolerance(tolerance) {}

    bool Equal(const Obj* a, const Obj* b, std::int32_t depth) {
        if (a == b) {
            return true;
        }
        if (a == nullptr || b == nullptr) {
            return false;
        }
        if (m_visited.count(b) != 0) {
            return true;
        }
        CheckDepth(depth, "IsEqualDeep");
        m_visited.insert(b);
        m_visited.insert(a);
        if (!m_follow) {
            if (a->IsIndirect() != b->IsIndirect()) {
                return false;
            }
            if (a->IsIndirect()) {
                return a->GetObjNum() == b->GetObjNum();
            }
        }
        const Obj& direct_a = Resolve(*a);
        const Obj& direct_b = Resolve(*b);
        if (direct_a.GetType() != direct_b.GetType()) {
            return false;
        }
        switch (direct_a.GetType()) {
            case Obj::e_stream:
                return DecodedDataEqual(direct_a, direct_b) &&
                       Equal(&StreamDict(direct_a), &StreamDict(direct_b), depth + 1);
            case Obj::e_dict:
                return DictsEqual(direct_a, direct_b, depth);
            case Obj::e_array:
                return ArraysEqual(direct_a, direct_b, depth);
            default:
                return ScalarsEqual(direct_a, direct_b, m_tolerance);
        }
    }

private:
    bool DictsEqual(const Obj& a, const Obj& b, std::int32_t depth) {
        DictCursor pos_a(a);
        DictCursor pos_b(b);
        for (; pos_a.HasNext() && pos_b.HasNext(); pos_a.Next(), pos_b.Next()) {
            if (!pos_a.SameKey(pos_b) || !Equal(pos_a.Value(), pos_b.Value(), depth + 1)) {
                return false;
            }
        }
        // Entries left over on one side are passed over when they lead to objects already met.
        SkipVisited(pos_a);
        SkipVisited(pos_b);
        return !pos_a.HasNext() && !pos_b.HasNext();
    }

    void SkipVisited(DictCursor& pos) const {
        while (pos.HasNext() && m_visited.count(pos.Value()) != 0) {
            pos.Next();
        }
    }

    bool ArraysEqual(const Obj& a, const Obj& b, std::int32_t depth) {
        const std::uint32_t size = a.Size();
        if (size != b.Size()) {
            return false;
        }
        for (std::uint32_t i = 0; i < size; ++i) {
            if (!Equal(a.GetAt(i), b.GetAt(i), depth + 1)) {
                return false;
            }
        }
        return true;
    }

    bool m_follow;
    double m_tolerance;
    ObjSet m_visited;
};

// IsEqualValue: each child is compared with a copy of its parent's visited set, so the set
// holds exactly the pairs on the way down to the current one; it is kept as one set that gains
// a pair on the way down and loses it on the way back. Pairs found equal are recorded in the
// options.
class ValueComparison {
public:
    ValueComparison(const ObjIgnoreSet& ignore, bool follow_references, ObjCompareOptions& options)
        : m_ignore(ignore), m_follow(follow_references), m_options(options) {}

    bool Equal(const Obj* a, const Obj* b, std::int32_t depth) {
        if (m_options.m_equal_pairs.count({a, b}) != 0 || a == b) {
            return true;
        }
        if (a == nullptr || b == nullptr) {
            return false;
        }
        if (m_visited.count(b) != 0) {
            return true;
        }
        CheckDepth(depth, "IsEqualValue");
        m_visited.insert(b);
        const bool added_a = m_visited.insert(a).second;
        const bool equal = Compare(*a, *b, depth);
        if (added_a) {
            m_visited.erase(a);
        }
        m_visited.erase(b);
        return equal;
    }

private:
    bool Compare(const Obj& a, const Obj& b, std::int32_t depth) {
        if (IsFreeReference(a) || IsFreeReference(b)) {
            return IsFreeReference(a) && IsFreeReference(b) && a.GetObjNum() == b.GetObjNum();
        }
        if (!m_follow) {
            if (a.IsIndirect() != b.IsIndirect()) {
                return false;
            }
            if (a.IsIndirect()) {
                return a.GetObjNum() == b.GetObjNum() && Record(a, b);
            }
        }
        const Obj& direct_a = Resolve(a);
        const Obj& direct_b = Resolve(b);
        if (direct_a.GetType() != direct_b.GetType()) {
            return false;
        }
        bool equal = false;
        switch (direct_a.GetType()) {
            case Obj::e_stream:
                equal = ((m_options.m_same_offset && SameFileData(direct_a, direct_b)) ||
                         DecodedDataEqual(direct_a, direct_b)) &&
                        Equal(&StreamDict(direct_a), &StreamDict(direct_b), depth + 1);
                break;
            case Obj::e_dict:
                equal = WalkEqual(DictCursor(direct_a), DictCursor(direct_b), depth);
                break;
            case Obj::e_array:
                equal = WalkEqual(ArrayCursor(direct_a), ArrayCursor(direct_b), depth);
                break;
            default:
                equal = ScalarsEqual(direct_a, direct_b, m_options.m_tolerance);
                break;
        }
        return equal && Record(a, b);
    }

    bool Record(const Obj& a, const Obj& b) {
        m_options.m_equal_pairs.insert({&a, &b});
        return true;
    }

    bool IsIgnored(const Obj* value) const { return m_ignore.m_objects.count(value) != 0; }

    // Passes over ignored values; true when it stopped at an ignored reference that is to be
    // compared by object number.
    template <class tCursor>
    bool SkipIgnored(tCursor& pos) const {
        for (; pos.HasNext() && IsIgnored(pos.Value()); pos.Next()) {
            if (m_ignore.m_compare_references && pos.Value()->IsIndirect()) {
                return true;
            }
        }
        return false;
    }

    template <class tCursor>
    bool WalkEqual(tCursor pos_a, tCursor pos_b, std::int32_t depth) {
        for (;; pos_a.Next(), pos_b.Next()) {
            const bool stopped_a = SkipIgnored(pos_a);
            const bool stopped_b = SkipIgnored(pos_b);
            if (stopped_a != stopped_b) {
                return false;
            }
            if (stopped_a) {
                if (pos_a.Value()->GetObjNum() != pos_b.Value()->GetObjNum()) {
                    return false;
                }
                continue;
            }
            if (!pos_a.HasNext()) {
                return !pos_b.HasNext();
            }
            if (!pos_b.HasNext() || !pos_a.SameKey(pos_b) ||
                !Equal(pos_a.Value(), pos_b.Value(), depth + 1)) {
                return false;
            }
        }
    }

    const ObjIgnoreSet& m_ignore;
    bool m_follow;
    ObjCompareOptions& m_options;
    ObjSet m_visited;
};

}  // namespace

bool Obj::IsEqual(const Obj* other) const {
    if (other == this) {
        return true;
    }
    if (IsIndirect()) {
        // Another reference is never the same object; a direct object is when it is the
        // loaded value of this one.
        if (other == nullptr || other->IsIndirect()) {
            return false;
        }
        const Obj* value = GetDirectObj(false);
        return value != nullptr && other->IsEqual(value);
    }
    return other != nullptr && other->IsIndirect() && other->IsEqual(this);
}

bool Obj::IsEqualDeep(const Obj* other, bool follow_references, ObjCompareOptions& options) const {
    DeepComparison comparison(follow_references, options.m_tolerance);
    return comparison.Equal(this, other, 0);
}

bool Obj::IsEqualValue(const Obj* other, const ObjIgnoreSet& ignore, bool follow_references,
                       ObjCompareOptions& options) const {
    ValueComparison comparison(ignore, follow_references, options);
    return comparison.Equal(this, other, 0);
}

}  // namespace SDF
}  // namespace qel
