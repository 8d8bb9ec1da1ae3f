// The document information JSON: fields with values, types, options, flags and action chains,
// the button widgets' appearance states, the calculation order, and fields only a widget
// reaches.
#include <gtest/gtest.h>

#include <string>

#include "JS/JsonPDFInfoExport.h"
#include "Tests/JS/JSTestSupport.h"
#include "Tests/Support/WarningRecorder.h"

namespace qel {
namespace JS {
namespace {

using namespace testing;

// The JSON goes through Compact first, so the expected texts below are written without spacing
// between tokens.
std::string Info(const RefCountedPtr<SDF::SDFDoc>& doc) {
    return Compact(BuildDocumentInfo(*doc));
}

// Even with nothing to list, the three top-level keys are written, each with an empty array.
TEST(JsonPDFInfoExport, DocumentWithoutFormGivesEmptyArrays) {
    EXPECT_EQ(R"({"fields":[],"widgets":[],"calculationOrder":[]})",
              Info(FormDoc({}, nullptr, nullptr)));
}

TEST(JsonPDFInfoExport, FieldEntriesInTheirOrder) {
    struct Case {
        const char* field;
        const char* json;
    };
    // /Ff 4097 is 4096 + 1, Multiline and ReadOnly; the higher bit is listed first, so the flags
    // do not follow bit order. An array as /V gives an empty value text. Of the four /Opt entries,
    // the pair (1) (One) gives its first text and (Two) gives itself, while the one-element array
    // and the number 5 are left out. Names, numbers and booleans are written as JSON strings, and
    // an empty flags array is still written.
    const Case cases[] = {
        {"<< /T (t) /FT /Tx /V (abc) /DV (x) /Ff 4097 >>",
         R"({"name":"t","value":"abc","defaultValue":"x","type":"Tx","flags":["Multiline","ReadOnly"]})"},
        {"<< /T (t) /FT /Ch /Ff 2097152 /V [(a) (b)] /Opt [[(1) (One)] (Two) [(a)] 5] >>",
         R"({"name":"t","value":"","type":"Ch","options":[{"value":"1"},{"value":"Two"}],"flags":["MultiSelect"]})"},
        {"<< /T (t) /FT /Btn /Ff 65536 /V /On >>",
         R"({"name":"t","value":"On","type":"Btn","flags":["PushButton"]})"},
        {"<< /T (t) /FT /Tx /V 2.5 /DV true >>",
         R"({"name":"t","value":"2.5","defaultValue":"true","type":"Tx","flags":[]})"},
    };
    for (const Case& c : cases) {
        const std::string info = Info(FormDoc({{10, c.field}}, "[10 0 R]", nullptr));
        // The whole document is compared, so a stray key, a second field or an unexpected widget
        // fails the case too.
        EXPECT_EQ(
            std::string(R"({"fields":[)") + c.json + R"(],"widgets":[],"calculationOrder":[]})",
            info)
            << c.field;
    }
}

// The K chain runs 11, 12, 13 and back to 11. The URI action 12 gives no entry but its /Next is
// still followed, so b() comes after a(); the return to 11 ends the list. C is written before K
// although the dictionary names K first.
TEST(JsonPDFInfoExport, ActionChainsKeepJavaScriptAndEndAtALoop) {
    const auto doc = FormDoc({{10, "<< /T (t) /FT /Tx /AA << /K 11 0 R /C 14 0 R >> >>"},
                              {11, "<< /S /JavaScript /JS (a();) /Next 12 0 R >>"},
                              {12, "<< /S /URI /URI (http://example.org/) /Next 13 0 R >>"},
                              {13, "<< /S /JavaScript /JS (b();) /Next 11 0 R >>"},
                              {14, "<< /S /JavaScript /JS (c();) >>"}},
                             "[10 0 R]", nullptr);
    EXPECT_NE(std::string::npos,
              Info(doc).find(R"("actions":{"C":[{"name":"JavaScript","javascript":"c();"}],)"
                             R"("K":[{"name":"JavaScript","javascript":"a();"},)"
                             R"({"name":"JavaScript","javascript":"b();"}]})"));
}

// Field r is not in the form's /Fields and is found through the page's annotation list, so it
// comes after c. The Text annotation 14 gives no widget entry.
TEST(JsonPDFInfoExport, WidgetsAndFieldsOnlyAWidgetReaches) {
    // A check box of two widgets in the form, and a radio widget that only the page lists.
    const auto doc = FormDoc(
        {{10, "<< /T (c) /FT /Btn /V /Yes /Kids [11 0 R 12 0 R] >>"},
         {11,
          "<< /Type /Annot /Subtype /Widget /Parent 10 0 R /Rect [0 0 10 10] "
          "/AP << /N << /Off 20 0 R /Yes 20 0 R >> /D << /Off 20 0 R /Yes 20 0 R >> >> >>"},
         {12, "<< /Type /Annot /Subtype /Widget /Parent 10 0 R /Rect [0 0 10 10] >>"},
         {13, "<< /Type /Annot /Subtype /Widget /T (r) /FT /Btn /Ff 32768 /Rect [0 0 9 9] >>"},
         {14, "<< /Type /Annot /Subtype /Text /Rect [0 0 9 9] >>"},
         {20, "<< /Length 0 >>\nstream\n\nendstream"}},
        "[10 0 R]", "[11 0 R 14 0 R 12 0 R 13 0 R]");
    // Off and Yes appear twice as repeated keys in one object, once for /N and once for /D. A
    // widget without /AP gets an empty appearances object, and a field without /V gets no value
    // key.
    EXPECT_EQ(R"({"fields":[{"name":"c","value":"Yes","type":"Btn","flags":[]},)"
              R"({"name":"r","type":"Btn","flags":["Radio"]}],)"
              R"("widgets":[{"fieldName":"c","appearances":{"Off":{},"Yes":{},"Off":{},"Yes":{}}},)"
              R"({"fieldName":"c","appearances":{}},{"fieldName":"r","appearances":{}}],)"
              R"("calculationOrder":[]})",
              Info(doc));
}

// The order is that of /CO, not of /Fields: 11 comes before 10, giving p.b and then a. Object 99
// does not exist, 7 is no reference, and 13 has a name but no /FT and no place in /Fields; these
// three are skipped without ending the list.
TEST(JsonPDFInfoExport, CalculationOrderListsOnlyFields) {
    const auto doc = FormDoc({{10, "<< /T (a) /FT /Tx >>"},
                              {11, "<< /T (b) /Parent 12 0 R >>"},
                              {12, "<< /T (p) /FT /Tx /Kids [11 0 R] >>"},
                              {13, "<< /T (n) >>"}},
                             "[10 0 R 12 0 R]", nullptr, "/CO [99 0 R 13 0 R 7 11 0 R 10 0 R]");
    EXPECT_NE(std::string::npos, Info(doc).find(R"("calculationOrder":["p.b","a"])"));
}

// The failing field stands first, so finding "ok" in the output shows that the loop went on after
// the failure.
TEST(JsonPDFInfoExport, AFieldThatFailsIsReportedAndTheRestWritten) {
    // The field's text cannot become UTF-8 (a lone surrogate in its name).
    const auto doc = FormDoc({{10, "<< /T <FEFFD800> /FT /Tx >>"}, {11, "<< /T (ok) /FT /Tx >>"}},
                             "[10 0 R 11 0 R]", nullptr);
    // The recorder must exist before Info runs, since the warning is raised during the export.
    TestSupport::WarningRecorder warnings;
    const std::string info = Info(doc);
    EXPECT_NE(std::string::npos, info.find(R"({"name":"ok","type":"Tx","flags":[]})"));
    // This check has to stop the test when it fails, because the next lines index the first
    // warning.
    ASSERT_EQ(1u, warnings.Get().size());
    EXPECT_EQ("JS/JsonPDFInfoExport", warnings.Get()[0].file);
    EXPECT_EQ("WriteFields", warnings.Get()[0].function);
    EXPECT_TRUE(warnings.Has("Error processing field: \"\"; "));
}

}  // namespace
}  // namespace JS
}  // namespace qel
