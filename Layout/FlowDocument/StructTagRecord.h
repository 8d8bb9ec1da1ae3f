// The structure-tag record as the layout engine sees it: the record that the PDF writer builds
// for each tag text of tagged output ("<<" type ":" label ":" id ">>" attributes), with the
// type, the id text, the attribute text and the owned child records that the table code reads
// and completes (spacer cells of a row, cells in column order).
#pragma once

#include <cstdint>

#include "Common/StringRef.h"

namespace qel {
namespace Layout {

class iStructTagRecord {
public:
    virtual ~iStructTagRecord() = default;

    virtual StringRef GetType() const = 0;
    // The text after the second ":" (the cell id of a cell, the row index of a row).
    virtual StringRef GetIdText() const = 0;
    // The text after the closing ">>" ("{" key ":" value ... "}" or empty).
    virtual StringRef GetAttributeText() const = 0;

    virtual std::uint32_t GetChildCount() const = 0;
    // Child `index` (below GetChildCount).
    virtual iStructTagRecord& GetChild(std::uint32_t index) = 0;
    // A new last child with an empty label, owned by this record.
    virtual iStructTagRecord& AddChild(StringRef type, StringRef id_text,
                                       StringRef attribute_text) = 0;
    // Puts the children in the order given: `order[i]` is the present index of the child that
    // becomes child i; `order` holds each index below GetChildCount exactly once.
    virtual void ReorderChildren(const std::uint32_t* order) = 0;

    // The completion of a table row's record, called before the row's structure element is
    // written; nothing for a type other than "TR". A "TD" child "[" column "," row "]" is added
    // for each column of the "spacer_cols" attribute ("[" (column ";")* "]"; the row is the id
    // text read as a number, 0 when it does not read), so that spacer and empty columns are
    // represented; then the children are ordered stably by the column of their "[" column id,
    // children without one first.
    void CompleteTableRow();
};

}  // namespace Layout
}  // namespace qel
