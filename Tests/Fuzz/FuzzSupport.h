// What the fuzz programs do with a document: open it from the fuzzer's bytes, read every object
// of its table, decode its streams, and save it to memory. A damaged input may make any of these
// raise the library's exception, which is an answer, not a finding: the helpers catch it and go
// on with the next object. Anything else (a crash, a sanitizer report, a hang, runaway memory)
// is left for the fuzzer to report.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Common/RefCountedPtr.h"
#include "Filters/Filter.h"
#include "SDF/SDFDoc.h"
#include "SDF/SDFLinarDoc.h"

namespace qel {
namespace Fuzz {

// Every helper that opens a document first starts the library once, as the program does, so that
// the fuzz programs run with the program's settings and services: temporary files go into the
// settings' temporary folder (from "TMPDIR"), never into the working folder.

// The library's start, once per process, for programs that make their documents themselves; a
// failing start is no finding and aborts, since no input could be judged without it.
void StartLibraryOnce();

// Makes the testing face provider the font substitution's provider, once per process, so that
// font lookups of fuzzed input do not depend on the machine's fonts. The provider is kept for
// the whole process: its faces must not outlive the FreeType library at exit.
void UseTestingFacesOnce();

// The document over a copy of the bytes, or none when they cannot be opened at all.
RefCountedPtr<SDF::SDFDoc> OpenDocument(const std::uint8_t* data, std::size_t size,
                                        bool check_page_tree);

// The same as the program opens its inputs: page tree checked, catalog repaired.
RefCountedPtr<SDF::SDFLinarDoc> OpenProgramDocument(const std::uint8_t* data, std::size_t size);

// Loads every entry of the table and reads every value below it (and the trailer's); gives the
// number of entries that loaded.
std::uint32_t WalkObjects(SDF::SDFDoc& doc);

// Reads every stream of the table raw and through its whole decode chain, up to a bound of
// decoded bytes per stream and per document (a tiny input may legitimately expand to
// gigabytes).
void DecodeStreams(SDF::SDFDoc& doc);

// Reads the filter's output until it ends or `bound` bytes have passed (a damaged image may
// legitimately decode to gigabytes).
void DrainFilter(Filters::Filter& filter, std::uint64_t bound);

// The document's save into memory (`flags` of SaveFlags; the linearized save needs a document
// that can do it) and a new document opened over the saved bytes; none when the save raised. A save
// that succeeded must give a file that opens without repair: anything else aborts, so that the
// fuzzer reports it.
RefCountedPtr<SDF::SDFDoc> SaveAndReopen(SDF::SDFDoc& doc, std::uint32_t flags);

// The entry of the fuzz programs that work on one document: opens the bytes (no page-tree
// check), runs `work` on the document (the library's exception is an answer), then saves and
// reopens it. Gives the fuzzer's 0.
int OpenWorkSaveReopen(const std::uint8_t* data, std::size_t size, void (*work)(SDF::SDFDoc&));

}  // namespace Fuzz
}  // namespace qel
