// The XFDF reader: XFDF text read element by element into PDF objects of a scratch document
// (annotations with their popups, embedded files and sounds, actions and destinations, field
// declarations and widgets, custom appearances), with field values and finished annotations
// handed over in the reader's state for the merge driver that walks it with Advance.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Common/StringRef.h"
#include "Expat/XMLParser.h"

namespace qel {
namespace SDF {
class Obj;
class SDFDoc;
}  // namespace SDF

namespace FDF {

class XFDFParser;

// A converter of one attribute value: writes what the text means into the target dictionary,
// reading and changing the reader's state where the value depends on it.
using XfdfConverter = void (*)(XFDFParser& parser, SDF::Obj& target, StringRef value);

// How the attributes of one kind of element become dictionary entries: attribute names map to
// PDF keys; a key with a converter takes the converter, else the key sets say whether its value
// becomes a name, a number or a boolean, and any other key takes a text string.
struct AttributeTable {
    std::map<std::string, XfdfConverter> m_converters;
    std::map<std::string, std::string> m_keys;
    std::set<std::string> m_bool_keys;
    std::set<std::string> m_number_keys;
    std::set<std::string> m_name_keys;
};

class XFDFParser : public XML::XMLParser {
public:
    // A reader over the XFDF bytes of `reader` that makes every object in `doc` (neither is
    // owned; both outlive the reader). The annotation in the making is a new empty indirect
    // dictionary of `doc` from the start.
    XFDFParser(Filters::FilterReader& reader, SDF::SDFDoc& doc);

    void StartElement(const char* name, const char** attributes) override;
    void EndElement(const char* name) override;
    void CharacterData(const char* data, std::int32_t length) override;

    // Puts one value under a PDF key through the table (converter, name, number, boolean or
    // text, in that order of precedence).
    void PutAttribute(SDF::Obj& target, const std::string& key, StringRef value,
                      const AttributeTable& table);
    // Puts every attribute the table knows, in document order; a name-valued one is folded from
    // UTF-8 to Latin-1 first.
    void ApplyAttributes(SDF::Obj& target, const char** attributes, const AttributeTable& table);

    // What the merge driver reads after each step of the walk.

    // The values of the field whose value just ended, under its full dotted name; the driver
    // clears m_value_ready when it has taken them.
    bool m_value_ready = false;
    std::vector<std::string> m_field_values;
    std::string m_value_field_name;
    // The annotation (or widget) dictionary in the making, an object of m_doc; the driver may
    // take it when m_annot_done is set and put a new empty dictionary in its place.
    SDF::Obj* m_annot = nullptr;
    bool m_annot_done = false;
    // The local name of the annotation element that is open; empty between annotations.
    std::string m_annot_element;
    // The widget's index among its field's widgets (attribute "index").
    std::int32_t m_widget_index = 0;
    bool m_in_add = false;
    bool m_in_modify = false;
    bool m_in_delete = false;
    // Set when an "id" element has ended; m_id holds its text.
    bool m_has_id = false;
    std::string m_id;
    // The fields declared by "ffield" elements, by name (the first declaration of a name
    // counts).
    std::map<std::string, SDF::Obj*> m_ffields;
    // The driver's own context (not used by the reader).
    void* m_context = nullptr;

    // The document of every object the reader makes.
    SDF::SDFDoc& m_doc;
    // The rotation of the widget that is open, in degrees; 0 again after each "rect".
    double m_rotation = 0;

    // The section that is open: 0 none, 1 "fields", 2 "annots".
    std::int32_t m_section = 0;

private:
    // Element dispatch of the field side (XFDFFieldReader.cpp).
    void StartField(const char** attributes);
    void EndField();
    void StartFieldDeclaration(const char** attributes);
    void StartFieldDeclarationChild(const std::string& name, const char** attributes);
    void AddOption(const char** attributes);
    void StartWidget(const char** attributes);
    void StartWidgetChild(const std::string& name, const char** attributes);
    void ReadWidgetRect(const char** attributes);
    void ReadWidgetColor(const char** attributes, const char* key);
    void ReadWidgetBorder(const char** attributes);
    void AddStyleFragment(const std::string& name, const char** attributes);
    void EndFieldAndWidgetElement(const std::string& name);
    void StartFieldAction(SDF::Obj& target, const std::string& name, const char** attributes);
    void ReadFieldDest(const char** attributes);

    // Annotation-level actions and destinations (XFDFActionReader.cpp).
    void OpenAction();
    void StartActionChild(const std::string& name, const char** attributes);
    void ReadActionDest(const std::string& name, const char** attributes);
    void ReadEmbeddedTarget(const std::string& name, const char** attributes);
    void AttachAction();

    // Annotation elements and their data (XFDFAnnotReader.cpp, XFDFDataReader.cpp).
    void StartAnnotation(const std::string& name, const char** attributes);
    void StartPopup(const char** attributes);
    void AddAppearanceRef(const char** attributes);
    void EndPathList(const char* key, bool append);
    void StartFileAttachment(const char** attributes);
    void EnterFileAttributes(const char** attributes);
    void InsertFileAttachmentData();
    void InsertSoundStreamData();
    void StartRichTextElement(const std::string& name, const char** attributes);
    void StartMeasure(const char** attributes);
    void StartMeasureChild(const std::string& name, const char** attributes);
    void StartAppearanceState(const char** attributes);
    void ReadDocumentInfo(const char** attributes);
    void ReadCustomAppearance();

    void BuildTables();

    // Character data collected since the last element start or end.
    std::string m_character_str;
    std::string m_field_name;
    // Per open "field" element: whether its start added a name component.
    std::vector<bool> m_field_named;
    std::string m_rich_text;
    bool m_in_rich_text = false;

    AttributeTable m_annot_table;
    AttributeTable m_widget_table;
    AttributeTable m_measure_table;
    AttributeTable m_file_table;
    std::map<std::string, std::string> m_element_subtypes;
    std::map<std::string, std::string> m_text_elements;
    std::map<std::string, std::int32_t> m_action_types;

    SDF::Obj* m_action = nullptr;
    SDF::Obj* m_action_target = nullptr;
    SDF::Obj* m_last_action = nullptr;
    std::int32_t m_action_depth = -1;
    // Embedded targets nested in the open action.
    std::uint32_t m_target_nesting = 0;
    SDF::Obj* m_measure = nullptr;
    SDF::Obj* m_number_format_array = nullptr;
    std::map<std::string, std::string> m_style_attribs;
    bool m_in_extra = false;
    // 0 inside "actions", 1 a fill colour was given, 2 a border colour was given, 3 neutral.
    std::int32_t m_style_state = 3;
    SDF::Obj* m_ffield = nullptr;
    SDF::Obj* m_options = nullptr;
    SDF::Obj* m_field_action = nullptr;
    std::string m_ffield_name;
    std::string m_field_action_type;
    std::string m_trigger;
    std::string m_da;
    std::string m_appearance_state_name;
    bool m_has_appearance_state_name = false;
    std::map<std::string, std::string> m_fs_attribs_map;
};

}  // namespace FDF
}  // namespace qel
