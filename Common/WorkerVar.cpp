#include "Common/WorkerVar.h"

#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <new>

#include "Common/ExceptionKinds.h"

namespace qel {

namespace {

// The ids of strings, dictionaries and arrays; wraps around after 2^32 of them.
std::atomic<std::uint32_t> g_next_id{0};

// What an out-of-range array read returns. Constant-initialised, so it exists before any code
// runs.
const WorkerVar kSharedEmpty;

class WorkerVarInnerString final : public WorkerVarInner {
public:
    explicit WorkerVarInnerString(StringRef text) : m_text(text.Data(), text.Length()) {}
    const std::string* GetString() const override { return &m_text; }

private:
    std::string m_text;
};

class WorkerVarInnerDict final : public WorkerVarInner {
public:
    WorkerVarEntries* GetMutableDict() override { return &m_entries; }
    const WorkerVarEntries* GetDict() const override { return &m_entries; }

private:
    WorkerVarEntries m_entries;
};

class WorkerVarInnerArray final : public WorkerVarInner {
public:
    WorkerVarArray* GetMutableArray() override { return &m_elements; }
    const WorkerVarArray* GetArray() const override { return &m_elements; }

private:
    WorkerVarArray m_elements;
};

// A new inner object, held by its first reference. The standard allocation failure becomes the
// library's own.
template <class tInner, class... tArgs>
RefCountedPtr<WorkerVarInner> MakeInner(tArgs&&... args) {
    try {
        return RefCountedPtr<WorkerVarInner>(new tInner(std::forward<tArgs>(args)...));
    } catch (const std::bad_alloc&) {
        throw Common::BadAllocException("inner != 0", 56, "Common/WorkerVar", "MakeInner",
                                        "Bad Allocation",
                                        static_cast<std::uint32_t>(sizeof(tInner)));
    }
}

// The nearest 32-bit integer, halves to even; NaN gives 0, values beyond the range its limit.
std::int32_t RoundHalfToEven(double x) {
    if (std::isnan(x)) {
        return 0;
    }
    if (x <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
        return std::numeric_limits<std::int32_t>::min();
    }
    if (x >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
        return std::numeric_limits<std::int32_t>::max();
    }
    // The default rounding mode rounds halves to even.
    return static_cast<std::int32_t>(std::nearbyint(x));
}

bool IsNumber(WorkerVar::Kind kind) {
    return kind == WorkerVar::e_int || kind == WorkerVar::e_real;
}

// Bytes compared as unsigned values over the shorter length; then the shorter comes first.
bool BytesLess(const std::string& a, const std::string& b) {
    return a.compare(b) < 0;
}

}  // namespace

bool WorkerVarLess::operator()(const WorkerVar& a, const WorkerVar& b) const {
    return WorkerVar::Less(a, b);
}

WorkerVar WorkerVar::MakeNull() {
    WorkerVar value;
    value.m_kind = e_null;
    return value;
}

WorkerVar WorkerVar::FromBool(bool value) {
    WorkerVar result;
    result.m_kind = e_bool;
    result.m_value.boolean = value;
    return result;
}

WorkerVar WorkerVar::FromInt(std::int32_t value) {
    WorkerVar result;
    result.m_kind = e_int;
    result.m_value.integer = value;
    return result;
}

WorkerVar WorkerVar::FromDouble(double value) {
    WorkerVar result;
    result.m_kind = e_real;
    result.m_value.real = value;
    return result;
}

WorkerVar WorkerVar::FromStdString(const std::string& text) {
    return FromStringRef(StringRef(text));
}

WorkerVar WorkerVar::FromCString(const char* text) {
    return FromStringRef(StringRef(text));
}

WorkerVar WorkerVar::FromStringRef(StringRef text) {
    WorkerVar result;
    result.SetString(text);
    return result;
}

WorkerVar WorkerVar::MakeDict() {
    WorkerVar result;
    result.SetDict();
    return result;
}

WorkerVar WorkerVar::MakeArray() {
    WorkerVar result;
    result.SetArray();
    return result;
}

void WorkerVar::Assign(const WorkerVar& other) {
    if (&other == this) {
        return;
    }
    m_inner = other.m_inner;
    m_kind = other.m_kind;
    m_value = other.m_value;
}

void WorkerVar::SetString(StringRef text) {
    Reset(MakeInner<WorkerVarInnerString>(text), e_string);
}

void WorkerVar::SetDict() {
    Reset(MakeInner<WorkerVarInnerDict>(), e_dict);
}

void WorkerVar::SetArray() {
    Reset(MakeInner<WorkerVarInnerArray>(), e_array);
}

void WorkerVar::Reset(RefCountedPtr<WorkerVarInner> inner, Kind kind) {
    m_value.raw = 0;
    m_value.id = g_next_id.fetch_add(1);
    m_kind = kind;
    m_inner = std::move(inner);
}

bool WorkerVar::GetBool() const {
    return m_kind == e_bool && m_value.boolean;
}

std::int32_t WorkerVar::GetInt() const {
    switch (m_kind) {
        case e_int:
            return m_value.integer;
        case e_real:
            return RoundHalfToEven(m_value.real);
        default:
            return 0;
    }
}

double WorkerVar::GetDouble() const {
    switch (m_kind) {
        case e_real:
            return m_value.real;
        case e_int:
            return m_value.integer;
        default:
            return 0.0;
    }
}

std::string WorkerVar::GetStdString() const {
    const std::string* text = m_kind == e_string ? m_inner->GetString() : nullptr;
    return text != nullptr ? *text : std::string();
}

StringRef WorkerVar::GetStringRef() const {
    const std::string* text = m_kind == e_string ? m_inner->GetString() : nullptr;
    if (text == nullptr) {
        static const char kZero = '\0';
        return StringRef(&kZero, &kZero);
    }
    return StringRef(text->data(), text->data() + text->size());
}

const void* WorkerVar::GetBlobPtr() const {
    return m_inner ? m_inner->GetBlobData() : nullptr;
}

std::uint32_t WorkerVar::GetBlobSize() const {
    return m_inner ? m_inner->GetBlobSize() : 0;
}

const WorkerVarEntries* WorkerVar::Dict() const {
    return m_inner ? m_inner->GetDict() : nullptr;
}

WorkerVarEntries* WorkerVar::MutableDict() {
    return m_inner ? m_inner->GetMutableDict() : nullptr;
}

const WorkerVarArray* WorkerVar::Array() const {
    return m_inner ? m_inner->GetArray() : nullptr;
}

WorkerVarArray* WorkerVar::MutableArray() {
    return m_inner ? m_inner->GetMutableArray() : nullptr;
}

std::uint32_t WorkerVar::DictSize() const {
    const WorkerVarEntries* dict = Dict();
    return dict != nullptr ? static_cast<std::uint32_t>(dict->size()) : 0;
}

bool WorkerVar::DictContains(const WorkerVar& key) const {
    const WorkerVarEntries* dict = Dict();
    return dict != nullptr && dict->find(key) != dict->end();
}

WorkerVar WorkerVar::DictGet(const WorkerVar& key) const {
    const WorkerVarEntries* dict = Dict();
    if (dict == nullptr) {
        return WorkerVar();
    }
    const auto entry = dict->find(key);
    return entry != dict->end() ? entry->second : WorkerVar();
}

WorkerVar WorkerVar::DictGetByName(StringRef name) const {
    return DictGet(FromStringRef(name));
}

bool WorkerVar::DictHasName(StringRef name) const {
    return DictContains(FromStringRef(name));
}

void WorkerVar::DictEraseByName(StringRef name) {
    WorkerVarEntries* dict = MutableDict();
    if (dict != nullptr) {
        dict->erase(FromStringRef(name));
    }
}

WorkerVar WorkerVar::DictKeys() const {
    const WorkerVarEntries* dict = Dict();
    if (dict == nullptr) {
        return WorkerVar();
    }
    WorkerVar keys = MakeArray();
    WorkerVarArray& elements = *keys.MutableArray();
    elements.Reserve(static_cast<std::uint32_t>(dict->size()));
    for (const auto& entry : *dict) {
        elements.PushBack(entry.first);
    }
    return keys;
}

std::pair<WorkerVarEntries::const_iterator, WorkerVarEntries::const_iterator> WorkerVar::DictRange()
    const {
    static const WorkerVarEntries kNoEntries;
    const WorkerVarEntries* dict = Dict();
    if (dict == nullptr) {
        dict = &kNoEntries;
    }
    return {dict->begin(), dict->end()};
}

std::uint32_t WorkerVar::ArraySize() const {
    const WorkerVarArray* array = Array();
    return array != nullptr ? array->GetCount() : 0;
}

const WorkerVar& WorkerVar::ArrayAt(std::uint32_t i) const {
    const WorkerVarArray* array = Array();
    return array != nullptr && i < array->GetCount() ? (*array)[i] : kSharedEmpty;
}

void WorkerVar::ArraySetAt(std::uint32_t i, const WorkerVar& value) {
    WorkerVarArray* array = MutableArray();
    if (array == nullptr) {
        return;
    }
    // value may be an element of this array, which growth moves.
    const WorkerVar copy(value);
    if (i >= array->GetCount()) {
        // Index 0xFFFFFFFF asks for more elements than any block holds: the growth refuses it.
        array->Resize(i < std::numeric_limits<std::uint32_t>::max() ? i + 1 : i);
    }
    (*array)[i].Assign(copy);
}

void WorkerVar::ArraySetStringAt(std::uint32_t i, StringRef text) {
    if (MutableArray() != nullptr) {
        ArraySetAt(i, FromStringRef(text));
    }
}

void WorkerVar::ArrayResize(std::uint32_t n) {
    WorkerVarArray* array = MutableArray();
    if (array != nullptr) {
        array->Resize(n);
    }
}

bool WorkerVar::Less(const WorkerVar& a, const WorkerVar& b) {
    if (a.m_kind != b.m_kind && !(IsNumber(a.m_kind) && IsNumber(b.m_kind))) {
        return a.m_kind < b.m_kind;
    }
    switch (a.m_kind) {
        case e_int:
        case e_real:
            return a.GetDouble() < b.GetDouble();
        case e_string:
            // Equal ids are not enough: after the counter wraps, two strings may share one.
            if (a.m_inner.Get() == b.m_inner.Get()) {
                return false;
            }
            return BytesLess(*a.m_inner->GetString(), *b.m_inner->GetString());
        case e_dict:
        case e_array:
            // The same id on two objects (after the counter wraps) is told apart by address, so
            // that a container is equal only to itself and its copies.
            if (a.m_value.id != b.m_value.id) {
                return a.m_value.id < b.m_value.id;
            }
            return std::less<const WorkerVarInner*>()(a.m_inner.Get(), b.m_inner.Get());
        case e_bool:
            return !a.m_value.boolean && b.m_value.boolean;
        default:
            return false;
    }
}

}  // namespace qel
