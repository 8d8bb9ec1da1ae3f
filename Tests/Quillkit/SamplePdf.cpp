/*
 * Builds small PDF files from a description of their pages, outline, form field, link and
 * metadata. Object numbers are all handed out first and the bodies written afterwards, so that
 * objects can refer to each other in either direction. An optional object with number 0 is absent,
 * and later steps test for that instead of looking at the description again. The finished bodies
 * are collected by number and turned into bytes at the end, with object 1 as the catalog.
 */
#include "SamplePdf.h"

#include <cstdint>
#include <fstream>
#include <map>
#include <random>
#include <stdexcept>

#include "Tests/Support/TestPdfBuilder.h"

namespace qel {
namespace testing_support {
namespace {

// The objects by number, for MakePdf.
class PdfObjects {
public:
    // Objects may be set in any order; setting a number again replaces its body.
    void Set(int number, const std::string& body) {
        m_objects[static_cast<std::uint32_t>(number)] = body;
    }
    std::string Finish(const std::string& trailer_extra) const {
        return TestSupport::MakePdf(m_objects, "/Root 1 0 R" + trailer_extra,
                                    TestSupport::kBinaryPdfHeader);
    }

private:
    std::map<std::uint32_t, std::string> m_objects;
};

std::string Ref(int number) {
    return std::to_string(number) + " 0 R";
}

// Returns whole lines of 67 bytes (a two-byte prefix, 64 characters and a line end), so the size
// is rounded up: 100 bytes asked for gives 134, and 0 gives none. The percent sign makes each line
// a comment in a content stream, so the filler draws nothing. The characters run from '!' to 'z',
// which leaves out line breaks that would end the comment early. The same seed gives the same text
// on every run.
std::string Filler(int bytes, unsigned seed) {
    std::mt19937 random(seed);
    std::string text;
    while (static_cast<int>(text.size()) < bytes) {
        text += "% ";
        for (int i = 0; i < 64; ++i) {
            text += static_cast<char>('!' + random() % 90);
        }
        text += "\n";
    }
    return text;
}

}  // namespace

SampleSpec Pages(const std::string& label, int count) {
    SampleSpec spec;
    spec.label = label;
    spec.pages = count;
    return spec;
}

// Text from the description goes into the PDF as it stands, so titles and labels must already be
// valid inside a parenthesised PDF string. A form field, a link or an outline item needs at least
// one page to refer to.
std::string MakeSamplePdf(const SampleSpec& spec) {
    PdfObjects pdf;
    const int catalog = 1;
    const int pages_root = 2;
    const int font = 3;
    std::vector<int> page_numbers;
    std::vector<int> content_numbers;
    // Numbers 1 to 3 are fixed and the rest follow in order. Two pages and one outline item give
    // pages 4 and 6, their contents 5 and 7, the outline root 8 and the item 9.
    int next = 4;
    for (int i = 0; i < spec.pages; ++i) {
        page_numbers.push_back(next++);
        content_numbers.push_back(next++);
    }
    const int outline_root = spec.outline.empty() ? 0 : next++;
    std::vector<int> item_numbers;
    for (std::size_t i = 0; i < spec.outline.size(); ++i) {
        item_numbers.push_back(next++);
    }
    const int field = spec.form_field ? next++ : 0;
    // The appearance and the XFA data belong to the form field; without the field, their settings
    // have no effect.
    const int appearance = field != 0 && spec.need_appearances ? next++ : 0;
    const int datasets = field != 0 && !spec.xfa_value.empty() ? next++ : 0;
    const int link = spec.link ? next++ : 0;
    const int info = spec.title.empty() ? 0 : next++;
    const int metadata = spec.xmp.empty() ? 0 : next++;
    const int node = spec.tree == SampleTree::e_unreachable ? next++ : 0;

    std::string catalog_body = "<< /Type /Catalog /Pages " + Ref(pages_root);
    if (outline_root != 0) {
        catalog_body += " /Outlines " + Ref(outline_root);
    }
    if (field != 0) {
        catalog_body += " /AcroForm << /Fields [" + Ref(field) + "]";
        if (appearance != 0) {
            catalog_body += " /NeedAppearances true /DA (/Helv 12 Tf 0 g) /DR << /Font << /Helv " +
                            Ref(font) + " >> >>";
        }
        if (datasets != 0) {
            catalog_body += " /XFA [(datasets) " + Ref(datasets) + "]";
        }
        catalog_body += " >>";
    }
    if (metadata != 0) {
        catalog_body += " /Metadata " + Ref(metadata);
        pdf.Set(metadata, "<< /Type /Metadata /Subtype /XML /Length " +
                              std::to_string(spec.xmp.size()) + " >>\nstream\n" + spec.xmp +
                              "\nendstream");
    }
    if (!spec.catalog_entries.empty()) {
        catalog_body += " " + spec.catalog_entries;
    }
    pdf.Set(catalog, catalog_body + " >>");

    std::string kids;
    for (int number : page_numbers) {
        kids += Ref(number) + " ";
    }
    const std::string count = " /Count " + std::to_string(spec.pages);
    switch (spec.tree) {
        case SampleTree::e_flat:
            break;
        case SampleTree::e_unreachable:
            // The root's only kid becomes a node that claims all the pages in its count but lists
            // none. With three pages, the count says 3 and the kids are empty, while the page
            // objects are still written and still name the root as parent. A reader walking down
            // the tree finds no page.
            pdf.Set(node,
                    "<< /Type /Pages /Parent " + Ref(pages_root) + " /Kids []" + count + " >>");
            kids = Ref(node);
            break;
    }
    // The page size is set here once, and the pages inherit it through their parent.
    pdf.Set(pages_root,
            "<< /Type /Pages /Kids [" + kids + "]" + count + " /MediaBox [0 0 612 792] >>");
    pdf.Set(font, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");

    for (int i = 0; i < spec.pages; ++i) {
        // Each page shows the label and its number from 1, so label A gives A1, A2 and so on. The
        // page index seeds the filler, which makes it differ between pages.
        const std::string text = "BT /F1 36 Tf 72 700 Td (" + spec.label + std::to_string(i + 1) +
                                 ") Tj ET\n" + Filler(spec.filler_bytes, static_cast<unsigned>(i));
        std::string annots;
        // The field and the link both sit on the first page; the other pages get no annotations.
        if (i == 0 && (field != 0 || link != 0)) {
            annots = " /Annots [" + (field != 0 ? Ref(field) + " " : "") +
                     (link != 0 ? Ref(link) : "") + "]";
        }
        pdf.Set(page_numbers[i], "<< /Type /Page /Parent " + Ref(pages_root) +
                                     " /Resources << /Font << /F1 " + Ref(font) + " >> >>" +
                                     " /Contents " + Ref(content_numbers[i]) + annots + " >>");
        // The length covers the text alone; the line end before endstream is not part of the data.
        pdf.Set(content_numbers[i], "<< /Length " + std::to_string(text.size()) + " >>\nstream\n" +
                                        text + "\nendstream");
    }

    if (outline_root != 0) {
        // Children of each parent (-1: the root), in list order.
        const auto children = [&spec](int parent) {
            std::vector<int> list;
            for (std::size_t i = 0; i < spec.outline.size(); ++i) {
                if (spec.outline[i].parent == parent) {
                    list.push_back(static_cast<int>(i));
                }
            }
            return list;
        };
        // An item without children gets no entries at all, so it is written as a leaf.
        const auto links = [&](int parent) {
            const std::vector<int> list = children(parent);
            if (list.empty()) {
                return std::string();
            }
            return " /First " + Ref(item_numbers[list.front()]) + " /Last " +
                   Ref(item_numbers[list.back()]) + " /Count " + std::to_string(list.size());
        };
        pdf.Set(outline_root, "<< /Type /Outlines" + links(-1) + " >>");
        // Starting at -1 handles the top level like any other list of siblings. Take items 0, 1
        // and 2 with parents -1, 0 and -1: the root's list is 0 and 2, which point at each other
        // as next and previous, and item 1 is both first and last child of item 0. A parent must
        // be -1 or an index into the outline.
        for (int parent = -1; parent < static_cast<int>(spec.outline.size()); ++parent) {
            const std::vector<int> list = children(parent);
            for (std::size_t k = 0; k < list.size(); ++k) {
                const SampleOutlineItem& item = spec.outline[list[k]];
                std::string body = "<< /Title (" + item.title + ") /Parent " +
                                   Ref(parent < 0 ? outline_root : item_numbers[parent]);
                if (k > 0) {
                    body += " /Prev " + Ref(item_numbers[list[k - 1]]);
                }
                if (k + 1 < list.size()) {
                    body += " /Next " + Ref(item_numbers[list[k + 1]]);
                }
                body += links(list[k]);
                // Item pages count from 1. The target is worked out for every kind, so even an
                // item that opens a URI or runs a script needs a page within the document.
                const std::string dest = "[" + Ref(page_numbers[item.page - 1]) + " /Fit]";
                if (item.kind == "goto") {
                    body += " /Dest " + dest;
                } else if (item.kind == "action") {
                    body += " /A << /S /GoTo /D " + dest + " >>";
                } else if (item.kind == "uri") {
                    body += " /A << /S /URI /URI (https://example.invalid/) >>";
                } else if (item.kind == "javascript") {
                    // The backslashes reach the PDF, where they mark the inner parentheses as
                    // plain characters of the string.
                    body += " /A << /S /JavaScript /JS (app.alert\\(1\\);) >>";
                } else {
                    throw std::invalid_argument("unknown outline item kind " + item.kind);
                }
                pdf.Set(item_numbers[list[k]], body + " >>");
            }
        }
    }
    if (field != 0) {
        // The appearance is an empty drawing although the field has a value, so the field shows
        // its text only once a viewer rebuilds the appearance, as the catalog's NeedAppearances
        // entry asks.
        const std::string stale =
            appearance != 0 ? " /DA (/Helv 12 Tf 0 g) /AP << /N " + Ref(appearance) + " >>" : "";
        // XFA data name their fields with indices, below a subform.
        const std::string name = datasets != 0 ? "form1[0].name[0]" : "name";
        // Field and widget annotation share one object, which is why the same reference appears in
        // the form's field list and in the first page's annotations.
        pdf.Set(field, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (" + name +
                           ") /V (Ada) /Rect [72 600 272 630] /P " + Ref(page_numbers[0]) +
                           " /F 4" + stale + " >>");
    }
    if (appearance != 0) {
        pdf.Set(appearance,
                "<< /Type /XObject /Subtype /Form /BBox [0 0 200 30] /Length 0 >>\nstream\n\n"
                "endstream");
    }
    if (datasets != 0) {
        // The value is inserted unescaped and must already be valid XML text. The element names
        // match the field's name, form1[0].name[0], without the indices.
        const std::string data =
            "<xfa:datasets xmlns:xfa=\"http://www.xfa.org/schema/xfa-data/1.0/\"><xfa:data>"
            "<form1><name>" +
            spec.xfa_value + "</name></form1></xfa:data></xfa:datasets>";
        pdf.Set(datasets, "<< /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
                              "\nendstream");
    }
    if (link != 0) {
        // The link leads from the first page to the last, which is the same page in a document of
        // one.
        pdf.Set(link,
                "<< /Type /Annot /Subtype /Link /Rect [72 500 272 530] /Border [0 0 0] "
                "/Dest [" +
                    Ref(page_numbers.back()) + " /Fit] >>");
    }
    std::string trailer_extra;
    if (info != 0) {
        pdf.Set(info, "<< /Title (" + spec.title + ") >>");
        trailer_extra = " /Info " + Ref(info);
    }
    return pdf.Finish(trailer_extra);
}

void WriteSamplePdf(const std::string& path, const SampleSpec& spec) {
    std::ofstream out(path, std::ios::binary);
    out << MakeSamplePdf(spec);
    // A file that could not be opened leaves the stream failed as well, so this test also catches
    // a bad path.
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

}  // namespace testing_support
}  // namespace qel
