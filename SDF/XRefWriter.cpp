#include "SDF/XRefWriter.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "Common/Exception.h"
#include "Filters/Filter.h"
#include "Filters/FilterWriter.h"
#include "Filters/FlateEncode.h"
#include "Filters/MemoryFilter.h"
#include "Filters/PNGPredictorEncode.h"
#include "Filters/WholeFlateEncoder.h"
#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/PredefinedNameId.h"
#include "SDF/Private/DocImpl.h"
#include "SDF/Reachability.h"
#include "SDF/SDFDoc.h"
#include "SDF/Stream.h"
#include "SDF/XRefTable.h"

namespace qel {
namespace SDF {

namespace {

// The buffer of the Flate encoder of a cross-reference stream.
constexpr std::uint32_t kFlateBufferSize = 4096;
// PNG "Up" filter type of every row.
constexpr std::uint8_t kPNGUp = 2;

// The number in decimal, padded with "0" on the left to `digits` digits.
void WritePadded(Filters::FilterWriter& writer, std::uint64_t value, int digits) {
    char text[20];
    int length = 0;
    do {
        text[length++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0 && length < 20);
    for (int i = length; i < digits; ++i) {
        writer.WriteUChar('0');
    }
    while (length > 0) {
        writer.WriteUChar(static_cast<std::uint8_t>(text[--length]));
    }
}

void WriteEntry(const Indirect& entry, std::uint64_t offset, Filters::FilterWriter& writer) {
    // Ten digits are all an entry has room for: a longer number would break the 20-byte rows.
    if (offset > 9999999999ull) {
        throw Common::FormatException("offset <= 9999999999", 0, "SDF/XRefTable", "WriteEntry",
                                      "Offset %llu does not fit a cross-reference table entry",
                                      static_cast<unsigned long long>(offset));
    }
    WritePadded(writer, offset, 10);
    writer.WriteUChar(' ');
    WritePadded(writer, entry.GetGenField(), 5);
    writer.WriteUChar(' ');
    writer.WriteUChar(entry.GetState() == Indirect::e_free ? 'f' : 'n');
    writer.WriteUChar('\r');
    writer.WriteUChar('\n');
}

bool IsMarkedChanged(const Indirect* entry) {
    return entry != nullptr && entry->IsDirty();
}

// The offset field of a row or entry: an in-use entry of an incremental section counts from the
// base.
std::uint64_t FieldTwo(const Indirect& entry, bool incremental, std::uint32_t base) {
    if (incremental && entry.GetState() == Indirect::e_in_use) {
        return entry.GetOffset() - base;
    }
    return entry.GetOffset();
}

void AppendBigEndian(std::vector<std::uint8_t>& rows, std::uint64_t value, std::uint32_t bytes) {
    for (std::uint32_t i = bytes; i > 0; --i) {
        rows.push_back(static_cast<std::uint8_t>(value >> (8 * (i - 1))));
    }
}

void AppendRow(std::vector<std::uint8_t>& rows, const Indirect* entry, bool incremental,
               std::uint32_t base, const XRefFieldWidths& widths, bool zero_gen) {
    if (entry == nullptr) {
        // An empty slot reads as a free entry that points nowhere.
        rows.insert(rows.end(), 1 + widths.m_w2 + widths.m_w3, 0);
        return;
    }
    rows.push_back(static_cast<std::uint8_t>(entry->GetState()));
    AppendBigEndian(rows, FieldTwo(*entry, incremental, base), widths.m_w2);
    AppendBigEndian(rows, zero_gen ? 0 : entry->GetGenField(), widths.m_w3);
}

// The rows through the PNG "Up" predictor and Flate.
std::vector<std::uint8_t> EncodeRows(const std::vector<std::uint8_t>& rows, std::int32_t columns) {
    auto memory = std::make_unique<Filters::MemoryFilter>(
        static_cast<std::uint32_t>(rows.size() + rows.size() / columns + 64), false);
    Filters::MemoryFilter* const predicted = memory.get();
    Filters::PNGPredictorEncode predictor(std::move(memory), columns, kPNGUp, 1, 8,
                                          kFlateBufferSize);
    Filters::FilterWriter writer(&predictor);
    writer.WriteBuffer(rows.data(), rows.size());
    writer.FlushBuffer();
    Filters::WholeFlateEncoder flate(Filters::FlateEncode::GetDefaultCompressionLevel());
    return flate.Encode(predicted->GetBuffer(), predicted->Count());
}

// Writes the stream object of one cross-reference stream section for entries first to last.
void WriteCompressedXRefImpl(DocImpl& doc, XRefSectionState& state, Filters::FilterWriter& writer,
                             bool incremental, std::uint32_t first, std::uint32_t last,
                             std::uint64_t max_offset, std::uint64_t max_gen,
                             std::uint64_t section_offset, std::uint64_t prev_offset,
                             Indirect& stream_entry) {
    const XRefFieldWidths widths = GetXRefFieldWidths(max_offset, max_gen);
    stream_entry.SetOffset(section_offset + (incremental ? state.m_base : 0));

    XRefTable& table = doc.GetXRef();
    std::vector<std::uint8_t> rows;
    std::vector<std::uint32_t> index;
    if (incremental) {
        std::uint32_t i = first;
        while (i <= last) {
            if (!IsMarkedChanged(table.GetEntry(i))) {
                ++i;
                continue;
            }
            std::uint32_t j = i;
            while (j <= last && IsMarkedChanged(table.GetEntry(j))) {
                AppendRow(rows, table.GetEntry(j), true, state.m_base, widths, false);
                ++j;
            }
            index.push_back(i);
            index.push_back(j - i);
            i = j + 1;
        }
    } else {
        for (std::uint32_t i = first; i <= last; ++i) {
            AppendRow(rows, table.GetEntry(i), false, 0, widths, i == 0);
        }
        if (first != 0 || last + 1 != table.GetSize()) {
            index.push_back(first);
            index.push_back(last - first + 1);
        }
    }

    const std::int32_t columns = static_cast<std::int32_t>(1 + widths.m_w2 + widths.m_w3);
    const std::vector<std::uint8_t> data = EncodeRows(rows, columns);
    stream_entry.SetStreamData(data.data(), data.size(), nullptr);

    Obj& trailer = *table.GetEntry(0)->GetRefObj();
    stream_entry.PutNameIdForKeyId(e_Filter, e_FlateDecode);
    Dict* const parms = stream_entry.PutDictForKeyId(e_DecodeParms);
    parms->PutNumberForKeyId(e_Columns, columns);
    parms->PutNumberForKeyId(e_Predictor, 12);
    const std::uint64_t size = prev_offset != 0 ? table.GetSize() : last - first + 1;
    stream_entry.PutNumberForKeyId(e_Size, static_cast<double>(size));
    stream_entry.PutNameIdForKeyId(e_Type, e_XRef);
    for (const PredefinedNameId key : {e_Info, e_ID, e_Root, e_Encrypt}) {
        const Obj* const value = trailer.FindObj(Name(key));
        if (value != nullptr) {
            stream_entry.PutCopyForKeyId(key, *value);
        }
    }
    if (!index.empty()) {
        Array* const pairs = stream_entry.PutArrayForKeyId(e_Index);
        for (const std::uint32_t value : index) {
            pairs->PushBackNumber(value);
        }
    }
    Array* const w = stream_entry.PutArrayForKeyId(e_W);
    w->PushBackNumber(1);
    w->PushBackNumber(widths.m_w2);
    w->PushBackNumber(widths.m_w3);
    if (incremental) {
        stream_entry.PutNumberForKeyId(e_Prev, static_cast<double>(state.m_prev_offset));
    } else if (prev_offset != 0) {
        stream_entry.PutNumberForKeyId(e_Prev, static_cast<double>(prev_offset));
    }

    writer.WriteUInt(stream_entry.GetObjNum());
    writer.WriteUChar(' ');
    writer.WriteUInt(stream_entry.GetGenNum());
    writer.WriteString(" obj\r");
    stream_entry.GetRefObj()->Write(writer, nullptr);
    writer.WriteString("\rendobj\r");
}

// The stream form of a section: a new stream object, written, then freed again.
void WriteStreamSection(DocImpl& doc, XRefSectionState& state, Filters::FilterWriter& writer,
                        bool incremental, std::uint64_t position, std::uint64_t section_offset,
                        std::uint32_t max_gen, std::uint64_t max_obj_num) {
    XRefTable& table = doc.GetXRef();
    Indirect& head_entry = *table.GetEntry(0);
    // The stream takes a new number after the last entry, not the head of the free list, and
    // the free list is left as it was.
    const std::uint64_t free_head = head_entry.GetOffset();
    head_entry.SetOffset(0);
    Obj* created = nullptr;
    try {
        created = doc.GetHandle()->CreateIndirectStream(nullptr, 0);
    } catch (...) {
        head_entry.SetOffset(free_head);
        throw;
    }
    head_entry.SetOffset(free_head);
    Indirect& stream_entry = *created->GetIndirectObj();

    const std::uint64_t max_gen_all =
        max_gen > stream_entry.GetGenNum() ? max_gen : stream_entry.GetGenNum();
    const std::uint64_t max_offset = position > max_obj_num ? position : max_obj_num;
    const std::uint32_t count = table.GetSize();
    WriteCompressedXRefImpl(doc, state, writer, incremental, 0, count - 1, max_offset, max_gen_all,
                            section_offset, 0, stream_entry);

    // The number was in use in the file just written; in the document it is free again, off
    // the free list.
    ReleaseEntryValue(doc, stream_entry);
    stream_entry.SetState(Indirect::e_free);
    stream_entry.SetOffset(0);
}

}  // namespace

XRefFieldWidths GetXRefFieldWidths(std::uint64_t max_offset, std::uint64_t max_gen) {
    XRefFieldWidths widths;
    if (max_offset < 0xFFu) {
        widths.m_w2 = 1;
    } else if (max_offset < 0xFFFFu) {
        widths.m_w2 = 2;
    } else if (max_offset < 0xFFFFFFu) {
        widths.m_w2 = 3;
    } else if (max_offset <= 0xFFFFFFFFu) {
        widths.m_w2 = 4;
    } else if (sizeof(void*) < 8) {
        throw Common::FormatException(
            "max_offset <= 0xffffffff || field2_bytecount > 4", 0, "SDF/XRefTable",
            "WriteCompressedXRefImpl",
            "The 32-bit Quenlo SDK does not support PDF files larger than 4GB");
    } else if (max_offset < 0xFFFFFFFFFFull) {
        widths.m_w2 = 5;
    } else if (max_offset < 0xFFFFFFFFFFFFull) {
        widths.m_w2 = 6;
    } else if (max_offset < 0xFFFFFFFFFFFFFFull) {
        widths.m_w2 = 7;
    } else {
        widths.m_w2 = 8;
    }
    if (max_gen == 0) {
        widths.m_w3 = 0;
    } else if (max_gen < 0xFFu) {
        widths.m_w3 = 1;
    } else if (max_gen < 0xFFFFu) {
        widths.m_w3 = 2;
    } else if (max_gen < 0xFFFFFFu) {
        widths.m_w3 = 3;
    } else {
        widths.m_w3 = 4;
    }
    return widths;
}

void WriteCompressedXRefLinearized(DocImpl& doc, Filters::FilterWriter& writer, std::uint32_t first,
                                   std::uint32_t last, std::uint64_t max_offset,
                                   std::uint64_t section_offset, std::uint64_t prev_offset,
                                   Indirect& stream_entry) {
    XRefSectionState unused;
    WriteCompressedXRefImpl(doc, unused, writer, false, first, last, max_offset, 1, section_offset,
                            prev_offset, stream_entry);
}

void WriteFullEntry(const Indirect& entry, Filters::FilterWriter& writer) {
    WriteEntry(entry, entry.GetOffset(), writer);
}

void WriteIncrementalEntry(const Indirect& entry, Filters::FilterWriter& writer,
                           std::uint32_t base) {
    WriteEntry(entry, FieldTwo(entry, true, base), writer);
}

std::uint64_t GetWriterPosition(Filters::FilterWriter& writer) {
    return static_cast<std::uint64_t>(writer.Tell());
}

void WriteXRefSection(DocImpl& doc, XRefSectionState& state, Filters::FilterWriter& writer,
                      bool trailer_only, std::uint64_t start, bool use_stream,
                      std::uint32_t max_gen, std::uint64_t max_obj_num) {
    XRefTable& table = doc.GetXRef();
    const bool incremental = start != 0;
    const std::uint64_t position = GetWriterPosition(writer);
    const std::uint64_t section_offset = incremental ? position - state.m_base : position;

    if (use_stream) {
        WriteStreamSection(doc, state, writer, incremental, position, section_offset, max_gen,
                           max_obj_num);
    } else {
        const std::uint32_t count = table.GetSize();
        if (trailer_only) {
            writer.WriteString("trailer\r");
        } else if (!incremental) {
            writer.WriteString("xref\r0 ");
            writer.WriteUInt(count);
            writer.WriteUChar('\r');
            for (std::uint32_t i = 0; i < count; ++i) {
                const Indirect* const entry = table.GetEntry(i);
                if (entry == nullptr) {
                    writer.WriteString("0000000000 00000 f\r\n");
                } else {
                    WriteFullEntry(*entry, writer);
                }
            }
            writer.WriteString("trailer\r");
        } else {
            writer.WriteString("xref\r");
            std::uint32_t i = 0;
            while (i < count) {
                if (!IsMarkedChanged(table.GetEntry(i))) {
                    ++i;
                    continue;
                }
                std::uint32_t j = i;
                while (j < count && IsMarkedChanged(table.GetEntry(j))) {
                    ++j;
                }
                writer.WriteUInt(i);
                writer.WriteUChar(' ');
                writer.WriteUInt(j - i);
                writer.WriteUChar('\r');
                for (std::uint32_t k = i; k < j; ++k) {
                    WriteIncrementalEntry(*table.GetEntry(k), writer, state.m_base);
                }
                i = j + 1;
            }
            writer.WriteString("trailer\r");
        }

        Obj& trailer = *table.GetEntry(0)->GetRefObj();
        trailer.PutNumberForKeyId(e_Size, count);
        if (incremental) {
            trailer.PutNumberForKeyId(e_Prev, static_cast<double>(state.m_prev_offset));
        } else {
            trailer.Erase(Name(e_Prev));
        }
        if (trailer.IsStream()) {
            for (const PredefinedNameId key :
                 {e_Type, e_Length, e_W, e_Index, e_Filter, e_DecodeParms}) {
                trailer.Erase(Name(key));
            }
            static_cast<Stream&>(trailer).GetStreamDict().Write(writer, nullptr);
        } else {
            trailer.Erase(Name(e_XRefStm));
            trailer.Write(writer, nullptr);
        }
        writer.WriteUChar('\r');
    }

    if (!trailer_only) {
        writer.WriteString("startxref\r");
        writer.WriteUInt64(section_offset);
        writer.WriteUChar('\r');
    }
    for (std::uint32_t i = 0; i < table.GetSize(); ++i) {
        Indirect* const entry = table.GetEntry(i);
        if (entry != nullptr) {
            entry->ClearChanged();
        }
    }
    table.ClearModified();
    state.m_prev_offset = section_offset;
}

}  // namespace SDF
}  // namespace qel
