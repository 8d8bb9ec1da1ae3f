// The XFDF reader's object, its attribute rule and the dispatch of every element start and end.
#include "FDF/XFDFParser.h"

#include <cstdlib>
#include <cstring>

#include "Common/UString.h"
#include "Common/XMLUtils.h"
#include "FDF/Private/XFDFText.h"
#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace FDF {

namespace {

// The name after the last "@" (the namespace URI and "@" dropped).
std::string LocalName(const char* name) {
    // The last "@" counts because the URI may hold one itself: "urn:a@b@field" gives "field", and
    // a name without "@" comes back whole.
    const char* at = std::strrchr(name, '@');
    return at != nullptr ? std::string(at + 1) : std::string(name);
}

// UTF-8 folded to Latin-1: 0xC2 is dropped and keeps the byte after it, 0xC3 is dropped and adds
// 0x40 to the byte after it; every other byte is copied.
std::string FoldToLatin1(StringRef value) {
    std::string folded;
    folded.reserve(value.Length());
    for (std::size_t i = 0; i < value.Length(); ++i) {
        const unsigned char c = static_cast<unsigned char>(value.Data()[i]);
        // A two-byte letter becomes one byte: C3 A9 gives A9 + 40 = E9, and C2 A0 gives A0. A C2
        // or C3 with nothing after it fails both tests and is dropped.
        if ((c == 0xC2 || c == 0xC3) && i + 1 < value.Length()) {
            const unsigned char next = static_cast<unsigned char>(value.Data()[++i]);
            folded.push_back(static_cast<char>(c == 0xC3 ? next + 0x40 : next));
        } else if (c != 0xC2 && c != 0xC3) {
            folded.push_back(static_cast<char>(c));
        }
    }
    return folded;
}

}  // namespace

XFDFParser::XFDFParser(Filters::FilterReader& reader, SDF::SDFDoc& doc)
    : XML::XMLParser(reader, false), m_doc(doc) {
    // The tables have to be filled before the first element arrives, since both the element
    // dispatch and the attribute lookup depend on them.
    BuildTables();
    m_annot = m_doc.AddObj(new SDF::Dict());
}

void XFDFParser::PutAttribute(SDF::Obj& target, const std::string& key, StringRef value,
                              const AttributeTable& table) {
    const auto converter = table.m_converters.find(key);
    if (converter != table.m_converters.end()) {
        converter->second(*this, target, value);
    } else if (table.m_name_keys.count(key) != 0) {
        target.PutNameStr(key, value);
    } else if (table.m_number_keys.count(key) != 0) {
        // The copy gives strtod a terminated string. It reads a leading number and ignores the
        // rest, so "12pt" gives 12 and text without a number gives 0.
        target.PutNumber(key.c_str(), std::strtod(value.ToString().c_str(), nullptr));
    } else if (table.m_bool_keys.count(key) != 0) {
        // Exactly "no" gives false; other text, even an empty value, gives true.
        target.PutBool(key.c_str(), value != StringRef("no"));
    } else {
        target.PutText(key.c_str(), UString(value));
    }
}

void XFDFParser::ApplyAttributes(SDF::Obj& target, const char** attributes,
                                 const AttributeTable& table) {
    for (const char** a = attributes; a != nullptr && a[0] != nullptr; a += 2) {
        const auto key = table.m_keys.find(a[0]);
        if (key == table.m_keys.end()) {
            continue;
        }
        // The test is on the PDF key, so a name key with a converter, such as RT from "replyType",
        // is folded too. The folded string is a temporary that ends with this call, so a converter
        // must copy what it keeps.
        if (table.m_name_keys.count(key->second) != 0) {
            PutAttribute(target, key->second, FoldToLatin1(a[1]), table);
        } else {
            PutAttribute(target, key->second, a[1], table);
        }
    }
}

void XFDFParser::CharacterData(const char* data, std::int32_t length) {
    // The parser can deliver one run of text in several pieces, so they are appended.
    if (m_depth == m_target_depth && length > 0) {
        m_character_str.append(data, static_cast<std::size_t>(length));
    }
}

void XFDFParser::StartElement(const char* raw_name, const char** attributes) {
    // Text standing before a nested tag is saved here, ahead of the clearing below: with "a"
    // followed by a b element, "a" joins the rich text before b is handled.
    if (m_in_rich_text) {
        m_rich_text += XMLUtils::ConvertUStringToUTF16XML(UString(StringRef(m_character_str)));
    }
    m_character_str.clear();
    const std::string name = LocalName(raw_name);
    const char* first_value = FirstAttributeValue(attributes);

    if (name == "fields") {
        m_section = 1;
    } else if (name == "annots") {
        m_section = 2;
    }
    if (name == "field") {
        StartField(attributes);
    }
    if (!m_ffield_name.empty()) {
        StartFieldDeclarationChild(name, attributes);
    } else if (name == "ffield") {
        StartFieldDeclaration(attributes);
    }
    // A Dest placed directly in a link has no Action around it, so one is opened first; once
    // m_action is set, the chain below passes this same Dest to StartActionChild.
    if (m_action == nullptr && m_annot_element == "link" && name == "Dest") {
        OpenAction();
    }

    // The first match wins, so an open action takes its children before the other branches see
    // them, including a nested "Action" or "data".
    if (m_element_subtypes.count(name) == 0) {
        if (m_action != nullptr) {
            StartActionChild(name, attributes);
        } else if (name == "Action") {
            OpenAction();
        } else if (name == "popup") {
            StartPopup(attributes);
        } else if (name == "data") {
            EnterFileAttributes(attributes);
        } else if (m_in_rich_text) {
            StartRichTextElement(name, attributes);
        } else if (m_measure != nullptr) {
            StartMeasureChild(name, attributes);
        } else if (m_section == 2 && name == "measure") {
            StartMeasure(attributes);
        } else if (name == "qel-custom-data") {
            if (first_value != nullptr) {
                m_annot->PutText("QelCustomData", UString(StringRef(first_value)));
            }
        } else if (name == "apref") {
            AddAppearanceRef(attributes);
        }
    } else {
        StartAnnotation(name, attributes);
    }

    // This comes on top of the dispatch above, not instead of it, and after StartAnnotation has
    // had its turn.
    if (m_annot_element == "widget") {
        StartWidgetChild(name, attributes);
    }

    // The flag is set after the dispatch, so the contents-richtext tag does not become part of its
    // own rich text.
    if (name == "contents-richtext") {
        m_in_rich_text = true;
    } else if (name == "pdf-info") {
        ReadDocumentInfo(attributes);
    } else if (name == "aappearance") {
        StartAppearanceState(attributes);
    } else if (name == "add") {
        m_in_add = true;
    } else if (name == "modify") {
        m_in_modify = true;
    } else if (name == "delete") {
        m_in_delete = true;
    }
}

void XFDFParser::EndElement(const char* raw_name) {
    const std::string name = LocalName(raw_name);
    // While a trigger is open, the end of a "fields" element leaves the section as it is.
    if (name == "annots" || (name == "fields" && m_trigger.empty())) {
        m_section = 0;
    }
    if (m_action != nullptr && name == "JavaScript") {
        m_action->PutText("JS", UString(StringRef(m_character_str)));
    } else if (m_action_depth - 1 == m_depth) {
        // The action is complete once the depth is one less than where it was opened: an action of
        // depth 5 is attached when m_depth is 4.
        AttachAction();
    }
    if (m_section == 1 && name == "value") {
        // Values are appended, so several "value" elements of one field are handed over together.
        m_field_values.push_back(m_character_str);
        m_value_field_name = m_field_name;
        m_value_ready = true;
    }
    if (name == "field") {
        EndField();
    }
    EndFieldAndWidgetElement(name);
    // The finished dictionary stays in m_annot for the driver. Dropping the action keeps one left
    // open from reaching the next annotation.
    if (m_element_subtypes.count(name) != 0) {
        m_annot_done = true;
        m_annot_element.clear();
        m_action = nullptr;
        m_action_depth = -1;
    }
    const auto text_key = m_text_elements.find(name);
    // An empty element writes nothing, so a DA or DS already in the dictionary survives it.
    if (text_key != m_text_elements.end() && !m_character_str.empty()) {
        m_annot->PutText(text_key->second.c_str(), UString(StringRef(m_character_str)));
    }
    if (m_in_rich_text) {
        if (name == "contents-richtext") {
            // Without nested elements nothing was written to m_rich_text, so the plain text itself
            // becomes RC.
            if (m_rich_text.empty()) {
                m_rich_text = m_character_str;
            }
            m_annot->PutText("RC", UString(StringRef(m_rich_text)));
            m_in_rich_text = false;
            m_rich_text.clear();
        } else {
            m_rich_text += XMLUtils::ConvertUStringToUTF16XML(UString(StringRef(m_character_str)));
            m_rich_text += "</" + name + ">";
        }
    }

    if (name == "measure") {
        m_measure = nullptr;
        m_number_format_array = nullptr;
    } else if (name == "contents") {
        // Unlike the text elements above, an empty "contents" still writes its entry, as an empty
        // string.
        m_annot->Erase(SDF::Name("Contents"));
        m_annot->PutText("Contents", UString(StringRef(m_character_str)));
    } else if (name == "imagedata") {
        m_annot->PutNameStr("imagedata", m_character_str);
    } else if (name == "appearance" || name == "AP") {
        ReadCustomAppearance();
    } else if (name == "gesture") {
        EndPathList("InkList", true);
    } else if (name == "vertices") {
        EndPathList("Vertices", false);
    } else if (name == "data") {
        if (m_annot_element == "sound") {
            InsertSoundStreamData();
        } else {
            InsertFileAttachmentData();
        }
        m_fs_attribs_map.clear();
    } else if (name == "add") {
        m_in_add = false;
    } else if (name == "modify") {
        m_in_modify = false;
    } else if (name == "delete") {
        m_in_delete = false;
    } else if (name == "aappearance") {
        m_appearance_state_name.clear();
        m_has_appearance_state_name = false;
    } else if (name == "Normal") {
        // The text of "Normal" is used just for the state "_DEFAULT", under the same key as an
        // "imagedata" element.
        if (m_has_appearance_state_name && m_appearance_state_name == "_DEFAULT") {
            m_annot->PutNameStr("imagedata", m_character_str);
        }
    } else if (name == "id") {
        m_id = m_character_str;
        m_has_id = true;
    }
    // Cleared last, because the branches above still read the text of the element that ends.
    m_character_str.clear();
}

}  // namespace FDF
}  // namespace qel
