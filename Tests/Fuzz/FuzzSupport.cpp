/*
 * Gives the fuzz programs one shared path: start the library, turn bytes into a document, visit or
 * decode its objects by number, then save it and open the result again. Both passes over the table
 * fetch objects through LoadEntry, which turns an unreadable entry into null, so one bad object
 * costs just itself. Opening and saving likewise answer the library's exception with an empty
 * pointer that callers must test. The process is aborted for two outcomes only: a start that
 * fails, and a saved file that does not open or needed repair.
 */
#include "Tests/Fuzz/FuzzSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <vector>

#include "Common/Exception.h"
#include "Filters/Filter.h"
#include "Filters/FilterReader.h"
#include "FontSupport/TestingFontProvider.h"
#include "SDF/DictIterator.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"
#include "SDF/XRefTable.h"
#include "Setup/Start.h"
#include "Tests/Support/TestingFaceProvider.h"

namespace qel {
namespace Fuzz {
namespace {

// Decoded bytes read from one stream, and from all streams of a document, at most: a small
// input may legitimately expand to gigabytes, and reading those is work, not a finding.
constexpr std::uint64_t kMaxStreamBytes = 8u << 20;
// Eight full drains use this up. A stream is drained twice, raw and then decoded, so as few as
// four large streams can end the decoding.
constexpr std::uint64_t kMaxDocumentBytes = 64u << 20;

// Reads what the filter yields, up to kMaxStreamBytes and what is left of `budget`, which
// shrinks by what was read.
void Drain(Filters::Filter& filter, std::uint64_t& budget) {
    Filters::FilterReader reader(&filter);
    std::vector<std::uint8_t> chunk(16384);
    std::uint64_t total = 0;
    // Both limits are tested before a read, so the last read may pass them by almost one chunk of
    // 16384 bytes.
    while (total < kMaxStreamBytes && budget > 0) {
        const std::uint32_t got =
            reader.Read(chunk.data(), static_cast<std::uint32_t>(chunk.size()));
        if (got == 0) {
            break;
        }
        total += got;
        // The budget is unsigned, so the subtraction is capped: with 100 left and 16384 read it
        // becomes 0 instead of wrapping round to a huge allowance.
        budget -= std::min<std::uint64_t>(budget, got);
    }
}

// Reads every value of a direct object and below it; references are not followed, since every
// entry of the table is walked on its own. The parser bounds nesting, the depth here only keeps
// the walk itself safe.
void WalkValue(const SDF::Obj& obj, int depth) {
    // The outermost value has depth 0, so depths 0 to 1000 are read and deeper ones are left out
    // without an error.
    if (depth > 1000) {
        return;
    }
    switch (obj.GetType()) {
        case SDF::Obj::e_name:
            static_cast<void>(obj.GetName());
            break;
        case SDF::Obj::e_string:
            static_cast<void>(obj.GetBuffer());
            break;
        case SDF::Obj::e_number:
            static_cast<void>(obj.GetNumber());
            break;
        case SDF::Obj::e_bool:
            static_cast<void>(obj.GetBool());
            break;
        case SDF::Obj::e_array:
            for (std::uint32_t i = 0; i < obj.Size(); ++i) {
                const SDF::Obj* item = obj.GetAt(i);
                // Following references could go round a cycle, such as a page and its parent, and
                // would read shared objects again and again.
                if (item != nullptr && !item->IsIndirect()) {
                    WalkValue(*item, depth + 1);
                }
            }
            break;
        case SDF::Obj::e_dict:
        // For a stream only the dictionary is read here; its data are left to DecodeStreams.
        case SDF::Obj::e_stream:
            for (SDF::DictIterator it = obj.DictBegin(); it.HasNext(); it.Next()) {
                static_cast<void>(it.Key()->GetName());
                if (it.Value() != nullptr && !it.Value()->IsIndirect()) {
                    WalkValue(*it.Value(), depth + 1);
                }
            }
            break;
        default:
            break;
    }
}

// The loaded value of an in-use or compressed entry, or none (free, missing or unreadable).
const SDF::Obj* LoadEntry(SDF::SDFDoc& doc, std::uint32_t obj_num) {
    SDF::Indirect* entry = doc.GetEntryOrNull(obj_num);
    if (entry == nullptr || entry->IsFree()) {
        return nullptr;
    }
    try {
        return entry->GetDirectObj(true);
    } catch (const Common::Exception&) {
        return nullptr;
    }
}

}  // namespace

void UseTestingFacesOnce() {
    // The initialiser of a local static runs once, and concurrent first callers wait for it.
    // Holding a plain pointer means that no destructor runs at exit.
    static TestSupport::TestingFaceProvider* const faces = [] {
        auto* provider = new TestSupport::TestingFaceProvider();
        FontSupport::gl_testing_font_provider.store(provider);
        return provider;
    }();
    static_cast<void>(faces);
}

void StartLibraryOnce() {
    static const bool started = [] {
        // An exception leaving the initialiser would keep the static uninitialised, and the next
        // call would try the start again; aborting ends the run at the first failure.
        try {
            Setup::StartLibrary();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "The library does not start: %s\n", e.what());
            std::abort();
        }
        return true;
    }();
    static_cast<void>(started);
}

RefCountedPtr<SDF::SDFDoc> OpenDocument(const std::uint8_t* data, std::size_t size,
                                        bool check_page_tree) {
    StartLibraryOnce();
    // The length is passed on as 32 bits. Without this test a size of 0x100000005 would be cut to
    // 5 and a different input opened.
    if (size > 0xFFFFFFFFu) {
        return RefCountedPtr<SDF::SDFDoc>();
    }
    try {
        return SDF::SDFDoc::SDFDocFromBuffer(data, static_cast<std::uint32_t>(size),
                                             check_page_tree);
    } catch (const Common::Exception&) {
        return RefCountedPtr<SDF::SDFDoc>();
    }
}

RefCountedPtr<SDF::SDFLinarDoc> OpenProgramDocument(const std::uint8_t* data, std::size_t size) {
    StartLibraryOnce();
    if (size > 0xFFFFFFFFu) {
        return RefCountedPtr<SDF::SDFLinarDoc>();
    }
    try {
        return SDF::SDFLinarDoc::CreateFromBuffer(data, static_cast<std::uint32_t>(size));
    } catch (const Common::Exception&) {
        return RefCountedPtr<SDF::SDFLinarDoc>();
    }
}

std::uint32_t WalkObjects(SDF::SDFDoc& doc) {
    std::uint32_t loaded = 0;
    // Entry 0 stands for the trailer. It is read but not counted, and the loop below starts at 1.
    const SDF::Obj* trailer = LoadEntry(doc, 0);
    if (trailer != nullptr) {
        WalkValue(*trailer, 0);
    }
    const std::uint32_t size = doc.GetXRef().GetSize();
    for (std::uint32_t n = 1; n < size; ++n) {
        const SDF::Obj* value = LoadEntry(doc, n);
        if (value == nullptr) {
            continue;
        }
        // Counted before the walk, so an object that loads but raises while its values are read
        // still counts.
        ++loaded;
        try {
            WalkValue(*value, 0);
        } catch (const Common::Exception&) {
        }
    }
    return loaded;
}

void DecodeStreams(SDF::SDFDoc& doc) {
    std::uint64_t budget = kMaxDocumentBytes;
    const std::uint32_t size = doc.GetXRef().GetSize();
    for (std::uint32_t n = 1; n < size; ++n) {
        const SDF::Obj* value = LoadEntry(doc, n);
        // Drain never takes the budget below zero, so this one test ends the whole pass once the
        // shared allowance is gone.
        if (budget == 0) {
            return;
        }
        if (value == nullptr || !value->IsStream()) {
            continue;
        }
        // The try block is inside this loop, so a failure on the raw data still lets the decoded
        // data be tried.
        for (const bool decoded : {false, true}) {
            try {
                std::unique_ptr<Filters::Filter> filter =
                    decoded ? value->GetDecodedStream() : value->GetRawStream(true);
                if (filter != nullptr) {
                    Drain(*filter, budget);
                }
            } catch (const Common::Exception&) {
            }
        }
    }
}

// Takes whole buffers as the filter offers them, without copying, and treats a size of 0 as the
// end. The bound is tested between buffers: with a bound of 10 and buffers of 8 bytes, 16 are
// consumed.
void DrainFilter(Filters::Filter& filter, std::uint64_t bound) {
    std::uint64_t total = 0;
    while (total < bound) {
        const std::uint32_t n = filter.Size();
        if (n == 0) {
            return;
        }
        filter.Begin();
        filter.Consume(n);
        total += n;
    }
}

RefCountedPtr<SDF::SDFDoc> SaveAndReopen(SDF::SDFDoc& doc, std::uint32_t flags) {
    const std::uint8_t* bytes = nullptr;
    std::size_t length = 0;
    try {
        doc.SaveToMemory(bytes, length, flags, nullptr, "%PDF-1.7");
    } catch (const Common::Exception&) {
        return RefCountedPtr<SDF::SDFDoc>();
    }
    // The saved bytes are read while `doc` is still alive, and nothing here frees them.
    RefCountedPtr<SDF::SDFDoc> reopened = OpenDocument(bytes, length, false);
    if (!reopened || reopened->HasRepairedXRef()) {
        std::fprintf(stderr, "The saved file (%zu bytes) %s\n", length,
                     !reopened ? "does not open" : "needs repair");
        std::abort();
    }
    return reopened;
}

int OpenWorkSaveReopen(const std::uint8_t* data, std::size_t size, void (*work)(SDF::SDFDoc&)) {
    RefCountedPtr<SDF::SDFDoc> doc = OpenDocument(data, size, false);
    if (!doc) {
        return 0;
    }
    // When the work raises halfway, the document is still saved below, with whatever changes were
    // made up to then.
    try {
        work(*doc);
    } catch (const Common::Exception&) {
    }
    // The reopened document is dropped; the call is made for the checks that abort inside it.
    SaveAndReopen(*doc, 0);
    return 0;
}

}  // namespace Fuzz
}  // namespace qel
