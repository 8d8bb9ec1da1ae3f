// The icon names of Text, FileAttachment, RubberStamp and Sound annotations and the symbol of
// a Caret.
#include <cstring>
#include <string>

#include "PDF/Annots/Annots.h"
#include "PDF/EnumNameTables.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {
namespace Annots {

// Looks up an entry of the annotation dictionary on each call and turns it into an icon value or a
// text, keeping no copy in the object. A missing entry gives a fallback that depends on the type:
// e_note, e_push_pin, e_draft, e_unknown for a sound and "None" for a caret. Text, FileAttachment
// and RubberStamp translate through name tables, while Sound compares its two names itself.
Text::Icon Text::GetIcon() const {
    CheckValid("GetIcon");
    SDF::Obj* name = mp_obj->FindObj(SDF::Name("Name"));
    if (SDF::ObjIsName(name)) {
        return static_cast<Icon>(GetTextAnnotationIconNames().GetType(name->GetName()));
    }
    if (SDF::ObjIsString(name)) {
        const std::string text = name->GetAsPDFText();
        return static_cast<Icon>(GetTextAnnotationIconNames().GetType(text.c_str()));
    }
    // Reached when /Name is missing or is neither a name nor a string.
    return Icon::e_note;
}

FileAttachment::Icon FileAttachment::GetIcon() const {
    CheckValid("GetIcon");
    SDF::Obj* name = mp_obj->FindObj(SDF::Name("Name"));
    // Tested first, because the last return calls GetName on the pointer without a further check.
    if (name == nullptr) {
        return Icon::e_push_pin;
    }
    if (SDF::ObjIsString(name)) {
        const std::string text = name->GetAsPDFText();
        return static_cast<Icon>(GetFileAttachmentIconNames().GetType(text.c_str()));
    }
    return static_cast<Icon>(GetFileAttachmentIconNames().GetType(name->GetName()));
}

RubberStamp::Icon RubberStamp::GetIcon() const {
    CheckValid("GetIcon");
    SDF::Obj* name = mp_obj->FindObj(SDF::Name("Name"));
    if (name == nullptr) {
        return Icon::e_draft;
    }
    return static_cast<Icon>(GetRubberStampIconNames().GetType(name->GetName()));
}

const char* RubberStamp::GetIconName() const {
    CheckValid("GetIconName");
    SDF::Obj* name = mp_obj->FindObj(SDF::Name("Name"));
    // Hands on the stored name without the table that GetIcon uses, so a name outside that table
    // also comes through.
    return name == nullptr ? "Draft" : name->GetName();
}

Sound::Icon Sound::GetIcon() const {
    CheckValid("GetIcon");
    SDF::Obj* name = mp_obj->FindObj(SDF::Name("Name"));
    if (name == nullptr) {
        return Icon::e_unknown;
    }
    const char* text = name->GetName();
    // The comparison is exact and heeds case: "speaker" gives e_unknown.
    if (std::strcmp(text, "Speaker") == 0) {
        return Icon::e_speaker;
    }
    return std::strcmp(text, "Mic") == 0 ? Icon::e_mic : Icon::e_unknown;
}

const char* Caret::GetSymbol() const {
    CheckValid("GetSymbol");
    SDF::Obj* symbol = mp_obj->FindObj(SDF::Name("Sy"));
    return symbol == nullptr ? "None" : symbol->GetName();
}

}  // namespace Annots
}  // namespace PDF
}  // namespace qel
