// Small files of the kinds of damage that other readers repair: each holds one page showing
// "Hello", made with the cross-reference data broken in one way.
#pragma once

#include <string>
#include <vector>

namespace qel {
namespace TestSupport {

enum class Damage {
    // The table entry of the content stream (4) points at another object's definition, past the
    // end of the file, or into the middle of the stream's own data.
    e_entry_at_other_object,
    e_entry_past_the_end,
    e_entry_inside_a_stream,
    // The objects lie in an object stream (7); the font's entry (5) names a container (9) that
    // is itself said to lie in an object stream.
    e_entry_in_a_compressed_container,
    // The cross-reference stream's own entry (8) says it lies in the object stream.
    e_xref_stream_said_compressed,
    // The page dictionary is written directly into the root's "Kids".
    e_page_direct_in_kids,
    // The only page lies below a node whose "Kids" lead back to the root.
    e_loop_above_the_only_page,
};

struct DamagedPdf {
    Damage damage;
    // A name that says what the damage is ("entry-at-other-object").
    std::string name;
};

// Every kind, with its name.
std::vector<DamagedPdf> DamagedPdfKinds();

// The bytes of a file of the kind.
std::string MakeDamagedPdf(Damage damage);

}  // namespace TestSupport
}  // namespace qel
