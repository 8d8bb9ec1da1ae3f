// The plan of one linearized save: which objects make up the first page's section, each other
// page's section, the shared objects and the thumbnails, with what the hint tables and the file
// writer need to know about them. Built by LinearizeObjects, read by the hint-stream writer and
// the linearized save; object numbers are final once the plan is built.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace qel {
namespace SDF {
class Indirect;
}

namespace PDF {

using ObjSet = std::set<SDF::Indirect*>;

// One page's section: the run of numbers from the page object to `last`.
struct LinearizationPageRecord {
    SDF::Indirect* page = nullptr;
    SDF::Indirect* last = nullptr;
};

// The shared objects (and first-page objects) a page uses: its own set together with the common
// set it points to, when it points to one.
struct LinearizationPageRefs {
    ObjSet own;
    const ObjSet* common = nullptr;
};

struct LinearizationInfo {
    SDF::Indirect* lin_dict = nullptr;
    SDF::Indirect* catalog = nullptr;
    SDF::Indirect* first_page = nullptr;
    SDF::Indirect* hint_stream = nullptr;
    // Stream mode only: the main and the first-page cross-reference streams.
    SDF::Indirect* main_xref_stream = nullptr;
    SDF::Indirect* first_xref_stream = nullptr;

    // One per page, in page order; the first is the first page's.
    std::vector<LinearizationPageRecord> page_records;
    std::vector<std::uint32_t> page_counts;
    // The entries of the shared object hint table after the first page's, in table order (their
    // numbers are consecutive).
    std::vector<SDF::Indirect*> shared_objects;
    std::vector<LinearizationPageRefs> page_refs;
    // The identifier of each entry of the shared object hint table.
    std::map<SDF::Indirect*, std::int32_t> shared_ids;
    // Common reference sets of runs of pages that use many of the same objects.
    ObjSet common_group;
    ObjSet common_current;

    ObjSet thumb_set;
    std::vector<SDF::Indirect*> thumb_list;
    bool has_thumbs = false;
    std::uint32_t first_thumb = 0;
    std::vector<std::uint32_t> thumb_counts;

    std::uint32_t first_outline = 0;
    std::int32_t outline_count = 0;
    std::uint32_t first_dest = 0;
    std::int32_t dest_count = 0;

    // The prime stream (catalog entry "__qelPrime"), or none; the file offset of its data and
    // their length (0 without a prime).
    SDF::Indirect* prime = nullptr;
    std::uint64_t prime_start = 0;
    std::uint32_t prime_size = 0;
    // Per thumbnail image: where its stream data begin inside its written form, and their
    // length.
    std::map<SDF::Indirect*, std::pair<std::uint64_t, std::uint64_t>> thumb_data;
    // The pages in page order.
    std::vector<SDF::Indirect*> pages;

    // The objects written between the linearization dictionary and the hint stream (the catalog
    // and what the document needs before the first page), in file order.
    std::vector<SDF::Indirect*> doc_level;
    // The numbers of the object streams the plan made and of their members.
    std::set<std::uint32_t> compressed;

    // Filled by the save before the hint streams are written: per object number, the object's
    // position in the file as if the hint stream were absent (for what follows the hint stream)
    // and its length in bytes; 0 for objects inside object streams.
    std::vector<std::uint64_t> offsets;
    std::vector<std::uint32_t> lengths;
};

}  // namespace PDF
}  // namespace qel
