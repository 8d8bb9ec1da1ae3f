// The format event of field appearances in the document's form scripts: switching scripts on
// fills its slot of the document services, the text a field's Format action makes, and the
// cases in which the scripts do not run.
#include "JS/FieldFormatEvent.h"

#include <gtest/gtest.h>

#include <string>

#include "JS/ScriptSettings.h"
#include "PDF/Annots/Annot.h"
#include "SDF/DocScriptState.h"
#include "SDF/DocumentServices.h"
#include "SDF/Indirect.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"
#include "Tests/JS/JSTestSupport.h"
#include "Tests/PDF/FieldAppearanceTestSupport.h"

namespace qel {
namespace JS {
namespace {

using namespace testing;

// A text field "t" (10, its own widget) valued 12 whose Format action brackets the value, and a
// text field "plain" (12) without one.
RefCountedPtr<SDF::SDFDoc> FormatForm() {
    return FormDoc(
        {{10,
          "<< /T (t) /FT /Tx /V (12) /AA << /F 11 0 R >> /Type /Annot /Subtype /Widget "
          "/Rect [0 0 100 20] /DA (/Helv 10 Tf 0 g) >>"},
         {11, "<< /S /JavaScript /JS (event.value = '[' + event.value + ']';) >>"},
         {12,
          "<< /T (plain) /FT /Tx /V (7) /Type /Annot /Subtype /Widget /Rect [0 30 100 50] "
          "/DA (/Helv 10 Tf 0 g) >>"}},
        "[10 0 R 12 0 R]", "[10 0 R 12 0 R]");
}

TEST(FieldFormatEvent, SwitchingScriptsOnGivesTheAppearancesTheFormatScript) {
    ASSERT_EQ(nullptr, SDF::GetDocumentServices().m_run_field_format_script);
    const auto doc = FormatForm();
    SDF::Obj* const field = doc->GetEntryOrNull(10);
    UString text;
    // Scripts off: the event does not run, and no context is made.
    EXPECT_FALSE(RunFieldFormatEvent(*field, text));
    EXPECT_EQ(nullptr, doc->GetScriptState().m_heap);
    {
        ScriptsOn scripts;
        EXPECT_EQ(&RunFieldFormatEvent, SDF::GetDocumentServices().m_run_field_format_script);
        // A field without Format action shows its value; its document gets no context for it.
        const auto other = FormatForm();
        EXPECT_TRUE(RunFieldFormatEvent(*other->GetEntryOrNull(12), text));
        EXPECT_EQ("7", text.ConvertToUtf8());
        EXPECT_EQ(nullptr, other->GetScriptState().m_heap);

        EXPECT_TRUE(RunFieldFormatEvent(*field, text));
        EXPECT_EQ("[12]", text.ConvertToUtf8());
        // The refresh of the widget draws the script's text.
        PDF::Annot(field).RefreshAppearanceWithDefaults();
        EXPECT_TRUE(PDF::ShowsText(field, "[12]")) << PDF::NormalAppearance(field);

        // A document whose engine has stopped draws without the script.
        doc->GetScriptState().m_scripts_allowed = false;
        EXPECT_FALSE(RunFieldFormatEvent(*field, text));
    }
    EXPECT_EQ(nullptr, SDF::GetDocumentServices().m_run_field_format_script);
}

}  // namespace
}  // namespace JS
}  // namespace qel
