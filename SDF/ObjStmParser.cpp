/*
 * Reads the objects packed in an object stream and binds them to their entries. The constructor
 * decodes the stream, reads its leading pairs of object number and offset, and moves on to First;
 * GetNextObj then parses the object of the current pair. Reading only goes forward, so an object
 * behind the reading position needs RestartAtPair, which decodes the stream anew. The two load
 * functions drive a parser for one entry or for the whole stream, and the cycle check keeps the
 * constructor from resolving a count or start that lies in the very stream being opened.
 */
#include "SDF/Private/ObjStmParser.h"

#include <cmath>
#include <cstring>

#include "Common/Exception.h"
#include "Common/IntegerPart.h"
#include "Common/Warning.h"
#include "Filters/Filter.h"
#include "SDF/DictIterator.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/Private/DocImpl.h"
#include "SDF/XRefTable.h"

namespace qel {
namespace SDF {

namespace {

constexpr const char* kFile = "SDF/ObjParser";

// First beyond any real data: keeps First + offset clear of overflow.
constexpr double kMaxFirst = 9007199254740992.0;

[[noreturn]] void ThrowCorruptObject(const char* condition, std::int32_t line,
                                     const char* function) {
    throw Common::FormatException(condition, line, kFile, function, "Compressed object is corrupt");
}

// The object stream as the indirect object that holds it (itself when it has none).
const Obj& StreamKey(const Obj& obj_stm) {
    // The cycle check compares addresses, so a stream reached directly and the same stream reached
    // through its entry must give one key.
    const Indirect* holder = obj_stm.GetIndirectObj();
    return holder != nullptr ? *holder : obj_stm;
}

// The value of the stream dictionary's entry as stored, or none. A reference is not looked at:
// resolving it may load an object of this very object stream.
const Obj* StoredValue(const Obj& obj_stm, PredefinedNameId key) {
    const Name name(key);
    for (DictIterator pos = obj_stm.DictBegin(); pos.HasNext(); pos.Next()) {
        if (NameEquals(*pos.Key(), name)) {
            return pos.Value();
        }
    }
    return nullptr;
}

// Truncated toward zero; negative values and NaN give 0.
std::uint64_t TruncateFirst(double value) {
    if (!(value > 0)) {
        return 0;
    }
    // Capped before the cast, which is undefined for a double too large for the target: 812.9
    // gives 812, and 1e300 gives kMaxFirst.
    return static_cast<std::uint64_t>(std::fmin(value, kMaxFirst));
}

}  // namespace

ObjStmParser::ObjStmParser(const Obj& obj_stm, DocImpl& doc, bool grow_table)
    : Parser(&doc), m_grow_table(grow_table) {
    const Obj* n_obj = StoredValue(obj_stm, e_N);
    const Obj* first_obj = StoredValue(obj_stm, e_First);
    std::set<const Obj*> visited;
    // The order counts: each cycle test runs before ObjIsNumber looks at the value, since
    // following a reference into this same stream would open it again without end.
    if (HasObjectStreamCycle(n_obj, obj_stm, doc, visited) || !ObjIsNumber(n_obj) ||
        HasObjectStreamCycle(first_obj, obj_stm, doc, visited) || !ObjIsNumber(first_obj)) {
        throw Common::FormatException(
            "!HasObjectStreamCycle(n_obj, compressed_obj, doc, pr) && Obj::IsNumber(n_obj) && "
            "!HasObjectStreamCycle(first_obj, compressed_obj, doc, pr) && "
            "Obj::IsNumber(first_obj)",
            77, kFile, "ObjStmParser", "Compressed object stream is corrupt");
    }
    // A zero or negative count leaves the pair list empty.
    const std::int32_t n = IntegerPart(n_obj->GetNumber());
    m_first = TruncateFirst(first_obj->GetNumber());
    m_decoded = obj_stm.GetDecodedStream();
    m_stream.AttachFilter(m_decoded.get());
    for (std::int32_t i = 0; i < n; ++i) {
        m_max_nesting = 0;
        if (!GetObj() || !GetObj()) {
            ThrowCorruptObject("GetObj()", 90, "ObjStmParser");
        }
        if (GetStackSize() != 2) {
            ThrowCorruptObject("m_operand_stack.size()==2", 93, "ObjStmParser");
        }
        const std::int32_t obj_num = GetNonNegativeIntAt(0);
        const std::int32_t offset = GetNonNegativeIntAt(1);
        // Number and offset lie alternately in one flat list: a header of "7 0 9 15" is stored as
        // 7, 0, 9, 15.
        m_pairs.PushBack(static_cast<std::uint32_t>(obj_num));
        m_pairs.PushBack(static_cast<std::uint32_t>(offset));
        PopAll();
    }
    m_pair_cursor = 0;
    SkipTo(m_first);
}

ObjStmParser::~ObjStmParser() = default;

void ObjStmParser::SkipTo(std::uint64_t position) {
    std::uint64_t consumed = m_stream.Count();
    std::uint8_t scratch[256];
    while (consumed < position) {
        const std::uint64_t left = position - consumed;
        // Reads and drops at most one scratch buffer at a time: going from 100 to 700 takes 256,
        // 256 and 88 bytes when each read is full. At the end of the data it stops silently, and
        // the next parse has to notice.
        const std::uint32_t n = m_stream.Read(
            scratch, left < sizeof(scratch) ? static_cast<std::uint32_t>(left) : sizeof(scratch));
        if (n == 0) {
            return;
        }
        consumed += n;
    }
}

Obj* ObjStmParser::GetNextObj() {
    if (m_pair_cursor >= GetPairCount()) {
        ThrowCorruptObject("m_pair_cursor < m_pairs.size()", 123, "GetNextObj");
    }
    const std::uint64_t target = m_first + GetPairOffset(m_pair_cursor);
    // With First 40 and offset 15 the object starts at 55; if 60 bytes are already consumed it
    // cannot be reached. The cursor stays on this pair, so the caller can restart and ask again.
    if (target < m_stream.Count()) {
        Common::ReportWarning("offset >= 0", 127, kFile, "GetNextObj",
                              "Invalid object offset in compressed object stream");
        return nullptr;
    }
    SkipTo(target);
    PopAll();
    m_max_nesting = 0;
    if (!GetObj()) {
        ThrowCorruptObject("GetObj()", 135, "GetNextObj");
    }
    ++m_pair_cursor;
    if (GetStackSize() != 1) {
        ThrowCorruptObject("m_operand_stack.size()==1", 139, "GetNextObj");
    }
    return PopObj();
}

void ObjStmParser::RestartAtPair(const Obj& obj_stm, std::uint32_t pair) {
    std::unique_ptr<Filters::Filter> decoded = obj_stm.GetDecodedStream();
    PopAll();
    // The new filter is attached before the assignment below destroys the old one, so the stream
    // never points at a dead filter. The pairs and First are kept; only the data is decoded again.
    m_stream.AttachFilter(decoded.get());
    m_decoded = std::move(decoded);
    m_pair_cursor = 0;
    SkipTo(m_first);
    m_pair_cursor = pair;
}

bool ObjStmParser::ContainerOperator(const char* keyword) {
    const std::int32_t size = static_cast<std::int32_t>(GetStackSize());
    // The count is tested before the two operands are indexed. References are refused as operands:
    // in "[7 0 R 0 R]" the second R finds the entry of 7 where an object number belongs.
    if (std::strcmp(keyword, "R") != 0 || GetContainerOperandCount() < 2 ||
        IsReferenceAt(size - 1) || IsReferenceAt(size - 2)) {
        Common::ReportWarning("false", 158, kFile, "ContainerOperator", "Bad ObjStm");
        return false;
    }
    const std::uint32_t obj_num = static_cast<std::uint32_t>(GetNonNegativeIntAt(size - 2));
    const std::uint16_t gen_num = static_cast<std::uint16_t>(GetNonNegativeIntAt(size - 1));
    PopOperand();
    PopOperand();
    // When the table may grow, a number without an entry gets one with an unknown offset, so that
    // the lookup below finds it. An existing entry is left as it is.
    if (m_grow_table) {
        Indirect** place = mp_doc->GetRebuildSlot(obj_num);
        if (place == nullptr) {
            throw Common::FormatException("obj_num<1048576", 195, kFile, "XRefResize",
                                          "Bad obj num");
        }
        Indirect*& slot = *place;
        if (slot == nullptr) {
            slot = new Indirect(mp_doc, nullptr, Indirect::kUnknownOffset, obj_num, gen_num,
                                Indirect::e_in_use, true);
        }
    }
    Indirect* entry = mp_doc->GetObj(obj_num);
    if (entry != nullptr) {
        PushObj(entry);
    } else {
        // Stands in for the missing object, so that the enclosing array or dictionary still gets
        // one operand for the reference.
        PushLazyNull();
    }
    return true;
}

bool ObjStmParser::OnString(FlexVector<std::uint8_t>&) {
    // The strings stay as they are: encryption covers the object stream as a whole, so decrypting
    // them singly, as ObjParser does, would garble them.
    return false;
}

bool ObjStmParser::IsReferenceAt(std::int32_t i) {
    const Obj* operand = GetObjAt(i);
    return operand != nullptr && operand->IsIndirect();
}

bool HasObjectStreamCycle(const Obj* value, const Obj& obj_stm, DocImpl& doc,
                          std::set<const Obj*>& visited) {
    if (value == nullptr || !value->IsIndirect()) {
        return false;
    }
    const Indirect& entry = *value->GetIndirectObj();
    if (entry.GetState() != Indirect::e_compressed) {
        return false;
    }
    // If stream 10 has the count "12 0 R" and object 12 lies in stream 10, the first call records
    // 10 and looks into the container, again 10; the nested call meets the same reference with 10
    // already recorded and reports the cycle.
    const Obj* key = &StreamKey(obj_stm);
    if (visited.count(key) != 0) {
        return true;
    }
    if (visited.size() >= static_cast<std::size_t>(gl_max_levels)) {
        throw Common::FormatException("visited.size() < gl_max_levels", 214, kFile,
                                      "HasObjectStreamCycle", "Exceeds maximum nesting level");
    }
    visited.insert(key);
    bool cycle = false;
    const std::uint64_t container_num = entry.GetOffset();
    if (container_num < doc.GetXRef().GetSize()) {
        // Only an in-use stream can hold compressed objects; looking into anything else would
        // load it, and loading a compressed container would go through an object stream again.
        const Indirect& container = *doc.GetObj(static_cast<std::uint32_t>(container_num));
        if (container.GetState() == Indirect::e_in_use && container.IsStream()) {
            cycle = HasObjectStreamCycle(StoredValue(container, e_N), container, doc, visited) ||
                    HasObjectStreamCycle(StoredValue(container, e_First), container, doc, visited);
        }
    }
    // Only the streams on the current path stay recorded, so two separate routes through one
    // container are not taken for a cycle.
    visited.erase(key);
    return cycle;
}

void LoadOneCompressedObject(ObjStmParser& parser, DocImpl& doc, Indirect& entry) {
    for (std::uint32_t pair = 0; pair < parser.GetPairCount(); ++pair) {
        // Objects of other pairs are passed over unparsed, so damage in them does not fail this
        // entry.
        if (parser.GetPairObjNum(pair) != entry.GetObjNum()) {
            continue;
        }
        parser.SetPairIndex(pair);
        // None when the object would lie before what was read already (reported).
        Obj* value = parser.GetNextObj();
        if (value == nullptr) {
            entry.SetState(Indirect::e_free);
            continue;
        }
        doc.AssocObjWithEntry(entry, value);
        return;
    }
    throw Common::FormatException("false", 41, kFile, "LoadCompressedObject",
                                  "Could not locate expected object in object stream");
}

void LoadCompressedObjects(DocImpl& doc, Indirect& obj_stm) {
    const std::unique_ptr<ObjStmParser> parser =
        std::make_unique<ObjStmParser>(obj_stm, doc, false);
    const std::uint32_t stream_num = obj_stm.GetObjNum();
    XRefTable& table = doc.GetXRef();
    for (std::uint32_t i = 0; i < parser->GetPairCount(); ++i) {
        // Pairs skipped below do not move the parser's cursor, so it is set each time.
        parser->SetPairIndex(i);
        const std::uint32_t obj_num = parser->GetPairObjNum(i);
        if (obj_num == 0) {
            continue;
        }
        if (obj_num >= table.GetSize()) {
            throw Common::FormatException("objnum<UInt32(mp_doc->m_xref.size())", 245, kFile,
                                          "LoadCompressedObjects", "Bad obj stream");
        }
        Indirect* entry = table.GetEntry(obj_num);
        if (entry == nullptr) {
            throw Common::FormatException("false", 250, kFile, "LoadCompressedObjects",
                                          "Bad obj stream");
        }
        // Objects loaded or edited before stay; a pair for an object that lives elsewhere now
        // is stale.
        if (entry->IsLoaded() || entry->GetState() != Indirect::e_compressed ||
            entry->GetOffset() != stream_num) {
            continue;
        }
        Obj* value = parser->GetNextObj();
        // Offsets need not ascend: with 0, 50, 20 the third object lies behind the second, and the
        // stream is decoded afresh to reach it.
        if (value == nullptr) {
            parser->RestartAtPair(obj_stm, i);
            value = parser->GetNextObj();
        }
        if (value != nullptr) {
            doc.AssocObjWithEntry(*entry, value);
            // In PDF, objects in object streams have generation 0.
            entry->SetGenField(0);
        }
    }
}

}  // namespace SDF
}  // namespace qel
