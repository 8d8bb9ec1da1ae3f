// The name tables of the enumerations whose members appear in documents as names: annotation
// subtypes, action types, line-ending styles and the icons of text, rubber-stamp and
// file-attachment annotations. They are built before `main` and destroyed at process exit.
#pragma once

#include "Common/EnumIDRegistry.h"

namespace qel {
namespace PDF {

const SimpleEnumMapper& GetAnnotationSubtypeNames();
const SimpleEnumMapper& GetActionTypeNames();
const SimpleEnumMapper& GetLineEndingStyleNames();
const SimpleEnumMapper& GetTextAnnotationIconNames();
const SimpleEnumMapper& GetRubberStampIconNames();
const SimpleEnumMapper& GetFileAttachmentIconNames();

}  // namespace PDF
}  // namespace qel
