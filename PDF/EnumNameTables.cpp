/*
 * Holds six fixed lists of enum values with their names and serves each as a shared mapper. Every
 * getter passes its list and its slot to one template, which builds the mapper if the slot is
 * empty and otherwise returns the one already there. A static object calls all the getters during
 * start-up, so the slots are normally filled by then and are only read afterwards.
 */
#include "PDF/EnumNameTables.h"

#include <cstdint>
#include <memory>

namespace qel {
namespace PDF {
namespace {

// The value is written out in each row and not derived from its position, so rows can be reordered
// without changing what a name maps to.
struct EnumName {
    std::int32_t value;
    const char* name;
};

constexpr EnumName kAnnotationSubtypes[] = {
    {0, "Text"},
    {1, "Link"},
    {2, "FreeText"},
    {3, "Line"},
    {4, "Square"},
    {5, "Circle"},
    {6, "Polygon"},
    {7, "PolyLine"},
    {8, "Highlight"},
    {9, "Underline"},
    {10, "Squiggly"},
    {11, "StrikeOut"},
    {12, "Stamp"},
    {13, "Caret"},
    {14, "Ink"},
    {15, "Popup"},
    {16, "FileAttachment"},
    {17, "Sound"},
    {18, "Movie"},
    {19, "Widget"},
    {20, "Screen"},
    {21, "PrinterMark"},
    {22, "TrapNet"},
    {23, "Watermark"},
    {24, "3D"},
    {25, "Redact"},
    {26, "Projection"},
    {27, "RichMedia"},
    {28, "Unknown"},
};

// Some names also occur among the annotation subtypes with other values: "Sound" is 6 here and 17
// there, so a value has meaning only with its own table.
constexpr EnumName kActionTypes[] = {
    {0, "GoTo"},
    {1, "GoToR"},
    {2, "GoToE"},
    {3, "Launch"},
    {4, "Thread"},
    {5, "URI"},
    {6, "Sound"},
    {7, "Movie"},
    {8, "Hide"},
    {9, "Named"},
    {10, "SubmitForm"},
    {11, "ResetForm"},
    {12, "ImportData"},
    {13, "JavaScript"},
    {14, "SetOCGState"},
    {15, "Rendition"},
    {16, "Trans"},
    {17, "GoTo3DView"},
    {18, "RichMediaExecute"},
    {19, "GoToDp"},
    {20, "Unknown"},
};

// Registered in this order, "None" before "Butt".
constexpr EnumName kLineEndingStyles[] = {
    {0, "Square"},       {1, "Circle"}, {2, "Diamond"},  {3, "OpenArrow"},
    {4, "ClosedArrow"},  {9, "None"},   {5, "Butt"},     {6, "ROpenArrow"},
    {7, "RClosedArrow"}, {8, "Slash"},  {10, "Unknown"},
};

constexpr EnumName kTextAnnotationIcons[] = {
    {0, "Comment"}, {1, "Key"},  {2, "Help"},  {3, "NewParagraph"}, {4, "Paragraph"},
    {5, "Insert"},  {6, "Note"}, {7, "Check"}, {8, "Unknown"},
};

// "Unknown" closes each list with a value of its own, 14 here but 8 for the text annotation icons
// and 4 for the file attachment icons.
constexpr EnumName kRubberStampIcons[] = {
    {0, "Approved"},
    {1, "Experimental"},
    {2, "NotApproved"},
    {3, "AsIs"},
    {4, "Expired"},
    {5, "NotForPublicRelease"},
    {6, "Confidential"},
    {7, "Final"},
    {8, "Sold"},
    {9, "Departmental"},
    {10, "ForComment"},
    {11, "TopSecret"},
    {12, "ForPublicRelease"},
    {13, "Draft"},
    {14, "Unknown"},
};

constexpr EnumName kFileAttachmentIcons[] = {
    {0, "Graph"}, {1, "PushPin"}, {2, "Paperclip"}, {3, "Tag"}, {4, "Unknown"},
};

// Each table is made once: by the start-up code of this unit, or by an earlier reader.
template <std::size_t N>
const SimpleEnumMapper& Table(std::unique_ptr<SimpleEnumMapper>& slot, const EnumName (&names)[N]) {
    // The slot is tested on every call, so whichever caller comes first builds the table and the
    // start-up code then finds it done.
    if (!slot) {
        auto mapper = std::make_unique<SimpleEnumMapper>();
        for (const EnumName& entry : names) {
            mapper->Register(entry.value, entry.name);
        }
        mapper->Compact();
        // The slot is filled last, so if building raises it stays empty and the next call starts
        // again.
        slot = std::move(mapper);
    }
    return *slot;
}

// An empty unique_ptr is initialized before any start-up code runs, so a getter called from
// another unit's static constructor finds a null slot and not an unset one.
std::unique_ptr<SimpleEnumMapper> g_annotation_subtypes;
std::unique_ptr<SimpleEnumMapper> g_action_types;
std::unique_ptr<SimpleEnumMapper> g_line_ending_styles;
std::unique_ptr<SimpleEnumMapper> g_text_annotation_icons;
std::unique_ptr<SimpleEnumMapper> g_rubber_stamp_icons;
std::unique_ptr<SimpleEnumMapper> g_file_attachment_icons;

// The returned references are dropped, as the calls are made only to fill the slots. A table left
// out here would still be built, but on its first use.
struct TablesBuilder {
    TablesBuilder() {
        GetAnnotationSubtypeNames();
        GetActionTypeNames();
        GetLineEndingStyleNames();
        GetTextAnnotationIconNames();
        GetRubberStampIconNames();
        GetFileAttachmentIconNames();
    }
} g_tables_builder;

}  // namespace

const SimpleEnumMapper& GetAnnotationSubtypeNames() {
    return Table(g_annotation_subtypes, kAnnotationSubtypes);
}

const SimpleEnumMapper& GetActionTypeNames() {
    return Table(g_action_types, kActionTypes);
}

const SimpleEnumMapper& GetLineEndingStyleNames() {
    return Table(g_line_ending_styles, kLineEndingStyles);
}

const SimpleEnumMapper& GetTextAnnotationIconNames() {
    return Table(g_text_annotation_icons, kTextAnnotationIcons);
}

const SimpleEnumMapper& GetRubberStampIconNames() {
    return Table(g_rubber_stamp_icons, kRubberStampIcons);
}

const SimpleEnumMapper& GetFileAttachmentIconNames() {
    return Table(g_file_attachment_icons, kFileAttachmentIcons);
}

}  // namespace PDF
}  // namespace qel
