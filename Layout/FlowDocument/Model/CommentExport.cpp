#include "Layout/FlowDocument/Model/CommentExport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "Common/DataFormatter.h"
#include "Common/Exception.h"
#include "Common/UString.h"
#include "Common/WorkerVarDict.h"
#include "Common/XMLUtils.h"
#include "Filters/ExtBufInputFilter.h"
#include "Filters/Filter.h"
#include "Filters/FilterWriter.h"
#include "Layout/FlowDocument/Model/Private/CommentRecords.h"
#include "XMLParserGen/XFDFBinding.h"

namespace qel {
namespace Layout {

namespace {

using WorkerVarDict::Copy;
using WorkerVarDict::Put;
using WorkerVarDict::PutNumber;
using WorkerVarDict::PutString;
using XML::ParserBranchBase;

// A rectangle of layout units in 64 bits, so that sums and unions of 32-bit areas cannot wrap.
struct Run {
    std::int64_t m_x;
    std::int64_t m_y;
    std::int64_t m_w;
    std::int64_t m_h;
};

// Whether two rectangles of positive size overlap with positive area.
bool Overlap(const Run& run, const Run& area) {
    return run.m_w > 0 && run.m_h > 0 && area.m_w > 0 && area.m_h > 0 &&
           area.m_x + area.m_w > run.m_x && area.m_x < run.m_x + run.m_w &&
           area.m_y + area.m_h > run.m_y && area.m_y < run.m_y + run.m_h;
}

// The smallest rectangle holding both ends of both rectangles.
Run Union(const Run& a, const Run& b) {
    const std::int64_t left = std::min({a.m_x, a.m_x + a.m_w, b.m_x, b.m_x + b.m_w});
    const std::int64_t right = std::max({a.m_x, a.m_x + a.m_w, b.m_x, b.m_x + b.m_w});
    const std::int64_t bottom = std::min({a.m_y, a.m_y + a.m_h, b.m_y, b.m_y + b.m_h});
    const std::int64_t top = std::max({a.m_y, a.m_y + a.m_h, b.m_y, b.m_y + b.m_h});
    return Run{left, bottom, right - left, top - bottom};
}

// Layout units as points in "%g".
std::string Points(std::int64_t units) {
    char text[32];
    std::snprintf(text, sizeof(text), "%g", static_cast<double>(units) / 40.0);
    return text;
}

// Joins the points of the values with ",".
std::string PointList(std::initializer_list<std::int64_t> values) {
    std::string text;
    for (const std::int64_t value : values) {
        if (!text.empty()) {
            text += ",";
        }
        text += Points(value);
    }
    return text;
}

// The areas merged into runs in order: an area that overlaps the last run joins it.
std::vector<Run> MergeAreas(const std::vector<CommentArea>& areas) {
    std::vector<Run> runs;
    for (const CommentArea& area : areas) {
        const Run next{area.m_x, area.m_y, area.m_w, area.m_h};
        if (!runs.empty() && Overlap(runs.back(), next)) {
            runs.back() = Union(runs.back(), next);
        } else {
            runs.push_back(next);
        }
    }
    return runs;
}

// The integer of a record's "id": an integer as it is, a real rounded, anything else 0.
std::int32_t IdOf(const WorkerVar& record) {
    return record.DictGetByName("id").GetInt();
}

std::uint32_t PageIndex(std::int32_t page) {
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(page) - 1);
}

// The text as UTF-8 that XML allows: the binding writes bytes as they are, and the texts of
// records come from documents, so characters XML forbids are replaced; a text that is no UTF-8
// keeps its ASCII characters and gives "?" for every other byte.
std::string XmlText(StringRef text) {
    try {
        return XMLUtils::ConvertUStringToUTF8(UString(text));
    } catch (const Common::Exception&) {
        std::string ascii;
        for (std::uint32_t i = 0; i < text.Length(); ++i) {
            const unsigned char c = static_cast<unsigned char>(text.Data()[i]);
            const bool allowed = (c >= 0x20 && c < 0x7F) || c == '\t' || c == '\n' || c == '\r';
            ascii.push_back(allowed ? static_cast<char>(c) : '?');
        }
        return ascii;
    }
}

bool HasText(const WorkerVar& record, StringRef key) {
    return record.DictGetByName(key).GetKind() == WorkerVar::e_string;
}

StringRef TextOf(const WorkerVar& record, StringRef key) {
    return record.DictGetByName(key).GetStringRef();
}

// Runs the export's XFDF parser over the bytes, through a memory input that goes when the parse
// ends, also when it raises; whose errors pass.
void ParseXmlBytes(XFDF::ParserRoot& root, StringRef bytes) {
    root.Parse(std::make_unique<Filters::ExtBufInputFilter>(
        reinterpret_cast<const std::uint8_t*>(bytes.DataOrEmpty()), bytes.Length()));
}

// The XFDF document of one page's annotations.
class CommentAnnotationExporter {
public:
    // The page index is written unsigned, as the names carry it.
    explicit CommentAnnotationExporter(std::int32_t page)
        : m_root(nullptr, nullptr, 4096),
          m_names(PageIndex(page)),
          m_page_index(std::to_string(PageIndex(page))) {
        ParserBranchBase* xfdf =
            m_root.GetDocumentBranch().AppendChild(XFDF::kElement_xfdf, XFDF::CT::txfdf::kTypeId);
        m_annots = xfdf->AppendChild(XFDF::kElement_annots, XFDF::xfdf::CT::annots_elem::kTypeId);
    }

    void AddPageComments(const CommentAreaMap& areas, const CommentRecordMap& comments);
    std::uint32_t Write(Filters::Filter& out) const;

private:
    ParserBranchBase& Append(std::uint16_t element_id, std::uint16_t type_id) {
        return *m_annots->AppendChild(element_id, type_id);
    }
    static void Set(ParserBranchBase& element, const char* name, StringRef value) {
        element.SetAttribute(StringRef(), StringRef(name), XmlText(value));
    }
    void FillHighlight(ParserBranchBase& element, const WorkerVar& record);
    void FillNote(ParserBranchBase& element, const WorkerVar& record);
    void SetNoteAttributes(ParserBranchBase& element, const WorkerVar& record);
    void SetIdentityAttributes(ParserBranchBase& element, const WorkerVar& record);
    void AddContents(ParserBranchBase& element, const WorkerVar& record);
    void FinishAnnotation(ParserBranchBase& element, const WorkerVar& record);
    ParserBranchBase& AddStatusNote(const WorkerVar& record);
    void SetDate(ParserBranchBase& element, const char* name, const WorkerVar& record);

    XFDF::ParserRoot m_root;
    ParserBranchBase* m_annots = nullptr;
    CommentExportContext m_names;
    std::string m_page_index;
    Common::DataFormatter m_dates;
};

void CommentAnnotationExporter::AddPageComments(const CommentAreaMap& areas,
                                                const CommentRecordMap& comments) {
    for (const auto& entry : areas) {
        const auto found = comments.find(entry.first);
        if (found == comments.end() || found->second.empty() || entry.second.empty()) {
            continue;
        }
        const std::vector<Run> runs = MergeAreas(entry.second);
        std::string coords;
        Run all = runs.front();
        for (const Run& run : runs) {
            const std::int64_t x1 = run.m_x;
            const std::int64_t y1 = run.m_y;
            const std::int64_t x2 = run.m_x + run.m_w;
            const std::int64_t y2 = run.m_y + run.m_h;
            coords += (coords.empty() ? "" : ",") + PointList({x1, y2, x2, y2, x1, y1, x2, y1});
            all = Union(all, run);
        }
        const std::string rect =
            PointList({all.m_x, all.m_y, all.m_x + all.m_w, all.m_y + all.m_h});
        for (const WorkerVar& original : found->second) {
            if (original.AsDict() == nullptr) {
                continue;
            }
            WorkerVar record = Copy(original);
            PutString(record, "rect", rect);
            if ((HasText(record, "author") && TextOf(record, "author") == StringRef("Presenter")) ||
                record.DictHasName("parent")) {
                FillNote(Append(XFDF::kElement_text, XFDF::xfdf::CT::text_elem::kTypeId), record);
            } else {
                PutString(record, "coords", coords);
                FillHighlight(
                    Append(XFDF::kElement_highlight, XFDF::xfdf::CT::highlight_elem::kTypeId),
                    record);
            }
        }
    }
}

void CommentAnnotationExporter::FillHighlight(ParserBranchBase& element, const WorkerVar& record) {
    Set(element, "flags", "print");
    Set(element, "color", "#FFFF00");
    Set(element, "subject", "Highlight");
    Set(element, "opacity", "0.25");
    Set(element, "coords", TextOf(record, "coords"));
    SetDate(element, "creationdate", record);
    AddContents(element, record);
    FinishAnnotation(element, record);
}

void CommentAnnotationExporter::FillNote(ParserBranchBase& element, const WorkerVar& record) {
    SetNoteAttributes(element, record);
    AddContents(element, record);
    FinishAnnotation(element, record);
}

void CommentAnnotationExporter::SetNoteAttributes(ParserBranchBase& element,
                                                  const WorkerVar& record) {
    SetDate(element, "creationdate", record);
    if (record.DictHasName("parent")) {
        Set(element, "inreplyto",
            m_names.CommentAnnotationName(record.DictGetByName("parent").GetInt()));
    }
    Set(element, "flags", "print,nozoom,norotate");
    Set(element, "color", "#FFFF00");
    Set(element, "subject", "Note");
    Set(element, "statemodel", "Review");
    Set(element, "icon", "Comment");
}

void CommentAnnotationExporter::SetIdentityAttributes(ParserBranchBase& element,
                                                      const WorkerVar& record) {
    std::string name = m_names.UniqueCommentAnnotationName(IdOf(record));
    SetDate(element, "date", record);
    if (HasText(record, "author")) {
        const StringRef author = TextOf(record, "author");
        Set(element, "title", author);
        if (author == StringRef("Presenter")) {
            name = "speaker-note-" + name;
        }
    }
    Set(element, "rect", TextOf(record, "rect"));
    Set(element, "name", name);
    Set(element, "page", m_page_index);
}

void CommentAnnotationExporter::AddContents(ParserBranchBase& element, const WorkerVar& record) {
    // A rich text that is not XML fails in the parser, and the export with it: leaving it out
    // would report an export whole that lost the comment's formatted text.
    if (HasText(record, "rich_text")) {
        element.AppendChild(XFDF::kElement_contents_richtext,
                            XFDF::xfdf::CT::richtext_elem::kTypeId);
        ParseXmlBytes(m_root, TextOf(record, "rich_text"));
    }
    if (HasText(record, "plain_text")) {
        element.AppendChild(XFDF::kElement_contents, XFDF::CT::Simplecontents_elem::kTypeId)
            ->SetTextPreservingSpace(XmlText(TextOf(record, "plain_text")));
    }
}

void CommentAnnotationExporter::FinishAnnotation(ParserBranchBase& element,
                                                 const WorkerVar& record) {
    SetIdentityAttributes(element, record);
    WorkerVar status = WorkerVar::MakeDict();
    PutNumber(status, "parent", IdOf(record));
    const WorkerVar resolved = record.DictGetByName("resolved");
    if (resolved.GetKind() == WorkerVar::e_bool && resolved.GetBool()) {
        PutString(status, "plain_text", "Completed set by " + TextOf(record, "author").ToString());
        Set(AddStatusNote(status), "state", "Completed");
    }
    const WorkerVar reactions = record.DictGetByName("reactions");
    for (std::uint32_t i = 0; i < reactions.ArraySize(); ++i) {
        const WorkerVar& reaction = reactions.ArrayAt(i);
        Put(status, "date", reaction.DictGetByName("date"));
        Put(status, "author", reaction.DictGetByName("author"));
        PutString(status, "plain_text", "Accepted set by " + TextOf(reaction, "author").ToString());
        Set(AddStatusNote(status), "state", "Accepted");
    }
}

ParserBranchBase& CommentAnnotationExporter::AddStatusNote(const WorkerVar& record) {
    ParserBranchBase& note = Append(XFDF::kElement_text, XFDF::xfdf::CT::text_elem::kTypeId);
    SetNoteAttributes(note, record);
    SetIdentityAttributes(note, record);
    Set(note, "flags", "hidden,print,nozoom,norotate");
    note.AppendChild(XFDF::kElement_contents, XFDF::CT::Simplecontents_elem::kTypeId)
        ->SetTextPreservingSpace(XmlText(TextOf(record, "plain_text")));
    return note;
}

void CommentAnnotationExporter::SetDate(ParserBranchBase& element, const char* name,
                                        const WorkerVar& record) {
    if (!HasText(record, "date")) {
        return;
    }
    // A record's date is a count of days; text that is no number, or a day outside the years the
    // formatter knows, is no date, and the attribute is left out.
    const std::string days = TextOf(record, "date").ToString();
    char* end = nullptr;
    const double value = std::strtod(days.c_str(), &end);
    if (days.empty() || end != days.c_str() + days.size() || !std::isfinite(value)) {
        return;
    }
    try {
        // The dates of comments carry no zone, so none is written.
        Set(element, name, "D" + m_dates.FormatValue(days, 2, ":YYYYMMDDHHmmSS", "").m_text);
    } catch (const Common::Exception&) {
    }
}

std::uint32_t CommentAnnotationExporter::Write(Filters::Filter& out) const {
    const std::uint64_t before = out.Count();
    Filters::FilterWriter writer(&out);
    m_root.WriteDocument(writer, XFDF::kXFDFNamespace);
    return static_cast<std::uint32_t>(out.Count() - before);
}

}  // namespace

std::uint32_t ExportCommentAnnotations(const CommentAreaMap& areas,
                                       const CommentRecordMap& comments, std::int32_t page,
                                       Filters::Filter& out) {
    CommentAnnotationExporter exporter(page);
    // Only a page of the document takes annotations.
    if (page >= 1) {
        exporter.AddPageComments(areas, comments);
    }
    return exporter.Write(out);
}

}  // namespace Layout
}  // namespace qel
