// The XFDF merge: the walk over the reader's state after every start and end tag, the field
// values it hands over, the annotations it finishes and the deletions it names.
#include "FDF/XFDFMerge.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <vector>

#include "Common/Exception.h"
#include "Common/RefCountedPtr.h"
#include "Common/UString.h"
#include "Common/Warning.h"
#include "FDF/ImportContexts.h"
#include "FDF/XFDFParser.h"
#include "Filters/ExtBufInputFilter.h"
#include "Filters/FilterReader.h"
#include "Filters/StdFile.h"
#include "JS/FieldValueChanges.h"
#include "PDF/Annots/AnnotNames.h"
#include "PDF/Annots/Annots.h"
#include "PDF/Annots/RefreshOptions.h"
#include "PDF/Forms/Field.h"
#include "PDF/Forms/FieldTreeIterator.h"
#include "PDF/Forms/FieldWidgetIndex.h"
#include "PDF/Forms/XFDFAnnotSupport.h"
#include "PDF/Navigation/Action.h"
#include "PDF/Navigation/Destination.h"
#include "PDF/PDFDoc.h"
#include "PDF/Page.h"
#include "PDF/PageIterator.h"
#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace FDF {

namespace {

constexpr const char* kFile = "FDF/XFDFMerge";
constexpr std::uint32_t kFileBufferSize = 65536;

// Annotations ordered by their object number.
struct ByObjNum {
    bool operator()(const SDF::Obj* a, const SDF::Obj* b) const {
        return a->GetObjNum() < b->GetObjNum();
    }
};

// A field value whose field did not exist when it was read: one value, or the selection of
// a choice field.
struct DeferredValue {
    UString name;
    std::vector<UString> values;
};

// The state of one merge.
class XFDFMerger {
public:
    XFDFMerger(PDF::PDFDoc& doc, const PDF::MergeXFDFOptions& options, bool refresh)
        : m_doc(doc.GetSDFDoc()),
          m_force(options.GetForce()),
          m_non_standard_rotation(options.GetUseNonStandardRotation()),
          m_refresh(refresh) {}

    void Run(Filters::Filter& filter);

private:
    void TakeFieldValue(XFDFParser& parser);
    void ApplyValues(const UString& name, const std::vector<UString>& values, bool defer);
    void TakeAnnotation(XFDFParser& parser);
    void TakeDeletion(XFDFParser& parser);
    void SetDeferredValues();
    void FixLinksAndReplies();

    SDF::SDFDoc& m_doc;
    const bool m_force;
    const bool m_non_standard_rotation;
    const bool m_refresh;
    std::vector<DeferredValue> m_deferred_values;
    std::set<std::string> m_encountered_ids;
    std::set<SDF::Obj*, ByObjNum> m_merged;
};

// The name an annotation goes by: its "NM" text, else its generated name.
std::string AnnotName(SDF::Obj* annot) {
    SDF::Obj* name = annot->FindObj(SDF::Name("NM"));
    return name != nullptr ? PDF::ObjToStdString(name) : PDF::GenerateName(annot, false);
}

// The key of a document widget: its field's full name, and "...." and its index among the
// field's widgets unless that is 0.
std::string WidgetKey(SDF::Obj* widget) {
    const PDF::Field field = PDF::Annots::Widget(widget).GetField();
    std::string key = field.GetFullyQualifiedName().ConvertToUtf8();
    const std::int32_t index = PDF::FindWidgetIndex(field, *widget);
    if (index != 0) {
        key += "...." + std::to_string(index);
    }
    return key;
}

bool IsWidget(SDF::Obj* annot) {
    return PDF::Annot(annot).GetType() == PDF::Annot::e_widget;
}

// Where a match stands.
struct Match {
    SDF::Obj* page = nullptr;
    std::int32_t index = -1;
};

// The first annotation of the pages (page `page_number` only when it is at least 1) that
// `matches`; `last_page` receives the last page looked at.
template <typename Matches>
Match FindAnnot(SDF::SDFDoc& doc, std::int32_t page_number, Matches matches, SDF::Obj*& last_page) {
    const auto search = [&](SDF::Obj* page) {
        last_page = page;
        SDF::Obj* annots = PDF::Page(page).GetAnnotsArray();
        for (std::uint32_t i = 0; SDF::ObjIsArray(annots) && i < annots->Size(); ++i) {
            SDF::Obj* annot = annots->GetAt(i);
            if (SDF::ObjIsDict(annot) && matches(annot)) {
                return Match{page, static_cast<std::int32_t>(i)};
            }
        }
        return Match{};
    };
    if (page_number >= 1) {
        SDF::Obj* page = nullptr;
        std::int32_t number = page_number;
        return PDF::PDFDoc::LookupPage(doc, page, number) ? search(page) : Match{};
    }
    const PDF::PageIterator end = PDF::PageEnd(doc);
    for (PDF::PageIterator it = PDF::PageBegin(doc); !it.Equals(end); it.Next()) {
        const Match match = search(it.Current().GetSDFObj());
        if (match.page != nullptr) {
            return match;
        }
    }
    return Match{};
}

// The page number an annotation names: its "Page" index rounded half to even, plus 1; 0
// without one.
std::int32_t RecordPageNumber(SDF::Obj* annot) {
    SDF::Obj* page = annot->FindObj(SDF::Name("Page"));
    if (!SDF::ObjIsNumber(page)) {
        return 0;
    }
    const double index = std::nearbyint(page->GetNumber());
    if (!(index > -1.0)) {
        return 0;
    }
    return index < 2147483646.0 ? static_cast<std::int32_t>(index) + 1
                                : std::numeric_limits<std::int32_t>::max();
}

// Gives a link going to a page index of the document a reference to that page.
void FixLinkDestinationPage(SDF::Obj* annot) {
    const PDF::Annot plain(annot);
    if (!plain.IsValid() || plain.GetType() != PDF::Annot::e_link) {
        return;
    }
    const PDF::Action action = PDF::Annots::Link(annot).GetAction();
    SDF::Obj* object = action.GetSDFObj();
    if (object == nullptr || object->IsNull() || action.GetType() != PDF::Action::e_GoTo) {
        return;
    }
    SDF::Obj* dest = action.GetDest().GetSDFObj();
    if (!PDF::IMPL_QEL_DestinationIsValid(dest)) {
        return;
    }
    SDF::Obj* page = PDF::Destination(dest).GetExplicitDestPage();
    if (PDF::Page::IsValidDict(page) && page->GetDoc() == annot->GetDoc()) {
        PDF::IMPL_QEL_DestinationSetPage(dest, page);
    }
}

// Whether the text starts with "<?xml" or "<xfdf": nothing may come before either.
bool IsXFDFText(StringRef text) {
    return text.Length() >= 5 &&
           (std::memcmp(text.Data(), "<?xml", 5) == 0 || std::memcmp(text.Data(), "<xfdf", 5) == 0);
}

void XFDFMerger::Run(Filters::Filter& filter) {
    Filters::FilterReader reader(&filter);
    const RefCountedPtr<SDF::SDFDoc> scratch = PDF::CreateFDFDocument();
    XFDFParser parser(reader, *scratch);
    while (parser.m_target_depth >= 0) {
        const bool more = parser.Advance();
        if (more && parser.m_stop_depth != parser.m_depth) {
            ++parser.m_target_depth;
        }
        if (parser.m_value_ready) {
            TakeFieldValue(parser);
        }
        if (parser.m_annot_done) {
            TakeAnnotation(parser);
        } else if (parser.m_in_delete && parser.m_has_id) {
            TakeDeletion(parser);
        }
        if (!more) {
            --parser.m_target_depth;
        }
    }
    SetDeferredValues();
    FixLinksAndReplies();
}

void XFDFMerger::TakeFieldValue(XFDFParser& parser) {
    const UString name = StdStringToUString(parser.m_value_field_name);
    std::vector<UString> values;
    for (const std::string& value : parser.m_field_values) {
        values.push_back(StdStringToUString(value));
    }
    parser.m_value_ready = false;
    ApplyValues(name, values, true);
}

void XFDFMerger::ApplyValues(const UString& name, const std::vector<UString>& values, bool defer) {
    if (values.size() < 2) {
        JS::FieldValueImport import;
        import.mp_doc = &m_doc;
        import.m_refresh = m_refresh;
        JS::ImportFieldValueByName(import, name, values.empty() ? UString() : values[0]);
        for (auto& pair : import.m_deferred_values) {
            if (defer) {
                m_deferred_values.push_back({pair.first, {pair.second}});
            }
        }
        return;
    }
    UString rest;
    SDF::Obj* node = PDF::FindFieldName(m_doc, name, rest);
    if (node == nullptr || !rest.IsEmpty()) {
        // A selection for a field a later widget of the XFDF makes.
        if (defer) {
            m_deferred_values.push_back({name, values});
        }
        return;
    }
    const PDF::Field field(node);
    const PDF::Field::Type type = field.GetType();
    if (type == PDF::Field::e_signature) {
        return;
    }
    if (type != PDF::Field::e_choice) {
        ApplyValues(name, {values[0]}, defer);
        return;
    }
    PDF::Field choice(node);
    if (choice.SetChoiceSelection(values)) {
        field.RemoveWidgetAppearances();
        field.RefreshWithDefaultOptions();
    }
}

void XFDFMerger::TakeAnnotation(XFDFParser& parser) {
    parser.m_annot_done = false;
    SDF::Obj* xfdf_annot = parser.m_annot;
    const std::int32_t page_number = RecordPageNumber(xfdf_annot);
    if (page_number > PDF::GetPageTreeCount(m_doc)) {
        return;
    }
    const std::string id = PDF::ObjToStdString(xfdf_annot->FindObj(SDF::Name("NM")));
    if (!m_force) {
        if (id.empty()) {
            throw Common::FormatException(
                "!id.empty() || m_opts.GetForce()", 0, "PDF/PDFDoc", "ModifyAnnot",
                "XFDF contains unnamed annotation or widget - MergeXFDF algorithm is not designed "
                "to handle this situation. If you still want to proceed and add all the "
                "annotations/widgets to the document, set Force option to true");
        }
        if (!m_encountered_ids.insert(id).second) {
            throw Common::FormatException(
                "m_encounteredIDs.find(id) == m_encounteredIDs.end()", 0, "PDF/PDFDoc",
                "ModifyAnnot",
                "XFDF contains duplicate annotation or widget name (%s) - MergeXFDF algorithm is "
                "not designed to handle this situation. If you still want to proceed and add "
                "only the last annotation/widget with duplicate name to the document, set Force "
                "option to true",
                id.c_str());
        }
    }
    parser.m_annot = parser.m_doc.AddObj(new SDF::Dict());

    SDF::Obj* last_page = nullptr;
    bool searched = false;
    Match match;
    if (!id.empty()) {
        searched = true;
        match = FindAnnot(
            m_doc, page_number, [&](SDF::Obj* annot) { return AnnotName(annot) == id; }, last_page);
    } else if (IsWidget(xfdf_annot)) {
        std::string key = PDF::ObjToStdString(xfdf_annot->FindObj(SDF::Name("T")));
        if (!key.empty()) {
            if (parser.m_widget_index != 0) {
                key += "...." + std::to_string(parser.m_widget_index);
            }
            searched = true;
            match = FindAnnot(
                m_doc, page_number,
                [&](SDF::Obj* annot) { return IsWidget(annot) && WidgetKey(annot) == key; },
                last_page);
        }
    }
    SDF::Obj* page = match.page;
    if (page == nullptr) {
        if (page_number >= 1) {
            std::int32_t number = page_number;
            if (!PDF::PDFDoc::LookupPage(m_doc, page, number)) {
                page = nullptr;
            }
        } else if (searched) {
            page = last_page;
        }
    }
    if (page == nullptr) {
        Common::ReportWarning("page != nullptr", 0, kFile, "ModifyAnnot",
                              "An annotation with no page to go to is skipped");
        return;
    }
    PDF::RefreshOptions refresh_options;
    if (m_non_standard_rotation) {
        refresh_options.SetUseNonStandardRotation(true);
    }
    SDF::Obj* annots = PDF::Page(page).GetAnnotsArray();
    SDF::Obj* replaced =
        match.index >= 0 ? annots->GetAt(static_cast<std::uint32_t>(match.index)) : nullptr;
    SDF::Obj* merged = ApplyXFDFAnnot(m_doc, xfdf_annot, annots, match.index, page, parser,
                                      m_refresh, refresh_options);
    if (merged != nullptr) {
        // An annotation this merge added and a later namesake replaced has left its page:
        // replies must not be tied to it.
        if (replaced != nullptr) {
            m_merged.erase(replaced);
        }
        m_merged.insert(merged);
    }
}

void XFDFMerger::TakeDeletion(XFDFParser& parser) {
    parser.m_has_id = false;
    const std::string& name = parser.m_id;
    SDF::Obj* last_page = nullptr;
    const Match match = FindAnnot(
        m_doc, 0, [&](SDF::Obj* annot) { return AnnotName(annot) == name; }, last_page);
    if (match.page == nullptr) {
        return;
    }
    SDF::Obj* annot =
        PDF::Page(match.page).GetAnnotsArray()->GetAt(static_cast<std::uint32_t>(match.index));
    m_merged.erase(annot);
    PDF::RemoveAnnotFromPage(match.page, annot);
}

void XFDFMerger::SetDeferredValues() {
    for (const DeferredValue& deferred : m_deferred_values) {
        ApplyValues(deferred.name, deferred.values, false);
    }
}

void XFDFMerger::FixLinksAndReplies() {
    // A list of no document: it refers to the annotations and owns none of them.
    SDF::Array merged;
    for (SDF::Obj* annot : m_merged) {
        merged.PushBack(annot);
    }
    for (SDF::Obj* annot : m_merged) {
        FixLinkDestinationPage(annot);
        SDF::Obj* page = annot->FindObj(SDF::Name("P"));
        if (PDF::Page::IsValidDict(page)) {
            PDF::ResolveInReplyTo(annot, &merged, PDF::Page(page).GetAnnotsArray());
        }
    }
}

}  // namespace

void MergeXFDFText(PDF::PDFDoc& doc, StringRef xfdf, const PDF::MergeXFDFOptions& options,
                   bool refresh) {
    if (xfdf.Length() == 0) {
        return;
    }
    if (!IsXFDFText(xfdf)) {
        throw Common::Exception("IsXFDFText(xfdf)", 0, kFile, "MergeXFDFText",
                                "The text is no XFDF: it must start with \"<?xml\" or \"<xfdf\" "
                                "(files are merged with MergeXFDFFile)");
    }
    const std::size_t length = xfdf.Length();
    if (static_cast<std::uint64_t>(length) > std::numeric_limits<std::uint32_t>::max()) {
        throw Common::Exception("length <= 0xFFFFFFFF", 0, kFile, "MergeXFDFText",
                                "The XFDF text is too long");
    }
    MergeXFDFStream(
        doc,
        std::make_unique<Filters::ExtBufInputFilter>(
            reinterpret_cast<const std::uint8_t*>(xfdf.Data()), static_cast<std::uint32_t>(length)),
        options, refresh);
}

void MergeXFDFFile(PDF::PDFDoc& doc, const std::string& path, const PDF::MergeXFDFOptions& options,
                   bool refresh) {
    MergeXFDFStream(doc,
                    std::make_unique<Filters::StdFile>(
                        StdStringToUString(path), Filters::StdFile::e_read_mode, kFileBufferSize),
                    options, refresh);
}

void MergeXFDFStream(PDF::PDFDoc& doc, std::unique_ptr<Filters::Filter> filter,
                     const PDF::MergeXFDFOptions& options, bool refresh) {
    XFDFMerger merger(doc, options, refresh);
    merger.Run(*filter);
}

SDF::Obj* ApplyXFDFAnnot(SDF::SDFDoc& doc, SDF::Obj* xfdf_annot, SDF::Obj* annots,
                         std::int32_t index, SDF::Obj* page, const XFDFParser& parser, bool refresh,
                         PDF::RefreshOptions& refresh_options) {
    PDF::ModifyAnnotOptions options;
    options.m_in_add = parser.m_in_add;
    options.m_in_modify = parser.m_in_modify;
    options.m_in_delete = parser.m_in_delete;
    options.m_refresh_appearance = refresh;
    options.mp_refresh_options = &refresh_options;
    const WidgetContext widget_context;
    const AnnotationContext annot_context(3);
    const PDF::AnnotationContextBase& context =
        IsWidget(xfdf_annot) ? static_cast<const PDF::AnnotationContextBase&>(widget_context)
                             : annot_context;
    return PDF::ApplyXFDFAnnotation(doc, xfdf_annot, annots, index, page, options, nullptr,
                                    context);
}

}  // namespace FDF
}  // namespace qel
