// The reader of the attribute text that may follow a structure tag text: "{" key ":" value
// ("," key ":" value)* "}", read pair by pair.
#pragma once

#include <cstdint>
#include <vector>

#include "Common/StringRef.h"

namespace qel {
namespace Layout {

// The pairs are the text between the first "{" and the next "}" (none without a "{"), trimmed
// of blanks and split at ","; empty pieces are skipped and each piece is trimmed of blanks (a
// piece of blanks alone becomes empty). Keys and values are taken as written: a blank before the
// ":" belongs to the key. A piece without ":" ends the pairs. The reader holds views into the text,
// which must outlive it.
class StructAttrReader {
public:
    explicit StructAttrReader(StringRef attribute_text);

    // The value of the first pair from the current one on whose key is `key` byte for byte;
    // empty when none is, or when a piece without ":" comes first.
    StringRef Find(StringRef key) const;
    // Whether no pair is left (the current piece is missing or has no ":").
    bool AtEnd() const;
    // The current pair's key and value (empty at the end).
    StringRef Key() const;
    StringRef Value() const;
    // Moves to the next pair; false when already at the end, else whether a pair follows.
    bool Next();

private:
    std::vector<StringRef> m_pieces;
    std::uint32_t m_current = 0;
};

}  // namespace Layout
}  // namespace qel
