// The flow output's signals: in-band texts of the layout that start and end links, carry the
// layout engine's version and the document's language, write the document information, arm
// page-count placeholders and file comments.
#include <string>

#include "Common/ExceptionKinds.h"
#include "Common/UString.h"
#include "Common/WorkerVarJson.h"
#include "PDF/Layout/FlowToPDFStream.h"
#include "PDF/PDFDoc.h"
#include "PDF/PDFDocInfo.h"
#include "SDF/Dict.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {

namespace {

// The text of a string value that is not empty, else an empty view.
StringRef NonEmptyString(const WorkerVar& value) {
    // Other kinds of value read as empty, so callers test only for emptiness and skip a missing or
    // mistyped entry alike.
    return value.GetKind() == WorkerVar::e_string ? value.GetStringRef() : StringRef();
}

// Whether the bytes are UTF-8, which `out` then holds decoded: an entry of bytes that are no
// text is left out as malformed, since signals are never an error.
bool DecodeText(StringRef utf8, UString& out) {
    try {
        out = UString(utf8);
    } catch (const Uni::UnicodeException&) {
        return false;
    }
    return true;
}

}  // namespace

// Dispatches on the prefix; a text that matches none is ignored. The closing braces belong to the
// prefixes, so "{{URL_END}}" is not taken for "{{URL}}", nor "{{comment_bb}}" for "{{comment}}". A
// new signal needs the same full form to keep the tests independent of their order.
void FlowToPDFStream::HandleSignal(StringRef text) {
    if (text.StartsWith("{{URL}}") || text.StartsWith("{{REF}}")) {
        StartLink(text.Substr(7));
        return;
    }
    if (text.StartsWith("{{URL_END}}") || text.StartsWith("{{REF_END}}")) {
        // Only the flag is cleared; the target, page and tag keep their values.
        m_in_link = false;
        return;
    }
    if (text.StartsWith("{{version}}")) {
        const StringRef version = text.Substr(11);
        m_layout_engine_version.assign(version.DataOrEmpty(), version.Length());
        return;
    }
    if (text.StartsWith("{{lang}}")) {
        const StringRef language = text.Substr(8);
        // Kept until WriteStructureTree writes it as the catalog's /Lang, which it does only when
        // the language is not empty and the catalog has none.
        m_language.assign(language.DataOrEmpty(), language.Length());
        return;
    }
    StringRef rest = text;
    if (rest.ConsumePrefix("{{metadata}}")) {
        WriteDocumentInfo(rest);
        return;
    }
    // The prefix has 15 bytes and the closing braces 2. The length test keeps the two from
    // overlapping and the subtraction from wrapping around. "{{NumberOfPages%d,2}}" has 21 bytes
    // and passes on the 4 bytes "%d,2".
    if (text.StartsWith("{{NumberOfPages") && text.Length() >= 17 && text.EndsWith("}}")) {
        ArmPlaceholder(text.Substr(15, text.Length() - 17));
        return;
    }
    if (rest.ConsumePrefix("{{comment_bb}}")) {
        std::int32_t id = 0;
        // A malformed number leaves the pending id as it was.
        if (rest.ToLong(id)) {
            m_pending_comment_id = id;
        }
        return;
    }
    if (rest.ConsumePrefix("{{comment}}")) {
        ReadSignalJson(rest);
        return;
    }
    if (rest.ConsumePrefix("{{ImageURI}}")) {
        m_image_uri_storage.assign(rest.DataOrEmpty(), rest.Length());
        // The view points into the member's own storage, so it must be taken anew after each
        // assignment, which may move the bytes.
        m_image_uri = StringRef(m_image_uri_storage);
    }
}

void FlowToPDFStream::StartLink(StringRef payload) {
    m_in_link = true;
    m_link_target_number = 0;
    StringRef number = payload;
    // The prefix is taken off a copy: "@5" sets the number to 5, while the target stored below is
    // still "@5". The number stays 0 without the prefix or when the rest does not parse.
    if (number.ConsumePrefix('@')) {
        std::int32_t value = 0;
        if (number.ToLong(value)) {
            m_link_target_number = value;
        }
    }
    m_link_target.Assign(payload);
    m_link_height = 12.0;
    m_link_descent = 3.0;
    m_link_page = m_current_page;
    // A link outside a "Link" tag has no tag of its own: it must not take the previous one's.
    StructTag* const current = m_struct_tags.Current();
    mp_link_tag = current != nullptr && current->IsLink() ? current : nullptr;
}

// Writes only the entries that are present, not empty and decodable; a bad one is skipped without
// affecting the others. JSON that is not a dictionary changes nothing.
void FlowToPDFStream::WriteDocumentInfo(StringRef json) {
    const WorkerVar parsed = ParseJsonToWorkerVar(json);
    if (parsed.AsDict() == nullptr) {
        return;
    }
    PDFDocInfo info = mp_doc->GetDocInfo();
    UString text;
    const StringRef title = NonEmptyString(parsed.DictGetByName("title"));
    if (!title.IsEmpty() && DecodeText(title, text)) {
        info.SetTitle(text);
        // Only a document that was given a title asks viewers to display it in place of the file
        // name.
        SDF::Obj* const root = mp_doc->GetSDFDoc().GetRoot();
        if (root != nullptr) {
            SDF::Obj* preferences = root->FindObj(SDF::Name("ViewerPreferences"));
            // A value that is not a dictionary is replaced; an existing dictionary keeps its other
            // preferences.
            if (preferences == nullptr || !preferences->IsDict()) {
                preferences = root->PutDict("ViewerPreferences");
            }
            preferences->PutBoolTrue("DisplayDocTitle");
        }
    }
    const StringRef author = NonEmptyString(parsed.DictGetByName("author"));
    if (!author.IsEmpty() && DecodeText(author, text)) {
        info.SetAuthor(text);
    }
    const StringRef subject = NonEmptyString(parsed.DictGetByName("subject"));
    if (!subject.IsEmpty() && DecodeText(subject, text)) {
        info.SetSubject(text);
    }
    const WorkerVar keywords = parsed.DictGetByName("keywords");
    if (keywords.AsArray() != nullptr) {
        std::string joined;
        for (std::uint32_t i = 0; i < keywords.ArraySize(); ++i) {
            // An entry that is not a string adds nothing. Decoding happens once on the joined
            // bytes, so a malformed word drops all the keywords.
            const StringRef word = NonEmptyString(keywords.ArrayAt(i));
            joined.append(word.DataOrEmpty(), word.Length());
        }
        if (!joined.empty() && DecodeText(StringRef(joined), text)) {
            info.SetKeywords(text);
        }
    }
}

// Splits at the first comma: "%d,2" gives the format "%d" and the number 2. Without a comma the
// whole text is the format and the number is 0.
void FlowToPDFStream::ArmPlaceholder(StringRef inner) {
    StringRef format = inner;
    std::int32_t offset = 0;
    if (inner.Contains(',')) {
        const std::pair<StringRef, StringRef> split = inner.SplitFirst(',');
        format = split.first;
        if (!split.second.ToLong(offset)) {
            offset = 0;
        }
    }
    m_placeholder_pending = true;
    // The format is copied because the signal's text is only a view; the member view then refers
    // to the copy.
    m_placeholder_text_storage.assign(format.DataOrEmpty(), format.Length());
    m_placeholder_text = StringRef(m_placeholder_text_storage);
    m_placeholder_number = offset;
}

void FlowToPDFStream::ReadSignalJson(StringRef json) {
    const WorkerVar parsed = ParseJsonToWorkerVar(json);
    if (parsed.AsDict() == nullptr) {
        return;
    }
    // A comment that names a parent is filed under the parent's id, so {"id":7,"parent":3} joins
    // the list of 3, in order of arrival. The mere presence of "parent" decides, whatever its
    // value.
    const std::int32_t id = parsed.DictHasName("parent") ? parsed.DictGetByName("parent").GetInt()
                                                         : parsed.DictGetByName("id").GetInt();
    m_comments[id].push_back(parsed);
}

}  // namespace PDF
}  // namespace qel
