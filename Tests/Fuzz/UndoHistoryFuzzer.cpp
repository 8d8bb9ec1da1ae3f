// Opens the input, gives it an undo history through the test hook, and for a few rounds changes
// one object and makes a new one nothing refers to, takes an undo increment and moves the states
// to disk in the background; then discards the states after the current one, saves incrementally
// into memory (bound to a file path, as an update of its bytes chained to the current state; a
// repaired input is saved in full), changes one more object and saves in full, and reads the
// results again. A save that succeeds must give a file that opens without repair.
#include <cstddef>
#include <cstdint>

#include "Common/Exception.h"
#include "Common/UString.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/Obj.h"
#include "SDF/SaveFlags.h"
#include "SDF/SnapshotTestHook.h"
#include "SDF/XRefTable.h"
#include "Tests/Fuzz/FuzzSupport.h"

namespace {

constexpr std::int32_t kRounds = 4;
// Entries looked at at most for a dictionary to change in one round.
constexpr std::uint32_t kMaxEntriesTried = 64;

// Gives the `round`-th changeable dictionary a new entry; nothing when there is none.
void ChangeOneObject(qel::SDF::SDFDoc& doc, std::int32_t round) {
    const std::uint32_t size = doc.GetXRef().GetSize();
    std::int32_t seen = 0;
    for (std::uint32_t n = 1; n < size && n <= kMaxEntriesTried; ++n) {
        try {
            qel::SDF::Indirect* const entry = doc.GetEntryOrNull(n);
            if (entry == nullptr || entry->IsFree()) {
                continue;
            }
            qel::SDF::Obj* const value = entry->GetDirectObj(true);
            if (value != nullptr && value->IsDict() && !value->IsStream() && seen++ == round) {
                value->PutNumber("QelUndoRound", round);
                return;
            }
        } catch (const qel::Common::Exception&) {
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qel::RefCountedPtr<qel::SDF::SDFDoc> doc = qel::Fuzz::OpenDocument(data, size, false);
    if (!doc) {
        return 0;
    }
    qel::SDF::EnableUndoSnapshotsForTesting(*doc);
    for (std::int32_t round = 0; round < kRounds; ++round) {
        ChangeOneObject(*doc, round);
        try {
            doc->AddObj(new qel::SDF::Dict())->PutNumber("QelUndoMade", round);
            qel::SDF::TakeUndoSnapshotForTesting(*doc);
        } catch (const qel::Common::Exception&) {
        }
        if (round % 2 == 1) {
            qel::SDF::MoveUndoStatesToDiskForTesting(*doc);
        }
    }
    // Only the states after the current one are discarded, as the writer does before a
    // snapshot: discarding a state the document rests on deletes objects whose numbers the
    // input's references may name (resolved when those objects are loaded later).
    qel::SDF::DiscardUndoStatesAfterForTesting(*doc, kRounds);
    // Only a document that belongs to a file path is saved incrementally.
    doc->SetFilePath(qel::UString("undo-fuzz-input.pdf"));
    for (const std::uint32_t flags :
         {static_cast<std::uint32_t>(qel::SDF::SaveFlags::e_incremental), 0u}) {
        qel::RefCountedPtr<qel::SDF::SDFDoc> saved = qel::Fuzz::SaveAndReopen(*doc, flags);
        if (saved) {
            qel::Fuzz::WalkObjects(*saved);
        }
        ChangeOneObject(*doc, kRounds);
    }
    return 0;
}
