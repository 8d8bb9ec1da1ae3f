// Stand-in for the appearance generation of form-field widgets (PDF/Annots) until it exists:
// the options of an appearance refresh, the least a regenerated widget appearance is (its
// field's value drawn in the default appearance's font, the on and off states of a check box or
// radio button following the value) and the removal of an annotation's custom-data keys.
#pragma once

#include <map>
#include <string>

namespace qel {
namespace SDF {
class Obj;
}

namespace PDF {

// The options of an appearance refresh: each key set ("RefreshExisting",
// "UseNonStandardRotation", "ActiveOnly") with its value; the generation reads a key only when
// it was set.
class RefreshOptions {
public:
    void SetRefreshExisting(bool value) { m_values["RefreshExisting"] = value; }
    void SetUseNonStandardRotation(bool value) { m_values["UseNonStandardRotation"] = value; }
    void SetActiveOnly(bool value) { m_values["ActiveOnly"] = value; }
    bool IsSet(const char* key) const { return m_values.count(key) != 0; }

private:
    std::map<std::string, bool> m_values;
};

// Regenerates the widget's normal appearance from its field's current value: a text or choice
// field's value as lines of text in the default appearance (its font from the form's "DR", or
// Helvetica; a size of 0 fitted to the box; a password as asterisks) over the background and
// border colours of its "MK"; for a check box or radio
// button, on and off appearances when the widget has none and "AS" set to the on state when the
// value names it, else "Off"; push buttons and signatures keep theirs (an empty one when they
// have none). Raises "Field appearances need a widget rectangle" without a usable "Rect", and
// the field model's errors (a widget without "FT").
void RefreshWidgetAppearance(SDF::Obj* widget, const RefreshOptions& options);
// RefreshWidgetAppearance with options that set "ActiveOnly".
void RefreshAppearanceActiveOnly(SDF::Obj* widget);

// Removes `key` from the annotation's custom data (the JSON object of "QelCustomData"),
// erasing the entry when the object is left empty. Nothing when the custom data are missing or
// no JSON object.
void DeleteCustomData(SDF::Obj* annot, const char* key);

}  // namespace PDF
}  // namespace qel
