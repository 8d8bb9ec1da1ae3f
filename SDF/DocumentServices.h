// The calls this library makes into the libraries above it, in one table: every call that the
// low-level document must make into the document and page layer (or a subsystem that layer
// stands for) is one plain function pointer here. The document and page layer fills the table
// when the library starts (PDF/DocumentServices.cpp, from PDF::Initialize) and empties it when
// the library terminates. Each slot may be none (not installed): its comment says what this
// library does then, which is what it does on its own, without the layers above it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "Common/UString.h"
#include "SDF/PendingFieldValues.h"

namespace qel {

namespace Filters {
class Filter;
class FilterReader;
}  // namespace Filters

namespace SDF {

class Obj;
class SDFDoc;
class SaveProgressMonitor;

// What the JPX decode filter needs to know of an image's colour: the component count of the
// image's colour space (-1 when it is unknown, as for an image without one: the JPEG 2000 data
// tell) and whether that space is Indexed. The "Decode" entry, which the filter also looks at, is
// the image dictionary's own.
struct ImageColorSpaceInfo {
    std::int32_t m_components = -1;
    bool m_indexed = false;
};

struct DocumentServices {
    // The linearized save: writes the document linearized onto an output that can seek back,
    // with cross-reference streams and object streams (`stream_mode`) or classic tables, and
    // a pending signature made over it (the form prepared before). Used by SDFLinarDoc's saves
    // with the linearize flag. Not installed: the save raises
    // "Linearization Failed." (as "An error occurred during linearization: Linearization
    // Failed."), and a save to a path leaves the target as it was.
    void (*m_save_linearized)(SDFDoc& doc, Filters::Filter& output, SaveProgressMonitor* progress,
                              const char* header, bool stream_mode) = nullptr;

    // The object order of the linearized save alone: renumbers the document's objects as that
    // save would (what is unreachable dropped, in `stream_mode` most dictionaries packed into
    // object streams) and writes nothing; it may raise. Used by the full save with the linearize
    // flag, which then writes the objects under their new numbers. Not installed: that save
    // raises "Linearization Failed." (as "An error occurred during linearization: Linearization
    // Failed.") before anything is written.
    void (*m_plan_linearized)(SDFDoc& doc, bool stream_mode) = nullptr;

    // The first page of the document's page tree as the page iteration finds it, or none when
    // the tree yields no page; it may raise. The opening's page-tree check fails when there is
    // none or it is the trailer. Not installed: the check does not look for a first page (it
    // still checks that the catalog has "Pages" and that no kid of the tree root is the
    // trailer).
    Obj* (*m_find_first_page)(SDFDoc& doc) = nullptr;

    // The XFA datasets reader of the forms: puts the data values of one decoded "datasets"
    // packet of the form's XFA array into the pending field values under the names of the
    // fields they belong to. Called for every such packet in array order when the XFA data are
    // loaded (after the opening or an unlock); it may raise. Not installed: the packets are not
    // read and no value is pending.
    void (*m_read_xfa_datasets)(SDFDoc& doc, Filters::FilterReader& packet,
                                PendingFieldValues& pending) = nullptr;

    // Writes the current local time into a string object as a PDF date ("D:YYYYMMDDHHmmSS" and
    // the offset from universal time). A new document's "ModDate" and "CreationDate" are made
    // with it. Not installed: both stay empty strings.
    void (*m_write_current_date)(Obj& string_obj) = nullptr;

    // The pre-save font pass: completes the pending font work of the document's fonts before
    // the document is written (every save that writes the objects, the linearized one
    // included) or its objects are copied (page import). Not installed: there is no pending
    // font work, and nothing is done.
    void (*m_finalize_fonts)(SDFDoc& doc) = nullptr;

    // Decodes the library's private "PNGCompress" encoding (a whole PNG file, which the holder
    // delivers and keeps) into the image's rows of samples. Not installed: the decode chain
    // raises for "PNGCompress" as for a filter it does not support.
    std::unique_ptr<Filters::Filter> (*m_decode_png)(std::unique_ptr<Filters::Filter>& input) =
        nullptr;

    // The colour of an image XObject (the stream `image`) as the JPX decode filter needs it.
    // Not installed: a component count of -1 (unknown: the JPEG 2000 data tell) and not
    // Indexed.
    ImageColorSpaceInfo (*m_get_image_color_space)(Obj& image) = nullptr;
    // The temporary folder of the library's settings, where temporary files and the data files
    // of documents go (the first read also removes the temporary files that ended processes left
    // behind). Not installed: the platform's temporary folder (DefaultTempFolder in
    // SDF/TempFile.h).
    UString (*m_get_temp_folder)() = nullptr;

    // Whether a signature field of the document holds a cryptographic signature. An
    // incremental save of such a document writes the numbers of its changed objects with the
    // text they were read with. Not installed: false, and numbers are written from their values.
    bool (*m_has_cryptographic_signatures)(SDFDoc& doc) = nullptr;

    // The field of the form, the first in field-tree order, whose value (/V, inherited) is the
    // signature dictionary `signature`; none when no field has it. A signing save with the
    // standard signature handler reads that field's seed values (/SV). Not installed: none, so
    // such a save raises "GetSeedValueDict: internal error: could not find curr sig field.".
    Obj* (*m_find_signature_field)(SDFDoc& doc, Obj& signature) = nullptr;

    // Applies the lock dictionary (/Lock) of the signature field being signed to the form:
    // with "Action" All every field, with Include the fields named in "Fields", with Exclude
    // every other field gets the read-only flag. Called before a signing save writes anything.
    // Not installed: no field is changed (the lock dictionary is still written with the field).
    void (*m_lock_form_fields)(SDFDoc& doc, Obj& lock) = nullptr;

    // Runs `use` with the built-in resources document (none when it is not open) while holding
    // the process-wide recursive lock that guards that document and everything read from it;
    // `use` may call the slot again on the same thread. The fonts read the predefined CMaps (the
    // trailer's "C") through it. Not installed: `use` runs with none.
    void (*m_use_resources_doc)(const std::function<void(SDFDoc* resources)>& use) = nullptr;

    // The format event of a text field's appearance: runs the Format action of the field whose
    // dictionary is `field` in its document's form scripts and gives the text to show in `text`.
    // False when form scripts do not run for that document (they are switched off, or the
    // document's engine has stopped); `text` is then not used. The form-script library fills
    // the slot while form scripts are switched on. Not installed: false, and fields are drawn
    // without format script (the number formats of a Format action are done natively).
    bool (*m_run_field_format_script)(Obj& field, UString& text) = nullptr;
};

// Installs the table (a copy of it) in place of the one installed before.
void InstallDocumentServices(const DocumentServices& services);
// Empties the table: every slot is not installed.
void ClearDocumentServices();
// A copy of the installed table, taken under the table's lock.
DocumentServices GetDocumentServices();

}  // namespace SDF
}  // namespace qel
