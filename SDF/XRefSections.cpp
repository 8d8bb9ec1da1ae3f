// The cross-reference reader: one section, a classic "xref" table with its trailer or a
// cross-reference stream with its rows, merged into the table entry by entry.
#include <algorithm>
#include <cstring>
#include <memory>

#include "Common/AsciiDigits.h"
#include "Common/Exception.h"
#include "Common/Warning.h"
#include "Filters/Filter.h"
#include "Filters/FilterReader.h"
#include "SDF/CharClass.h"
#include "SDF/Dict.h"
#include "SDF/DictIterator.h"
#include "SDF/FileStream.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Private/DocImpl.h"
#include "SDF/Private/XRefParser.h"

namespace qel {
namespace SDF {

namespace {

constexpr const char* kFile = "SDF/XRefParser";

// The generation of entry 0, which holds the trailer and heads the free list.
constexpr std::uint16_t kTrailerGeneration = 65535;
// Field widths of a cross-reference stream row are below this many bytes.
constexpr std::uint32_t kMaxFieldWidth = 64;

// Reads `width` bytes big-endian; false when the data end first.
template <class tValue>
bool ReadField(Filters::FilterReader& reader, std::uint32_t width, tValue& value) {
    value = 0;
    for (std::uint32_t i = 0; i < width; ++i) {
        const int byte = reader.Get();
        if (byte < 0) {
            return false;
        }
        value = static_cast<tValue>((value << 8) | static_cast<tValue>(byte));
    }
    return true;
}

}  // namespace

bool XRefParser::ReadToKeyword() {
    PopAll();
    m_max_nesting = 0;
    bool any = false;
    while (GetObj()) {
        any = true;
    }
    return any;
}

XRefParser::SectionResult XRefParser::ParseXRef(std::uint64_t offset, std::uint32_t header_offset,
                                                bool newest, const RenumberHint& hint) {
    SeekTo(offset);
    if (SkipWhitespaceAndComments() != 'x') {
        return ParseXRefStreamSection(offset, newest, header_offset);
    }
    if (!(m_stream.Get() == 'x' && m_stream.Get() == 'r' && m_stream.Get() == 'e' &&
          m_stream.Get() == 'f')) {
        throw Common::FormatException(
            "m_stream.Get() == 'x' && m_stream.Get() == 'r' && m_stream.Get() == 'e' && "
            "m_stream.Get() == 'f'",
            290, kFile, "ParseXRef", "xref table not found");
    }
    const std::uint32_t shift = hint.m_offset == offset ? hint.m_start : 0;
    return ParseXRefTable(offset, newest, shift, header_offset);
}

XRefParser::SectionResult XRefParser::ParseXRefTable(std::uint64_t offset, bool newest,
                                                     std::uint32_t shift,
                                                     std::uint32_t header_offset) {
    SectionResult result;
    result.m_offset = offset;
    const std::int64_t first_obj_num = mp_doc->GetFileLayout().m_first_obj_num;
    const auto merge_values = [&](std::uint32_t obj_num, std::uint64_t entry_offset,
                                  std::uint16_t gen_num, char type) {
        bool in_use = type == 'n';
        if (in_use && entry_offset == 0 && obj_num != first_obj_num) {
            in_use = false;
        }
        // A free entry's offset is the number of the next free object, not a file position.
        MergeEntry(obj_num, in_use ? entry_offset + header_offset : entry_offset, gen_num,
                   in_use ? Indirect::e_in_use : Indirect::e_free);
    };
    const auto merge = [&](std::uint32_t obj_num, std::uint32_t entry_index) {
        const char* type = GetToken();
        if (!((type[0] == 'f' || type[0] == 'n') && type[1] == '\0')) {
            throw Common::FormatException(
                "(opr_str[0] == 'f' || opr_str[0] == 'n') && opr_str[1] == '\\0'", 330, kFile,
                "ParseXRef", "Cross reference table is corrupt.");
        }
        if (!IsNumberAt(entry_index) || !IsNumberAt(entry_index + 1)) {
            throw Common::FormatException("IsNumber(offset) && IsNumber(gen)", 335, kFile,
                                          "ParseXRef", "Cross reference table is corrupt.");
        }
        merge_values(obj_num, ToOffset(GetNumberAt(entry_index)),
                     static_cast<std::uint16_t>(ToUInt32(GetNumberAt(entry_index + 1))), type[0]);
    };
    // An entry in the standard form (ten digits, a space, five digits, a space and the type
    // letter, then white space) is taken straight from the reader's window; the general parse
    // would give the same values. Any other form, or an entry across two windows, is left to it.
    const auto merge_standard_entry = [&](std::uint32_t obj_num) {
        if (m_stream.SkipChars(kWhitespaceBytes.data()) < 0) {
            return false;
        }
        constexpr std::uint32_t kEntryBytes = 18;
        const std::uint8_t* entry = m_stream.PeekBuffer(kEntryBytes + 1);
        if (entry == nullptr || entry[10] != ' ' || entry[16] != ' ' ||
            (entry[17] != 'n' && entry[17] != 'f') || kWhitespaceBytes[entry[kEntryBytes]] == 0) {
            return false;
        }
        // The value of the `count` digits at `field`; false when a byte is no digit.
        const auto read_field = [](const std::uint8_t* field, std::uint32_t count,
                                   std::uint64_t& value) {
            value = 0;
            for (std::uint32_t i = 0; i < count; ++i) {
                if (!IsDigit(field[i])) {
                    return false;
                }
                value = value * 10 + static_cast<std::uint64_t>(field[i] - '0');
            }
            return true;
        };
        std::uint64_t entry_offset = 0;
        std::uint64_t gen_num = 0;
        if (!read_field(entry, 10, entry_offset) || !read_field(entry + 11, 5, gen_num)) {
            return false;
        }
        const char type = static_cast<char>(entry[17]);
        std::uint8_t consumed[kEntryBytes];
        m_stream.ReadIfBuffered(consumed, kEntryBytes);
        merge_values(obj_num, entry_offset, static_cast<std::uint16_t>(gen_num), type);
        return true;
    };

    for (bool first_subsection = true;; first_subsection = false) {
        const bool any = ReadToKeyword();
        const char* keyword = GetToken();
        if (!any || keyword[0] == '\0' || keyword[0] == 't') {
            break;
        }
        if (GetStackSize() != 4 || !IsNumberAt(0) || !IsNumberAt(1)) {
            throw Common::FormatException("m_operand_stack.size() == 4", 350, kFile, "ParseXRef",
                                          "Bad xref");
        }
        std::uint32_t start = ToUInt32(GetNumberAt(0));
        const std::int32_t count = ToInt32(GetNumberAt(1));
        // The first entry follows on the header's line, so the subsection has at least one.
        if (count < 1 ||
            static_cast<std::uint64_t>(start) + static_cast<std::uint32_t>(count) > 0xFFFFFFFFu) {
            throw Common::FormatException("sect_start <= sect_end", 358, kFile, "ParseXRef",
                                          "Bad xref");
        }
        if (first_subsection) {
            result.m_first_start = start;
        }
        if (start < shift) {
            throw Common::FormatException("sect_start >= shift", 365, kFile, "ParseXRef",
                                          "Bad xref");
        }
        start -= shift;
        const std::uint32_t end = start + static_cast<std::uint32_t>(count);
        GrowTable(end);
        merge(start, 2);
        for (std::uint32_t obj_num = start + 1; obj_num < end; ++obj_num) {
            if (merge_standard_entry(obj_num)) {
                continue;
            }
            ReadToKeyword();
            if (GetStackSize() != 2) {
                throw Common::FormatException("m_operand_stack.size() == 2", 378, kFile,
                                              "ParseXRef", "Cross reference table is corrupt.");
            }
            merge(obj_num, 0);
        }
    }
    result.m_trailer = ReadTrailer(newest);
    return result;
}

Obj* XRefParser::ReadTrailer(bool newest) {
    XRefTable& table = mp_doc->GetXRef();
    GrowTable(1);
    Indirect** trailer_slot = table.GetEntrySlot(0);
    if (*trailer_slot == nullptr) {
        *trailer_slot = new Indirect(mp_doc, nullptr, Indirect::kUnknownOffset, 0,
                                     kTrailerGeneration, Indirect::e_free);
    }
    if (std::strncmp(GetToken(), "trailer", 7) != 0) {
        throw Common::FormatException("false", 400, kFile, "ParseXRef", "Missing trailer.");
    }
    PopAll();
    m_max_nesting = 0;
    GetObj();
    if (!(GetStackSize() == 1 && GetObjAt(0)->IsDict())) {
        throw Common::FormatException("m_operand_stack.size() == 1 && m_operand_stack[0]->IsDict()",
                                      408, kFile, "ParseXRef",
                                      "Operator trailer expects a single dictionary");
    }
    if (!newest) {
        return GetObjAt(0);
    }
    Indirect& trailer_entry = **table.GetEntrySlot(0);
    mp_doc->AssocObjWithEntry(trailer_entry, PopObj());
    trailer_entry.SetState(Indirect::e_free);
    return trailer_entry.GetDirectObj(false);
}

XRefParser::SectionResult XRefParser::ParseXRefStreamSection(std::uint64_t offset, bool newest,
                                                             std::uint32_t header_offset) {
    SectionResult result;
    result.m_offset = offset;
    ReadToKeyword();
    if (std::strncmp(GetToken(), "obj", 3) != 0) {
        throw Common::FormatException("false", 430, kFile, "ParseXRef", "Object header not found");
    }
    if (GetStackSize() != 2) {
        throw Common::FormatException("m_operand_stack.size() == 2", 434, kFile, "ParseXRef",
                                      "Operator obj expects two arguments");
    }
    const std::uint32_t obj_num = static_cast<std::uint32_t>(GetNonNegativeIntAt(0));
    const std::uint16_t gen_num = static_cast<std::uint16_t>(GetNonNegativeIntAt(1));
    ReadToKeyword();
    if (std::strcmp(GetToken(), "stream") != 0) {
        throw Common::FormatException("strcmp(opr_str, \"stream\") == 0", 441, kFile, "ParseXRef",
                                      "PDF 1.5 XRef table is not a stream object");
    }
    if (m_stream.Get() == '\r' && m_stream.Peek() == '\n') {
        m_stream.Get();
    }
    if (GetStackSize() != 1) {
        throw Common::FormatException("m_operand_stack.size() == 1", 448, kFile, "ParseXRef",
                                      "Stream expects a dictionary as an argument");
    }
    if (!GetObjAt(0)->IsDict()) {
        throw Common::FormatException("dict != NULL && dict->IsDict()", 452, kFile, "ParseXRef",
                                      "Stream expects a dictionary as an argument");
    }
    // The data offset is taken before anything can load an object from the shared input.
    const std::uint64_t data_offset = static_cast<std::uint64_t>(m_stream.Tell());
    std::unique_ptr<Dict> dict(static_cast<Dict*>(PopObj()));
    Stream* stream =
        new FileStream(dict.get(), data_offset, obj_num, gen_num, newest ? nullptr : mp_doc);
    dict.release();
    // Until it is placed, the stack owns the stream, so that an error below releases it.
    PushObj(stream);
    result.m_trailer = stream;

    XRefTable& table = mp_doc->GetXRef();
    const std::uint32_t size = static_cast<std::uint32_t>(
        ToNonNegativeInt(stream->Get(Name(e_Size)).Value()->GetNumber()));
    if (newest) {
        // The table gets exactly Size entries; entries that references in the dictionary made
        // beyond it stay (they are free placeholders and read as null), so that no entry the
        // dictionary refers to is lost.
        std::uint32_t last_entry = table.GetSize();
        while (last_entry > size && table.GetEntry(last_entry - 1) == nullptr) {
            --last_entry;
        }
        table.Resize(std::max({size, last_entry, 1u}));
        Indirect** trailer_slot = table.GetEntrySlot(0);
        m_operand_stack[GetStackSize() - 1].m_type = OperandEntry::eNone;
        PopOperand();
        if (*trailer_slot == nullptr) {
            *trailer_slot = new Indirect(mp_doc, stream, Indirect::kUnknownOffset, 0,
                                         kTrailerGeneration, Indirect::e_free);
        } else {
            Indirect& trailer_entry = **trailer_slot;
            mp_doc->AssocObjWithEntry(trailer_entry, stream);
            trailer_entry.SetOffset(Indirect::kUnknownOffset);
            trailer_entry.SetGenField(kTrailerGeneration);
            trailer_entry.SetState(Indirect::e_free);
        }
        mp_doc->GetFileLayout().m_newest_xref_is_stream = true;
    } else {
        GrowTable(size);
    }

    Obj* widths = stream->Get(Name(e_W)).Value();
    const std::uint32_t w1 =
        static_cast<std::uint32_t>(ToNonNegativeInt(widths->GetAt(0)->GetNumber()));
    const std::uint32_t w2 =
        static_cast<std::uint32_t>(ToNonNegativeInt(widths->GetAt(1)->GetNumber()));
    const std::uint32_t w3 =
        static_cast<std::uint32_t>(ToNonNegativeInt(widths->GetAt(2)->GetNumber()));
    Obj* index = stream->FindObj(Name(e_Index));
    std::unique_ptr<Filters::Filter> decoded = stream->GetDecodedStream();
    stream->UnloadIndirectLength();
    Filters::FilterReader reader(decoded.get());
    if (index == nullptr) {
        ReadXRefStream(reader, w1, w2, w3, 0, size, header_offset);
    } else {
        for (std::uint32_t i = 0; i < index->Size(); i += 2) {
            const std::uint32_t first = ToUInt32(index->GetAt(i)->GetNumber());
            const std::uint32_t count = ToUInt32(index->GetAt(i + 1)->GetNumber());
            ReadXRefStream(reader, w1, w2, w3, first, count, header_offset);
        }
    }
    // A row of the newest section that places the cross-reference stream itself inside an
    // object stream is wrong: the stream stands where this section was read. (In an older
    // section the row of a newer one may give the number to another object.)
    Indirect* own = newest && obj_num < table.GetSize() ? table.GetEntry(obj_num) : nullptr;
    if (own != nullptr) {
        if (own->GetState() == Indirect::e_compressed && !own->IsLoaded()) {
            Common::ReportWarning("false", 263, kFile, "ParseXRef",
                                  "The cross-reference stream is said to lie in an object stream");
            own->SetState(Indirect::e_in_use);
            own->SetOffset(offset);
            own->SetGenField(gen_num);
        }
    }
    return result;
}

void XRefParser::ReadXRefStream(Filters::FilterReader& reader, std::uint32_t w1, std::uint32_t w2,
                                std::uint32_t w3, std::uint32_t first, std::uint32_t count,
                                std::uint32_t header_offset) {
    if (!(w1 < kMaxFieldWidth && w2 < kMaxFieldWidth && w3 < kMaxFieldWidth)) {
        throw Common::FormatException("field1_sz<64 && field2_sz<64 && field3_sz<64", 520, kFile,
                                      "ReadXRefStream", "Bad xref");
    }
    if (static_cast<std::uint64_t>(first) + count > 0xFFFFFFFFu) {
        throw Common::FormatException("first + count <= UInt32_Max", 524, kFile, "ReadXRefStream",
                                      "Bad xref");
    }
    const std::uint32_t end = first + count;
    GrowTable(end);
    XRefTable& table = mp_doc->GetXRef();
    for (std::uint32_t obj_num = first; obj_num < end; ++obj_num) {
        std::uint8_t type = 1;
        std::uint64_t field2 = 0;
        std::uint32_t field3 = 0;
        // The type is the last byte of its field.
        const bool complete = ReadField(reader, w1, type) && ReadField(reader, w2, field2) &&
                              ReadField(reader, w3, field3);
        if (w1 == 0) {
            type = 1;
        }
        if (!complete) {
            throw Common::FormatException("row_complete", 540, kFile, "ReadXRefStream", "Bad xref");
        }
        if (type == 1) {
            field2 += header_offset;
        }
        if (type <= Indirect::e_compressed) {
            MergeEntry(obj_num, field2, static_cast<std::uint16_t>(field3), type);
            continue;
        }
        Common::ReportWarning("false", 553, kFile, "ReadXRefStream", "Bad fld");
        Indirect** slot = table.GetEntrySlot(obj_num);
        if (*slot == nullptr) {
            *slot = new Indirect(mp_doc, nullptr, 0, obj_num, 0, Indirect::e_in_use, true);
        }
    }
}

void XRefParser::MergeEntry(std::uint32_t obj_num, std::uint64_t offset, std::uint16_t gen_num,
                            std::uint8_t state) {
    Indirect** slot = mp_doc->GetXRef().GetEntrySlot(obj_num);
    if (*slot == nullptr) {
        *slot = new Indirect(mp_doc, nullptr, offset, obj_num, gen_num, state);
        return;
    }
    Indirect& entry = **slot;
    if (entry.GetOffset() == Indirect::kUnknownOffset) {
        entry.SetOffset(offset);
        entry.SetGenField(gen_num);
        entry.SetState(static_cast<Indirect::State>(state));
    }
}

}  // namespace SDF
}  // namespace qel
