// The XFDF reader's tables: annotation elements, the attribute tables of annotations, widgets,
// measures and embedded files, and the action types.
#include "FDF/XFDFParser.h"
#include "FDF/XfdfValueConverters.h"

namespace qel {
namespace FDF {

namespace {

// The kind decides which part of the table a key enters besides m_keys. It belongs to the PDF key,
// not to the attribute, so attributes sharing a key in one table would share its treatment.
enum Kind { kText, kNumber, kName, kBool, kConverter };

// One attribute with the PDF key it maps to. The converter is set for kConverter rows and null for
// the others, where Fill does not read it.
struct Row {
    const char* attribute;
    const char* key;
    Kind kind;
    XfdfConverter converter;
};

// Fills the table from the rows, each inserted only when its attribute (and the key's kind or
// converter) is not there yet.
void Fill(AttributeTable& table, std::initializer_list<Row> rows) {
    for (const Row& row : rows) {
        // emplace keeps an existing entry, so when an attribute is listed twice the first row
        // decides its key. With the row "opacity", "CA", kNumber, the attribute is mapped to CA
        // here and CA joins the number keys below, which makes PutAttribute write "0.5" as the
        // number 0.5.
        table.m_keys.emplace(row.attribute, row.key);
        switch (row.kind) {
            case kNumber:
                table.m_number_keys.insert(row.key);
                break;
            case kName:
                table.m_name_keys.insert(row.key);
                break;
            case kBool:
                table.m_bool_keys.insert(row.key);
                break;
            case kConverter:
                // There is one converter per key: a second row with the same key would keep the
                // first converter, and its own would be lost.
                table.m_converters.emplace(row.key, row.converter);
                break;
            // Text needs no set, because PutAttribute falls back to a text string for a key it
            // finds in none of them.
            case kText:
                break;
        }
    }
}

}  // namespace

// Runs once, from the constructor. The tables are kept apart because the same attribute or key
// differs between kinds of elements: "flags" has one converter for annotations and another for
// widgets, and CA is a number for annotations but text for widgets.
void XFDFParser::BuildTables() {
    // Being listed here is what makes an element an annotation: its start goes to StartAnnotation
    // and its end sets m_annot_done. Names are matched by exact case. "popup" is absent because
    // StartElement handles it separately, so its end does not finish the annotation it belongs to.
    m_element_subtypes = {
        {"line", "Line"},           {"stamp", "Stamp"},
        {"text", "Text"},           {"ink", "Ink"},
        {"highlight", "Highlight"}, {"freetext", "FreeText"},
        {"underline", "Underline"}, {"fileattachment", "FileAttachment"},
        {"strikeout", "StrikeOut"}, {"sound", "Sound"},
        {"squiggly", "Squiggly"},   {"link", "Link"},
        {"circle", "Circle"},       {"redact", "Redact"},
        {"square", "Square"},       {"widget", "Widget"},
        {"caret", "Caret"},         {"projection", "Projection"},
        {"polygon", "Polygon"},     {"polyline", "PolyLine"},
    };
    // The same two keys can also come from attributes of the annotation table. Element text is
    // written when the element ends, and only if it is not empty.
    m_text_elements = {{"defaultappearance", "DA"}, {"defaultstyle", "DS"}};
    // Two spellings of one action share a number, as "SubmitForm" and "submit-form" both give 10.
    // GoToR and GoToE are known in one spelling only.
    m_action_types = {
        {"GoTo", 0},       {"goto", 0},        {"GoToR", 1},       {"GoToE", 2},
        {"URI", 5},        {"uri", 5},         {"Hide", 8},        {"hide", 8},
        {"Named", 9},      {"named", 9},       {"SubmitForm", 10}, {"submit-form", 10},
        {"ResetForm", 11}, {"reset-form", 11}, {"JavaScript", 13}, {"javascript", 13},
    };

    // For converter rows the key mainly selects the converter, which is not told the key and
    // chooses itself what to write. That is why "dashes", "style" and "width" have the separate
    // keys BS1, BS2 and BS3: under a single key only the first of their converters would be kept.
    // The same holds for L1 and L2 and for LE1 and LE2. For example, width="2" is looked up as
    // BS3, and ConvertXfdfBorderWidth then receives the annotation and the text "2".
    Fill(m_annot_table,
         {
             {"aprefs", "Aprefs", kText, nullptr},
             {"gennum", "GenNum", kNumber, nullptr},
             {"objnum", "ObjNum", kNumber, nullptr},
             {"x", "X", kNumber, nullptr},
             {"y", "Y", kNumber, nullptr},
             {"appearance-state", "AppearanceState", kName, nullptr},
             {"annotation-state", "AnnotState", kName, nullptr},
             {"file-name", "FileName", kText, nullptr},
             {"blend-mode", "BlendMode", kName, nullptr},
             {"measure", "Measure", kText, nullptr},
             {"justification", "Q", kConverter, ConvertXfdfJustification},
             {"creationdate", "CreationDate", kText, nullptr},
             {"name", "NM", kText, nullptr},
             {"date", "M", kText, nullptr},
             {"page", "Page", kNumber, nullptr},
             {"subject", "Subj", kText, nullptr},
             {"title", "T", kText, nullptr},
             {"icon", "Name", kName, nullptr},
             {"state", "State", kText, nullptr},
             {"statemodel", "StateModel", kText, nullptr},
             {"IT", "IT", kName, nullptr},
             {"opacity", "CA", kNumber, nullptr},
             {"width", "BS3", kConverter, ConvertXfdfBorderWidth},
             {"intensity", "I", kConverter, ConvertXfdfIntensity},
             {"rotation", "Rotate", kNumber, nullptr},
             {"open", "Open", kBool, nullptr},
             {"overlay-text", "OverlayText", kText, nullptr},
             {"overlay-text-repeat", "Repeat", kBool, nullptr},
             {"inreplyto", "IRT", kText, nullptr},
             {"defaultappearance", "DA", kText, nullptr},
             {"defaultstyle", "DS", kText, nullptr},
             {"flags", "F", kConverter, ConvertXfdfFlags},
             {"color", "C", kConverter, ConvertXfdfColor},
             {"unredacted-interior-color", "AFC", kConverter, ConvertXfdfUnredactedColor},
             {"interior-color", "IC", kConverter, ConvertXfdfInteriorColor},
             {"rect", "Rect", kConverter, ConvertXfdfRect},
             {"callout", "CL", kConverter, ConvertXfdfCallout},
             {"start", "L1", kConverter, ConvertXfdfLineStart},
             {"end", "L2", kConverter, ConvertXfdfLineEnd},
             {"head", "LE1", kConverter, ConvertXfdfHead},
             {"tail", "LE2", kConverter, ConvertXfdfTail},
             {"dashes", "BS1", kConverter, ConvertXfdfDashes},
             {"style", "BS2", kConverter, ConvertXfdfBorderStyle},
             {"fringe", "RD", kConverter, ConvertXfdfFringe},
             {"coords", "QuadPoints", kConverter, ConvertXfdfCoords},
             {"replyType", "RT", kConverter, ConvertXfdfReplyType},
             {"FontSize", "FontSize", kNumber, nullptr},
             {"TextColor", "TextColor", kConverter, ConvertXfdfTextColor},
             {"caption", "Cap", kBool, nullptr},
             {"caption-style", "CP", kName, nullptr},
             {"leader-offset", "LLO", kNumber, nullptr},
             {"leaderExtend", "LLE", kNumber, nullptr},
             {"leaderLength", "LL", kNumber, nullptr},
             {"symbol", "Sy", kConverter, ConvertXfdfSymbol},
             {"caption-offset-h", "CO-h", kConverter, ConvertXfdfCaptionOffsetH},
             {"caption-offset-v", "CO-v", kConverter, ConvertXfdfCaptionOffsetV},
             {"encoding", "E", kName, nullptr},
             {"channels", "channels", kNumber, nullptr},
             {"bits", "B", kNumber, nullptr},
             {"rate", "R", kNumber, nullptr},
         });
    // The further number, name and boolean keys of the annotation table.
    for (const char* key : {"W",   "Rotate", "I",      "Size",   "Length", "DL", "LLO",
                            "LLE", "LL",     "GenNum", "ObjNum", "X",      "Y",  "channels",
                            "R",   "B",      "Q",      "F",      "Page",   "CA", "FontSize"}) {
        m_annot_table.m_number_keys.insert(key);
    }
    for (const char* key : {"Subtype", "AppearanceState", "AnnotState", "BlendMode", "S", "IT",
                            "RT", "Name", "Filter", "CP", "E", "Sy"}) {
        // For RT and Sy the converter still does the writing, but being a name key makes
        // ApplyAttributes fold their text to Latin-1 before the converter gets it. Subtype, S and
        // Filter have no attribute row here and count only for direct calls of PutAttribute.
        m_annot_table.m_name_keys.insert(key);
    }

    // Case matters here: "name" gives NM while "Name" gives D. T is taken by the "field"
    // attribute, so "title", which is T for other annotations, goes to Author. "page" and
    // "rotation" are plain numbers in the annotation table but pass through converters here, which
    // can also change the reader's state.
    Fill(m_widget_table, {
                             {"field", "T", kText, nullptr},
                             {"tooltip-name", "TU", kText, nullptr},
                             {"max-len", "MaxLen", kNumber, nullptr},
                             {"quadding", "Q", kConverter, ConvertXfdfJustification},
                             {"page", "Page", kConverter, ConvertXfdfPage},
                             {"Normal", "CA", kText, nullptr},
                             {"Rollover", "RC", kText, nullptr},
                             {"Down", "AC", kText, nullptr},
                             {"appearance", "AS", kConverter, ConvertXfdfAppearanceState},
                             {"index", "__widgetIndex", kConverter, ConvertXfdfWidgetIndex},
                             {"flags", "F", kConverter, ConvertXfdfWidgetFlags},
                             {"modified-date", "M", kText, nullptr},
                             {"rotation", "R", kConverter, ConvertXfdfWidgetRotation},
                             {"NewWindow", "NewWindow", kBool, nullptr},
                             {"title", "Author", kText, nullptr},
                             {"name", "NM", kText, nullptr},
                             {"Name", "D", kText, nullptr},
                         });

    // RD and RT are plain text here, though the annotation table gives both to converters; using
    // that table for a measure would send the decimal and thousand symbols through the wrong
    // rules. "reduce" follows the boolean rule, so reduce="no" gives FD false and other text gives
    // true.
    Fill(m_measure_table, {
                              {"scale", "R", kText, nullptr},
                              {"subtype", "Subtype", kName, nullptr},
                              {"cyx", "CYX", kNumber, nullptr},
                              {"unit", "U", kText, nullptr},
                              {"decimal-symbol", "RD", kText, nullptr},
                              {"thousand-symbol", "RT", kText, nullptr},
                              {"unit-suffix", "SS", kText, nullptr},
                              {"display", "F", kName, nullptr},
                              {"factor", "C", kNumber, nullptr},
                              {"precision", "D", kNumber, nullptr},
                              {"unit-position", "O", kName, nullptr},
                              {"unit-prefix", "PS", kText, nullptr},
                              {"reduce", "FD", kBool, nullptr},
                          });

    // "encoding" keeps its own lower-case key as text, where the annotation table turns it into
    // the name E. "mimetype" and "filter" become names, so their text is folded first. "length" is
    // written as a plain number, so "120" gives Length 120, while "size" leaves its entry to the
    // converter.
    Fill(m_file_table, {
                           {"file", "F", kText, nullptr},
                           {"size", "DL", kConverter, ConvertXfdfFileSize},
                           {"filter", "Filter", kName, nullptr},
                           {"mimetype", "Subtype", kName, nullptr},
                           {"creation", "CreationDate", kText, nullptr},
                           {"modification", "ModDate", kText, nullptr},
                           {"encoding", "encoding", kText, nullptr},
                           {"length", "Length", kNumber, nullptr},
                       });
}

}  // namespace FDF
}  // namespace qel
