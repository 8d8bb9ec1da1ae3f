// Merging XFDF into a document in place: field values are set (through the form scripts when
// the document calls for them), annotations and widgets the XFDF names replace the document's
// ones of the same name when they differ or join their page, annotations listed in "delete"
// leave their page with their popups, and links and replies are tied to their targets.
// Nothing is rolled back: a failure leaves what was applied before it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Common/StringRef.h"

namespace qel {
namespace Filters {
class Filter;
}
namespace SDF {
class Obj;
class SDFDoc;
}  // namespace SDF

namespace PDF {
class MergeXFDFOptions;
class PDFDoc;
class RefreshOptions;
}  // namespace PDF

namespace FDF {

class XFDFParser;

// Merges XFDF text, read in place (the bytes must outlive the call). Nothing for empty text.
// The text must start with "<?xml" or "<xfdf", with nothing before; other text raises "The text
// is no XFDF" (a path is never opened: files go through MergeXFDFFile). `refresh` regenerates the
// appearances of changed fields and merged annotations. Raises "Wrong Force Type!" (or of
// UseNonStandardRotation) for options of the wrong kind before anything changes; the XML, reader,
// field and annotation errors pass, and so do the unnamed and duplicate annotation errors when
// "Force" is not set.
void MergeXFDFText(PDF::PDFDoc& doc, StringRef xfdf, const PDF::MergeXFDFOptions& options,
                   bool refresh);
// Merges the XFDF file at the UTF-8 path; a file that cannot be opened raises the file
// filter's error.
void MergeXFDFFile(PDF::PDFDoc& doc, const std::string& path, const PDF::MergeXFDFOptions& options,
                   bool refresh);
// Merges the XFDF bytes of the filter, which the merge owns.
void MergeXFDFStream(PDF::PDFDoc& doc, std::unique_ptr<Filters::Filter> filter,
                     const PDF::MergeXFDFOptions& options, bool refresh);

// Applies one annotation the reader finished to `page` of `doc` at `index` of the page's
// `annots` (-1: a new annotation), compared through the widget context for widgets and the
// annotation context of level 3 otherwise; unchanged annotations outside "add", "modify" and
// "delete" are left alone (none is given). Gives the annotation now in the document.
SDF::Obj* ApplyXFDFAnnot(SDF::SDFDoc& doc, SDF::Obj* xfdf_annot, SDF::Obj* annots,
                         std::int32_t index, SDF::Obj* page, const XFDFParser& parser, bool refresh,
                         PDF::RefreshOptions& refresh_options);

}  // namespace FDF
}  // namespace qel
