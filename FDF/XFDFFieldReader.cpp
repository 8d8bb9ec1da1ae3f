// The XFDF reader's form side: field values, field declarations ("ffield"), widgets and their
// child elements, default appearances from font and colour elements, and field-level actions.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "Common/UString.h"
#include "FDF/Private/XFDFText.h"
#include "FDF/XFDFParser.h"
#include "FDF/XfdfAttributeReaders.h"
#include "FDF/XfdfValueConverters.h"
#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace FDF {

namespace {

double ReadNumber(const char* text) {
    return text != nullptr ? std::strtod(text, nullptr) : 0;
}

// The number rounded to `decimals` places (half away from zero) as "%.6g" writes it.
std::string RoundedText(double value, double scale) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.6g", std::round(value * scale) / scale);
    return buffer;
}

// The text of a colour component of a default appearance: " 0" when the attribute is missing
// or empty, else a space and the value divided by 255 to three decimals.
std::string AppearanceComponent(const std::map<std::string, std::string>& attributes,
                                const char* name) {
    const auto found = attributes.find(name);
    if (found == attributes.end() || found->second.empty()) {
        return " 0";
    }
    return " " + RoundedText(std::strtod(found->second.c_str(), nullptr) / 255, 1000);
}

// The destination parameters of the field-level syntax in the order they are written.
const char* const kDestOrder[] = {"left", "bottom", "right", "top", "zoom"};

}  // namespace

void XFDFParser::StartField(const char** attributes) {
    const char* name = FirstAttributeValue(attributes);
    m_field_named.push_back(name != nullptr);
    if (name == nullptr) {
        return;
    }
    if (!m_field_name.empty()) {
        m_field_name += ".";
    }
    m_field_name += name;
    m_field_values.clear();
}

void XFDFParser::EndField() {
    const bool named = !m_field_named.empty() && m_field_named.back();
    if (!m_field_named.empty()) {
        m_field_named.pop_back();
    }
    if (!named) {
        return;
    }
    if (m_field_values.empty()) {
        m_value_field_name = m_field_name;
        m_value_ready = true;
    } else {
        m_field_values.clear();
    }
    const std::size_t dot = m_field_name.rfind('.');
    if (dot != std::string::npos && m_target_depth >= 3) {
        m_field_name.erase(dot);
    } else {
        m_field_name.clear();
    }
}

void XFDFParser::StartFieldDeclaration(const char** attributes) {
    m_ffield = m_doc.AddObj(new SDF::Dict());
    if (attributes == nullptr || attributes[0] == nullptr || attributes[2] == nullptr) {
        return;
    }
    for (const char** a = attributes; a[0] != nullptr; a += 2) {
        const std::string name = a[0];
        const char* value = a[1];
        if (name == "name") {
            m_ffield_name = value;
            m_ffields.emplace(value, m_ffield);
        } else if (name == "type") {
            m_ffield->PutName("FT", value);
        } else if (name == "tooltip-name") {
            m_ffield->PutText("TU", UString(StringRef(value)));
        } else if (name == "flags") {
            std::uint32_t flags = 0;
            ReadFieldFlagWords(value, flags);
            if (flags != 0) {
                m_ffield->PutNumber("Ff", flags);
            }
        } else if (name == "max-len") {
            m_ffield->PutNumber("MaxLen", std::strtod(value, nullptr));
        }
    }
}

void XFDFParser::StartFieldDeclarationChild(const std::string& name, const char** attributes) {
    if (!m_trigger.empty()) {
        StartFieldAction(*m_ffield, name, attributes);
    }
    if (m_style_state == 0 && name == "action") {
        if (const char* trigger = FirstAttributeValue(attributes)) {
            m_trigger = trigger;
        }
    } else if (name == "actions") {
        m_style_state = 0;
    } else if (name == "option") {
        AddOption(attributes);
    } else if (name == "options") {
        m_options = m_ffield->PutArray("Opt");
    }
    if (name == "stroke-color" || name == "font") {
        AddStyleFragment(name, attributes);
    } else if (name == "fill-color") {
        AddStyleFragment(name, attributes);
        m_style_state = 1;
    }
}

void XFDFParser::AddOption(const char** attributes) {
    if (m_options == nullptr) {
        return;
    }
    SDF::Obj* pair = nullptr;
    std::string display;
    for (const char** a = attributes; a != nullptr && a[0] != nullptr; a += 2) {
        const std::string name = a[0];
        if (name == "display-value") {
            pair = m_options->PushBackArray();
            display = a[1];
        } else if (name == "value") {
            if (pair != nullptr) {
                pair->PushBackText(UString(StringRef(a[1])));
                pair->PushBackText(UString(StringRef(display)));
            } else {
                m_options->PushBackText(UString(StringRef(a[1])));
            }
        }
    }
}

void XFDFParser::StartWidget(const char** attributes) {
    m_widget_index = 0;
    const char* field = FindAttribute(attributes, "field");
    const auto declared = field != nullptr ? m_ffields.find(field) : m_ffields.end();
    if (declared != m_ffields.end()) {
        m_annot = m_doc.AddObj(declared->second->GetDirectObj(true)->Clone());
    } else {
        m_annot = m_doc.AddObj(new SDF::Dict());
    }
    ApplyAttributes(*m_annot, attributes, m_widget_table);
}

void XFDFParser::StartWidgetChild(const std::string& name, const char** attributes) {
    if (!m_trigger.empty()) {
        StartFieldAction(*m_annot, name, attributes);
    }
    if (m_style_state == 0 && name == "action") {
        if (const char* trigger = FirstAttributeValue(attributes)) {
            m_trigger = trigger;
        }
    } else if (name == "actions") {
        m_style_state = 0;
    } else if (name == "rect") {
        ReadWidgetRect(attributes);
    } else if (name == "color") {
        ReadWidgetColor(attributes, "BC");
        m_style_state = 2;
    } else if (name == "background-color") {
        ReadWidgetColor(attributes, "BG");
    } else if (name == "border") {
        ReadWidgetBorder(attributes);
    } else if (name == "captions") {
        const char* first = FirstAttributeValue(attributes);
        if (first != nullptr && first[0] != '\0') {
            ApplyAttributes(*FindOrPutDict(*m_annot, "MK"), attributes, m_widget_table);
        }
    } else if (name == "lock") {
        ReadFieldLock(*m_annot, attributes);
    }
    if (!m_in_extra) {
        if (name == "extra") {
            m_in_extra = true;
        }
    } else if (name == "stroke-color" || name == "font") {
        AddStyleFragment(name, attributes);
    } else if (name == "fill-color") {
        AddStyleFragment(name, attributes);
        m_style_state = 1;
    }
}

void XFDFParser::ReadWidgetRect(const char** attributes) {
    SDF::Obj* rect = FindOrPutArray(*m_annot, "Rect");
    double x1 = ReadNumber(FindAttribute(attributes, "x1"));
    double y1 = ReadNumber(FindAttribute(attributes, "y1"));
    double x2 = ReadNumber(FindAttribute(attributes, "x2"));
    double y2 = ReadNumber(FindAttribute(attributes, "y2"));
    if (m_rotation == 90 || m_rotation == 270) {
        const double width = x2 - x1;
        const double height = y2 - y1;
        x2 = x1 + height;
        y1 = y2 - width;
    }
    for (double value : {x1, y1, x2, y2}) {
        rect->PushBackNumber(value);
    }
    m_rotation = 0;
}

void XFDFParser::ReadWidgetColor(const char** attributes, const char* key) {
    // The first of two equal names counts.
    std::map<std::string, std::string> values;
    for (const char** a = attributes; a != nullptr && a[0] != nullptr; a += 2) {
        values.emplace(a[0], a[1]);
    }
    SDF::Obj* characteristics = FindOrPutDict(*m_annot, "MK");
    const auto alpha = values.find("a");
    if (alpha != values.end() && alpha->second == "0") {
        return;
    }
    SDF::Obj* color = FindOrPutArray(*characteristics, key);
    for (const char* component : {"r", "g", "b"}) {
        const auto found = values.find(component);
        if (found == values.end() || found->second.empty()) {
            color->PushBackNumber(0);
            continue;
        }
        const std::string text =
            RoundedText(std::strtod(found->second.c_str(), nullptr) / 255, 10000);
        color->PushBackNumber(std::strtod(text.c_str(), nullptr));
    }
}

void XFDFParser::ReadWidgetBorder(const char** attributes) {
    if (attributes != nullptr && attributes[0] != nullptr) {
        const char* style = FindAttribute(attributes, "style");
        if (style != nullptr && style[0] != '\0') {
            ConvertXfdfBorderStyle(*this, *m_annot, style);
        }
        const char* width = FindAttribute(attributes, "width");
        if (width != nullptr && width[0] != '\0') {
            ConvertXfdfBorderWidth(*this, *m_annot, width);
        }
    }
    SDF::Obj* border = m_annot->FindObj(SDF::Name("BS"));
    if (border == nullptr) {
        border = m_doc.AddObj(new SDF::Dict());
        m_annot->Put(SDF::Name("BS"), border);
    }
    if (!border->HasKey("W")) {
        border->PutNumber("W", 1);
    }
}

void XFDFParser::AddStyleFragment(const std::string& name, const char** attributes) {
    for (const char** a = attributes; a != nullptr && a[0] != nullptr; a += 2) {
        m_style_attribs.emplace(a[0], a[1]);
    }
    const auto given = [this](const char* key) { return m_style_attribs.count(key) != 0; };
    std::string fragment;
    if (given("text-rendering")) {
        fragment += m_style_attribs["text-rendering"] + " Tr ";
    }
    if (given("name")) {
        fragment += "/" + m_style_attribs["name"];
    }
    if (given("size")) {
        fragment += " " + m_style_attribs["size"];
    } else if (name == "font") {
        fragment += " 0";
    }
    if (given("name")) {
        fragment += " Tf";
    }
    if (given("horizontal-scaling")) {
        fragment += " " + m_style_attribs["horizontal-scaling"] + " Tz";
    }
    const bool stroke = name == "stroke-color";
    if (stroke || (name == "fill-color" && (given("r") || given("g") || given("b")))) {
        for (const char* component : {"r", "g", "b"}) {
            fragment += AppearanceComponent(m_style_attribs, component);
        }
        fragment += stroke ? " RG" : " rg";
    }
    m_da += fragment;
    m_style_attribs.clear();
}

void XFDFParser::EndFieldAndWidgetElement(const std::string& name) {
    const bool in_ffield = !m_ffield_name.empty() && m_ffield != nullptr;
    const bool in_widget = m_annot_element == "widget";
    if (name == "default-value" && in_ffield) {
        if (HasName(*m_ffield, "FT", "Btn")) {
            m_ffield->PutNameStr("DV", m_character_str);
        } else {
            m_ffield->PutText("DV", UString(StringRef(m_character_str)));
        }
    }
    if (m_style_state == 0 && !m_trigger.empty()) {
        if (name == "javascript" && m_field_action != nullptr) {
            m_field_action->PutText("JS", UString(StringRef(m_character_str)));
        } else if (name == "action") {
            m_field_action_type.clear();
            m_trigger.clear();
            m_field_action = nullptr;
        }
    }
    if (name == "actions" && (in_ffield || in_widget)) {
        m_style_state = 3;
    }
    if (name == "font" && (in_ffield || (in_widget && m_in_extra))) {
        if (m_style_state != 1) {
            m_da += " 0 g";
        }
        SDF::Obj* target = in_widget && m_in_extra ? m_annot : m_ffield;
        target->PutText("DA", UString(StringRef(m_da)));
        m_da.clear();
        m_style_state = 3;
    }
    if (name == "extra") {
        m_in_extra = false;
    }
    if (name == "ffield" && m_trigger.empty()) {
        m_ffield_name.clear();
        m_ffield = nullptr;
        m_options = nullptr;
    }
    if (in_widget && name == "widget" && !m_annot->HasKey("F")) {
        m_annot->PutNumber("F", 4);
    }
    if (in_widget && name == "border") {
        if (m_style_state != 2) {
            SDF::Obj* color = FindOrPutArray(*FindOrPutDict(*m_annot, "MK"), "BC");
            for (int i = 0; i < 3; ++i) {
                color->PushBackNumber(0);
            }
        }
        m_style_state = 3;
    }
}

void XFDFParser::StartFieldAction(SDF::Obj& target, const std::string& name,
                                  const char** attributes) {
    const auto type = m_action_types.find(name);
    const bool is_type = type != m_action_types.end();
    if (is_type) {
        m_field_action_type = name;
    }
    if (m_field_action == nullptr) {
        if (!is_type) {
            return;
        }
        if (m_trigger == "U") {
            m_field_action = FindOrPutDict(target, "A");
        } else {
            SDF::Obj* additional = FindOrPutDict(target, "AA");
            m_field_action = m_doc.AddObj(new SDF::Dict());
            additional->Put(SDF::Name(m_trigger.c_str()), m_field_action);
        }
    } else if (is_type) {
        SDF::Obj* next = m_doc.AddObj(new SDF::Dict());
        m_field_action->Put(SDF::Name("Next"), next);
        m_field_action = next;
    }
    const auto current = m_action_types.find(m_field_action_type);
    if (current == m_action_types.end()) {
        return;
    }
    SDF::Obj& action = *m_field_action;
    switch (current->second) {
        case 0:
            if (name == "goto") {
                action.PutName("S", "GoTo");
            } else if (name == "dest") {
                ReadFieldDest(attributes);
            }
            break;
        case 1:
            if (name == "GoToR") {
                action.PutName("S", "GoToR");
                ApplyAttributes(action, attributes, m_widget_table);
            } else if (name == "file") {
                if (const char* file = FirstAttributeValue(attributes)) {
                    SDF::Obj* spec = FindOrPutDict(action, "F");
                    spec->PutText("F", UString(StringRef(file)));
                    spec->PutName("Type", "Filespec");
                }
            } else if (name == "dest") {
                if (attributes != nullptr && attributes[0] != nullptr &&
                    std::string(attributes[0]) == "Name") {
                    ApplyAttributes(action, attributes, m_widget_table);
                } else {
                    ReadFieldDest(attributes);
                }
            }
            break;
        case 5:
            if (const char* uri = FindAttribute(attributes, "uri")) {
                action.PutText("URI", UString(StringRef(uri)));
                action.PutName("S", "URI");
            }
            break;
        case 8:
            action.PutName("S", "Hide");
            if (name == "hide") {
                const char* hide = FindAttribute(attributes, "hide");
                if (hide != nullptr && hide[0] != '\0') {
                    action.PutBool("H", std::string(hide) == "true");
                }
            } else if (name == "ffield") {
                if (const char* field = FindAttribute(attributes, "name")) {
                    FindOrPutArray(action, "T")->PushBackText(UString(StringRef(field)));
                }
            }
            break;
        case 9:
            if (const char* named = FindAttribute(attributes, "name")) {
                action.PutName("N", named);
                action.PutName("S", "Named");
            }
            break;
        case 10:
            ReadSubmitFormAttributes(action, name, attributes);
            break;
        case 11:
            if (name == "reset-form") {
                action.PutName("S", "ResetForm");
                const char* exclude = FindAttribute(attributes, "exclude");
                if (exclude != nullptr && std::string(exclude) != "false") {
                    action.PutNumber("Flags", 1);
                }
            } else if (name == "ffield") {
                if (const char* field = FindAttribute(attributes, "name")) {
                    FindOrPutArray(action, "Fields")->PushBackText(UString(StringRef(field)));
                }
            }
            break;
        case 13:
            action.PutName("S", "JavaScript");
            break;
        default:
            break;
    }
}

void XFDFParser::ReadFieldDest(const char** attributes) {
    double page = 0;
    const char* fit = nullptr;
    std::map<std::string, double> numbers;
    for (const char** a = attributes; a != nullptr && a[0] != nullptr; a += 2) {
        const std::string name = a[0];
        if (name == "page") {
            page = std::strtod(a[1], nullptr);
            if (page == 0) {
                return;
            }
        } else if (name == "fit") {
            fit = a[1];
        } else if (name == "left" || name == "top" || name == "bottom" || name == "right" ||
                   name == "zoom") {
            numbers[name] = std::strtod(a[1], nullptr);
        }
    }
    if (page == 0) {
        return;
    }
    SDF::Obj* dest = m_field_action->PutArray("D");
    dest->PushBackNumber(page - 1);
    if (fit != nullptr) {
        dest->PushBackName(fit, static_cast<std::uint32_t>(std::strlen(fit)));
    }
    for (const char* key : kDestOrder) {
        const auto found = numbers.find(key);
        if (found != numbers.end()) {
            dest->PushBackNumber(found->second);
        }
    }
}

}  // namespace FDF
}  // namespace qel
