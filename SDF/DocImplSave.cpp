#include "SDF/Private/DocImplSave.h"
#include "SDF/WriteIndirectObject.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "Common/Exception.h"
#include "Common/Warning.h"
#include "Filters/Filter.h"
#include "Filters/FilterReader.h"
#include "Filters/FilterWriter.h"
#include "SDF/Array.h"
#include "SDF/DetachedSecurityHandler.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Null.h"
#include "SDF/ObjectStreamWriter.h"
#include "SDF/PredefinedNameId.h"
#include "SDF/Private/CompressedSnapshotList.h"
#include "SDF/Private/DocImpl.h"
#include "SDF/Private/IncrementalSave.h"
#include "SDF/Private/TransientValues.h"
#include "SDF/Reachability.h"
#include "SDF/SDFDoc.h"
#include "SDF/SDFLinarDoc.h"
#include "SDF/SaveRollback.h"
#include "SDF/SecurityHandler.h"
#include "SDF/Str.h"
#include "SDF/XRefTable.h"

namespace qel {
namespace SDF {

namespace {

constexpr const char* kFile = "SDF/SDFDocImpl";
constexpr const char* kFunction = "SaveToStreamImpl";

// The second header line: CR, "%", four bytes above 127, CR, LF.
constexpr std::uint8_t kBinaryComment[] = {'\r', '%', 0xE2, 0xE3, 0xCF, 0xD3, '\r', '\n'};

// The name of a stream's /Type, or none.
const char* StreamTypeName(Obj& value) {
    if (!value.IsStream()) {
        return nullptr;
    }
    Obj* const type = value.FindObj(Name(e_Type));
    return type != nullptr && type->IsName() ? type->GetName() : nullptr;
}

bool IsNamed(const char* name, const char* expected) {
    return name != nullptr && std::string(name) == expected;
}

// What has not arrived of a progressive download would be written as null objects, or not at
// all.
void RefuseIncompleteDownload(const DocImpl& doc) {
    if (doc.IsDownloadIncomplete()) {
        throw Common::FormatException(
            "!IsDownloadIncomplete()", 0, kFile, kFunction,
            "The document cannot be saved until its download is complete");
    }
}

// Reports that an object could not be loaded, for `reason` (possibly empty).
void WarnLoadFailure(const std::string& reason) {
    const std::string message = "Error loading the object. " + reason;
    Common::ReportWarning("false", 0, kFile, kFunction, message.c_str());
}

// Reports an object that is written as null since it could not be loaded.
void ReportLoadFailure(DocSaveState& state, const std::string& reason) {
    ++state.m_lost_objects;
    WarnLoadFailure(reason);
}

// Whether the document must be written at all: a pending signature is made by writing.
bool NeedsWriting(DocImpl& doc, const DocSaveState& state) {
    return doc.IsFullSaveRequired() || doc.GetPrivateDict().HasKey("QEL_REDACTED") ||
           doc.GetXRef().AnyModified() || state.m_signatures.IsPending();
}

// Copies the input of an unchanged document to the output.
void CopySource(Filters::Filter& input, Filters::Filter& output) {
    input.Seek(0, Filters::Filter::e_begin);
    Filters::CopyFilterData(input, output, 0);
    output.Flush();
}

// With a handler that leaves metadata in clear: the catalog's /Metadata stream gets /Crypt as its
// first filter, once, however often the document is saved. Gives the metadata entry, or none.
Indirect* PrepareMetadata(DocImpl& doc) {
    Obj* const metadata = doc.PrepareMetadataForSave();
    return metadata != nullptr ? metadata->GetIndirectObj() : nullptr;
}

// Loads the objects held in an existing object stream of the file, so that they are written on
// their own.
void LoadObjectStreamMembers(DocImpl& doc, std::uint32_t stream_num) {
    XRefTable& table = doc.GetXRef();
    for (std::uint32_t i = 1; i < table.GetSize(); ++i) {
        Indirect* const entry = table.GetEntry(i);
        if (entry != nullptr && entry->GetState() == Indirect::e_compressed &&
            entry->GetOffset() == stream_num) {
            entry->GetRefObj();
        }
    }
}

// After the linearized order: its object streams and their members join the member set, so that
// they are written as the new object streams they are. The order leaves every other entry in
// use (the file's old object streams it drops), so the compressed entries are its members.
void NoteNewObjectStreams(DocImpl& doc, std::set<std::uint32_t>& members) {
    XRefTable& table = doc.GetXRef();
    for (std::uint32_t n = 1; n < table.GetSize(); ++n) {
        const Indirect* const entry = table.GetEntry(n);
        if (entry != nullptr && entry->GetState() == Indirect::e_compressed &&
            entry->GetOffset() < table.GetSize()) {
            members.insert(n);
            members.insert(static_cast<std::uint32_t>(entry->GetOffset()));
        }
    }
}

// The value of an old object stream or cross-reference stream is no longer needed.
void DropValue(DocImpl& doc, Indirect& entry) {
    doc.AssocObjWithEntry(entry, new Null());
    entry.SetState(Indirect::e_in_use);
    entry.SetDirty(true, nullptr);
}

class FullSave {
public:
    FullSave(DocImpl& doc, DocSaveState& state, std::uint32_t flags, const ObjWriteContext* context)
        : m_doc(doc),
          m_state(state),
          m_context(context),
          m_linear((flags & SaveFlags::e_linear_layout) != 0),
          m_prune((flags & SaveFlags::e_prune_unused) != 0 && !m_linear),
          m_incremental((flags & SaveFlags::e_incremental) != 0 && !m_linear && !m_prune) {
        const bool compat = (flags & SaveFlags::e_pdf14_syntax) != 0;
        if (m_incremental && !doc.GetHeaderText().empty()) {
            m_use_streams = state.m_uses_xref_streams;
        } else {
            m_use_streams = !compat;
        }
    }

    bool IsIncremental() const { return m_incremental; }
    bool UsesStreams() const { return m_use_streams; }
    bool Prunes() const { return m_prune; }
    void SetSpecialEntries(Indirect* encrypt, Indirect* metadata) {
        m_encrypt = encrypt;
        m_metadata = metadata;
    }
    // A full save gives back the streams it loaded for itself once they are written.
    void SetTransientValues(const TransientValues* transient) { m_transient = transient; }

    // Writes the entries in number order and gives the largest generation met.
    std::uint32_t WriteEntries(Filters::FilterWriter& writer, SaveProgressMonitor* progress) {
        XRefTable& table = m_doc.GetXRef();
        for (std::uint32_t n = 0; n < table.GetSize(); ++n) {
            if (progress != nullptr) {
                progress->StepIt();
            }
            WriteEntry(writer, n);
        }
        return m_max_gen;
    }

    std::set<std::uint32_t>& Members() { return m_members; }
    bool WroteAnything() const { return m_wrote_anything; }
    void SetWroteAnything(bool wrote) { m_wrote_anything = wrote; }

private:
    void WriteEntry(Filters::FilterWriter& writer, std::uint32_t n) {
        XRefTable& table = m_doc.GetXRef();
        Indirect** const slot = table.GetEntrySlot(n);
        if (*slot == nullptr) {
            Common::ReportWarning("false", 0, kFile, kFunction, "NULL XRef entry");
            *slot = new Indirect(&m_doc, nullptr, 0, n, 0, Indirect::e_free, !m_incremental);
            return;
        }
        Indirect& entry = **slot;
        if (entry.IsFree()) {
            if (m_incremental && entry.IsDirty()) {
                MarkWrote(writer);
            }
            return;
        }
        if (m_incremental && !entry.IsDirty()) {
            if (m_state.m_signatures.GetPendingSignatureEntry() != &entry) {
                return;
            }
            entry.SetDirty(true, nullptr);
        }
        const bool member = m_members.count(n) != 0;
        bool dropped_stream = false;
        // An object packed into a new object stream may have given its value back already.
        if (!member || entry.IsLoaded()) {
            LoadEntry(entry, member, dropped_stream);
        }
        if (m_prune && !entry.IsMarked() && !member) {
            if (!(m_incremental && dropped_stream)) {
                FreeObject(m_doc, entry);
            }
            return;
        }
        if (m_incremental) {
            if (!entry.IsDirty()) {
                return;
            }
            MarkWrote(writer);
        }
        if (member && m_transient != nullptr) {
            m_transient->KeepPlacement(entry);
        }
        if (entry.GetGenField() > m_max_gen) {
            m_max_gen = entry.GetGenField();
        }
        if (member &&
            (!entry.IsLoaded() || !IsNamed(StreamTypeName(*entry.GetRefObj()), "ObjStm"))) {
            return;
        }
        if (entry.GetState() == Indirect::e_compressed) {
            entry.SetGenField(0);
        }
        const std::uint64_t position = GetWriterPosition(writer);
        // The signature manager writes a pending signature's dictionary itself.
        if (!m_state.m_signatures.WriteSignatureDictionaryWithReservedPadding(writer, entry,
                                                                              m_context)) {
            if (&entry == m_encrypt || &entry == m_metadata) {
                const DetachedSecurityHandler clear(m_doc);
                WriteIndirectObject(writer, entry, true, m_context);
            } else {
                WriteIndirectObject(writer, entry, true, m_context);
            }
            if (m_transient != nullptr) {
                m_transient->ReleaseStream(entry);
            }
        }
        if (entry.GetState() == Indirect::e_compressed) {
            entry.SetState(Indirect::e_in_use);
        }
        entry.SetOffset(position);
    }

    // Loads the entry's value; old object streams and cross-reference streams of the file give
    // up their values in a full save. A value that cannot be read becomes null.
    void LoadEntry(Indirect& entry, bool member, bool& dropped_stream) {
        Obj* value = nullptr;
        try {
            value = entry.GetRefObj();
        } catch (const std::exception& e) {
            ReportLoadFailure(m_state, e.what());
            DropValue(m_doc, entry);
            return;
        }
        const char* const type = StreamTypeName(*value);
        if (IsNamed(type, "ObjStm") && !member) {
            dropped_stream = true;
            try {
                LoadObjectStreamMembers(m_doc, entry.GetObjNum());
            } catch (const Common::Exception& e) {
                const std::string message =
                    std::string("Error loading compressed object stream. ") + e.GetMessage();
                Common::ReportWarning("false", 0, kFile, kFunction, message.c_str());
                value->Erase(Name(e_Type));
                return;
            } catch (const std::exception& e) {
                // A failure of another kind (of the system, of memory) ends the loading of the
                // members; the stream goes as a loaded one does, and each member it still
                // holds is written as null, with a warning of its own.
                WarnLoadFailure(e.what());
            } catch (...) {
                WarnLoadFailure(std::string());
            }
            if (!m_incremental) {
                DropValue(m_doc, entry);
            }
        } else if (IsNamed(type, "XRef") && !m_incremental) {
            DropValue(m_doc, entry);
        }
    }

    void MarkWrote(Filters::FilterWriter& writer) {
        if (!m_wrote_anything) {
            writer.WriteUChar('\n');
            m_wrote_anything = true;
        }
    }

    DocImpl& m_doc;
    DocSaveState& m_state;
    const ObjWriteContext* m_context;
    const bool m_linear;
    const bool m_prune;
    const bool m_incremental;
    bool m_use_streams = false;
    bool m_wrote_anything = false;
    std::uint32_t m_max_gen = 0;
    Indirect* m_encrypt = nullptr;
    Indirect* m_metadata = nullptr;
    const TransientValues* m_transient = nullptr;
    std::set<std::uint32_t> m_members;
};

SnapshotEntryState EntryStateOf(const Indirect& entry) {
    return {entry.GetOffset(), entry.GetGenField(), static_cast<std::uint8_t>(entry.GetState())};
}

// The change records of a save for the undo history: the entries as they were before it, and
// the numbers of those it wrote or freed.
class ChangeRecords {
public:
    // Notes every entry's state before the save.
    explicit ChangeRecords(DocImpl& doc) : m_doc(doc) {
        XRefTable& table = doc.GetXRef();
        m_before.resize(table.GetSize());
        m_absent.resize(table.GetSize(), true);
        for (std::uint32_t n = 0; n < table.GetSize(); ++n) {
            if (const Indirect* const entry = table.GetEntry(n)) {
                m_before[n] = EntryStateOf(*entry);
                m_absent[n] = false;
            }
        }
    }

    // After the objects are written and before the cross-reference section clears the changed
    // marks: a full save wrote or freed every entry, an update those marked changed.
    void NoteWritten(bool incremental) {
        XRefTable& table = m_doc.GetXRef();
        m_walked = table.GetSize();
        for (std::uint32_t n = 0; n < table.GetSize(); ++n) {
            const Indirect* const entry = table.GetEntry(n);
            if (entry != nullptr && (!incremental || entry->IsDirty())) {
                m_written.push_back(n);
            }
        }
    }

    // The records in save order, the cross-reference stream's entry (made by the section)
    // last; an in-use entry's offset after the save counts from `start`.
    std::vector<SnapshotEntry> Finish(std::uint64_t start) {
        XRefTable& table = m_doc.GetXRef();
        for (std::uint32_t n = m_walked; n < table.GetSize(); ++n) {
            m_written.push_back(n);
        }
        std::vector<SnapshotEntry> records;
        records.reserve(m_written.size());
        for (const std::uint32_t n : m_written) {
            Indirect* const entry = table.GetEntry(n);
            if (entry == nullptr) {
                continue;
            }
            SnapshotEntry record;
            record.m_obj = entry;
            record.m_obj_num = n;
            if (n < m_before.size()) {
                record.m_before = m_before[n];
                record.m_missing = m_absent[n];
            } else {
                record.m_missing = true;
            }
            record.m_written = EntryStateOf(*entry);
            if (entry->GetState() == Indirect::e_in_use && record.m_written.m_offset >= start) {
                record.m_written.m_offset -= start;
            }
            records.push_back(record);
        }
        return records;
    }

private:
    DocImpl& m_doc;
    std::vector<SnapshotEntryState> m_before;
    std::vector<bool> m_absent;
    std::vector<std::uint32_t> m_written;
    std::uint32_t m_walked = 0;
};

// Everything a full save or an update writes, once it is known that the document needs writing.
void WriteDocument(DocImpl& doc, DocSaveState& state, FullSave& save, Filters::Filter& output,
                   std::uint32_t flags, SaveProgressMonitor* progress, StringRef header);

}  // namespace

void CompletePendingWork(DocImpl& doc) {
    const auto record_again = [&doc] {
        for (SaveRollback* const rollback : doc.GetSaveState().m_rollbacks) {
            rollback->RecordEntries();
        }
    };
    try {
        doc.EncodePNGCompressImages();
        doc.EncodeJBIG2Images();
        doc.FinalizeFonts();
    } catch (...) {
        record_again();
        throw;
    }
    record_again();
}

Indirect* PrepareDocumentForSave(DocImpl& doc) {
    RefuseIncompleteDownload(doc);
    // Without the handler a locked document's strings and streams are the file's encrypted
    // bytes: written without /Encrypt they would be ciphertext in a plain file.
    doc.RefuseLocked(kFunction, "saving it");
    CompletePendingWork(doc);
    Obj& trailer = *doc.GetXRef().GetEntry(0)->GetRefObj();
    SecurityHandler* const handler = doc.GetSecurityHandler();
    if (trailer.FindObj(Name(e_ID)) == nullptr && handler == nullptr) {
        std::uint8_t id[16];
        doc.MakeFileID(id);
        Array* const ids = trailer.PutArrayForKeyId(e_ID);
        for (int copy = 0; copy < 2; ++copy) {
            std::unique_ptr<Str> text = std::make_unique<Str>(id, sizeof id);
            ids->PushBack(text.get());
            text.release();
        }
    }
    Obj* const root = trailer.FindObj(Name(e_Root));
    if (root != nullptr && root->IsDict()) {
        Obj* const preferences = root->FindObj(Name(e_ViewerPreferences));
        if (preferences != nullptr && preferences->IsDict()) {
            preferences->Erase(Name(e_Rights));
        }
        Obj* const perms = root->FindObj(Name(e_Perms));
        if (perms != nullptr && perms->IsDict()) {
            perms->Erase(Name(e_UR3));
        }
    }
    if (handler == nullptr) {
        trailer.Erase(Name(e_Encrypt));
        return nullptr;
    }
    Obj* const encrypt = handler->FillEncryptDict(*doc.GetHandle());
    return encrypt != nullptr ? encrypt->GetIndirectObj() : nullptr;
}

void WriteIndirectObject(Filters::FilterWriter& writer, Indirect& entry, bool load,
                         const ObjWriteContext* context) {
    writer.WriteUInt(entry.GetObjNum());
    writer.WriteUChar(' ');
    writer.WriteUInt(entry.GetGenNum());
    writer.WriteString(" obj\r");
    if (load || entry.IsLoaded()) {
        entry.GetRefObj()->Write(writer, context);
    } else {
        writer.WriteString("null");
    }
    writer.WriteString("\rendobj\r");
}

void SaveToStreamImpl(DocImpl& doc, DocSaveState& state, Filters::Filter& output,
                      std::uint32_t flags, SaveProgressMonitor* progress, StringRef header,
                      const ObjWriteContext* context) {
    RefuseIncompleteDownload(doc);
    XRefTable& table = doc.GetXRef();
    if (table.IsEmpty() || table.GetEntry(0) == nullptr || doc.GetHandle() == nullptr) {
        throw Common::FormatException("false", 0, kFile, kFunction, "Corrupt PDF");
    }
    FullSave save(doc, state, flags, context);
    CompressedSnapshotList* const list = doc.GetSnapshotList();
    // An update follows the sections its state rests on. A rewritten file begins with its
    // header: the history was discarded before it, and nothing goes in front.
    if (list != nullptr && save.IsIncremental()) {
        const std::uint64_t prev = list->WriteStoredSections(output);
        if (prev != 0) {
            state.m_xref.m_prev_offset = prev;
        }
    }

    if (!NeedsWriting(doc, state)) {
        if (save.IsIncremental()) {
            if (list != nullptr) {
                list->RecordIncrementalSave({}, GetOutputSize(output), state.m_xref.m_prev_offset);
            }
            return;
        }
        Filters::Filter* const input = doc.GetInputFilter();
        if (input != nullptr && (flags == 0 || flags == state.m_last_path_save_flags)) {
            CopySource(*input, output);
            return;
        }
    }
    // A save that fails part-way leaves the entries as they were: they keep pointing into the
    // input the document still reads, not into the unfinished output.
    SaveRollback rollback(doc, state);
    try {
        WriteDocument(doc, state, save, output, flags, progress, header);
    } catch (...) {
        rollback.Restore();
        throw;
    }
}

namespace {

void WriteDocument(DocImpl& doc, DocSaveState& state, FullSave& save, Filters::Filter& output,
                   std::uint32_t flags, SaveProgressMonitor* progress, StringRef header) {
    XRefTable& table = doc.GetXRef();
    table.FlushPending();

    Indirect* const encrypt = PrepareDocumentForSave(doc);
    if (progress != nullptr) {
        progress->SetRange(0, table.GetSize());
        progress->SetStep(1);
    }
    Indirect* const metadata = PrepareMetadata(doc);
    save.SetSpecialEntries(encrypt, metadata);
    // The linearize flag gives the objects the numbers of the linearized order (with object
    // streams when the save uses streams), which are then written as a full save writes them.
    // The order loads every value and drops what is unreachable, so it comes before the record
    // of what is loaded.
    if ((flags & SaveFlags::e_linear_layout) != 0) {
        SDFLinarDoc* const linear = dynamic_cast<SDFLinarDoc*>(doc.GetHandle());
        if (linear != nullptr) {
            linear->LinO(save.UsesStreams());
            NoteNewObjectStreams(doc, save.Members());
        }
    }
    // What is loaded now stays; the streams the walks and the writing below read from the input
    // are given back as they are done with (an update writes only what was changed).
    TransientValues transient(doc);
    if (!save.IsIncremental()) {
        save.SetTransientValues(&transient);
    }
    if (!save.IsIncremental() && save.UsesStreams() && (flags & SaveFlags::e_linear_layout) == 0) {
        CompressObjects(doc, save.Members(), transient);
    }

    CompressedSnapshotList* const list = doc.GetSnapshotList();
    std::unique_ptr<ChangeRecords> records;
    if (list != nullptr) {
        records = std::make_unique<ChangeRecords>(doc);
    }

    Filters::FilterWriter writer(&output);
    const std::uint64_t start = GetWriterPosition(writer);
    if (!save.IsIncremental()) {
        doc.SetHeaderText(header);
        writer.WriteString(header);
        writer.WriteBuffer(kBinaryComment, sizeof kBinaryComment);
    }
    if (save.Prunes()) {
        MarkReferencedObjects(doc, transient);
    }
    Indirect& trailer_entry = *table.GetEntry(0);
    trailer_entry.SetState(Indirect::e_free);
    save.SetWroteAnything(trailer_entry.IsDirty());
    state.m_signatures.UpdateAcroFormForSigs(doc);
    if (!save.IsIncremental()) {
        // The offsets of a rewritten file count from its first byte.
        state.m_xref.m_base = 0;
    }

    const std::uint32_t max_gen = save.WriteEntries(writer, progress);
    transient.KeepPlacements();
    if (records != nullptr) {
        records->NoteWritten(save.IsIncremental());
    }

    {
        const DetachedSecurityHandler clear(doc);
        if (!save.IsIncremental() || save.WroteAnything()) {
            WriteXRefSection(doc, state.m_xref, writer, (flags & SaveFlags::e_trailer_only) != 0,
                             start, save.UsesStreams(), max_gen, table.GetSize() - 1);
            state.m_uses_xref_streams = save.UsesStreams();
            writer.WriteString("%%EOF\n");
        }
        writer.Flush();
    }
    if (list != nullptr) {
        const std::uint64_t end = GetWriterPosition(writer);
        if (save.IsIncremental()) {
            // Nothing written leaves the update without change records.
            list->RecordIncrementalSave(
                save.WroteAnything() ? records->Finish(start) : std::vector<SnapshotEntry>(), end,
                state.m_xref.m_prev_offset);
        } else {
            // A file written whole is the undo history's new base.
            list->RecordFullSave(records->Finish(start), end, state.m_xref.m_prev_offset);
        }
    }
    doc.SnapshotSecurityHandler();
}

}  // namespace

void HandOffLinearizedSave(DocImpl& doc) {
    CompressedSnapshotList* const list = doc.GetSnapshotList();
    Filters::Filter* const input = doc.GetInputFilter();
    if (list == nullptr || input == nullptr) {
        return;
    }
    std::unique_ptr<Filters::Filter> reader = input->CreateInputIterator();
    reader->Seek(0, Filters::Filter::e_end);
    const std::uint64_t size = static_cast<std::uint64_t>(reader->Tell());
    // The last "startxref" value of the file, within its last kilobyte.
    const std::uint64_t from = size > 1024 ? size - 1024 : 0;
    reader->Seek(static_cast<std::int64_t>(from), Filters::Filter::e_begin);
    std::string tail(static_cast<std::size_t>(size - from), '\0');
    {
        Filters::FilterReader bytes(reader.get());
        tail.resize(bytes.Read(&tail[0], static_cast<std::uint32_t>(tail.size())));
    }
    std::uint64_t xref_position = 0;
    const std::size_t keyword = tail.rfind("startxref");
    if (keyword != std::string::npos) {
        std::size_t i = keyword + 9;
        while (i < tail.size() && (tail[i] == ' ' || tail[i] == '\r' || tail[i] == '\n')) {
            ++i;
        }
        while (i < tail.size() && tail[i] >= '0' && tail[i] <= '9' &&
               xref_position <= (UINT64_MAX - 9) / 10) {
            xref_position = xref_position * 10 + static_cast<std::uint64_t>(tail[i] - '0');
            ++i;
        }
    }
    // The linearized writer wrote every entry.
    ChangeRecords records(doc);
    records.NoteWritten(false);
    list->RecordFullSave(records.Finish(0), size, xref_position);
}

}  // namespace SDF
}  // namespace qel
