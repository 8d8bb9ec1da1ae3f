// The format event of field appearances run in the document's form scripts, and its slot in
// the document services, which this library fills while form scripts are switched on.
#pragma once

#include "Common/UString.h"

namespace qel {
namespace SDF {
class Obj;
}  // namespace SDF

namespace JS {

// The slot m_run_field_format_script of SDF::DocumentServices: the text the Format action of
// the field (its dictionary) makes of its value in the document's form scripts, with the
// document's script context made on first use. False, `text` unused, when form scripts are
// switched off, the document's engine has stopped, or its context cannot be made (which
// warns).
bool RunFieldFormatEvent(SDF::Obj& field, UString& text);

// Fills the slot with RunFieldFormatEvent, or empties it, in the installed document services.
void InstallFieldFormatEvent(bool installed);

}  // namespace JS
}  // namespace qel
