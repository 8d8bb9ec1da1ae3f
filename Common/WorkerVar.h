// WorkerVar: the in-memory form of JSON data. Strings, dictionaries and arrays live in shared,
// reference-counted inner objects, so copying a value never copies its contents.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "Common/FlexVector.h"
#include "Common/RefCountedObject.h"
#include "Common/RefCountedPtr.h"
#include "Common/StringRef.h"

namespace qel {

class WorkerVar;

// The order of dictionary keys: WorkerVar::Less.
struct WorkerVarLess {
    bool operator()(const WorkerVar& a, const WorkerVar& b) const;
};

// The entries of a dictionary, unique and ordered under WorkerVar::Less.
using WorkerVarEntries = std::map<WorkerVar, WorkerVar, WorkerVarLess>;
// The elements of an array.
using WorkerVarArray = FlexVector<WorkerVar>;

// The shared content of a string, dictionary or array value. Each kind answers only the
// accessor of its own content; every other accessor gives null (or 0). No kind carries a blob.
class WorkerVarInner : public RefCountedObject {
public:
    const char* GetTypeName() const override { return "WorkerVarInner"; }

    virtual WorkerVarEntries* GetMutableDict() { return nullptr; }
    virtual const WorkerVarEntries* GetDict() const { return nullptr; }
    virtual WorkerVarArray* GetMutableArray() { return nullptr; }
    virtual const WorkerVarArray* GetArray() const { return nullptr; }
    virtual const void* GetBlobData() const { return nullptr; }
    virtual std::uint32_t GetBlobSize() const { return 0; }
    virtual const std::string* GetString() const { return nullptr; }
};

// A value of one of eight kinds. Copies share the inner object of a string, dictionary or
// array, and with it an id that the inner object took from a process-wide counter when it was
// made. Changing a dictionary or array changes it for every copy. Values may be copied and read
// on several threads while nobody changes shared content.
class WorkerVar {
public:
    enum Kind : std::int32_t {
        e_empty = 0,  // no value: a default value, a missing entry
        e_null = 1,
        e_bool = 2,
        e_int = 3,     // signed 32-bit
        e_real = 4,    // 64-bit IEEE double
        e_string = 5,  // a byte string
        e_dict = 6,
        e_array = 7,
    };

    WorkerVar() = default;
    WorkerVar(const WorkerVar& other) = default;
    WorkerVar& operator=(const WorkerVar& other) {
        Assign(other);
        return *this;
    }

    static WorkerVar MakeNull();
    static WorkerVar FromBool(bool value);
    static WorkerVar FromInt(std::int32_t value);
    static WorkerVar FromDouble(double value);
    // String values hold copies of the bytes. Raise Common::BadAllocException when memory runs
    // out.
    static WorkerVar FromStdString(const std::string& text);
    // A terminated byte string; null gives the empty string.
    static WorkerVar FromCString(const char* text);
    static WorkerVar FromStringRef(StringRef text);
    static WorkerVar MakeDict();
    static WorkerVar MakeArray();

    // Shares other's inner object and copies its kind and value.
    void Assign(const WorkerVar& other);
    // Turn this value into a new string (a copy of text), empty dictionary or empty array, with
    // a new id. On failure (Common::BadAllocException) the value is unchanged.
    void SetString(StringRef text);
    void SetDict();
    void SetArray();

    Kind GetKind() const { return m_kind; }
    // The shared content of a string, dictionary or array value; null for the other kinds.
    WorkerVarInner* GetInner() const { return m_inner.Get(); }

    // A boolean value, else false.
    bool GetBool() const;
    // An integer; a real rounded to the nearest integer, halves to even (NaN gives 0, reals
    // beyond the 32-bit range the nearest limit); else 0.
    std::int32_t GetInt() const;
    // A real; an integer converted; else 0.
    double GetDouble() const;
    // A copy of a string value's bytes; else the empty string.
    std::string GetStdString() const;
    // The bytes of a string value, valid while a value shares its inner object; else an empty
    // view that points at a zero byte.
    StringRef GetStringRef() const;
    // This value when it is a dictionary (an array), else null.
    WorkerVar* AsDict() { return m_kind == e_dict ? this : nullptr; }
    const WorkerVar* AsDict() const { return m_kind == e_dict ? this : nullptr; }
    WorkerVar* AsArray() { return m_kind == e_array ? this : nullptr; }
    const WorkerVar* AsArray() const { return m_kind == e_array ? this : nullptr; }
    // No value carries a blob: null and 0.
    const void* GetBlobPtr() const;
    std::uint32_t GetBlobSize() const;

    // Dictionary operations; on any other value they do nothing and give false, 0 or an empty
    // value.
    std::uint32_t DictSize() const;
    bool DictContains(const WorkerVar& key) const;
    // A copy of the entry's value, or an empty value.
    WorkerVar DictGet(const WorkerVar& key) const;
    // The same with a string key made from name.
    WorkerVar DictGetByName(StringRef name) const;
    bool DictHasName(StringRef name) const;
    void DictEraseByName(StringRef name);
    // A new array of copies of the keys, in key order; an empty value for a value that is not a
    // dictionary.
    WorkerVar DictKeys() const;
    // The entries in key order (an empty range for a value that is not a dictionary); valid
    // until the dictionary changes.
    std::pair<WorkerVarEntries::const_iterator, WorkerVarEntries::const_iterator> DictRange() const;

    // Array operations; on any other value they do nothing and give 0.
    std::uint32_t ArraySize() const;
    // Element i; the shared empty value when i is at or past the end (or this is no array).
    // Valid until the array changes.
    const WorkerVar& ArrayAt(std::uint32_t i) const;
    // Grows the array to i + 1 elements (new ones empty) when needed, then sets element i.
    void ArraySetAt(std::uint32_t i, const WorkerVar& value);
    void ArraySetStringAt(std::uint32_t i, StringRef text);
    // New elements are empty; removed ones are released from the last down. The capacity never
    // shrinks. Growth raises as FlexVector's does.
    void ArrayResize(std::uint32_t n);

    // The order of values (true when a comes before b): by kind, except that integers and reals
    // compare as reals with each other (a NaN is neither before nor after anything); strings by
    // their bytes; dictionaries and arrays by id (equal only to themselves and their copies);
    // false before true; empty and null values are all equal.
    static bool Less(const WorkerVar& a, const WorkerVar& b);

private:
    // Read according to the kind.
    union Value {
        std::uint64_t raw;
        bool boolean;
        std::int32_t integer;
        double real;
        std::uint32_t id;  // of the inner object of a string, dictionary or array
    };

    // Replaces inner object, kind and id by a new inner object and a new id.
    void Reset(RefCountedPtr<WorkerVarInner> inner, Kind kind);
    // The content of a dictionary or array value, else null.
    const WorkerVarEntries* Dict() const;
    WorkerVarEntries* MutableDict();
    const WorkerVarArray* Array() const;
    WorkerVarArray* MutableArray();

    RefCountedPtr<WorkerVarInner> m_inner;
    Kind m_kind = e_empty;
    Value m_value = {0};
};

}  // namespace qel
