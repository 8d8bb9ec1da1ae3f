// The stand-in comment exporter: the XFDF of a page's comments.
#include "PDF/Layout/CommentXfdfStandIn.h"

#include <algorithm>
#include <string>

#include "Common/XMLUtils.h"
#include "Filters/Filter.h"
#include "Filters/FilterWriter.h"
#include "Layout/FlowDocument/impl/CommentRecords.h"

namespace qel {
namespace Layout {

namespace {

// A layout-unit value in points, written as text.
std::string Points(std::int64_t units) {
    // The conversion gives six decimals, and the trailing zeros go, then a bare point: 100 units
    // become "2.500000" and then "2.5", 400 become "10.000000", "10." and then "10". The point
    // stops the trimming, so zeros of the whole part stay.
    std::string text = std::to_string(static_cast<double>(units) / 40.0);
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.') {
        text.pop_back();
    }
    return text;
}

// The leading space lets attributes be appended straight after an element name or another
// attribute.
std::string Attribute(const char* name, StringRef value) {
    return std::string(" ") + name + "=\"" + XMLUtils::EscapeXMLAttribute(value) + "\"";
}

// " title" and the contents element of a record.
std::string AuthorAttribute(const WorkerVar& record) {
    // A record whose author is not a string gets no title attribute at all, rather than an empty
    // one.
    const WorkerVar author = record.DictGetByName("author");
    return author.GetKind() == WorkerVar::e_string ? Attribute("title", author.GetStringRef()) : "";
}

std::string Contents(const WorkerVar& record) {
    return "<contents>" +
           XMLUtils::EscapeXMLText(record.DictGetByName("plain_text").GetStringRef()) +
           "</contents>";
}

}  // namespace

std::uint32_t WriteCommentsXfdf(const CommentAreaMap& areas, const CommentRecordMap& comments,
                                std::int32_t page, Filters::Filter& out) {
    CommentExportContext context(static_cast<std::uint32_t>(page));
    // Widened to 64 bits before the subtraction, which runs for every page value, even the
    // smallest one.
    const std::string page_attribute =
        Attribute("page", std::to_string(static_cast<std::int64_t>(page) - 1));
    std::string xfdf =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<xfdf xmlns=\"http://ns.adobe.com/xfdf/\" xml:space=\"preserve\">\n<annots>\n";
    for (const auto& comment : comments) {
        const auto found = areas.find(comment.first);
        // Only a page of the document takes annotations: an appearance or a stream has none.
        if (page < 1 || found == areas.end() || found->second.empty() || comment.second.empty()) {
            continue;
        }
        // The union starts inside out, so the first area replaces all four limits. An area exists
        // here, as empty lists were skipped above.
        std::int64_t left = INT64_MAX, bottom = INT64_MAX, right = INT64_MIN, top = INT64_MIN;
        std::string coords;
        for (const CommentArea& area : found->second) {
            // The corners are summed in 64 bits, so that a position plus a size cannot overflow.
            // Both corners enter each minimum and maximum, so a negative size works too: x 400
            // with width -200 gives left 200 and right 400.
            const std::int64_t x1 = area.m_x;
            const std::int64_t y1 = area.m_y;
            const std::int64_t x2 = x1 + area.m_w;
            const std::int64_t y2 = y1 + area.m_h;
            left = std::min({left, x1, x2});
            right = std::max({right, x1, x2});
            bottom = std::min({bottom, y1, y2});
            top = std::max({top, y1, y2});
            // Upper left, upper right, lower left, lower right.
            for (const std::int64_t value : {x1, y2, x2, y2, x1, y1, x2, y1}) {
                // An area at (400, 800) of 200 by 40 units adds "10,21,15,21,10,20,15,20"; alone,
                // its rectangle is "10,20,15,21".
                coords += (coords.empty() ? "" : ",") + Points(value);
            }
        }
        const std::string rect =
            Points(left) + "," + Points(bottom) + "," + Points(right) + "," + Points(top);
        // Requested once per comment, before its replies ask for their own names.
        const std::string root_name = context.UniqueCommentAnnotationName(comment.first);
        for (const WorkerVar& record : comment.second) {
            // The presence of "parent" alone marks a reply, whatever its value.
            const bool reply = record.DictHasName("parent");
            if (!reply) {
                xfdf += "<highlight" + page_attribute + Attribute("rect", rect) +
                        Attribute("coords", coords) + Attribute("name", root_name) +
                        AuthorAttribute(record) + ">" + Contents(record) + "</highlight>\n";
                continue;
            }
            const std::int32_t id = record.DictGetByName("id").GetInt();
            // A reply has no areas of its own and takes the rectangle of the whole comment; the
            // link to the root is by name.
            xfdf += "<text" + page_attribute + Attribute("rect", rect) +
                    Attribute("name", context.UniqueCommentAnnotationName(id)) +
                    Attribute("inreplyto", context.CommentAnnotationName(comment.first)) +
                    AuthorAttribute(record) + ">" + Contents(record) + "</text>\n";
        }
    }
    xfdf += "</annots>\n</xfdf>\n";
    Filters::FilterWriter writer(&out);
    writer.WriteString(xfdf);
    // The caller may read the filter's buffer as soon as this returns, as the comment export does,
    // so nothing may stay in the writer.
    writer.Flush();
    return static_cast<std::uint32_t>(xfdf.size());
}

}  // namespace Layout
}  // namespace qel
