// Stand-in for what page import needs of the annotations subsystem until it exists: the
// annotation handle with its validity, its type (as far as import tells types apart) and its
// optional content, and the field of a widget.
#pragma once

#include <cstdint>

#include "Common/UString.h"

namespace qel {
namespace SDF {
class Obj;
}

namespace PDF {

class Annot {
public:
    // The annotation types import tells apart; every other "Subtype" is e_Unknown.
    enum Type : std::int32_t {
        e_Link = 1,
        e_Widget = 19,
        e_Screen = 20,
        e_Unknown = 28,
    };

    explicit Annot(SDF::Obj* annot) : mp_annot(annot) {}

    SDF::Obj* GetSDFObj() const { return mp_annot; }
    // Whether the handle holds a dictionary (not a free entry).
    bool IsValid() const;
    // The type of "Subtype"; raises "Operation on invalid object" on an invalid handle.
    Type GetType() const;
    // The "OC" entry, or none.
    SDF::Obj* GetOptionalContent() const;

    // The plain text of rich contents (the value of "RC"): the text before the first "<" of
    // every piece between ">" but the last, with character and entity references resolved;
    // empty for an object that is not a string (AnnotRichContents.cpp).
    static UString RichContentsToPlainText(const SDF::Obj* rich_contents);

private:
    SDF::Obj* mp_annot;
};

namespace Annots {

class Widget : public Annot {
public:
    explicit Widget(SDF::Obj* widget) : Annot(widget) {}

    // The widget's field: the widget itself when it carries the field keys ("T" or "FT"),
    // else its "Parent" dictionary (the widget when it has none).
    SDF::Obj* GetField() const;
};

}  // namespace Annots
}  // namespace PDF
}  // namespace qel
