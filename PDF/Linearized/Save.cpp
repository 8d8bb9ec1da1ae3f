/*
 * Writes a document as a linearized PDF: one forward pass over the output, then two seeks back to
 * fill in what was not known at first. Run has the objects planned, lets FirstPass and
 * WriteMainSection write everything in file order while they record positions in the fields, and
 * then has the two Patch methods overwrite the linearization dictionary and the first-page
 * cross-reference section inside the room left for them. The patches depend on the positions from
 * the pass, and a patch that outgrows its room fails the save. A pending signature is finished
 * last.
 */
#include "PDF/Private/LinearizedSave.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Common/Exception.h"
#include "Filters/Filter.h"
#include "Filters/FilterWriter.h"
#include "Filters/MemoryFilter.h"
#include "PDF/Private/LinearizationHints.h"
#include "PDF/Private/LinearizationInfo.h"
#include "PDF/Private/LinearizationLengths.h"
#include "PDF/Private/LinearizationPlan.h"
#include "PDF/Private/LinearizationPrime.h"
#include "SDF/Array.h"
#include "SDF/DetachedSecurityHandler.h"
#include "SDF/Dict.h"
#include "SDF/DictIterator.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Number.h"
#include "SDF/SDFDoc.h"
#include "SDF/SaveFlags.h"
#include "SDF/SaveRollback.h"
#include "SDF/SignatureManager.h"
#include "SDF/Stream.h"
#include "SDF/WriteIndirectObject.h"
#include "SDF/XRefTable.h"
#include "SDF/XRefWriter.h"

namespace qel {
namespace PDF {

namespace {

using SDF::Indirect;
using SDF::Obj;

constexpr const char* kFile = "SDF/SDFLinarDoc";
constexpr const char* kBinaryComment = "\r%\xE2\xE3\xCF\xD3\r\n";
constexpr const char* kFirstPageTrailerEnd = "startxref\r 0\r%%EOF\r";
// Cross-reference keys of a trailer read from a cross-reference stream.
const char* const kStreamTrailerKeys[] = {"W",           "Index",  "Type",  "XRefStm",
                                          "DecodeParms", "Filter", "Length"};

std::string Decimal(std::uint64_t value) {
    return std::to_string(value);
}

class LinearizedWriter {
public:
    LinearizedWriter(SDF::SDFDoc& doc, Filters::Filter& output, const char* header,
                     bool stream_mode)
        : m_doc(doc),
          m_impl(*doc.GetImpl()),
          m_output(output),
          m_header(header),
          m_stream_mode(stream_mode) {}

    void Run();

private:
    SDF::XRefTable& Table() { return m_doc.GetXRef(); }
    // Entry 0 of the table holds the trailer. It is looked up on each call because PrepareTrailer
    // may put another object there.
    Obj& Trailer() { return *Table().GetEntry(0)->GetRefObj(); }
    bool WrittenInClear(const Indirect& entry) const {
        return &entry == m_encrypt || &entry == m_metadata;
    }
    // Such an object lives inside an object stream and has no place of its own in the file, so the
    // loops that measure and write objects skip it.
    bool IsCompressed(std::uint32_t n) {
        return Table().GetEntry(n)->GetState() == Indirect::e_compressed;
    }
    // Has to take the same branches as WriteObject: a length that differs from what is written
    // later would put the offsets in the hint tables out of step.
    std::uint32_t Measure(Indirect& entry) {
        if (&entry == m_signature) {
            return static_cast<std::uint32_t>(SignatureBytes().size());
        }
        if (WrittenInClear(entry)) {
            const SDF::DetachedSecurityHandler clear(m_impl);
            return ObjLength(entry);
        }
        return ObjLength(entry);
    }
    // Writes the object where the output stands and records that place as its offset.
    void WriteObject(Filters::FilterWriter& writer, Indirect& entry) {
        const std::uint64_t position = SDF::GetWriterPosition(writer);
        if (&entry == m_signature) {
            writer.WriteString(SignatureBytes());
            // The bytes were made in a memory buffer, so the manager is told where in the real
            // output they begin.
            SDF::GetSignatureManager(m_doc).MoveWrittenSignature(position);
            entry.SetOffset(position);
            return;
        }
        entry.SetOffset(position);
        if (WrittenInClear(entry)) {
            const SDF::DetachedSecurityHandler clear(m_impl);
            SDF::WriteIndirectObject(writer, entry, true, nullptr);
        } else {
            SDF::WriteIndirectObject(writer, entry, true, nullptr);
        }
    }
    // The pending signature's dictionary as the signature manager writes it, with the room for
    // the signature reserved: made once, when it is first measured or written, so that its
    // length is known before its place.
    const std::string& SignatureBytes();
    void PrepareTrailer();
    void FirstPass(Filters::FilterWriter& writer);
    // The objects after the hint stream in the order they are written: the first page's, then
    // the rest of the first section's.
    std::vector<std::uint32_t> ObjectsAfterHint();
    void EstimateAfterHint(std::uint64_t hint_position);
    void WriteAfterHint(Filters::FilterWriter& writer);
    void WriteMainSection(Filters::FilterWriter& writer);
    void PatchLinearizationDict();
    void PatchFirstPageSection();
    std::uint64_t Position(Filters::FilterWriter& writer) { return SDF::GetWriterPosition(writer); }
    // Writes `text` at `position` and fills with `pad` up to `end`.
    void Overwrite(std::uint64_t position, const std::string& text, std::uint64_t end, char pad);

    SDF::SDFDoc& m_doc;
    // The implementation, for the writer functions of the low-level library.
    SDF::DocImpl& m_impl;
    Filters::Filter& m_output;
    const char* m_header;
    const bool m_stream_mode;
    std::unique_ptr<LinearizationInfo> m_plan;
    Indirect* m_encrypt = nullptr;
    Indirect* m_metadata = nullptr;
    // The entry of the pending signature, none without one.
    Indirect* m_signature = nullptr;
    std::string m_signature_bytes;
    bool m_signature_made = false;
    // Entries numbered below it go to the main section and the others to the first-page section:
    // with 40 entries and the value 25, these are 0 to 24 and 25 to 39.
    std::uint32_t m_first_section = 0;  // I: the linearization dictionary's number
    std::uint64_t m_lin = 0, m_lin_end = 0, m_first_xref = 0, m_first_xref_data = 0;
    std::uint64_t m_first_xref_end = 0, m_hint = 0, m_hint_end = 0, m_first_page_end = 0;
    std::uint64_t m_main = 0, m_main_first_entry = 0, m_length = 0;
};

const std::string& LinearizedWriter::SignatureBytes() {
    // Measure and WriteObject both come here, and the text must not differ between them, so it is
    // made once and kept.
    if (!m_signature_made) {
        Filters::MemoryFilter memory(4096, false);
        {
            Filters::FilterWriter writer(&memory);
            if (!SDF::GetSignatureManager(m_doc).WriteSignatureDictionaryWithReservedPadding(
                    writer, *m_signature, nullptr)) {
                throw Common::FormatException("sigHandler", 0, kFile, "SaveLinearized",
                                              "The pending signature has no handler");
            }
            writer.Flush();
        }
        m_signature_bytes.assign(reinterpret_cast<const char*>(memory.GetBuffer()),
                                 static_cast<std::size_t>(memory.Count()));
        m_signature_made = true;
    }
    return m_signature_bytes;
}

void LinearizedWriter::PrepareTrailer() {
    Indirect& trailer_entry = *Table().GetEntry(0);
    Obj& trailer = *trailer_entry.GetRefObj();
    // A trailer that came from a cross-reference stream is swapped for a plain dictionary with
    // clones of its values, because the trailer is written here as a dictionary and not as a
    // stream. release() hands the new dictionary over to the document.
    if (trailer.IsStream()) {
        std::unique_ptr<SDF::Dict> plain(new SDF::Dict());
        for (SDF::DictIterator pos = trailer.DictBegin(); pos.HasNext(); pos.Next()) {
            plain->Put(*pos.Key(), pos.Value()->Clone());
        }
        m_doc.AssocObjWithEntry(trailer_entry, plain.release());
    }
    // Fetched again, since `trailer` may refer to the object that was just replaced.
    Obj& dict = *trailer_entry.GetRefObj();
    for (const char* key : kStreamTrailerKeys) {
        dict.Erase(SDF::Name(key));
    }
    dict.PutNumber("Size", Table().GetSize());
    // Entry 0 is the head of the free list, with generation 65535, as cross-reference tables
    // require.
    trailer_entry.SetGenField(65535);
    trailer_entry.SetState(Indirect::e_free);
    trailer_entry.SetOffset(0);
}

std::vector<std::uint32_t> LinearizedWriter::ObjectsAfterHint() {
    std::vector<std::uint32_t> order;
    const std::uint32_t first_page = m_plan->first_page->GetObjNum();
    const std::uint32_t last = m_plan->page_records.front().last->GetObjNum();
    // The first page's objects carry consecutive numbers, so the first and last are enough. With
    // m_first_section at 25 and a first page of 30 to 36, the order is 30 to 36, then 1 to 24.
    // WriteAfterHint runs through the same two ranges and has to stay in step.
    for (std::uint32_t k = first_page; k <= last; ++k) {
        order.push_back(k);
    }
    for (std::uint32_t k = 1; k < m_first_section; ++k) {
        order.push_back(k);
    }
    return order;
}

void LinearizedWriter::EstimateAfterHint(std::uint64_t hint_position) {
    const std::uint32_t n = Table().GetSize();
    m_plan->offsets.assign(n, 0);
    m_plan->lengths.assign(n, 0);
    // Offsets are counted as if the hint stream took no room, which is how hint tables express
    // them: a hint position of 5000 and a first object of 300 bytes give 5000 and 5300. Compressed
    // objects keep 0.
    std::uint64_t position = hint_position;
    for (const std::uint32_t k : ObjectsAfterHint()) {
        if (IsCompressed(k)) {
            continue;
        }
        m_plan->offsets[k] = position;
        Indirect& entry = *Table().GetEntry(k);
        // The prime needs its offset before its JSON is built, and its JSON before it has a
        // length. This early call also records where the thumbnails' data lie, before the objects
        // after the hint stream are written.
        if (&entry == m_plan->prime) {
            entry.SetOffset(position);
            m_plan->lengths[k] = CreatePDFPrimeJson(*m_plan, entry, m_plan->pages);
        } else {
            m_plan->lengths[k] = Measure(entry);
        }
        position += m_plan->lengths[k];
    }
}

void LinearizedWriter::FirstPass(Filters::FilterWriter& writer) {
    const std::uint32_t n = Table().GetSize();
    writer.WriteCString(m_header);
    writer.WriteCString(kBinaryComment);
    m_lin = Position(writer);
    WriteObject(writer, *m_plan->lin_dict);
    // Spare bytes inside the room for the dictionary. PatchLinearizationDict fills what it does
    // not use with spaces, and the carriage return written after m_lin_end survives as the line
    // break before the cross-reference section.
    writer.WriteString("\r\r\r\r");
    m_lin_end = Position(writer);
    writer.WriteUChar('\r');
    m_first_xref = Position(writer);

    m_first_section = m_plan->lin_dict->GetObjNum();
    const std::uint32_t first_count = n - m_first_section;
    if (m_stream_mode) {
        // The total of the raw stream lengths serves as a measure of the file size, to choose how
        // many bytes an offset is given: up to 0xFFFFFF means 3, more means 4. For 15 entries at 3
        // bytes the room is 345 bytes. PatchFirstPageSection writes the section itself later and
        // throws if the reserved space runs out.
        std::uint64_t raw = 0;
        for (std::uint32_t k = 1; k < n; ++k) {
            Indirect* const entry = Table().GetEntry(k);
            if (entry->GetState() == Indirect::e_in_use && entry->IsStream()) {
                raw += entry->GetRawStreamLength();
            }
        }
        const std::uint32_t width = raw <= 0xFFFFFF ? 3 : 4;
        m_first_xref_data = Position(writer);
        const std::string room(std::size_t(width) * first_count + 300, '\r');
        writer.WriteString(room);
    } else {
        writer.WriteString("xref\r");
        writer.WriteString(Decimal(m_first_section) + " " + Decimal(first_count) + "\r");
        m_first_xref_data = Position(writer);
        // Each line is 20 bytes, the fixed size of a table entry, so the real entries written
        // later fall exactly on these.
        for (std::uint32_t k = 0; k < first_count; ++k) {
            writer.WriteString("0000000000 00000 n\r\n");
        }
        writer.WriteString("trailer\r");
    }
    // A ten-digit number leaves room for a real position of up to ten digits, which
    // PatchFirstPageSection puts in when it writes a table. In stream mode the dictionary written
    // here is nothing but room, since the patch starts before it, at m_first_xref_data.
    Trailer().PutNumber("Prev", 2147483640);
    {
        // Strings in a trailer, such as those of ID, are not encrypted.
        const SDF::DetachedSecurityHandler clear(m_impl);
        Trailer().Write(writer, nullptr);
    }
    writer.WriteUChar('\r');
    writer.WriteString(kFirstPageTrailerEnd);
    m_first_xref_end = Position(writer);

    for (Indirect* entry : m_plan->doc_level) {
        WriteObject(writer, *entry);
    }

    m_hint = Position(writer);
    WriteAfterHint(writer);
}

// The hint stream's tables need the places and lengths of the objects written after it: each is
// measured first as it will be written (a stream with zero bytes in place of its data), and the
// objects are then written once, straight into the output.
void LinearizedWriter::WriteAfterHint(Filters::FilterWriter& writer) {
    // The order matters: the hint tables are built from the estimated offsets and lengths in the
    // plan, and the hint stream has to be in the output before the objects it describes.
    EstimateAfterHint(m_hint);
    WriteHintStreams(*m_plan);
    WriteObject(writer, *m_plan->hint_stream);
    m_hint_end = Position(writer);

    const std::uint32_t first_page = m_plan->first_page->GetObjNum();
    const std::uint32_t last = m_plan->page_records.front().last->GetObjNum();
    for (std::uint32_t k = first_page; k <= last; ++k) {
        if (!IsCompressed(k)) {
            WriteObject(writer, *Table().GetEntry(k));
        }
    }
    m_first_page_end = Position(writer);
    for (std::uint32_t k = 1; k < m_first_section; ++k) {
        if (IsCompressed(k)) {
            continue;
        }
        Indirect& entry = *Table().GetEntry(k);
        if (&entry == m_plan->prime) {
            // The prime names the real places of the thumbnails written before it.
            entry.SetOffset(Position(writer));
            CreatePDFPrimeJson(*m_plan, entry, m_plan->pages);
        }
        WriteObject(writer, entry);
    }
}

void LinearizedWriter::WriteMainSection(Filters::FilterWriter& writer) {
    m_main = Position(writer);
    if (m_stream_mode) {
        m_main_first_entry = m_main;
        const SDF::DetachedSecurityHandler clear(m_impl);
        SDF::WriteCompressedXRefLinearized(m_impl, writer, 0, m_first_section - 1, m_main, m_main,
                                           0, *m_plan->main_xref_stream);
    } else {
        writer.WriteString("xref\r0 " + Decimal(m_first_section) + "\r");
        m_main_first_entry = Position(writer);
        for (std::uint32_t k = 0; k < m_first_section; ++k) {
            SDF::WriteFullEntry(*Table().GetEntry(k), writer);
        }
    }
    // Written in both modes. It has no Prev, since this section is the last in the chain.
    writer.WriteString("trailer\r<</Size " + Decimal(m_first_section));
    Obj* const id = Trailer().FindObj(SDF::Name("ID"));
    if (id != nullptr && id->IsArray()) {
        const SDF::DetachedSecurityHandler clear(m_impl);
        writer.WriteString("\r/ID ");
        id->GetDirectObj(true)->Write(writer, nullptr);
    }
    // Readers start at the end of the file, and this number sends them to the first-page section,
    // which in turn leads on to the main one.
    writer.WriteString(">>\rstartxref\r" + Decimal(m_first_xref) + "\r%%EOF\r");
    writer.Flush();
    m_length = Position(writer);
}

void LinearizedWriter::Overwrite(std::uint64_t position, const std::string& text, std::uint64_t end,
                                 char pad) {
    m_output.Seek(static_cast<std::int64_t>(position), Filters::Filter::e_begin);
    Filters::FilterWriter writer(&m_output);
    writer.WriteString(text);
    const std::uint64_t reached = Position(writer);
    // Text of 90 bytes in a room from 15 to 120 reaches 105 and gets 15 pad characters. Text that
    // passes `end` would run into what follows the room, so the save fails.
    if (reached > end) {
        throw Common::FormatException("pos<=trailer1_offset_end", 0, kFile, "SaveLinearized",
                                      "XRef Estimate error occurred");
    }
    writer.WriteString(std::string(static_cast<std::size_t>(end - reached), pad));
    writer.Flush();
}

void LinearizedWriter::PatchLinearizationDict() {
    Indirect& dict = *m_plan->lin_dict;
    dict.PutNumber("L", static_cast<double>(m_length));
    Obj* const h = dict.FindObj(SDF::Name("H"));
    h->Replace(0u, new SDF::Number(static_cast<double>(m_hint)));
    h->Replace(1u, new SDF::Number(static_cast<double>(m_hint_end - m_hint)));
    dict.PutNumber("E", static_cast<double>(m_first_page_end));
    // T names the white space just in front of the main table's first entry, hence one byte less.
    // In stream mode it is the byte before the main cross-reference stream.
    dict.PutNumber("T", static_cast<double>(m_main_first_entry - 1));
    if (m_plan->prime_size != 0) {
        dict.PutNumber("__qelPrStart", static_cast<double>(m_plan->prime_start));
        dict.PutNumber("__qelPrSize", m_plan->prime_size);
        dict.PutNumber("__qelPrTotalBytes", static_cast<double>(m_length));
    }
    // Values are written as whole numbers, so each has to be a number or an array of numbers, and
    // a fraction would be dropped.
    std::string text = Decimal(dict.GetObjNum()) + " 0 obj\r<<";
    for (SDF::DictIterator pos = dict.DictBegin(); pos.HasNext(); pos.Next()) {
        text += "/" + std::string(pos.Key()->GetName()) + " ";
        Obj* const value = pos.Value();
        if (value->IsArray()) {
            text += "[ ";
            for (std::uint32_t i = 0; i < value->Size(); ++i) {
                text += Decimal(static_cast<std::uint64_t>(value->GetAt(i)->GetNumber())) + " ";
            }
            text += "]";
        } else {
            text += Decimal(static_cast<std::uint64_t>(value->GetNumber()));
        }
    }
    text += ">>\rendobj\r";
    Overwrite(m_lin, text, m_lin_end, ' ');
}

void LinearizedWriter::PatchFirstPageSection() {
    const std::uint32_t n = Table().GetSize();
    m_output.Seek(static_cast<std::int64_t>(m_first_xref_data), Filters::Filter::e_begin);
    {
        Filters::FilterWriter writer(&m_output);
        if (m_stream_mode) {
            const SDF::DetachedSecurityHandler clear(m_impl);
            SDF::WriteCompressedXRefLinearized(m_impl, writer, m_first_section, n - 1, m_main,
                                               m_first_xref, m_main, *m_plan->first_xref_stream);
        } else {
            for (std::uint32_t k = m_first_section; k < n; ++k) {
                SDF::WriteFullEntry(*Table().GetEntry(k), writer);
            }
            writer.WriteString("trailer\r");
            Trailer().PutNumber("Prev", static_cast<double>(m_main));
            const SDF::DetachedSecurityHandler clear(m_impl);
            Trailer().Write(writer, nullptr);
            writer.WriteUChar('\r');
        }
        writer.WriteString(kFirstPageTrailerEnd);
        writer.Flush();
        const std::uint64_t reached = Position(writer);
        if (reached > m_first_xref_end) {
            throw Common::FormatException("pos<=trailer1_offset_end", 0, kFile, "SaveLinearized",
                                          "XRef Estimate error occurred");
        }
        // What is left over becomes carriage returns after %%EOF, so the objects that follow keep
        // the offsets already recorded for them.
        writer.WriteString(std::string(static_cast<std::size_t>(m_first_xref_end - reached), '\r'));
        writer.Flush();
    }
    m_output.Seek(static_cast<std::int64_t>(m_length), Filters::Filter::e_begin);
}

void LinearizedWriter::Run() {
    m_plan = LinearizeObjects(m_doc, m_stream_mode);
    if (m_plan == nullptr) {
        throw Common::FormatException("mp_linfo", 0, kFile, "SaveLinearized",
                                      "Linearization Failed.");
    }
    m_signature = SDF::GetSignatureManager(m_doc).GetPendingSignatureEntry();
    Obj* const encrypt = Trailer().FindObj(SDF::Name("Encrypt"));
    m_encrypt = encrypt != nullptr ? encrypt->GetIndirectObj() : nullptr;
    Obj* const metadata = m_doc.PrepareMetadataForSave();
    m_metadata = metadata != nullptr ? metadata->GetIndirectObj() : nullptr;
    PrepareTrailer();
    m_doc.SetHeaderText(m_header);
    // A write that fails leaves no stream referring to the unfinished output.
    SDF::StreamDataRollback streams(m_impl);
    try {
        {
            // The writer has to be gone before the patches start, as they seek in the same output
            // and open writers of their own.
            Filters::FilterWriter writer(&m_output);
            FirstPass(writer);
            WriteMainSection(writer);
        }
        PatchLinearizationDict();
        PatchFirstPageSection();
        m_output.Flush();
        // Comes after both patches, since a signature covers the file's bytes and a later change
        // to them would break it.
        SDF::GetSignatureManager(m_doc).FinishPendingSignature(m_output);
    } catch (...) {
        streams.Restore();
        throw;
    }

    // What the document now knows about the file it was written into.
    Indirect& trailer_entry = *Table().GetEntry(0);
    trailer_entry.SetOffset(0);
    // Prev describes the chain inside the written file and is not kept in the document's own
    // trailer.
    Trailer().Erase(SDF::Name("Prev"));
    m_doc.RecordWrittenSections(m_stream_mode, m_first_xref);
    // Reached only when the write succeeded; after a failure the entries keep their change marks.
    for (std::uint32_t k = 0; k < Table().GetSize(); ++k) {
        Table().GetEntry(k)->ClearChanged();
    }
    Table().ClearModified();
    m_doc.SnapshotSecurityHandler();
}

}  // namespace

void SaveLinearized(SDF::SDFDoc& doc, Filters::Filter& output, SDF::SaveProgressMonitor*,
                    const char* header, bool stream_mode) {
    LinearizedWriter(doc, output, header, stream_mode).Run();
}

void PlanLinearized(SDF::SDFDoc& doc, bool stream_mode) {
    // The returned plan is dropped at once, so what stays is what planning did to the document
    // itself.
    LinearizeObjects(doc, stream_mode);
}

}  // namespace PDF
}  // namespace qel
