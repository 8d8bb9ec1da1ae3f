// Form-field widget appearances: the DA parser, number formatting, text measurement and lines,
// backgrounds, check boxes, text, comb and list-box content, and the widget refresh.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Common/Exception.h"
#include "PDF/Annots/Annots.h"
#include "PDF/Annots/DAParser.h"
#include "PDF/Annots/FieldFormat.h"
#include "PDF/Annots/FieldTextLines.h"
#include "PDF/Annots/RefreshOptions.h"
#include "PDF/Annots/TextBlock.h"
#include "PDF/Annots/WidgetAppearance.h"
#include "PDF/Color/ColorSpace.h"
#include "PDF/Content/ElementBuilder.h"
#include "PDF/Content/ElementWriter.h"
#include "PDF/Content/GState.h"
#include "PDF/Font/Font.h"
#include "PDF/Forms/PDFAcroFormsImpl.h"
#include "PDF/Page.h"
#include "PDF/Pages/Create.h"
#include "PDF/Rect.h"
#include "SDF/Dict.h"
#include "SDF/DictIterator.h"
#include "SDF/DocumentServices.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/PendingFieldValues.h"
#include "SDF/SDFDoc.h"
#include "SDF/SaveFlags.h"
#include "SDF/XRefTable.h"
#include "Tests/Common/RunCommand.h"
#include "Tests/PDF/FieldAppearanceTestSupport.h"
#include "Tests/PDF/FormTestSupport.h"
#include "Tests/Support/OpenTestPdf.h"
#include "Tests/Support/TempFolder.h"

namespace qel {
namespace PDF {
namespace {

using namespace testing;

class FieldAppearanceTest : public StandardFontsTest {};

// A field merged with its widget, 100 × 20 unless given.
SDF::Obj* TextWidget(PDFDoc& doc, const char* name, const char* value, const char* type = "Tx") {
    // The object PushBack returns is the one held in the form's Fields array. Several tests call
    // this again with the same name in one document and then work through the returned pointer.
    SDF::Obj* widget = Fields(doc)->PushBack(Node(doc, name));
    widget->PutName("Type", "Annot");
    widget->PutName("Subtype", "Widget");
    widget->PutName("FT", type);
    widget->PutRect("Rect", 0, 0, 100, 20);
    if (value != nullptr) {
        widget->PutText("V", U(value));
    }
    return widget;
}

void Refresh(SDF::Obj* widget) {
    RefreshOptions options;
    Annot(widget).RefreshAppearance(options);
}

// The numbers of an array, written as text.
std::string Numbers(const SDF::Obj* array) {
    std::string text;
    // The null test stands in the loop condition, so a missing entry gives an empty text and a
    // readable mismatch instead of a crash. %g drops trailing zeros.
    for (std::uint32_t i = 0; array != nullptr && i < array->Size(); ++i) {
        char number[32];
        std::snprintf(number, sizeof number, "%s%g", i == 0 ? "" : " ",
                      array->GetAt(i)->GetNumber());
        text += number;
    }
    return text;
}

// The first three components, written as text.
std::string Numbers3(const ColorComponents& c) {
    char text[96];
    std::snprintf(text, sizeof text, "%g %g %g", c.GetAt(0), c.GetAt(1), c.GetAt(2));
    return text;
}

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

TEST_F(FieldAppearanceTest, DAParserAppliesTheOperatorsItKnows) {
    PDFDoc doc;
    SDF::Obj* holder = doc.CreateIndirectDict();
    // The parser is new for each call, so a font name or size cannot carry over from the string
    // before. The builder belongs to the caller, who reads the colours from it afterwards.
    // std::to_string writes six decimals.
    const auto parse = [&](const char* da, ElementBuilder& builder) {
        DAParser parser(&doc.GetSDFDoc());
        holder->PutString("DA", da);
        parser.Parse(builder, nullptr, Entry(holder, "DA"), nullptr, nullptr);
        return parser.GetFontName() + " " + std::to_string(parser.GetFontSize());
    };
    ElementBuilder builder;
    // Nothing in this document defines a font Helv; the parser answers Helvetica all the same.
    // Stroke and fill get different colours, so a mix-up of RG and rg would show.
    EXPECT_EQ("Helvetica 12.000000", parse(" 1 0 0 RG 0 0 1 rg /Helv 12 Tf ", builder));
    GStateImpl& gs = builder.GetImpl().GetGStateImpl();
    EXPECT_EQ(ColorSpace::e_device_rgb, gs.GetStrokeColorSpace().GetType());
    EXPECT_EQ(1, gs.GetStrokeColor().GetAt(0));
    EXPECT_EQ(1, gs.GetFillColor().GetAt(2));
    EXPECT_EQ(nullptr, gs.GetFont().GetImpl());

    // The rows read the first fill component after the whole string. 1.5 and -2 are clamped to the
    // range 0 to 1. q and Q do not save and restore here: after "0 g q 1 g Q" the fill is still 1,
    // not the 0 set before q. Tfx is not taken for Tf, and the 0.5 stays.
    const struct {
        const char* da;
        double fill;
    } grays[] = {{"1.5 g", 1},
                 {"-2 g", 0},
                 {"0 g q 1 g Q 2 M", 1},
                 {"0.5 g /F1 9 Tfx", 0.5},
                 // Three letters tell scn; "scx" is no operator of the list and is passed over.
                 {"0.5 g 0.9 scnx", 0.9},
                 {"0.5 g 0.9 scx", 0.5}};
    for (const auto& c : grays) {
        SCOPED_TRACE(c.da);
        parse(c.da, builder);
        EXPECT_EQ(c.fill, builder.GetImpl().GetGStateImpl().GetFillColor().GetAt(0));
    }

    const struct {
        const char* da;
        const char* condition;
        const char* message;
    } errors[] = {
        {"12 Tf", "m_operand_stack.size() == 2", "Tf"},
        {"0 0 sc", "false", "Invalid number of arguments for sc operator."},
        {"1 0 rg", "m_operand_stack.size() == 3", "rg"},
        {"/P0 scn", "m_operand_stack.size() > 0", ""},
    };
    for (const auto& c : errors) {
        SCOPED_TRACE(c.da);
        try {
            parse(c.da, builder);
            // Without this a row that raises nothing would pass. The macro does not leave the
            // test, so later rows still run.
            ADD_FAILURE() << "no exception";
        } catch (const Common::Exception& e) {
            // The row with an empty message names /P0, which has no resource behind it. It ends in
            // another error, and there the message alone is compared.
            if (c.message[0] != 0) {
                EXPECT_EQ(c.condition, e.GetCondition());
                EXPECT_STREQ(c.message, e.GetMessage());
            } else {
                EXPECT_STREQ("Missing resource", e.GetMessage());
            }
        }
    }
}

// The fill colours and the empty DA, the colour an annotation's DA gives, and the font names a
// field's DA gives with and without a font in the resources.
TEST_F(FieldAppearanceTest, DAColoursAndTheFieldFontNames) {
    PDFDoc doc;
    SDF::Obj* holder = doc.CreateIndirectDict();
    ElementBuilder builder;
    const auto fill = [&](const char* da) {
        DAParser parser(&doc.GetSDFDoc());
        holder->PutString("DA", da);
        parser.Parse(builder, nullptr, Entry(holder, "DA"), nullptr, nullptr);
        const ColorComponents& c = builder.GetImpl().GetGStateImpl().GetFillColor();
        return Numbers3(c);
    };
    EXPECT_EQ("0 0 0", fill("-2 0 0 rg"));
    EXPECT_EQ("0.2 0.3 0.4", fill("0 0 1 rg 0.2 0.3 0.4 sc"));
    // sc sets the first components of the colour; scn makes a new colour of its operands.
    EXPECT_EQ("0.5 0 0", fill("0 0 1 rg 0.5 scn"));
    DAParser empty(&doc.GetSDFDoc());
    holder->PutString("DA", "");
    empty.Parse(builder, nullptr, Entry(holder, "DA"), nullptr, nullptr);
    EXPECT_EQ("", empty.GetFontName());
    EXPECT_EQ(0, empty.GetFontSize());
    // -1 tells that the DA gave no operator for the spacing, since 0 is a value an operator can
    // set. The font size differs: without Tf it is 0, like an explicit automatic size.
    for (const double spacing : {empty.GetCharSpacing(), empty.GetLeading(), empty.GetTextRise(),
                                 empty.GetWordSpacing(), empty.GetHorizontalScale()}) {
        EXPECT_EQ(-1, spacing);
    }

    SDF::Obj* note = doc.CreateIndirectDict();
    // The note keeps its DA from call to call. The null case therefore has to come first; placed
    // later it would read the string of the call before it.
    const auto colour = [&](const char* da) {
        if (da != nullptr) {
            note->PutString("DA", da);
        }
        const auto [c, count] = GetColorFromDA(note);
        return std::to_string(count) + ": " + Numbers3(c);
    };
    EXPECT_EQ("1: 0 0 0", colour(nullptr));
    EXPECT_EQ("4: 1 0 0", colour("1 0 0 0 k"));
    EXPECT_EQ("3: 0 0 1", colour("0 0 1 rg"));
    SDF::Obj* lab = note->PutDict("DR")->PutDict("ColorSpace")->PutArray("CS0");
    lab->PushBackName("Lab", 3);
    SDF::Obj* white = lab->PushBackDict()->PutArray("WhitePoint");
    for (const double component : {0.9505, 1.0, 1.089}) {
        white->PushBackNumber(component);
    }
    // Lab lightness 100 converted to RGB: white.
    note->PutString("DA", "/CS0 cs 100 sc");
    // The 3 counts the components of the converted colour, not the single operand of sc. The
    // tolerance is there because the conversion need not end at exactly 1.
    const auto [converted, count] = GetColorFromDA(note);
    EXPECT_EQ(3, count);
    EXPECT_NEAR(1, converted.GetAt(0), 0.05);

    SDF::Obj* field = TextWidget(doc, "named", "v");
    FieldDAContext without(field);
    EXPECT_EQ("Helvetica", GetFieldDAFontName(without));
    field->PutString("DA", "/F9 9 Tf 0 g");
    FieldDAContext unknown(field);
    // The second value tells which kind of name came back: 1 with F9, the resource name as the DA
    // writes it, because no font stands behind it, and 0 with Times-Roman, the /BaseFont of the
    // font found under F9 in the field's /DR.
    EXPECT_EQ((std::pair<std::string, std::int32_t>("F9", 1)), GetFieldFontName(unknown));
    SDF::Obj* times = field->PutDict("DR")->PutDict("Font")->PutDict("F9");
    times->PutName("Type", "Font");
    times->PutName("Subtype", "Type1");
    times->PutName("BaseFont", "Times-Roman");
    FieldDAContext known(field);
    EXPECT_EQ((std::pair<std::string, std::int32_t>("Times-Roman", 0)), GetFieldFontName(known));
}

TEST_F(FieldAppearanceTest, RemoveFontFromDA) {
    // A font setting goes when name, size and Tf stand together. The leading "9 Tf" has no name in
    // front and stays, and Tfx stays with its operands. A text that is not empty comes back with a
    // blank at both ends, even when nothing was removed.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"/Helv 12 Tf 0 g", " 0 g "},
                 {"0 g /F1 9 Tf", " 0 g "},
                 {"/F1 9 Tfx", " /F1 9 Tfx "},
                 {"9 Tf /F2 8 Tf 1 g", " 9 Tf  1 g "},
                 {"", ""}};
    for (const auto& c : cases) {
        std::string da = c.in;
        RemoveFontFromDA(da);
        EXPECT_EQ(c.out, da) << c.in;
    }
}

TEST_F(FieldAppearanceTest, NumberFormatOfTheFormatAction) {
    PDFDoc doc;
    const struct {
        const char* script;
        // A lone comma is read as the decimal sign, so 1234,5 is formatted like 1234.5. With both
        // a point and a comma, as in 1.234,5, the value stays as it is.
        const char* value;
        const char* shown;
        // A negative count of decimals or a value that is no number warns and leaves the value
        // unchanged. A call with five arguments, or of another function, is not taken for a number
        // format: the value is unchanged too, but without a warning.
        std::size_t warnings;
    } cases[] = {
        {"AFNumber_Format(2, 0, 0, 0, '$', true);", "1234.5", "$1,234.50", 0},
        {"AFNumber_Format(2, 2, 0, 0, \"EUR\", false);", "1234.5", "1.234,50EUR", 0},
        {"AFNumber_Format(2, 1, 0, 0, '', true);", "1234.5", "1234.50", 0},
        {"AFNumber_Format(2, 3, 0, 0, '', true);", "1234.5", "1234,50", 0},
        {"AFNumber_Format(2, 0, 0, 0, '', true);", "1234,5", "1,234.50", 0},
        {"AFNumber_Format(2, 0, 0, 0, '', true);", "1.234,5", "1.234,5", 0},
        {"AFNumber_Format(-1, 0, 0, 0, '', true);", "1234.5", "1234.5", 1},
        {"AFNumber_Format(2, 0, 0, 0, '', true);", "abc", "abc", 1},
        {"AFNumber_Format(2, 0, 0, 0, '');", "1234.5", "1234.5", 0},
        {"AFDate_FormatEx(\"mm/dd\");", "1234.5", "1234.5", 0},
        {"AFNumber_Format(0, 1, 0, 0, '\\u0024', true);", "7", "$7", 0},
        {"AFNumber_Format(0, 1, 0, 0, '\\u00', true);", "7", "\\u007", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        SDF::Obj* field = TextWidget(doc, "amount", c.value);
        field->PutDict("AA")->PutDict("F")->PutString("JS", c.script);
        WarningRecorder warnings;
        EXPECT_EQ(c.shown, JsFormatText(Field(field), U(c.value)).ConvertToUtf8());
        // ASSERT and not EXPECT: the first warning is indexed below, which is undefined on an
        // empty list.
        ASSERT_EQ(c.warnings, warnings.Get().size());
        if (c.warnings == 1) {
            EXPECT_EQ("JsFormatText", warnings.Get()[0].function);
            EXPECT_EQ(std::string("Invalid arguments in 'amount' form field formatter function: ") +
                          c.script,
                      warnings.Get()[0].message);
        }
    }
}

TEST_F(FieldAppearanceTest, AMissingLocaleWarnsAndLeavesTheValue) {
    const char* old = std::getenv("LOCPATH");
    // The text is copied at once, because setenv below may invalidate the pointer that getenv
    // returned.
    const std::string saved = old != nullptr ? old : "";
    const TestSupport::TempFolder scratch_folder;
    const std::string empty = scratch_folder.At("no-locales");
    ASSERT_EQ(0, std::system(("mkdir -p '" + empty + "'").c_str()));
    // LOCPATH tells the C library where to look for locales. Pointed at an empty folder before the
    // format call, it hides de_DE, which separator style 2 asks for, even where it is installed.
    setenv("LOCPATH", empty.c_str(), 1);
    WarningRecorder warnings;
    const std::string shown = AFNumber_Format("1234.5", {"2", "2", "0", "0", "", "true"});
    // The variable is put back before the checks, as a failing ASSERT leaves the test and would
    // hand the empty folder on to later tests. If it was not set before, it is unset again and not
    // left empty.
    old != nullptr ? setenv("LOCPATH", saved.c_str(), 1) : unsetenv("LOCPATH");
    EXPECT_EQ("1234.5", shown);
    ASSERT_EQ(1u, warnings.Get().size());
    EXPECT_EQ(
        "Locale 'de_DE' is not supported by the OS, preventing data formatting in PDF form fields. "
        "Please add the locale support to your operating system or enable JavaScript in the Quenlo "
        "SDK.",
        warnings.Get()[0].message);
}

// A script engine that answers from a table and records what it was given.
class FakeScripts : public FormScriptContext {
public:
    std::mutex& GetMutex() override { return m_mutex; }
    void SetGlobalString(const char* name, const std::string& value) override {
        m_globals[name] = value;
    }
    bool GetGlobalBool(const char* name) override {
        return m_known && std::string(name) == "has_field";
    }
    void Evaluate(const char* source) override { m_sources.emplace_back(source); }
    std::string EvaluateToString(const char* source) override {
        m_sources.emplace_back(source);
        return m_answer;
    }

    std::mutex m_mutex;
    std::map<std::string, std::string> m_globals;
    std::vector<std::string> m_sources;
    bool m_known = true;
    // A JSON object whose "value" holds the formatted text. The euro sign is a JSON escape, so the
    // caller has to decode it, to the UTF-8 bytes E2 82 AC.
    std::string m_answer = "{\"value\":\"12.00 \\u20ac\"}";
};

TEST_F(FieldAppearanceTest, FormatScriptGetsTheValueAsAGlobal) {
    PDFDoc doc;
    // The quote and bracket in this value would end a string literal if it were pasted into a
    // script, and the rest would run as code. The rule tested is that the value reaches the engine
    // as the global val and stays out of the evaluated sources.
    SDF::Obj* field = TextWidget(doc, "price", "12'); evil('");
    FakeScripts scripts;
    // No Format action: the value as it is, and no script runs.
    EXPECT_EQ("12'); evil('", RunFieldFormatScript(Field(field), scripts).ConvertToUtf8());
    EXPECT_TRUE(scripts.m_sources.empty());

    field->PutDict("AA")->PutDict("F")->PutString("JS", "AFNumber_Format(2,0,0,0,'',true)");
    EXPECT_EQ("12.00 \xE2\x82\xAC", RunFieldFormatScript(Field(field), scripts).ConvertToUtf8());
    EXPECT_EQ("12'); evil('", scripts.m_globals["val"]);
    EXPECT_EQ("price", scripts.m_globals["name"]);
    for (const std::string& source : scripts.m_sources) {
        EXPECT_EQ(std::string::npos, source.find("evil")) << source;
    }
    scripts.m_answer = "not json";
    EXPECT_EQ("12'); evil('", RunFieldFormatScript(Field(field), scripts).ConvertToUtf8());
    scripts.m_known = false;
    EXPECT_EQ("12'); evil('", RunFieldFormatScript(Field(field), scripts).ConvertToUtf8());
}

// What the form scripts' format event is asked and gives, and what the fake below answers.
std::string g_format_event_value;
bool g_format_event_runs = false;

// A plain function handed over by its address has no object to keep state in, so what it saw and
// what it answers are globals. It fills in the text even when it returns false; the refresh then
// has to ignore that text.
bool FakeFormatEvent(SDF::Obj& field, UString& text) {
    g_format_event_value = Field(&field).GetValueAsString(Field(&field).GetValue()).ConvertToUtf8();
    text = U("from the script");
    return g_format_event_runs;
}

// The format event of the document services: without it, and while it answers that scripts do
// not run, the Format action's number format is done natively; once scripts run, their text is
// shown and the stored formatted value is dropped.
TEST_F(FieldAppearanceTest, TheFormatEventOfTheScriptsReplacesTheNativeFormat) {
    PDFDoc doc;
    SDF::Obj* field = TextWidget(doc, "amount", "1234.5");
    field->PutDict("AA")->PutDict("F")->PutString("JS", "AFNumber_Format(2, 0, 0, 0, '$', true);");
    // The first refresh covers the case without a format event, so the test stops here if one is
    // installed already.
    ASSERT_EQ(nullptr, SDF::GetDocumentServices().m_run_field_format_script);
    Refresh(field);
    EXPECT_TRUE(ShowsText(field, "$1,234.50")) << NormalAppearance(field);

    // The installed set is copied, changed in one member and installed again; starting from an
    // empty set would drop the other services.
    SDF::DocumentServices services = SDF::GetDocumentServices();
    services.m_run_field_format_script = &FakeFormatEvent;
    SDF::InstallDocumentServices(services);
    g_format_event_runs = false;
    Refresh(field);
    EXPECT_EQ("1234.5", g_format_event_value);
    EXPECT_TRUE(ShowsText(field, "$1,234.50")) << NormalAppearance(field);

    g_format_event_runs = true;
    field->PutText("QelCustomData", U("{\"qel-formatted-value\":\"stored\"}"));
    Refresh(field);
    EXPECT_TRUE(ShowsText(field, "from the script")) << NormalAppearance(field);
    EXPECT_FALSE(Has(field, "QelCustomData"));
}

TEST_F(FieldAppearanceTest, TextBlocksAndLines) {
    PDFDoc doc;
    const Font font = Annots::CreateBase14Font(doc.GetSDFDoc(), Font::e_helvetica, false);
    // A line is 1.2 times the font size high, and an empty text still takes one line.
    EXPECT_DOUBLE_EQ(12, Annots::MeasureTextBlock(font, 10, UString()).Height());
    // Measuring counts CR and LF as two breaks, so this text has three lines, the middle one
    // empty: 3 * 12 = 36. The width is that of the widest line; A and B are both 667 units of 1000
    // wide, 6.67 at size 10.
    const Rect three = Annots::MeasureTextBlock(font, 10, U("A\r\nB"));
    EXPECT_DOUBLE_EQ(36, three.Height());
    EXPECT_NEAR(6.67, three.Width(), 0.01);
    // The depth reaches below the baseline: none for "x", 218 units of 1000 for "p".
    double depth = -1;
    // depth starts at -1, so the 0 shows that the call wrote it.
    Annots::MeasureTextBlock(font, 10, U("x"), &depth);
    EXPECT_DOUBLE_EQ(0, depth);
    Annots::MeasureTextBlock(font, 10, U("xp"), &depth);
    EXPECT_NEAR(2.18, depth, 0.01);
    EXPECT_GT(Annots::MeasureAsciiTextBlock(font, 10, U("\xC3\xA9")).Width(),
              Annots::MeasureTextBlock(font, 10, U("\xC3\xA9")).Width());
    try {
        Annots::CreateBase14Font(doc.GetSDFDoc(), 14, false);
        ADD_FAILURE() << "no exception";
    } catch (const Common::Exception& e) {
        EXPECT_STREQ("Not a base14 font", e.GetMessage());
    }

    ElementBuilder builder;
    builder.GetImpl().BT();
    builder.GetImpl().SetTextFont(font, 10);
    const double one = builder.CreateUnicodeTextRun(U("one "), font)->GetTextLength();
    // "one " is 19.46 wide, and with 1 more "two" still does not fit behind it. "abcdefgh" is
    // about 41 wide, more than twice that limit, so the word itself is split in three. CR LF
    // counts as one break here, unlike in the measuring above, and an empty text gives no line.
    const struct {
        const char* text;
        double width;
        std::int32_t lines;
    } cases[] = {
        {"one two", one + 1, 2},
        {"", 100, 0},
        {"a\r\nb", 100, 2},
        {"a\rb\nc", 100, 3},
        {"abcdefgh", one, 3},
        {"one two", 1000, 1},
        // The empty line between two breaks is written as a run of no text.
        {"a\n\nb", 100, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Matrix2D counted;
        // Without a writer the call just counts the lines. The second call writes them and has to
        // come to the same number, moving the matrix down by 12 per line.
        const std::int32_t count =
            WriteFieldTextLines(U(c.text), font, c.width, 12, 0, counted, builder, nullptr, 10);
        EXPECT_EQ(c.lines, count);
        ElementWriter writer;
        writer.BeginNewStream(doc.GetSDFDoc(), false);
        Matrix2D written;
        EXPECT_EQ(count, WriteFieldTextLines(U(c.text), font, c.width, 12, 1, written, builder,
                                             &writer, 10));
        EXPECT_DOUBLE_EQ(-12.0 * count, written.m_v);
        EXPECT_EQ(static_cast<std::size_t>(c.lines), Count(StreamBytes(writer.End()), "Tj"));
    }
}

TEST_F(FieldAppearanceTest, BackgroundBorderAndClip) {
    PDFDoc doc;
    SDF::Obj* widget = TextWidget(doc, "t", nullptr);
    SDF::Obj* mk = widget->PutDict("MK");
    mk->PutArray("BG")->PushBackNumber(1);
    mk->PutArray("BC")->PushBackNumber(0);
    SDF::Obj* bs = widget->PutDict("BS");
    bs->PutNumber("W", 1);
    bs->PutName("S", "S");
    RefreshOptions options;
    SDF::Obj* empty = Annots::CreateEmptyFieldAppearance(widget, doc.GetSDFDoc(), options);
    const std::string drawn = StreamBytes(empty);
    // A stroke lies half on either side of its path, so a border of width 1 runs 0.5 inside the
    // box: 100 - 1 = 99 wide and 20 - 1 = 19 high. The searched parts include the \r between
    // operators, so they match when the operators follow each other directly.
    EXPECT_NE(std::string::npos, drawn.find("1 g\r0.5 0.5 99 19 re\rf\r")) << drawn;
    EXPECT_NE(std::string::npos, drawn.find("0 G\r1 w\r0.5 0.5 99 19 re\rS\r")) << drawn;
    EXPECT_NE(std::string::npos, drawn.find("1 0 100 20 re\rW\rn\r /Tx BMC\nEMC\n ")) << drawn;
    EXPECT_TRUE(Entry(empty, "_korvane_default_AP")->GetBool());
    EXPECT_EQ("0 0 100 20", Numbers(Entry(empty, "BBox")));

    // The other styles, in drawing order: bevels inside the border (light first for B, the
    // shadow first for I), a line for U over a background of the whole box, the dash of D.
    const struct {
        const char* style;
        bool border;
        std::vector<const char*> parts;
    } styles[] = {
        {"B", true, {"0.5 0.5 99 19 re\rS", "1 1 m", "0.75293 g\r99 19 m", "2 2 96 16 re\rW\rn"}},
        {"I",
         true,
         {"0.5 0.5 99 19 re\rS", "0.75293 g\r99 19 m", "0.50195 g\r1 1 m", "2 2 96 16 re"}},
        {"U", true, {"0 0 100 20 re\rf", "0 0.5 m\r100 0.5 l\rS", "1 0 100 20 re\rW\rn"}},
        {"D", true, {"0 0 100 20 re\rf", "[3 ] 0 d\r0.5 0.5 99 19 re\rS", "1 0 100 20 re"}},
        // An empty /BC draws no border line, the bevels still.
        {"B", false, {"0.5 0.5 99 19 re\rf", "1 1 m", "0.75293 g\r99 19 m", "2 2 96 16 re"}},
    };
    for (const auto& c : styles) {
        SCOPED_TRACE(std::string(c.style) + (c.border ? "" : " without border colour"));
        bs->PutName("S", c.style);
        SDF::Obj* border = mk->PutArray("BC");
        if (c.border) {
            border->PushBackNumber(0);
        }
        const std::string drawn =
            StreamBytes(Annots::CreateEmptyFieldAppearance(widget, doc.GetSDFDoc(), options));
        std::size_t at = 0;
        for (const char* part : c.parts) {
            // The search starts where the part before was found, so the parts have to stand in the
            // order of the list. From npos nothing more could be found, hence the ASSERT.
            at = drawn.find(part, at);
            ASSERT_NE(std::string::npos, at) << part << "\n" << drawn;
        }
        if (!c.border) {
            EXPECT_EQ(std::string::npos, drawn.find(" re\rS")) << drawn;
        }
    }

    // /BS is still there with its width and style, but without the colours of /MK it draws
    // nothing, and the marked part for the text is left alone.
    widget->Erase(SDF::Name("MK"));
    EXPECT_EQ(" /Tx BMC\nEMC\n ",
              StreamBytes(Annots::CreateEmptyFieldAppearance(widget, doc.GetSDFDoc(), options)));

    // A rectangle whose width is no finite number gets nothing drawn.
    SDF::Obj* endless = TextWidget(doc, "e", "v");
    // The width is 3.4e308, above the largest double of about 1.8e308, and becomes infinite though
    // both coordinates are finite. The refresh then creates no /AP, even with a background asked
    // for.
    endless->PutRect("Rect", -1.7e308, 0, 1.7e308, 20);
    endless->PutDict("MK")->PutArray("BG")->PushBackNumber(1);
    Refresh(endless);
    EXPECT_FALSE(Has(endless, "AP"));
}

// The check mark is the ZapfDingbats character; the other symbols are black paths in the
// symbol square (15 wide after the border, centred on (8, 8)): the cross stroked at an eighth
// of it, the rest filled.
TEST_F(FieldAppearanceTest, CheckBoxAndRadioSymbols) {
    PDFDoc doc;
    const struct {
        const char* caption;  // none: no /MK
        bool radio;
        // The numbers follow from the square of 15 around (8, 8). A reach of 15 / 4 = 3.75 gives
        // the 4.25 and 11.75 of the cross, circle and square; the shapes for u and H reach 0.3 *
        // 15 = 4.5, to 3.5 and 12.5. The cross is 15 / 8 = 1.875 thick. The circle's 10.0711 is 8
        // + 3.75 * 0.5523, the usual control point offset of a quarter circle in Bézier form.
        std::vector<std::string> operators;
    } cases[] = {
        {"4", false, {"BT\r", "0 0 0 rg\r", " 13.05 Tf\r", "(4) Tj\r", "ET\r"}},
        {"8",
         false,
         {"0 0 0 RG\r0 0 0 rg\r1.875 w\r4.25 4.25 m\r11.75 11.75 l\r4.25 11.75 m\r11.75 4.25 "
          "l\rS\r"}},
        {"l", false, {"0 w\r11.75 8 m\r11.75 10.0711 ", " 8.0 4.25 c\r", " 11.75 8.0 c\rh\rf\r"}},
        {"u",
         false,
         {"0 w\r8 3.5 m\r9.5 6.5 l\r12.5 8 l\r9.5 9.5 l\r8 12.5 l\r6.5 9.5 l\r3.5 8 l\r6.5 6.5 "
          "l\rh\rf\r"}},
        {"n", false, {"0 w\r4.25 4.25 m\r11.75 4.25 l\r11.75 11.75 l\r4.25 11.75 l\rh\rf\r"}},
        {"H", false, {"0 w\r5 3.5 m\r8 12.5 l\r11 3.5 l\r3.5 9.5 l\r12.5 9.5 l\rh\rf\r"}},
        {nullptr, true, {"0 w\r11.75 8 m\r", "h\rf\r"}},
        {nullptr, false, {"(4) Tj\r"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption != nullptr ? c.caption : c.radio ? "radio" : "check");
        SDF::Obj* widget = TextWidget(doc, "b", nullptr, "Btn");
        widget->PutRect("Rect", 0, 0, 16, 16);
        widget->PutName("AS", "Yes");
        if (c.radio) {
            // Bit 16 of /Ff, 32768, marks a radio button. Without a caption it gets the circle,
            // where a check box gets the check mark.
            widget->PutNumber("Ff", 32768);
        }
        if (c.caption != nullptr) {
            SDF::Obj* mk = widget->PutDict("MK");
            mk->PutString("CA", c.caption);
            mk->PutArray("BC")->PushBackNumber(0);
        }
        Annot(widget).RefreshAppearanceWithDefaults();
        const std::string off = StreamBytes(widget->FindObjWithPath("AP/N/Off"));
        const std::string on = StreamBytes(widget->FindObjWithPath("AP/N/Yes"));
        EXPECT_EQ(std::string::npos, off.find("0 0 0 rg")) << off;
        EXPECT_EQ(std::string::npos, off.find("Tj")) << off;
        for (const std::string& part : c.operators) {
            EXPECT_NE(std::string::npos, on.find(part)) << part << " in " << on;
        }
        if (c.caption != nullptr && std::string(c.caption) != "4") {
            EXPECT_EQ(std::string::npos, on.find("Tj")) << on;
        }
    }
}

// Every symbol draws black ink inside its own box, as pdftoppm renders the page, and the paths
// cover the box centre; the check mark, text of ZapfDingbats, is extracted as U+2714.
TEST_F(FieldAppearanceTest, ButtonSymbolsRenderInTheirBoxes) {
    PDFDoc doc;
    doc.PagePushBack(Page(PageCreate(doc.GetSDFDoc(), Rect(0, 0, 300, 100))));
    Page page = doc.GetPage(1);
    SDF::Obj* annots = page.GetSDFObj()->PutArray("Annots");
    const char* const captions[] = {"4", "l", "8", "u", "n", "H"};
    for (int i = 0; i < 6; ++i) {
        SDF::Obj* widget = TextWidget(doc, captions[i], nullptr, "Btn");
        widget->PutRect("Rect", 10 + 40 * i, 40, 30 + 40 * i, 60);
        widget->PutName("V", "Yes");
        widget->PutName("AS", "Yes");
        widget->PutDict("MK")->PutString("CA", captions[i]);
        widget->Put(SDF::Name("P"), page.GetSDFObj());
        annots->PushBack(widget);
        Annot(widget).RefreshAppearanceWithDefaults();
    }
    TestSupport::TempFolder folder;
    const std::string file = folder.At("page.pdf");
    doc.Save(UString(file.c_str(), static_cast<std::int32_t>(file.size()), e_utf8_text), 0,
             nullptr);
    std::string output;
    ASSERT_EQ(0, Testing::RunCommand("pdftotext -q '" + file + "' -", output));
    EXPECT_NE(std::string::npos, output.find("\xE2\x9C\x94")) << output;
    // At 72 dots per inch one point is one pixel, so the page of 300 by 100 gives an image of that
    // size and box coordinates serve as pixel coordinates. -singlefile leaves the page number out
    // of the file name.
    ASSERT_EQ(0, Testing::RunCommand(
                     "pdftoppm -gray -r 72 -singlefile '" + file + "' '" + folder.At("page") + "'",
                     output))
        << output;
    std::ifstream pgm(folder.At("page.pgm"), std::ios::binary);
    std::string magic;
    int width = 0;
    int height = 0;
    int max = 0;
    pgm >> magic >> width >> height >> max;
    // One white space character stands between the header of a PGM file and its pixels. Skipping
    // white space in general could swallow pixels whose bytes look like blanks.
    pgm.get();
    // Format and size are asserted because the buffer and the pixel index below are built on them.
    ASSERT_EQ("P5", magic);
    ASSERT_EQ(300, width);
    ASSERT_EQ(100, height);
    std::vector<unsigned char> gray(static_cast<std::size_t>(width * height));
    pgm.read(reinterpret_cast<char*>(gray.data()), static_cast<std::streamsize>(gray.size()));
    ASSERT_TRUE(pgm);
    const auto dark = [&](int x, int y) {
        return gray[static_cast<std::size_t>(y * width + x)] < 128;
    };
    // Rows run down the page: the boxes are rows 40 to 59.
    int outside = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // x >= 10 is needed besides the remainder: for x = 5, (5 - 10) % 40 is -5 in C++,
            // which is below 20 and would count the margin as box. The boxes lie 40 to 60 above
            // the bottom of a page 100 high, the same range as from the top, so rows need no
            // turning over.
            const bool in_box = y >= 40 && y < 60 && x >= 10 && (x - 10) % 40 < 20;
            outside += !in_box && dark(x, y) ? 1 : 0;
        }
    }
    EXPECT_EQ(0, outside);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(captions[i]);
        int ink = 0;
        for (int y = 40; y < 60; ++y) {
            for (int x = 10 + 40 * i; x < 30 + 40 * i; ++x) {
                ink += dark(x, y) ? 1 : 0;
            }
        }
        EXPECT_GT(ink, 15);
        // The check mark, the first caption, need not cover the middle of its box, so the centre
        // is tested for the paths alone.
        if (i > 0) {
            EXPECT_TRUE(dark(20 + 40 * i, 50));
        }
    }
}

// Sets the flag of the options.
void SetFlag(RefreshOptions& options, const char* flag) {
    // An option takes two steps: the key is marked as set and the value is stored. The length
    // passed leaves out the closing zero.
    options.MarkKeySet(flag, static_cast<std::uint32_t>(std::strlen(flag)));
    options.GetOptions().PutBool(StringRef(flag), true);
}

// "ActiveOnly" draws only the widget's current state, into the target stream without touching
// /AP; "BackgroundOnly" leaves out the symbol and the text.
TEST_F(FieldAppearanceTest, TheOptionsChooseWhatIsDrawnAndWhere) {
    PDFDoc doc;
    SDF::Obj* check = TextWidget(doc, "c", nullptr, "Btn");
    check->PutRect("Rect", 0, 0, 16, 16);
    check->PutName("AS", "Yes");
    check->PutDict("MK")->PutArray("BC")->PushBackNumber(0);
    RefreshOptions active;
    SetFlag(active, "ActiveOnly");
    SDF::Obj* target = doc.GetSDFDoc().CreateIndirectStream(nullptr, 0);
    Annot(check).RefreshAppearance(active, target);
    EXPECT_FALSE(Has(check, "AP"));
    const std::string on = StreamBytes(target);
    EXPECT_NE(std::string::npos, on.find("(4) Tj")) << on;
    EXPECT_NE(std::string::npos, on.find(" re\rS")) << on;

    RefreshOptions background_only;
    SetFlag(background_only, "BackgroundOnly");
    Annot(check).RefreshAppearance(background_only);
    EXPECT_NE(std::string::npos, StreamBytes(check->FindObjWithPath("AP/N/Yes")).find(" re\rS"));
    EXPECT_EQ(std::string::npos, StreamBytes(check->FindObjWithPath("AP/N/Yes")).find("Tj"));

    SDF::Obj* text = TextWidget(doc, "t", "hidden");
    text->PutDict("MK")->PutArray("BG")->PushBackNumber(1);
    Annot(text).RefreshAppearance(background_only);
    const std::string background = NormalAppearance(text);
    EXPECT_NE(std::string::npos, background.find("1 g\r")) << background;
    EXPECT_NE(std::string::npos, background.find(" /Tx BMC\nEMC\n ")) << background;
    EXPECT_FALSE(ShowsText(text, "hidden")) << background;
}

// An existing appearance that cannot be read is reported, and a new background is drawn under
// the text.
TEST_F(FieldAppearanceTest, AnUnreadableBackgroundIsReplacedWithAWarning) {
    PDFDoc doc;
    SDF::Obj* widget = TextWidget(doc, "t", "new");
    // /Missing is in no resource dictionary, so the reader raises an error at Do. By its /BBox the
    // stream fits the widget, so its background would be kept if it could be read.
    const char* broken = "0 1 0 rg 0 0 100 20 re f /Tx BMC /Missing Do EMC";
    SDF::Obj* stream = doc.GetSDFDoc().CreateIndirectStream(
        reinterpret_cast<const std::uint8_t*>(broken), std::strlen(broken));
    stream->PutRect("BBox", 0, 0, 100, 20);
    widget->PutDict("AP")->Put(SDF::Name("N"), stream);
    widget->PutDict("MK")->PutArray("BG")->PushBackNumber(1);
    // The warning carries the reader's message alone.
    std::string reason;
    try {
        // A trial reading gives the message the reader raises, so the comparison below does not
        // depend on its wording.
        ElementReader reader;
        reader.Begin(stream, nullptr);
        while (reader.Next() != nullptr) {
        }
    } catch (const Common::Exception& e) {
        reason = e.GetMessage();
    }
    // An empty reason would mean that the stream can be read, and the rest would test nothing.
    ASSERT_FALSE(reason.empty());
    // Started after the trial reading, so the one warning it holds comes from the refresh.
    WarningRecorder warnings;
    Refresh(widget);
    const std::string drawn = NormalAppearance(widget);
    ASSERT_EQ(1u, warnings.Get().size());
    EXPECT_EQ("RefreshTextFieldAppearance", warnings.Get()[0].function);
    EXPECT_EQ(reason, warnings.Get()[0].message);
    EXPECT_EQ(std::string::npos, drawn.find("0 1 0 rg")) << drawn;
    EXPECT_NE(std::string::npos, drawn.find("1 g\r")) << drawn;
    EXPECT_TRUE(ShowsText(widget, "new")) << drawn;
}

TEST_F(FieldAppearanceTest, WrappedLinesReplaceTheValueOrRaise) {
    struct Case {
        // The key's value is a string that holds JSON in turn, which is why its quotes are
        // escaped. The rows break the inner text while the outer object stays valid.
        const char* lines;
        const char* error;
    };
    const Case cases[] = {
        {"[\\\"ab\\\",\\\"cd\\\"]", nullptr},
        {"{}", "Expected JSON array"},
        {"not json", "Expected JSON array"},
        {"[\\\"ab\\\",1]", "Expected JSON string"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        // A new document for every row, so a refresh that raises an error leaves nothing behind
        // for the next.
        PDFDoc doc;
        SDF::Obj* widget = TextWidget(doc, "t", "value");
        widget->PutNumber("Ff", 1 << 12);
        widget->PutText(
            "QelCustomData",
            U((std::string("{\"qel-wrapped-text-lines\":\"") + c.lines + "\"}").c_str()));
        if (c.error == nullptr) {
            Refresh(widget);
            EXPECT_TRUE(ShowsText(widget, "ab"));
            EXPECT_TRUE(ShowsText(widget, "cd"));
            EXPECT_FALSE(ShowsText(widget, "value"));
            continue;
        }
        try {
            Refresh(widget);
            ADD_FAILURE() << "no error";
        } catch (const Common::Exception& e) {
            EXPECT_STREQ(c.error, e.GetMessage());
            EXPECT_STREQ("CreateContentsFromQelWrappedTextLines", e.GetFunction().c_str());
        }
    }
}

TEST_F(FieldAppearanceTest, AppearanceStateFollowsTheValue) {
    PDFDoc doc;
    const struct {
        // In these rows a state stays when it is Off or has a stream in /AP/N, where On is the
        // only one. Yes has none, so the value On takes its place. The value is taken as it is:
        // the string A becomes the state although no stream A exists.
        const char* name;
        const char* state;  // none: no /AS
        bool string_value;
        const char* value;  // none: no /V
        const char* expected;
    } cases[] = {
        {"off stays", "Off", false, "On", "Off"},
        {"a missing state takes the value", "Yes", false, "On", "On"},
        {"no state and no value", nullptr, false, nullptr, "Off"},
        {"a string value", nullptr, true, "A", "A"},
        {"an existing state stays", "On", false, "Off", "On"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SDF::Obj* box = TextWidget(doc, "b", nullptr, "Btn");
        SDF::Obj* normal = box->PutDict("AP")->PutDict("N");
        normal->Put(SDF::Name("On"), doc.GetSDFDoc().CreateIndirectStream(nullptr, 0));
        if (c.state != nullptr) {
            box->PutName("AS", c.state);
        }
        if (c.value != nullptr) {
            if (c.string_value) {
                box->PutString("V", c.value);
            } else {
                box->PutName("V", c.value);
            }
        }
        Field(box).UpdateAppearanceState(RefreshOptions());
        EXPECT_STREQ(c.expected, Entry(box, "AS")->GetName());
    }
}

TEST_F(FieldAppearanceTest, APendingValueChoosesTheCheckBoxAppearance) {
    PDFDoc doc;
    SDF::Obj* box = TextWidget(doc, "b", nullptr, "Btn");
    SDF::Obj* normal = box->PutDict("AP")->PutDict("N");
    SDF::Obj* on = doc.GetSDFDoc().CreateIndirectStream(nullptr, 0);
    SDF::Obj* off = doc.GetSDFDoc().CreateIndirectStream(nullptr, 0);
    normal->Put(SDF::Name("On"), on);
    normal->Put(SDF::Name("Off"), off);
    box->PutName("AS", "Off");
    EXPECT_EQ(off, Annot(box).GetNormalAppearance());
    SDF::PendingFieldValues& pending = doc.GetSDFDoc().GetPendingFieldValues();
    // Pending values are held by field name, apart from the dictionaries: /AS still says Off, yet
    // the pending On decides.
    pending[U("b")] = std::make_unique<SDF::Name>("On");
    EXPECT_EQ(on, Annot(box).GetNormalAppearance());
    // Assigning the new unique_ptr frees the former Name. Other has no stream in /AP/N, so the Off
    // stream is taken, and setting /AS to On does not change that.
    pending[U("b")] = std::make_unique<SDF::Name>("Other");
    box->PutName("AS", "On");
    EXPECT_EQ(off, Annot(box).GetNormalAppearance());
}

TEST_F(FieldAppearanceTest, TextFieldKeepsAFittingBackground) {
    PDFDoc doc;
    SDF::Obj* widget = TextWidget(doc, "t", "new");
    // What stands before /Tx BMC is the background and is kept, as the /BBox is as large as the
    // widget's rectangle. The part up to EMC is the old text and gets replaced.
    const char* old = "0 1 0 rg 0 0 100 20 re f /Tx BMC BT (old) Tj ET EMC";
    SDF::Obj* stream = doc.GetSDFDoc().CreateIndirectStream(
        reinterpret_cast<const std::uint8_t*>(old), std::strlen(old));
    stream->PutRect("BBox", 0, 0, 100, 20);
    widget->PutDict("AP")->Put(SDF::Name("N"), stream);
    Refresh(widget);
    std::string drawn = NormalAppearance(widget);
    EXPECT_NE(std::string::npos, drawn.find("0 1 0 rg\r0 0 100 20 re\rf")) << drawn;
    EXPECT_TRUE(ShowsText(widget, "new")) << drawn;
    EXPECT_EQ(std::string::npos, drawn.find("old")) << drawn;
    EXPECT_NE(std::string::npos, drawn.find("EMC")) << drawn;

    // 0.02 wider: a new background (none without /MK) and the text part.
    stream->PutRect("BBox", 0, 0, 100.02, 20);
    Refresh(widget);
    drawn = NormalAppearance(widget);
    EXPECT_EQ(std::string::npos, drawn.find("0 1 0 rg")) << drawn;
    EXPECT_TRUE(ShowsText(widget, "new")) << drawn;

    // No "Tx" part: the background, then the text part written around the text.
    const char* bare = "0 0 1 rg 0 0 100 20 re f BT (old) Tj ET";
    SDF::Obj* untagged = doc.GetSDFDoc().CreateIndirectStream(
        reinterpret_cast<const std::uint8_t*>(bare), std::strlen(bare));
    untagged->PutRect("BBox", 0, 0, 100, 20);
    widget->FindObj(SDF::Name("AP"))->Put(SDF::Name("N"), untagged);
    Refresh(widget);
    drawn = NormalAppearance(widget);
    EXPECT_NE(std::string::npos, drawn.find(" /Tx BMC\nBT\n")) << drawn;
    EXPECT_NE(std::string::npos, drawn.find("\nET\nEMC\n")) << drawn;
    EXPECT_EQ(std::string::npos, drawn.find("old")) << drawn;

    // A turned field is drawn in a box turned back; the matrix moves by the rectangle's height
    // (90) or width (270).
    const struct {
        int rotation;
        const char* box;
        const char* matrix;
    } turns[] = {{90, "0 0 100 20", "0 1 -1 0 100 0"},
                 {180, "0 0 20 100", "-1 0 0 -1 20 100"},
                 {270, "0 0 100 20", "0 -1 1 0 0 20"}};
    for (const auto& c : turns) {
        SCOPED_TRACE(c.rotation);
        SDF::Obj* turned = TextWidget(doc, "r", "x");
        // The rectangle is 20 wide and 100 high, so for 90 and 270 the box is 100 by 20. With the
        // matrix for 90 a point (x, y) goes to (100 - y, x): the box then covers 80 to 100 across
        // and 0 to 100 upwards, 20 by 100 like the field.
        turned->PutRect("Rect", 0, 0, 20, 100);
        turned->PutDict("MK")->PutNumber("R", c.rotation);
        Refresh(turned);
        SDF::Obj* normal = turned->FindObjWithPath("AP/N");
        EXPECT_EQ(c.box, Numbers(Entry(normal, "BBox")));
        EXPECT_EQ(c.matrix, Numbers(Entry(normal, "Matrix")));
    }
}

// The number of objects in use in the document as a save with these flags writes it.
std::uint32_t SavedObjectCount(SDF::SDFDoc& doc, std::uint32_t flags) {
    // The saved bytes are copied into a string and opened as a second document, so the count is of
    // what was written, not of what the first one holds in memory.
    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
    doc.SaveToMemory(bytes, size, flags, nullptr, "%PDF-1.7");
    const auto saved =
        TestSupport::OpenDoc(std::string(reinterpret_cast<const char*>(bytes), size));
    std::uint32_t count = 0;
    // Object 0 is the head of the free list in a PDF file and is skipped. Numbers with no entry or
    // a freed one do not count.
    for (std::uint32_t n = 1; n < saved->GetXRef().GetSize(); ++n) {
        SDF::Indirect* entry = saved->GetEntryOrNull(n);
        count += entry != nullptr && !entry->IsFree() ? 1 : 0;
    }
    return count;
}

// A refresh into a stream of another document reads the kept background there as a copy (its
// font, graphics state and image with it) and the field's own resources too; a background that
// does not fit is drawn anew in that document only to be read. What the drawing does not use
// of them goes again, so that refreshing again and again leaves nothing unused there.
TEST_F(FieldAppearanceTest, RefreshesIntoAnotherDocumentLeaveNoUnusedObjects) {
    PDFDoc doc;
    SDF::SDFDoc& sdf = doc.GetSDFDoc();
    SDF::Obj* kept = TextWidget(doc, "kept", "new");
    const char* old =
        "/G0 gs 0 1 0 rg 0 0 100 20 re f /Im0 Do /Tx BMC BT /F1 10 Tf (old) Tj ET EMC";
    SDF::Obj* stream =
        sdf.CreateIndirectStream(reinterpret_cast<const std::uint8_t*>(old), std::strlen(old));
    stream->PutRect("BBox", 0, 0, 100, 20);
    // Resources, font, graphics state and image are indirect objects of their own, so a copy
    // brings separate objects into the other document, and one left unused there would show in the
    // count.
    SDF::Obj* resources = sdf.AddObj(new SDF::Dict());
    stream->Put(SDF::Name("Resources"), resources);
    SDF::Obj* font = sdf.AddObj(new SDF::Dict());
    font->PutName("Type", "Font");
    font->PutName("Subtype", "Type1");
    font->PutName("BaseFont", "Times-Roman");
    resources->PutDict("Font")->Put(SDF::Name("F1"), font);
    SDF::Obj* state = sdf.AddObj(new SDF::Dict());
    state->PutNumber("CA", 0.5);
    resources->PutDict("ExtGState")->Put(SDF::Name("G0"), state);
    const std::uint8_t grey = 0x80;
    SDF::Obj* image = sdf.CreateIndirectStream(&grey, 1);
    image->PutName("Subtype", "Image");
    image->PutNumber("Width", 1);
    image->PutNumber("Height", 1);
    image->PutName("ColorSpace", "DeviceGray");
    image->PutNumber("BitsPerComponent", 8);
    resources->PutDict("XObject")->Put(SDF::Name("Im0"), image);
    kept->PutDict("AP")->Put(SDF::Name("N"), stream);
    // The field's /DR names the same font object as the background's resources, so the font can
    // reach the other document by two ways.
    kept->Put(SDF::Name("DR"), sdf.AddObj(new SDF::Dict()));
    kept->FindObj(SDF::Name("DR"))->PutDict("Font")->Put(SDF::Name("F1"), font);
    // A 0.02 wider box: a new background is drawn.
    SDF::Obj* fresh = TextWidget(doc, "fresh", "new");
    fresh->PutDict("MK")->PutArray("BG")->PushBackNumber(1);
    SDF::Obj* wide = sdf.CreateIndirectStream(nullptr, 0);
    wide->PutRect("BBox", 0, 0, 100.02, 20);
    fresh->PutDict("AP")->Put(SDF::Name("N"), wide);

    PDFDoc scratch;
    // The array hangs from the catalog and so keeps the targets in use. Without it the pruning
    // save would drop the drawings themselves and the two counts would differ.
    SDF::Obj* drawings = scratch.GetSDFDoc().GetRoot()->PutArray("Drawn");
    // Ten rounds of two drawings give twenty streams: even places come from kept, odd ones from
    // fresh, and 18 and 19 are the last round. Objects left over by a refresh would pile up with
    // the rounds.
    for (int i = 0; i < 10; ++i) {
        for (SDF::Obj* widget : {kept, fresh}) {
            SDF::Obj* target = scratch.GetSDFDoc().CreateIndirectStream(nullptr, 0);
            drawings->PushBack(target);
            RefreshOptions options;
            Annot(widget).RefreshAppearance(options, target);
        }
    }
    const std::string drawn = StreamBytes(drawings->GetAt(18));
    EXPECT_NE(std::string::npos, drawn.find(" gs")) << drawn;
    EXPECT_NE(std::string::npos, drawn.find(" Do")) << drawn;
    EXPECT_EQ(std::string::npos, drawn.find("old")) << drawn;
    EXPECT_NE(std::string::npos, StreamBytes(drawings->GetAt(19)).find("1 g\r"));
    // One save drops what nothing refers to, the other does not; equal counts mean that nothing
    // unused was left.
    EXPECT_EQ(SavedObjectCount(scratch.GetSDFDoc(), SDF::SaveFlags::e_prune_unused),
              SavedObjectCount(scratch.GetSDFDoc(), 0));
    // The field's document keeps what it had.
    EXPECT_FALSE(stream->IsFree());
    EXPECT_NE(std::string::npos, StreamBytes(stream).find("old"));
}

TEST_F(FieldAppearanceTest, SizesCombsPasswordsAndListBoxes) {
    PDFDoc doc;
    SDF::Obj* automatic = TextWidget(doc, "a", "Hi");
    automatic->PutString("DA", "/Helv 0 Tf 0 g");
    Refresh(automatic);
    EXPECT_NE(std::string::npos, NormalAppearance(automatic).find(" 17 Tf"));

    SDF::Obj* comb = TextWidget(doc, "c", "12");
    comb->PutNumber("Ff", 1 << 24);
    // Five cells share the width of 100, so a cell is 20. /Q 2 aligns right: two digits take the
    // last two cells, counted from 0 as 3 and 4. The first starts at 60 + (20 - 5.56) / 2 = 67.22,
    // the second one cell further at 87.22.
    comb->PutNumber("MaxLen", 5);
    comb->PutNumber("Q", 2);
    comb->PutString("DA", "/Helv 10 Tf 0 g");
    Refresh(comb);
    const std::string cells = NormalAppearance(comb);
    // Cells of 20: the digits (5.56 wide at 10) centred in cells 3 and 4.
    EXPECT_NE(std::string::npos, cells.find(" 67.22 ")) << cells;
    EXPECT_NE(std::string::npos, cells.find(" 87.22 ")) << cells;

    SDF::Obj* password = TextWidget(doc, "p", "abc");
    password->PutNumber("Ff", 1 << 13);
    Refresh(password);
    EXPECT_TRUE(ShowsText(password, "***")) << NormalAppearance(password);

    SDF::Obj* list = TextWidget(doc, "l", "o8", "Ch");
    list->PutRect("Rect", 0, 0, 100, 60);
    list->PutString("DA", "/Helv 12 Tf 0 g");
    SDF::Obj* options = list->PutArray("Opt");
    for (int i = 0; i < 10; ++i) {
        options->PushBackText(U("o" + std::to_string(i)));
    }
    Refresh(list);
    const std::string shown = NormalAppearance(list);
    // The box shows four of the ten options, o6 to o9. Drawn from the top, the list would not
    // reach the chosen o8, so it is moved on until that one is in view.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(i >= 6, ShowsText(list, "o" + std::to_string(i))) << i << shown;
    }
    EXPECT_NE(std::string::npos, shown.find("0.6 0.75 0.85 rg")) << shown;

    // An automatic size too narrow for the options: size 1, the visible options still drawn.
    list->PutRect("Rect", 0, 0, 3, 60);
    list->PutString("DA", "/Helv 0 Tf 0 g");
    Refresh(list);
    const std::string narrow = NormalAppearance(list);
    EXPECT_NE(std::string::npos, narrow.find(" 1 Tf")) << narrow;
    EXPECT_TRUE(ShowsText(list, "o9")) << narrow;
}

// A box lower than its font size (LibreOffice writes fields 3.85 points high with an 11 point
// /DA) gets the text centred on it, so that the middle of the letters shows; the border lifts
// the baseline of a text that still fits below the top of the box.
TEST_F(FieldAppearanceTest, TextHigherThanTheBoxIsCentredOnIt) {
    PDFDoc doc;
    // The baseline of "Hello" in a box 100 wide and `height` high with the size of `da`.
    const auto baseline = [&](double height, const char* da) {
        SDF::Obj* widget = TextWidget(doc, "t", "Hello");
        widget->PutRect("Rect", 0, 0, 100, height);
        widget->PutString("DA", da);
        Refresh(widget);
        const std::string drawn = NormalAppearance(widget);
        EXPECT_TRUE(ShowsText(widget, "Hello")) << drawn;
        // The baseline is the last of the six numbers before Tm, the vertical offset of the text
        // matrix: in "1 0 0 1 2 5.6 Tm" it is the 5.6.
        const std::size_t tm = drawn.find(" Tm");
        // EXPECT, since the ASSERT macros return without a value and cannot stand in a lambda that
        // returns a number.
        EXPECT_NE(std::string::npos, tm) << drawn;
        const std::size_t start = drawn.rfind(' ', tm - 1);
        return std::stod(drawn.substr(start + 1, tm - start - 1));
    };
    // A box that holds the text centres it: the font's descent d follows.
    const double d = 1 - (20 - 2 * baseline(20, "/Helv 11 Tf 0 g")) / 11;
    // d was solved from b = (20 - (1 - d) * 11) / 2, where b is the baseline; a d of 0.2 would
    // belong to a b of 5.6. The limits stop the test early because the values expected below are
    // computed from d.
    ASSERT_GT(d, 0.1);
    ASSERT_LT(d, 0.4);
    // With a d of 0.2 this would be (3.85 - 8.8) / 2 = -2.475: the baseline lies below the box and
    // the letters cross it.
    const double tiny = baseline(3.85, "/Helv 11 Tf 0 g");
    EXPECT_NEAR((3.85 - (1 - d) * 11) / 2, tiny, 0.01);
    // The letters above the baseline reach into the box.
    EXPECT_LT(tiny, 3.85);
    EXPECT_GT(tiny + (1 - d) * 11, 0);
    // Size 3 in a box 4 high: centred, the text would reach into the border of 1; lifted
    // onto it, the text ends below the top.
    EXPECT_NEAR(d * 3 + 1, baseline(4, "/Helv 3 Tf 0 g"), 0.01);
}

// Line heights next to 0 or below it: the options and lines are still drawn, at finite places.
TEST_F(FieldAppearanceTest, TinyAndNegativeLineHeightsStillDrawTheText) {
    const struct {
        const char* type;
        int flags;
        // The list row gets its tiny line height from the font size, the others from TL. A box
        // height of 20 divided by 1e-10 is far beyond 32 bits, and divided by -5 it is negative;
        // neither can serve as a count of lines.
        const char* da;
        const char* shown;
    } cases[] = {
        {"Ch", 0, "/Helv 0.0000000001 Tf 0 g", "o3"},
        {"Tx", 1 << 12, "/Helv 10 Tf 0.0000000001 TL 0 g", "one two"},
        {"Tx", 1 << 12, "/Helv 10 Tf -5 TL 0 g", "one two"},
    };
    PDFDoc doc;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.da);
        SDF::Obj* widget = TextWidget(doc, "t", c.flags != 0 ? "one two" : "o3", c.type);
        widget->PutNumber("Ff", c.flags);
        widget->PutString("DA", c.da);
        SDF::Obj* options = widget->PutArray("Opt");
        for (int i = 0; i < 5; ++i) {
            options->PushBackText(U("o" + std::to_string(i)));
        }
        Refresh(widget);
        const std::string drawn = NormalAppearance(widget);
        EXPECT_TRUE(ShowsText(widget, c.shown)) << drawn;
        // An infinite or undefined number would be printed as inf or nan, which are no numbers in
        // PDF content.
        EXPECT_EQ(std::string::npos, drawn.find("inf")) << drawn;
        EXPECT_EQ(std::string::npos, drawn.find("nan")) << drawn;
    }
}

// A multiline field whose border is wider than half the box leaves a width below 0 for the
// lines, and a font whose widths are all 0 makes every piece of a word as wide as nothing:
// no word is split, and the first line is written.
TEST_F(FieldAppearanceTest, NoWidthLeftAndWordsOfNoWidthSplitNothing) {
    PDFDoc doc;
    SDF::Obj* font = doc.CreateIndirectDict();
    font->PutName("Type", "Font");
    font->PutName("Subtype", "Type1");
    font->PutName("BaseFont", "Helvetica");
    font->PutName("Encoding", "WinAnsiEncoding");
    font->PutNumber("FirstChar", 32);
    font->PutNumber("LastChar", 126);
    SDF::Obj* widths = font->PutArray("Widths");
    // /Widths has one number per code from /FirstChar to /LastChar, 95 here, the printable ASCII
    // characters.
    for (int code = 32; code <= 126; ++code) {
        widths->PushBackNumber(0);
    }
    SDF::Obj* widget = TextWidget(doc, "t", "abc def");
    PDFDoc::GetAcroForm(doc)->PutDict("DR")->PutDict("Font")->Put(SDF::Name("F1"), font);
    widget->PutRect("Rect", 0, 0, 100, 40);
    widget->PutNumber("Ff", 1 << 12);
    // A border of 60 on both sides leaves 100 - 120 = -20 for the lines. No piece of a word fits
    // that, and with widths of 0 a shorter piece is no narrower, so the splitting has to give up
    // instead of searching on.
    widget->PutDict("BS")->PutNumber("W", 60);
    widget->PutString("DA", "/F1 10 Tf 0 g");
    Refresh(widget);
    EXPECT_TRUE(ShowsText(widget, "abc ")) << NormalAppearance(widget);
}

// The one font of the widget's normal appearance.
SDF::Obj* DrawingFont(SDF::Obj* widget) {
    // The first entry is taken for the one font; an appearance without a font dictionary gives
    // null.
    SDF::Obj* fonts = widget->FindObjWithPath("AP/N/Resources/Font");
    return SDF::ObjIsDict(fonts) ? fonts->DictBegin().Value() : nullptr;
}

// The form's Helv is a standard font without program: kept for text of its encoding, while a
// text it cannot show gets a font like it that covers the text.
TEST_F(FieldAppearanceTest, AStandardFontOfTheDAIsKeptWhenItShowsTheText) {
    PDFDoc doc;
    SDF::Obj* helv = doc.CreateIndirectDict();
    helv->PutName("Type", "Font");
    helv->PutName("Subtype", "Type1");
    helv->PutName("BaseFont", "Helvetica");
    helv->PutName("Encoding", "WinAnsiEncoding");
    // The literal is cut before the e because a hexadecimal escape takes in as many hex digits as
    // follow: \x9Fe would be one escape.
    SDF::Obj* latin = TextWidget(doc, "latin",
                                 "Gr\xC3\xBC\xC3\x9F"
                                 "e");
    PDFDoc::GetAcroForm(doc)->PutDict("DR")->PutDict("Font")->Put(SDF::Name("Helv"), helv);
    latin->PutString("DA", "/Helv 10 Tf 0 g");
    Refresh(latin);
    // Equal object numbers mean that the appearance refers to the form's own font, not to a copy.
    EXPECT_EQ(helv->GetObjNum(), DrawingFont(latin)->GetObjNum()) << NormalAppearance(latin);
    EXPECT_TRUE(ShowsText(latin,
                          "Gr\xC3\xBC\xC3\x9F"
                          "e"))
        << NormalAppearance(latin);

    SDF::Obj* hebrew = TextWidget(doc, "hebrew", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D");
    hebrew->PutString("DA", "/Helv 10 Tf 0 g");
    Refresh(hebrew);
    // WinAnsiEncoding has no Hebrew letters, so the form's font cannot show the text; the new one
    // is a composite font that keeps the name Helvetica.
    const Font made(DrawingFont(hebrew));
    EXPECT_EQ(Font::e_Type0, made.GetType());
    EXPECT_STREQ("Helvetica", made.GetName());
    // Shown in display order, right to left.
    EXPECT_TRUE(ShowsText(hebrew, "\xD7\x9D\xD7\x95\xD7\x9C\xD7\xA9")) << NormalAppearance(hebrew);
}

// Hebrew in multiline fields: lines in display order (a right-to-left run reversed, its words
// kept whole), the first words on the first line, in a right-to-left paragraph and among
// left-to-right words.
TEST_F(FieldAppearanceTest, HebrewLinesAreInDisplayOrder) {
    // shalom, olam, and each reversed for display.
    const std::string shalom = "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D";
    const std::string olam = "\xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D";
    // The characters are turned round, not the bytes: a Hebrew letter is a pair such as D7 A9 in
    // UTF-8, and the pairs stay as they are.
    const std::string shown_shalom = "\xD7\x9D\xD7\x95\xD7\x9C\xD7\xA9";
    const std::string shown_olam = "\xD7\x9D\xD7\x9C\xD7\x95\xD7\xA2";
    // On one line the run is reversed as a whole, so olam comes first from the left. In a width of
    // 40 the lines have to be broken in reading order and reversed one by one; with the reversal
    // first, olam would land on the first line.
    const struct {
        std::string value;
        double width;
        std::vector<std::string> lines;
    } cases[] = {
        {shalom + " " + olam, 300, {shown_olam + " " + shown_shalom}},
        {shalom + " " + olam, 40, {shown_shalom, shown_olam + " "}},
        {"one " + shalom + " " + olam + " two",
         300,
         {"one " + shown_olam + " " + shown_shalom + " two"}},
        {"one " + shalom + " " + olam + " two",
         40,
         {"one ", shown_shalom + " ", shown_olam + " ", "two"}},
    };
    PDFDoc doc;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        SDF::Obj* widget = TextWidget(doc, "h", c.value.c_str());
        widget->PutRect("Rect", 0, 0, c.width, 60);
        widget->PutNumber("Ff", 1 << 12);
        widget->PutString("DA", "/Helv 10 Tf 0 g");
        Refresh(widget);
        EXPECT_EQ(c.lines, ShownTexts(widget->FindObjWithPath("AP/N"))) << NormalAppearance(widget);
    }
}

TEST_F(FieldAppearanceTest, OnlyTheUnlockKeepsTheXFA) {
    PDFDoc doc;
    SDF::Obj* widget = TextWidget(doc, "t", "v");
    SDF::Obj* form = PDFDoc::GetAcroForm(doc);
    form->PutString("XFA", "<xdp/>");
    // The refresh that keeps the XFA has to run first: RefreshAppearanceWithDefaults removes the
    // entry from the form, and nothing here puts it back.
    RefreshFieldNode(Field(widget));
    EXPECT_TRUE(Has(form, "XFA"));
    Annot(widget).RefreshAppearanceWithDefaults();
    EXPECT_FALSE(Has(form, "XFA"));
}

}  // namespace
}  // namespace PDF
}  // namespace qel
