// The operand stack of the tokenizer: pushing, materialising, popping and reading entries.
#include <cmath>

#include "Common/Exception.h"
#include "SDF/Bool.h"
#include "SDF/ContainerPlacement.h"
#include "SDF/Name.h"
#include "SDF/Number.h"
#include "SDF/Parser.h"

namespace qel {
namespace SDF {

namespace {

// Goes into the exceptions raised below as their file, next to the line numbers given there as
// literals.
constexpr const char* kFile = "SDF/Parser";

// Drops an object entry's object as a container drops a child: indirect objects belong to
// their document and shared objects only lose their owner.
void DisposeEntry(const OperandEntry& entry) {
    // The kind decides which union member may be read. Numbers, booleans and lazy nulls hold
    // nothing to free, and name texts go with the slab storage in DropFrom.
    if (entry.m_type == OperandEntry::eObject) {
        DisposeOfChild(entry.m_value.m_obj);
    }
}

// A range check on the value as given, then rounding to the nearest integer, ties to even.
// A NaN fails every check.
std::int32_t RoundChecked(double x, bool in_range, const char* condition, std::int32_t line,
                          const char* function, const char* message) {
    // The callers work out `in_range` from the unrounded value, so 2147483647.4 is refused
    // although it would round to an allowed number, and -0.4 is refused by ToNonNegativeInt
    // although it would round to zero.
    if (!in_range) {
        throw Common::FormatException(condition, line, kFile, function, "%s", message);
    }
    // In the default rounding mode 2.5 gives 2 and 3.5 gives 4. The limits are whole numbers, so
    // rounding cannot carry a checked value past them and the cast cannot overflow.
    return static_cast<std::int32_t>(std::nearbyint(x));
}

// A double holds both limits exactly, so the comparisons with them are exact.
constexpr double kInt32Max = 2147483647.0;
constexpr double kInt32Min = -2147483648.0;

}  // namespace

void Parser::PopOperand() {
    const std::uint32_t count = GetStackSize();
    if (count == 0) {
        return;
    }
    // The object has to go first: DropFrom discards the entry without looking at its value.
    DisposeEntry(m_operand_stack[count - 1]);
    DropFrom(count - 1);
}

void Parser::PopAll() {
    for (const OperandEntry& entry : m_operand_stack) {
        DisposeEntry(entry);
    }
    DropFrom(0);
}

// PopObj depends on this leaving the objects alone, since it hands the dropped one to its caller.
void Parser::DropFrom(std::uint32_t n) {
    m_operand_stack.Resize(n);
    // Entries that remain may still point into the slab, so its storage can only be released as a
    // whole once none is left. A name popped from above other operands keeps its bytes until then.
    if (n == 0) {
        m_slab.ReleaseAll();
    }
}

// The first call for a plain entry makes the object and stores it in the entry; later calls return
// that same object.
Obj* Parser::GetObjAt(std::int32_t i) {
    if (i < 0 || static_cast<std::uint32_t>(i) >= GetStackSize()) {
        return nullptr;
    }
    OperandEntry& entry = m_operand_stack[static_cast<std::uint32_t>(i)];
    Obj* obj = nullptr;
    switch (entry.m_type) {
        case OperandEntry::eObject:
            return entry.m_value.m_obj;
        case OperandEntry::eNumber:
            obj = new Number(entry.m_value.m_number);
            break;
        case OperandEntry::eName:
            obj = new Name(entry.m_value.m_name);
            break;
        case OperandEntry::eBool:
            obj = new Bool(entry.m_value.m_bool);
            break;
        case OperandEntry::eLazyNull:
            obj = MakeNullObj();
            break;
        // An entry without value stays as it is, so asking again gives none again.
        default:
            return nullptr;
    }
    // The entry changes only once the object exists. If making it throws, the entry still holds
    // its plain value and the stack can be popped as usual.
    entry.m_type = OperandEntry::eObject;
    entry.m_value.m_obj = obj;
    return obj;
}

Obj* Parser::PopObj() {
    const std::uint32_t count = GetStackSize();
    if (count == 0) {
        return nullptr;
    }
    // None can also come from a top entry without value, which is removed all the same, so a
    // caller cannot take none as proof of an empty stack.
    Obj* obj = GetObjAt(static_cast<std::int32_t>(count - 1));
    DropFrom(count - 1);
    return obj;
}

void Parser::PushObj(Obj* obj) {
    // Should the stack fail to grow, the object goes as a popped operand would.
    UnplacedObj held(obj);
    OperandEntry& entry = *m_operand_stack.PushBack().item;
    // Without an object the kind stays as PushBack delivered it, so this relies on a new entry
    // starting as eNone.
    if (obj != nullptr) {
        entry.m_type = OperandEntry::eObject;
        // Ownership moves only here, after the entry exists and its kind is set.
        entry.m_value.m_obj = held.release();
    }
}

void Parser::PushLazyNull() {
    // The value is left unset, as no reader looks at it for this kind; GetObjAt fills it in when
    // it makes the null.
    m_operand_stack.PushBack().item->m_type = OperandEntry::eLazyNull;
}

const OperandEntry* Parser::EntryAt(std::int32_t i) const {
    if (i < 0 || static_cast<std::uint32_t>(i) >= GetStackSize()) {
        return nullptr;
    }
    // Points into the stack's own storage, so use it before anything is pushed or dropped.
    return &m_operand_stack[static_cast<std::uint32_t>(i)];
}

bool Parser::IsNumberEntry(const OperandEntry& entry) const {
    // A reference on the stack is never taken for a number: asking it would load the object it
    // names while this one is being read, and a file can chain such loads without end.
    return entry.m_type == OperandEntry::eNumber ||
           (entry.m_type == OperandEntry::eObject && !entry.m_value.m_obj->IsIndirect() &&
            entry.m_value.m_obj->IsNumber());
}

bool Parser::IsTopName() const {
    // On an empty stack the index is -1, for which EntryAt gives none.
    return IsNameAt(static_cast<std::int32_t>(GetStackSize()) - 1);
}

bool Parser::IsNameAt(std::int32_t i) const {
    const OperandEntry* entry = EntryAt(i);
    return entry != nullptr &&
           (entry->m_type == OperandEntry::eName ||
            (entry->m_type == OperandEntry::eObject && entry->m_value.m_obj->IsName()));
}

bool Parser::IsNumberAt(std::int32_t i) const {
    const OperandEntry* entry = EntryAt(i);
    return entry != nullptr && IsNumberEntry(*entry);
}

double Parser::GetTopNumber() const {
    return GetNumberAt(static_cast<std::int32_t>(GetStackSize()) - 1);
}

double Parser::GetNumberAt(std::int32_t i) const {
    const OperandEntry* entry = EntryAt(i);
    if (entry == nullptr) {
        return 0.0;
    }
    if (entry->m_type == OperandEntry::eObject) {
        // A reference reads as 0 even if it names a number, because IsNumberEntry refuses indirect
        // objects.
        return IsNumberEntry(*entry) ? entry->m_value.m_obj->GetNumber() : 0.0;
    }
    return entry->m_type == OperandEntry::eNumber ? entry->m_value.m_number : 0.0;
}

std::int32_t Parser::GetPositiveIntAt(std::int32_t i) const {
    // Also catches an index outside the stack.
    if (!IsNumberAt(i)) {
        throw Common::FormatException(
            "IsNumber(i)", 162, kFile, "GetPositiveIntAt",
            "Identifier required to be a positive integer was not a number.");
    }
    return ToPositiveInt(GetNumberAt(i));
}

std::int32_t Parser::GetNonNegativeIntAt(std::int32_t i) const {
    // Without this test a name or a missing entry would read as 0 from GetNumberAt and pass as a
    // valid result.
    if (!IsNumberAt(i)) {
        throw Common::FormatException(
            "IsNumber(i)", 171, kFile, "GetNonNegativeIntAt",
            "Identifier required to be a non-negative integer was not a number.");
    }
    return ToNonNegativeInt(GetNumberAt(i));
}

std::int32_t Parser::GetIntAt(std::int32_t i) const {
    if (!IsNumberAt(i)) {
        throw Common::FormatException("IsNumber(i)", 180, kFile, "GetIntAt",
                                      "Identifier required to be an integer was not a number.");
    }
    return ToInt(GetNumberAt(i));
}

std::int32_t Parser::ToPositiveInt(double x) {
    return RoundChecked(x, x > 0 && x <= kInt32Max, "raw_num > 0 && raw_num <= Int32_Max", 187,
                        "ToPositiveInt", "Positive integer outside allowed range");
}

std::int32_t Parser::ToNonNegativeInt(double x) {
    return RoundChecked(x, x >= 0 && x <= kInt32Max, "raw_num >= 0 && raw_num <= Int32_Max", 192,
                        "ToNonNegativeInt", "Non-negative integer outside allowed range");
}

std::int32_t Parser::ToInt(double x) {
    return RoundChecked(x, x >= kInt32Min && x <= kInt32Max,
                        "raw_num >= Int32_Min && raw_num <= Int32_Max", 197, "ToInt",
                        "Integer outside allowed range");
}

const char* Parser::GetNameAt(std::int32_t i) const {
    const OperandEntry* entry = EntryAt(i);
    // An object entry passes whatever kind of object it holds; only the other plain kinds, entries
    // without value and bad indexes raise.
    if (entry == nullptr ||
        (entry->m_type != OperandEntry::eName && entry->m_type != OperandEntry::eObject)) {
        throw Common::FormatException(
            "i >= 0 && m_values.size() > size32(i) && (m_values[i].m_type == eName || "
            "m_values[i].m_type == eObject)",
            206, kFile, "GetNameAt", "No name object at given location location");
    }
    if (entry->m_type == OperandEntry::eName) {
        // The text is not copied: one stored in the slab lasts only until the stack becomes empty.
        return entry->m_value.m_name;
    }
    return entry->m_value.m_obj->GetName();
}

}  // namespace SDF
}  // namespace qel
