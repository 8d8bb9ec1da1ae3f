// The cross-reference rebuild: the scan over the file, the objects and streams it finds, the
// trailers and the finishing of the table.
#include "SDF/Private/XRefRebuilder.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Common/Exception.h"
#include "Common/Warning.h"
#include "Filters/Filter.h"
#include "SDF/CharClass.h"
#include "SDF/ContainerVisitor.h"
#include "SDF/Dict.h"
#include "SDF/DictIterator.h"
#include "SDF/FileStream.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Null.h"
#include "SDF/Private/DocImpl.h"
#include "SDF/Private/KeywordMatch.h"
#include "SDF/Str.h"

namespace qel {
namespace SDF {

namespace {

constexpr const char* kFile = "SDF/XRefRebuilder";

constexpr std::uint16_t kTrailerGeneration = 65535;
// A number below the final size that nothing defined becomes a free entry of this generation.
constexpr std::uint16_t kUndefinedGeneration = 1;

bool KeywordStarts(const char* keyword, const char* prefix) {
    return std::strncmp(keyword, prefix, std::strlen(prefix)) == 0;
}

bool EndsToken(int byte) {
    return byte >= 0 && (HasCharClass(static_cast<std::uint8_t>(byte), e_char_whitespace) ||
                         HasCharClass(static_cast<std::uint8_t>(byte), e_char_single_token));
}

// Seals every string of a value; references are not followed.
class StringSealer : public ContainerVisitor {
public:
    void VisitStr(Str& obj) override { obj.Seal(); }
    void VisitIndirect(Indirect& /*obj*/) override {}
};

bool IsXRefStream(Obj& stream) {
    try {
        const Obj* const type = stream.FindObj(Name(e_Type));
        return type != nullptr && type->IsName() && std::strcmp(type->GetName(), "XRef") == 0;
    } catch (const Common::Exception&) {
        return false;
    }
}

}  // namespace

void DocImpl::RebuildXRef() {
    // The rebuild frees the table's objects, the catalog a download showed among them.
    m_download_catalog = nullptr;
    XRefRebuilderImpl rebuilder(*this);
    rebuilder.Rebuild();
}

XRefRebuilderImpl::XRefRebuilderImpl(DocImpl& doc) : Parser(&doc), m_doc(doc) {}

XRefRebuilderImpl::~XRefRebuilderImpl() {
    PopAll();
    // A rebuild that raised leaves its far entries to the table, which frees them.
    try {
        PlaceFarEntries();
    } catch (const Common::Exception&) {
    }
}

void XRefRebuilderImpl::Rebuild() {
    m_doc.GetXRef().Clear();
    Filters::Filter* input = m_doc.GetInputFilter();
    m_stream_owner = input != nullptr ? input->CreateInputIterator() : nullptr;
    if (!(m_stream_owner != nullptr && m_stream_owner->CanSeek() &&
          m_stream_owner->IsInputFilter())) {
        throw Common::FormatException(
            "m_stream_owner.get() && m_stream_owner->CanSeek() && m_stream_owner->IsInputFilter()",
            64, kFile, "Rebuild", "The input filter is not seekable");
    }
    const std::uint64_t input_size = m_stream_owner->GetStreamSize();
    // The largest number the table grows to: eight per byte of input, at least 65535, at most
    // 8388607. Without it a reference to a high number in a file of a few hundred bytes would
    // fill the table with millions of free entries; a higher number goes among the far entries.
    m_doc.StartFarEntries(static_cast<std::uint32_t>(
        std::min<std::uint64_t>(kMaxObjNum, std::max<std::uint64_t>(65535, input_size * 8))));
    m_stream_owner->Seek(0, Filters::Filter::e_begin);
    m_stream.AttachFilter(m_stream_owner.get());
    SkipHeader();

    ObjStmSet obj_streams;
    try {
        Scan(obj_streams);
    } catch (const Common::Exception& e) {
        Common::ReportWarning("false", 78, kFile, "Rebuild", e.GetMessage());
    }
    UnpackObjStreams(obj_streams, "Rebuild");
    SealKeptStrings();
    PlaceFarEntries();
    FinishTable();
}

void XRefRebuilderImpl::SealKeptStrings() {
    const Obj* const encrypt = m_doc.StoredEncryptValue();
    if (encrypt == nullptr) {
        return;
    }
    const std::uint32_t encrypt_number = encrypt->IsIndirect() ? encrypt->GetObjNum() : 0;
    StringSealer sealer;
    const auto seal = [&](std::uint32_t obj_num, Indirect* entry) {
        if (entry == nullptr || obj_num == encrypt_number || !entry->IsLoaded() ||
            entry->GetState() != Indirect::e_in_use) {
            return;
        }
        Obj* const value = entry->GetRefObj();
        if (value != nullptr && value->IsStream() && !IsXRefStream(*value)) {
            value->Accept(sealer);
        }
    };
    XRefTable& table = m_doc.GetXRef();
    for (std::uint32_t obj_num = 1; obj_num < table.GetSize(); ++obj_num) {
        seal(obj_num, table.GetEntry(obj_num));
    }
    for (const auto& [obj_num, entry] : m_doc.GetFarEntries()) {
        seal(obj_num, entry);
    }
}

void XRefRebuilderImpl::Scan(ObjStmSet& obj_streams) {
    // Set when the previous object ended with the header of the next one.
    bool header_pending = false;
    std::int64_t offset = -1;
    for (;;) {
        if (!header_pending) {
            SkipWhitespaceAndComments();
            const std::int64_t position = m_stream.Tell();
            PopAll();
            std::int64_t older = -1;
            std::int64_t newer = -1;
            while (ScanObjHeaderStep(older, newer)) {
            }
            offset = older > 0 ? older : position;
        }
        header_pending = false;
        const char* keyword = GetToken();
        if (keyword[0] == '\0') {
            return;
        }
        if (std::strcmp(keyword, "xref") == 0) {
            SkipXRefTable(obj_streams);
        } else if (std::strcmp(keyword, "startxref") == 0) {
            PopAll();
            m_max_nesting = 0;
            GetObj();
            const std::int64_t position = m_stream.Tell();
            std::int64_t older = -1;
            std::int64_t newer = -1;
            if (std::strncmp(ScanToObjHeader(older, newer), "obj", 3) == 0 && GetStackSize() == 2) {
                header_pending = HandleObject(obj_streams, older > 0 ? older : position, offset);
            }
        } else if (std::strcmp(keyword, "trailer") == 0) {
            PopAll();
            m_max_nesting = 0;
            GetObj();
            FoundTrailer(obj_streams, nullptr);
        } else if (KeywordStarts(keyword, "obj") && GetStackSize() >= 2) {
            header_pending = HandleObject(obj_streams, offset, offset);
        }
    }
}

bool XRefRebuilderImpl::HandleObject(ObjStmSet& obj_streams, std::int64_t offset,
                                     std::int64_t& next_offset) {
    const std::int32_t top = static_cast<std::int32_t>(GetStackSize()) - 1;
    const std::uint32_t obj_num = static_cast<std::uint32_t>(GetPositiveIntAt(top - 1));
    // A positive number below one half ("0.3 0 obj") rounds to 0, and entry 0 holds the
    // trailer: such a header ends the scan as number 0 does.
    if (obj_num == 0) {
        throw Common::FormatException("obj_num > 0", 130, kFile, "Rebuild", "Bad obj num");
    }
    const std::uint16_t gen_num = static_cast<std::uint16_t>(GetNonNegativeIntAt(top));
    // Where the keyword after the value begins (white space before it included).
    std::int64_t keyword_start = -1;
    try {
        SlotOf(obj_num);
        PopAll();
        m_max_nesting = 0;
        next_offset = m_stream.Tell();
        keyword_start = next_offset;
        if (GetObj()) {
            SkipWhitespaceAndComments();
            next_offset = m_stream.Tell();
            keyword_start = next_offset;
            // A reference as the object's value ("4 0 R") is part of the value.
            while (GetObj() || std::strcmp(GetToken(), "R") == 0) {
                keyword_start = m_stream.Tell();
            }
        }
    } catch (const Common::Exception&) {
        SkipPastEndObj();
        return false;
    }
    const char* keyword = GetToken();
    if (KeywordStarts(keyword, "endobj")) {
        RecordEntry(obj_streams, obj_num, offset, gen_num, nullptr);
        return false;
    }
    if (KeywordStarts(keyword, "obj")) {
        RecordEntry(obj_streams, obj_num, offset, gen_num, nullptr);
        return true;
    }
    if (KeywordStarts(keyword, "stream")) {
        HandleStream(obj_streams, obj_num, gen_num, offset);
        return false;
    }
    // Any other keyword stands where "endobj" should (a damaged "endobj", an object cut short):
    // the object is kept, its value loading up to that keyword, and the scan goes on, so that
    // one damaged keyword does not lose every object after it. A keyword that the scan acts on
    // itself is read again by the next pass.
    Common::ReportWarning("false", 160, kFile, "Rebuild", "Unexpected operator encountered");
    RecordEntry(obj_streams, obj_num, offset, gen_num, nullptr);
    if (std::strcmp(keyword, "xref") == 0 || std::strcmp(keyword, "trailer") == 0 ||
        std::strcmp(keyword, "startxref") == 0) {
        SeekTo(keyword_start);
    }
    return false;
}

void XRefRebuilderImpl::HandleStream(ObjStmSet& obj_streams, std::uint32_t obj_num,
                                     std::uint16_t gen_num, std::int64_t offset) {
    bool crlf = false;
    if (m_stream.Get() == '\r' && m_stream.Peek() == '\n') {
        m_stream.Get();
        crlf = true;
    }
    const std::int64_t data_start = m_stream.Tell();
    if (GetStackSize() != 1) {
        throw Common::FormatException("m_operand_stack.size() == 1", 176, kFile, "Rebuild",
                                      "Stream expects a dictionary as an argument");
    }
    if (!GetObjAt(0)->IsDict()) {
        throw Common::FormatException(
            "m_operand_stack.BackRef() && m_operand_stack.BackRef()->IsDict()", 181, kFile,
            "Rebuild", "Stream expects a dictionary as an argument");
    }
    std::unique_ptr<Dict> dict(static_cast<Dict*>(PopObj()));
    Obj* stream =
        new FileStream(dict.get(), static_cast<std::uint64_t>(data_start), obj_num, gen_num);
    dict.release();
    // The stack owns the stream until it is placed, so that an error releases it.
    PushObj(stream);
    // An "endobj" before any "endstream" ends this object: its end keyword is damaged, and the
    // next "endstream" belongs to a later object, whose header the scan must not pass over.
    // The stream keeps its "Length", which may refer to an object the scan has yet to find;
    // the stream's own check settles its length when the data are read.
    if (SkipPastStreamEnd()) {
        MeasureStream(*stream, data_start, crlf);
    }
    // A "Type" given by reference loads that object, which may raise: the stack keeps owning
    // the stream until the type is known.
    Obj* type = stream->FindObj(Name(e_Type));
    const char* type_name = type != nullptr && type->IsName() ? type->GetName() : "";
    PopObj();

    if (std::strcmp(type_name, "XRef") == 0) {
        // The trailer takes the stream only when it accepts it; until then it is ours to free.
        bool is_trailer = false;
        try {
            is_trailer = FoundTrailer(obj_streams, stream);
        } catch (...) {
            DeleteDirectObj(stream);
            throw;
        }
        if (is_trailer) {
            m_doc.SetTrailerFromStream(true);
            return;
        }
    } else if (std::strcmp(type_name, "ObjStm") == 0) {
        RecordEntry(obj_streams, obj_num, offset, gen_num, stream);
        obj_streams.insert(stream);
        return;
    }
    RecordEntry(obj_streams, obj_num, offset, gen_num, stream);
}

Indirect& XRefRebuilderImpl::RecordEntry(ObjStmSet& obj_streams, std::uint32_t obj_num,
                                         std::int64_t offset, std::uint16_t gen_num, Obj* value) {
    Indirect*& slot = SlotOf(obj_num);
    if (slot == nullptr) {
        slot = new Indirect(&m_doc, nullptr, static_cast<std::uint64_t>(offset), obj_num, gen_num,
                            Indirect::e_in_use, true);
    } else {
        ReleaseValue(obj_streams, *slot);
        slot->SetOffset(static_cast<std::uint64_t>(offset));
        slot->SetGenField(gen_num);
        slot->SetState(Indirect::e_in_use);
    }
    if (value != nullptr) {
        m_doc.AssocObjWithEntry(*slot, value);
    }
    return *slot;
}

void XRefRebuilderImpl::ReleaseValue(ObjStmSet& obj_streams, Indirect& entry) {
    Obj* value = entry.GetDirectObj(false);
    if (value == nullptr) {
        return;
    }
    m_doc.DetachEntryValue(entry);
    obj_streams.erase(value);
    DeleteDirectObj(value);
}

void XRefRebuilderImpl::SkipPastEndObj() {
    m_max_nesting = 0;
    static constexpr char kEndObj[] = "endobj";
    // The bytes matched so far; matching starts only after whitespace or a delimiter.
    std::uint32_t matched = 0;
    bool after_delimiter = false;
    for (int byte = m_stream.Get(); byte >= 0; byte = m_stream.Get()) {
        if (matched > 0 && byte == kEndObj[matched]) {
            if (++matched == sizeof(kEndObj) - 1) {
                return;
            }
            continue;
        }
        matched = after_delimiter && byte == kEndObj[0] ? 1 : 0;
        after_delimiter = EndsToken(byte);
    }
}

bool XRefRebuilderImpl::SkipPastStreamEnd() {
    KeywordMatch end_stream("endstream");
    KeywordMatch end_obj("endobj");
    for (;;) {
        const int byte = m_stream.Get();
        if (byte < 0) {
            throw Common::FormatException("byte != EOF", 262, kFile, "Rebuild",
                                          "Unexpected end of stream");
        }
        if (end_stream.Take(byte)) {
            return true;
        }
        if (end_obj.Take(byte)) {
            return false;
        }
    }
}

void XRefRebuilderImpl::MeasureStream(Obj& stream, std::int64_t data_start, bool crlf) {
    const std::int64_t end = m_stream.Tell();
    SkipWhitespaceAndComments();
    char next[6] = {};
    const std::int64_t after_endstream = m_stream.Tell();
    if (m_stream.Read(next, sizeof(next)) != sizeof(next) ||
        std::memcmp(next, "endobj", sizeof(next)) != 0) {
        crlf = false;
        SeekTo(after_endstream);
    }
    // One end-of-line byte is assumed before "endstream"; an empty stream stays empty.
    std::int64_t length = end - 10 - data_start;
    if (crlf) {
        const std::int64_t position = m_stream.Tell();
        SeekTo(end - 11);
        char eol[2] = {};
        if (m_stream.Read(eol, sizeof(eol)) == sizeof(eol) && eol[0] == '\r' && eol[1] == '\n') {
            --length;
        }
        SeekTo(position);
    }
    if (KeepsDeclaredLength(stream, data_start, end - 9)) {
        return;
    }
    stream.PutNumberForKeyId(e_Length, static_cast<double>(length > 0 ? length : 0));
}

bool XRefRebuilderImpl::KeepsDeclaredLength(const Obj& stream, std::int64_t data_start,
                                            std::int64_t keyword) {
    // A direct "Length" whose data end right before "endstream" or before one end of line there
    // is kept: data that end with an end-of-line byte of their own may stand right before the
    // keyword (some writers add no second one), and the measure, which assumes one, would cut the
    // data's last byte off (the last byte of compressed or encrypted data, which then fail).
    const Obj* declared = stream.FindObj(Name(e_Length));
    if (declared == nullptr || declared->IsIndirect() || !declared->IsNumber()) {
        return false;
    }
    const double length = declared->GetNumber();
    const double gap = static_cast<double>(keyword - data_start) - length;
    if (!(length >= 0 && gap >= 0 && gap <= 2) ||
        length != static_cast<double>(static_cast<std::int64_t>(length))) {
        return false;
    }
    const std::int64_t position = m_stream.Tell();
    char eol[2] = {};
    const auto count = static_cast<std::size_t>(gap);
    SeekTo(keyword - static_cast<std::int64_t>(count));
    const bool read = m_stream.Read(eol, count) == count;
    SeekTo(position);
    return read && (count == 0 || (count == 1 && (eol[0] == '\n' || eol[0] == '\r')) ||
                    (eol[0] == '\r' && eol[1] == '\n'));
}

bool XRefRebuilderImpl::FoundTrailer(ObjStmSet& obj_streams, Obj* obj) {
    const bool from_stack = obj == nullptr;
    if (from_stack) {
        if (GetStackSize() == 0) {
            throw Common::FormatException("!m_operand_stack.size()==0", 284, kFile, "FoundTrailer",
                                          "rebuild error");
        }
        obj = GetObjAt(static_cast<std::int32_t>(GetStackSize()) - 1);
    }
    if (obj == nullptr || !(obj->IsDict() || obj->IsStream())) {
        throw Common::FormatException("direct_obj->IsDict() || direct_obj->IsStream()", 290, kFile,
                                      "FoundTrailer", "rebuild error");
    }
    if (UnpackObjStreams(obj_streams, "FoundTrailer")) {
        obj_streams.clear();
    }
    XRefTable& table = m_doc.GetXRef();
    if (!table.IsEmpty() && table.GetEntry(0) != nullptr && obj->FindObj(Name(e_Prev)) != nullptr) {
        return false;
    }
    if (table.IsEmpty()) {
        table.Resize(1);
    }
    Indirect*& trailer_slot = *table.GetEntrySlot(0);
    if (trailer_slot == nullptr) {
        trailer_slot =
            new Indirect(&m_doc, nullptr, 0, 0, kTrailerGeneration, Indirect::e_free, true);
    }
    if (from_stack) {
        PopObj();
    }
    m_doc.AssocObjWithEntry(*trailer_slot, obj);
    return true;
}

bool XRefRebuilderImpl::SkipXRefTable(ObjStmSet& obj_streams) {
    PopAll();
    m_max_nesting = 0;
    while (GetObj()) {
    }
    while (GetToken()[0] != '\0' && GetToken()[0] != 't') {
        PopAll();
        while (GetObj()) {
        }
    }
    if (std::strncmp(GetToken(), "trailer", 7) != 0) {
        throw Common::FormatException("strncmp(opr_str, \"trailer\", 7) == 0", 327, kFile,
                                      "SkipXRefTable", "Trailer expected.");
    }
    PopAll();
    m_max_nesting = 0;
    GetObj();
    return FoundTrailer(obj_streams, nullptr);
}

Indirect*& XRefRebuilderImpl::SlotOf(std::uint32_t obj_num) {
    Indirect** slot = m_doc.GetRebuildSlot(obj_num);
    if (slot == nullptr) {
        throw Common::FormatException("obj_num <= 8388607", 344, kFile, "XRefResize",
                                      "Bad obj num");
    }
    return *slot;
}

bool XRefRebuilderImpl::ContainerOperator(const char*) {
    const std::int32_t stack_size = static_cast<std::int32_t>(GetStackSize());
    if (GetContainerOperandCount() < 2) {
        throw Common::FormatException("stack_size>=2", 353, kFile, "ContainerOperator",
                                      "Reference expects two arguments");
    }
    const std::uint32_t obj_num = static_cast<std::uint32_t>(GetNonNegativeIntAt(stack_size - 2));
    const std::uint16_t gen_num = static_cast<std::uint16_t>(GetNonNegativeIntAt(stack_size - 1));
    PopOperand();
    PopOperand();
    if (obj_num == 0) {
        PushObj(m_doc.GetSharedNull());
        return true;
    }
    Indirect*& slot = SlotOf(obj_num);
    if (slot == nullptr) {
        slot = new Indirect(&m_doc, nullptr, Indirect::kUnknownOffset, obj_num, gen_num,
                            Indirect::e_in_use);
        slot->SetDirty(true, nullptr);
    }
    PushObj(slot);
    return true;
}

void XRefRebuilderImpl::PlaceFarEntries() {
    std::unordered_map<std::uint32_t, Indirect*>& far_entries = m_doc.GetFarEntries();
    std::vector<std::pair<std::uint32_t, Indirect*>> waiting;
    for (const auto& [obj_num, entry] : far_entries) {
        if (entry != nullptr && entry->GetObjNum() == obj_num &&
            (obj_num >= m_doc.GetXRef().GetSize() || m_doc.GetXRef().GetEntry(obj_num) != entry)) {
            waiting.emplace_back(obj_num, entry);
        }
    }
    if (waiting.empty()) {
        return;
    }
    std::sort(waiting.begin(), waiting.end());
    XRefTable& table = m_doc.GetXRef();
    if (table.IsEmpty()) {
        // Entry 0 holds the trailer.
        table.Resize(1);
    }
    for (const auto& [obj_num, entry] : waiting) {
        if (!entry->IsLoaded() && !entry->IsFree() &&
            entry->GetOffset() != Indirect::kUnknownOffset) {
            try {
                m_doc.LoadObj(*entry);
            } catch (const Common::Exception& e) {
                Common::ReportWarning("false", 0, kFile, "Rebuild", e.GetMessage());
            }
        }
        m_doc.KeepStoredNumber(*entry, table.GetSize(), obj_num, entry->GetGenNum());
        entry->SetObjNum(table.GetSize());
        table.Append(entry);
        if (entry->IsLoaded()) {
            entry->SetState(Indirect::e_in_use);
            entry->SetDirty(true, nullptr);
        }
    }
}

void XRefRebuilderImpl::FinishTable() {
    XRefTable& table = m_doc.GetXRef();
    if (table.GetSize() >= 2) {
        for (std::uint32_t obj_num = 1; obj_num < table.GetSize(); ++obj_num) {
            Indirect*& slot = *table.GetEntrySlot(obj_num);
            if (slot == nullptr) {
                slot = new Indirect(&m_doc, nullptr, 0, obj_num, kUndefinedGeneration,
                                    Indirect::e_free, true);
            } else if (!slot->IsLoaded() && slot->GetOffset() == Indirect::kUnknownOffset) {
                slot->SetOffset(0);
                slot->SetState(Indirect::e_free);
                slot->SetDirty(true, nullptr);
            }
        }
    }
    const auto new_trailer_holder = [this] {
        return new Indirect(&m_doc, new Dict(), 0, 0, kTrailerGeneration, Indirect::e_free, true);
    };
    if (table.IsEmpty()) {
        table.Append(new_trailer_holder());
        return;
    }
    Indirect*& trailer_slot = *table.GetEntrySlot(0);
    if (trailer_slot == nullptr) {
        trailer_slot = new_trailer_holder();
    } else if (!trailer_slot->IsLoaded()) {
        Common::ReportWarning("false", 399, kFile, "Rebuild", "No trailer");
        m_doc.AssocObjWithEntry(*trailer_slot, new Dict());
    }
}

void XRefRebuilderImpl::SeekTo(std::int64_t offset) {
    m_stream.Flush();
    m_stream_owner->Seek(offset, Filters::Filter::e_begin);
}

}  // namespace SDF
}  // namespace qel
