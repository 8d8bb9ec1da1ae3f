// Small files of the kinds of damage that other readers repair: each holds one page showing
// "Hello", made with the cross-reference data broken in one way.
#pragma once

#include <cstdint>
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

// Two pages, the first showing "Hello" through content stream 4, the second "World"; the
// header of object 4 reads `header` ("x 0 obj"), so that no object 4 is defined anywhere.
std::string MakeHeaderDamagedPdf(const std::string& header);

// One page showing `text` (about 1 KB in all) whose resources name a "ProcSet" array (7) that
// the file does not define: the table gives entry 7 the offset 10000, past the end of the file.
std::string MakeUndefinedEntryPastTheEndPdf(const std::string& text);

// The damages of a linearized file of cross-reference streams, each on or off: the object
// stream (7) holding the font is itself said to lie in an object stream (12) that does not
// exist; the first page's content stream says a "Length" 40 bytes beyond its "endstream"; the
// root lists the first page twice ("Kids" [3 0 R 6 0 R 3 0 R]). The pages show "Hello" and
// "World".
struct LinearizedDamage {
    bool container_in_missing_stream = false;
    bool length_past_endstream = false;
    bool page_twice_in_kids = false;
};
std::string MakeDamagedLinearizedPdf(const LinearizedDamage& damage);

// One page showing "Hello", encrypted with RC4 (V 2, R 3) under a key of `bits` bits (40 to 128
// in steps of 8) and the passwords given; the key derivation is written here, apart from the
// library's security handler.
std::string MakeRC4Pdf(std::int32_t bits, const std::string& user, const std::string& owner);

}  // namespace TestSupport
}  // namespace qel
