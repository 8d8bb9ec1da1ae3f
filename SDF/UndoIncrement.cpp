// Undo increments written into memory behind the document's bytes.
#include "SDF/Private/UndoIncrement.h"

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "Common/Exception.h"
#include "Common/Warning.h"
#include "Filters/FilterWriter.h"
#include "Filters/MemoryFilter.h"
#include "Filters/MultipleFilterAdaptor.h"
#include "SDF/DetachedSecurityHandler.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Private/CompressedSnapshotList.h"
#include "SDF/Private/DocImpl.h"
#include "SDF/Private/IncrementalSave.h"
#include "SDF/WriteIndirectObject.h"
#include "SDF/XRefWriter.h"

namespace qel {
namespace SDF {

namespace {

constexpr const char* kFile = "SDF/SDFDocImpl";
constexpr std::uint32_t kIncrementCapacity = 16384;

SnapshotEntryState StateOf(const Indirect& entry) {
    return {entry.GetOffset(), entry.GetGenField(), static_cast<std::uint8_t>(entry.GetState())};
}

SnapshotEntry RecordOf(Indirect& entry, std::uint32_t obj_num) {
    SnapshotEntry record;
    record.m_obj = &entry;
    record.m_obj_num = obj_num;
    record.m_before = StateOf(entry);
    return record;
}

// The trailer's encryption dictionary entry, or none.
Indirect* EncryptEntry(DocImpl& doc) {
    Obj* const encrypt = doc.GetXRef().GetEntry(0)->GetRefObj()->FindObj(Name(e_Encrypt));
    return encrypt != nullptr ? encrypt->GetIndirectObj() : nullptr;
}

}  // namespace

bool AnyChangedSinceIncrement(DocImpl& doc) {
    XRefTable& table = doc.GetXRef();
    for (std::uint32_t n = 0; n < table.GetSize(); ++n) {
        const Indirect* const entry = table.GetEntry(n);
        if (entry != nullptr && entry->IsChanged()) {
            return true;
        }
    }
    return false;
}

std::vector<SnapshotEntry> InternalUndoIncrementSave(DocImpl& doc, Filters::Filter& output) {
    doc.FinalizeFonts();
    XRefTable& table = doc.GetXRef();
    table.FlushPending();
    DocSaveState& state = doc.GetSaveState();
    std::vector<SnapshotEntry> records;

    Filters::FilterWriter writer(&output);
    writer.Flush();
    const std::uint64_t start = GetWriterPosition(writer);
    writer.WriteUChar('\n');
    if (table.GetSize() != 0 && table.GetEntry(0) != nullptr) {
        Indirect& head = *table.GetEntry(0);
        records.push_back(RecordOf(head, 0));
        records.back().m_before.m_offset = start;
        head.SetState(Indirect::e_free);
    }
    state.m_signatures.UpdateAcroFormForSigs(doc);
    Obj* const metadata_stream = doc.PrepareMetadataForSave();
    Indirect* const metadata =
        metadata_stream != nullptr ? metadata_stream->GetIndirectObj() : nullptr;
    Indirect* const encrypt = EncryptEntry(doc);

    for (std::uint32_t n = 1; n < table.GetSize(); ++n) {
        Indirect** const slot = table.GetEntrySlot(n);
        if (*slot == nullptr) {
            *slot = new Indirect(&doc, nullptr, 0, n, 0, Indirect::e_free);
            continue;
        }
        Indirect& entry = **slot;
        if (!entry.IsChanged()) {
            continue;
        }
        records.push_back(RecordOf(entry, n));
        if (entry.IsFree()) {
            continue;
        }
        try {
            Obj* const value = entry.GetRefObj();
            if (value->IsStream()) {
                Obj* const type = value->FindObj(Name(e_Type));
                if (type != nullptr && type->IsName() && StringRef(type->GetName()) == "ObjStm") {
                    // The objects it holds are written on their own.
                    for (std::uint32_t i = 1; i < table.GetSize(); ++i) {
                        Indirect* const member = table.GetEntry(i);
                        if (member != nullptr && member->GetState() == Indirect::e_compressed &&
                            member->GetOffset() == n) {
                            member->GetRefObj();
                        }
                    }
                }
            }
        } catch (const std::exception& e) {
            const std::string message = std::string("Error loading the object. ") + e.what();
            Common::ReportWarning("false", 0, kFile, "InternalUndoIncrementSave", message.c_str());
            continue;
        }
        const std::uint64_t position = GetWriterPosition(writer);
        if (!state.m_signatures.WriteSignatureDictionaryWithReservedPadding(writer, entry,
                                                                            nullptr)) {
            if (&entry == encrypt || &entry == metadata) {
                const DetachedSecurityHandler clear(doc);
                WriteIndirectObject(writer, entry, true, nullptr);
            } else {
                WriteIndirectObject(writer, entry, true, nullptr);
            }
        }
        records.back().m_written = {position, entry.GetGenNum(),
                                    static_cast<std::uint8_t>(Indirect::e_in_use)};
    }
    writer.Flush();
    return records;
}

bool SaveUndoIncrement(DocImpl& doc, CompressedSnapshotList& list) {
    if (doc.IsFullSaveRequired()) {
        throw Common::FormatException("!IsFullSaveRequired()", 0, kFile, "SaveUndoIncrement",
                                      "cannot perform incremental save");
    }
    if (!AnyChangedSinceIncrement(doc)) {
        return false;
    }
    // The increment is written behind every byte the document reads: its file and the
    // increments joined to it before.
    std::unique_ptr<Filters::MultipleFilterAdaptor> stitched = Filters::CreateMultipleFilterAdaptor(
        doc.GetInputFilter() != nullptr ? doc.GetInputFilter()->CreateInputIterator() : nullptr);
    const std::uint64_t data_start = stitched->GetTotalLength();
    auto sink = std::make_unique<Filters::MemoryFilter>(kIncrementCapacity, false);
    Filters::MemoryFilter* const memory = sink.get();
    stitched->PushBackSinkFilter(std::move(sink));

    std::vector<SnapshotEntry> records = InternalUndoIncrementSave(doc, *stitched);
    stitched->Flush();
    std::unique_ptr<Filters::Filter> bytes = memory->CreateInputIterator();
    auto data = std::make_unique<IncrementalSaveData>(
        *bytes, data_start, static_cast<std::size_t>(memory->GetStreamSize()));

    // The document reads the increment behind its bytes: the objects written lie at their
    // positions in it.
    doc.AppendToInput(IncrementalSaveData::CreateDataFilter(data.get()));

    list.DiscardStatesAfter(list.GetCurrentIndex());
    SnapshotNode& item = list.AppendItem();
    const std::uint32_t owned_from = list.GetOwnedFrom();
    for (SnapshotEntry& record : records) {
        Indirect* const entry = record.m_obj;
        if (record.m_written.m_state == Indirect::e_in_use && entry != nullptr) {
            // A compressed entry written on its own is in use with generation 0, as the bytes
            // say; offsets in the record count from the start of the increment's data.
            entry->SetState(Indirect::e_in_use);
            entry->SetGenField(record.m_written.m_gen);
            entry->SetOffset(record.m_written.m_offset);
            record.m_written.m_offset -= data_start;
        } else if (entry != nullptr) {
            record.m_written = StateOf(*entry);
        }
        record.m_owned = record.m_obj_num != 0 && record.m_obj_num >= owned_from;
        if (entry != nullptr) {
            entry->ClearChanged();
        } else {
            record.m_missing = true;
        }
    }
    item.m_entries = std::move(records);
    list.SetData(item, std::move(data));
    list.SetOwnedFrom(doc.GetXRef().GetSize());
    list.SetCurrentIndex(item.m_item_index);
    return true;
}

std::unique_ptr<iSnapshotTransition> TakeSnapshot(DocImpl& doc, CompressedSnapshotList& list) {
    list.DiscardStatesAfter(list.GetCurrentIndex());
    const SnapshotStateId before = list.FindKeptState().value_or(SnapshotStateId(0, -1));
    if (list.GetCurrentIndex() >= 0) {
        SnapshotNode* last =
            list.GetItems()[static_cast<std::size_t>(list.GetCurrentIndex())].get();
        while (last->m_next != nullptr) {
            last = last->m_next.get();
        }
        last->m_flags &= ~SnapshotNode::kSavedWithLaterStates;
    }
    if (!doc.IsFullSaveRequired() && !AnyChangedSinceIncrement(doc)) {
        list.TakeSnapshotNumber();
        list.SetCurrentIndex(static_cast<std::int32_t>(list.GetItems().size()) - 1);
        return std::make_unique<NullTransition>(list.GetCurrentStateId(), before);
    }
    bool written = false;
    try {
        written = SaveUndoIncrement(doc, list);
    } catch (const std::exception&) {
    }
    return std::make_unique<SnapStateTransition>(list.GetCurrentStateId(), before, written);
}

}  // namespace SDF
}  // namespace qel
