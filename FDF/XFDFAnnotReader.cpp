// The XFDF reader's annotation elements: the start of an annotation, its popup, its appearance
// references and its ink and vertex paths.
#include "FDF/Private/XFDFText.h"
#include "FDF/XFDFParser.h"
#include "FDF/XfdfValueConverters.h"
#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace FDF {

void XFDFParser::StartAnnotation(const std::string& name, const char** attributes) {
    m_annot_element = name;
    // The pointer belongs to the previous annotation; kept, it would chain this annotation's next
    // action to that one.
    m_last_action = nullptr;
    // StartWidget has to leave m_annot set, as the lines below write to it.
    if (name == "widget") {
        StartWidget(attributes);
    } else {
        m_annot = m_doc.AddObj(new SDF::Dict());
    }
    m_annot->PutNameStr("Subtype", m_element_subtypes[name]);
    m_annot->PutName("Type", "Annot");
    // The widget's attributes were already handed to StartWidget, so the annotation table is not
    // applied to them.
    if (name == "widget") {
        return;
    }
    if (name == "fileattachment") {
        StartFileAttachment(attributes);
    }
    ApplyAttributes(*m_annot, attributes, m_annot_table);
}

void XFDFParser::StartPopup(const char** attributes) {
    SDF::Obj* popup = m_doc.AddObj(new SDF::Dict());
    // The popup is an object of its own, so its attributes do not mix with those of the
    // annotation.
    m_annot->Put(SDF::Name("Popup"), popup);
    popup->PutName("Subtype", "Popup");
    ApplyAttributes(*popup, attributes, m_annot_table);
}

void XFDFParser::AddAppearanceRef(const char** attributes) {
    SDF::Obj* refs = FindOrPutArray(*m_annot, "Aprefs");
    ApplyAttributes(*refs->PushBackDict(), attributes, m_annot_table);
}

void XFDFParser::EndPathList(const char* key, bool append) {
    SDF::Obj* path = nullptr;
    // With append, each call adds one inner array, so two paths give [[...] [...]]; without it the
    // numbers lie directly under the key.
    if (append) {
        path = FindOrPutArray(*m_annot, key)->PushBackArray();
    } else {
        path = m_annot->PutArray(key);
    }
    AppendXfdfNumbers(*path, m_character_str, true);
}

}  // namespace FDF
}  // namespace qel
