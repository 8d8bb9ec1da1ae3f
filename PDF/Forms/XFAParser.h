// The XFA datasets of a form: the data values of a "datasets" packet matched to the form's
// fields by name, into the document's pending field values, which field reads see first.
#pragma once

#include <vector>

#include "Common/UString.h"
#include "SDF/PendingFieldValues.h"

namespace qel {
namespace Filters {
class FilterReader;
}

namespace SDF {
class SDFDoc;
}

namespace XML {
class XMLParser;
}

namespace PDF {

// The parts of a dotted name: cut at every "."; leading dots and runs of dots give no empty
// parts and a trailing dot adds nothing (".a..b." gives a and b). A backslash is no escape.
std::vector<UString> SplitDottedName(const UString& name);

// Walks the data element of one datasets packet (a parser with text capture, before its first
// step) and puts the value of each data element into `pending` under the full name of the field
// it belongs to: data elements name the form's objects, and repeated ones are numbered, so the
// walk rebuilds indexed names ("form1[0].Name[0]") and matches them against the fields, whose
// names may hold levels the data do not show. Data that name no field are reported as warnings
// and skipped. The parser's errors pass; the values applied before them stay.
void ImportXFADatasets(SDF::SDFDoc& doc, XML::XMLParser& parser, SDF::PendingFieldValues& pending);

// Reads one decoded "datasets" packet into `pending` (the document services' XFA reader).
void ReadXFADatasets(SDF::SDFDoc& doc, Filters::FilterReader& packet,
                     SDF::PendingFieldValues& pending);

}  // namespace PDF
}  // namespace qel
