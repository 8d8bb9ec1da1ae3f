// Opens the input as a document bound to a file path, changes one object (the first one that
// is a dictionary gets a new entry), saves it incrementally into memory (the whole file, and
// the update alone after the input's bytes) and reads each result again: the input's bytes must
// stay in front, the update must open without repair and show the change.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Common/Exception.h"
#include "Common/UString.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SaveFlags.h"
#include "SDF/XRefTable.h"
#include "Tests/Fuzz/FuzzSupport.h"

namespace {

// Entries looked at at most for a dictionary to change.
constexpr std::uint32_t kMaxEntriesTried = 64;
constexpr const char* kKey = "QelFuzzChange";

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// The number of the object changed, or 0 when none could be.
std::uint32_t ChangeOneObject(qel::SDF::SDFDoc& doc) {
    const std::uint32_t size = doc.GetXRef().GetSize();
    for (std::uint32_t n = 1; n < size && n <= kMaxEntriesTried; ++n) {
        try {
            qel::SDF::Indirect* const entry = doc.GetEntryOrNull(n);
            if (entry == nullptr || entry->IsFree()) {
                continue;
            }
            qel::SDF::Obj* const value = entry->GetDirectObj(true);
            if (value != nullptr && value->IsDict() && !value->IsStream()) {
                value->PutNumber(kKey, 7);
                return n;
            }
        } catch (const qel::Common::Exception&) {
        }
    }
    return 0;
}

// Opens the saved bytes, which must begin with the input's, and checks the change.
void CheckSaved(const std::uint8_t* input, std::size_t input_size, const std::string& saved,
                std::uint32_t changed) {
    if (saved.size() < input_size ||
        saved.compare(0, input_size, reinterpret_cast<const char*>(input), input_size) != 0) {
        Fail("The incremental save changed the bytes it appends to");
    }
    qel::RefCountedPtr<qel::SDF::SDFDoc> reopened = qel::Fuzz::OpenDocument(
        reinterpret_cast<const std::uint8_t*>(saved.data()), saved.size(), false);
    if (!reopened || reopened->HasRepairedXRef()) {
        Fail(!reopened ? "The updated file does not open" : "The updated file needs repair");
    }
    try {
        qel::SDF::Indirect* const entry = reopened->GetEntryOrNull(changed);
        const qel::SDF::Obj* const value = entry != nullptr ? entry->GetDirectObj(true) : nullptr;
        const qel::SDF::Obj* const mark =
            value != nullptr && value->IsDict() ? value->FindObj(qel::SDF::Name(kKey)) : nullptr;
        if (mark == nullptr || !mark->IsNumber() || mark->GetNumber() != 7) {
            Fail("The updated file lost the change");
        }
    } catch (const qel::Common::Exception&) {
        Fail("The changed object of the updated file does not load");
    }
    qel::Fuzz::WalkObjects(*reopened);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (const std::uint32_t flags :
         {qel::SDF::SaveFlags::e_incremental, qel::SDF::SaveFlags::e_incremental_data_only}) {
        qel::RefCountedPtr<qel::SDF::SDFDoc> doc = qel::Fuzz::OpenDocument(data, size, false);
        // A repaired document is never saved incrementally.
        if (!doc || doc->HasRepairedXRef()) {
            return 0;
        }
        // Only a document that belongs to a file path is saved incrementally.
        doc->SetFilePath(qel::UString("fuzz-input.pdf"));
        const std::uint32_t changed = ChangeOneObject(*doc);
        if (changed == 0) {
            return 0;
        }
        const std::uint8_t* bytes = nullptr;
        std::size_t length = 0;
        try {
            doc->SaveToMemory(bytes, length, flags, nullptr, "%PDF-1.7");
        } catch (const qel::Common::Exception&) {
            continue;
        }
        std::string saved(reinterpret_cast<const char*>(bytes), length);
        if (flags == qel::SDF::SaveFlags::e_incremental_data_only) {
            saved.insert(0, reinterpret_cast<const char*>(data), size);
        }
        CheckSaved(data, size, saved, changed);
    }
    return 0;
}
