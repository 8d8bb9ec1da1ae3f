// The XFDF reader: annotation attributes and elements, field values, field declarations and
// widgets, both action syntaxes, embedded files, sounds, rich text, measures, appearance data
// and the scratch document it leaves.
#include "FDF/XFDFParser.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Common/Exception.h"
#include "Filters/FilterWriter.h"
#include "Filters/MemoryFilter.h"
#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/Name.h"
#include "SDF/SDFDoc.h"
#include "Tests/FDF/XfdfTestSupport.h"
#include "Tests/Support/CaughtMessage.h"
#include "Tests/Support/FileBytes.h"
#include "Tests/Support/TempFolder.h"

namespace qel {
namespace FDF {
namespace {

using TestXfdf::DeepEquals;
using TestXfdf::Dump;
using TestXfdf::Reader;
using TestXfdf::Xfdf;

// Pairs an XFDF fragment with the annotation it must give, written in PDF syntax. It holds bare
// pointers, so the texts must outlive it; string literals do.
struct Case {
    const char* xfdf;
    const char* expected;
};

// Reads each case's annotations and compares the first finished annotation.
void ExpectFirstAnnotations(const Case* begin, const Case* end, const std::string& before = "") {
    // Every case gets a reader of its own, so nothing carries over from one to the next. The text
    // in "before" is put ahead of the annotations, which is how declared fields are already known
    // when a widget is read.
    for (const Case* c = begin; c != end; ++c) {
        SCOPED_TRACE(c->xfdf);
        Reader reader(Xfdf(c->xfdf, before));
        const std::vector<SDF::Obj*> annots = reader.Walk();
        // A failed ASSERT leaves this function, so the remaining cases are not run. It is needed
        // because front() on an empty vector is undefined.
        ASSERT_FALSE(annots.empty());
        EXPECT_TRUE(DeepEquals(annots.front(), c->expected));
    }
}

TEST(XFDFParser, AnnotationAttributes) {
    // Flag names add up to the bits of F: print is 4 and togglenoview 256, which makes 260. Colour
    // parts are divided by 255, so 80 hex, or 128, becomes 0.50196, and the lone C of "#FF80C" is
    // 12/255, or 0.04706. For "open", "no" is false but "false" counts as true. A tail without a
    // head gets /None in front on a line and is dropped on a freetext. Start and end may come in
    // either order.
    const Case cases[] = {
        {"<text flags=\"print,togglenoview\"/>", "<</Subtype/Text/Type/Annot/F 260>>"},
        {"<text flags=\"noview\"/>", "<</Subtype/Text/Type/Annot/F 32>>"},
        {"<text flags=\"lockedcontents\"/>", "<</Subtype/Text/Type/Annot/F 512>>"},
        {"<square color=\"#FF8000\"/>", "<</Subtype/Square/Type/Annot/C[1 0.50196 0]>>"},
        {"<redact color=\"#FF8000\"/>",
         "<</Subtype/Redact/Type/Annot/C[1 0.50196 0]/OC[1 0.50196 0]>>"},
        // Five or six characters: blue is read from the one digit there, or is 0.
        {"<square color=\"#FF80\"/>", "<</Subtype/Square/Type/Annot/C[1 0.50196 0]>>"},
        {"<square interior-color=\"#FF80C\"/>",
         "<</Subtype/Square/Type/Annot/IC[1 0.50196 0.04706]>>"},
        {"<square rect=\"10,20,110,70\"/>", "<</Subtype/Square/Type/Annot/Rect[10 20 110 70]>>"},
        {"<square rect=\"10 20 110 70\"/>", "<</Subtype/Square/Type/Annot/Rect[10 20 110 70]>>"},
        {"<line end=\"5,5\" start=\"1,1\"/>", "<</Subtype/Line/Type/Annot/L[1 1 5 5]>>"},
        {"<line start=\"1,1\" end=\"5,5\"/>", "<</Subtype/Line/Type/Annot/L[1 1 5 5]>>"},
        {"<line tail=\"OpenArrow\"/>", "<</Subtype/Line/Type/Annot/LE[/None/OpenArrow]>>"},
        {"<freetext tail=\"OpenArrow\"/>", "<</Subtype/FreeText/Type/Annot>>"},
        {"<square style=\"cloudy\" intensity=\"2\"/>",
         "<</Subtype/Square/Type/Annot/BE<</S/C/I 2>>>>"},
        {"<square style=\"wavy\" width=\"2\" dashes=\"3,2\"/>",
         "<</Subtype/Square/Type/Annot/BS<</S/ /W 2/D[3 2]>>>>"},
        {"<text open=\"no\" replyType=\"group\" icon=\"Comment\"/>",
         "<</Subtype/Text/Type/Annot/Open false/RT/Group/Name/Comment>>"},
        {"<text open=\"false\" replyType=\"reply\"/>",
         "<</Subtype/Text/Type/Annot/Open true/RT/Reply>>"},
        {"<caret symbol=\"none\"/>", "<</Subtype/Caret/Type/Annot/Sy/None>>"},
        {"<text icon=\"caf\xC3\xA9\"/>", "<</Subtype/Text/Type/Annot/Name/caf#e9>>"},
        {"<text name=\"n1\" page=\"2\" title=\"\xC3\xA9t\xC3\xA9\" opacity=\"0.5x\" "
         "unknown=\"1\"/>",
         "<</Subtype/Text/Type/Annot/NM(n1)/Page 2/T<FEFF00E9007400E9>/CA 0.5>>"},
        {"<freetext justification=\"centered\" callout=\"1,2;3,4\" head=\"Square\"/>",
         "<</Subtype/FreeText/Type/Annot/Q 1/CL[1 2 3 4]/LE/Square>>"},
        {"<line caption-offset-v=\"5\" leaderLength=\"7\" caption=\"yes\"/>",
         "<</Subtype/Line/Type/Annot/CO[0 5]/LL 7/Cap true>>"},
    };
    ExpectFirstAnnotations(std::begin(cases), std::end(cases));
}

TEST(XFDFParser, AnnotationElements) {
    // An element without content or value adds no entry, as with defaultstyle and the second
    // custom data. Of the appearance names, "Off" is passed over in any case of letters and the
    // first other one, "Yes", becomes the OnState; "No" comes too late. A widget without flags
    // gets F 4, which the other annotations do not.
    const Case cases[] = {
        {"<text><popup open=\"yes\" rect=\"1,2,3,4\"/></text>",
         "<</Subtype/Text/Type/Annot/Popup<</Subtype/Popup/Open true/Rect[1 2 3 4]>>>>"},
        {"<ink><inklist><gesture>1,2;3,4</gesture><gesture>5,6</gesture></inklist></ink>",
         "<</Subtype/Ink/Type/Annot/InkList[[1 2 3 4][5 6]]>>"},
        {"<polygon><vertices>1,2;3,4</vertices></polygon>",
         "<</Subtype/Polygon/Type/Annot/Vertices[1 2 3 4]>>"},
        {"<text><contents>a &amp; b</contents></text>",
         "<</Subtype/Text/Type/Annot/Contents(a & b)>>"},
        {"<freetext><defaultappearance>/Helv 9 Tf</defaultappearance><defaultstyle/></freetext>",
         "<</Subtype/FreeText/Type/Annot/DA(/Helv 9 Tf)>>"},
        {"<text><apref gennum=\"0\" objnum=\"7\" x=\"1\" y=\"2\"/></text>",
         "<</Subtype/Text/Type/Annot/Aprefs[<</GenNum 0/ObjNum 7/X 1/Y 2>>]>>"},
        {"<text><qel-custom-data value=\"{}\"/><qel-custom-data/></text>",
         "<</Subtype/Text/Type/Annot/QelCustomData({})>>"},
        {"<stamp><imagedata>abc</imagedata></stamp>",
         "<</Subtype/Stamp/Type/Annot/imagedata/abc>>"},
        {"<widget><aappearance name=\"Off\"/><aappearance name=\"oFF\"/><aappearance name=\"Yes\"/>"
         "<aappearance name=\"No\"/><aappearance name=\"_DEFAULT\"><Normal>xyz</Normal>"
         "</aappearance></widget>",
         "<</Subtype/Widget/Type/Annot/OnState/Yes/imagedata/xyz/F 4>>"},
    };
    ExpectFirstAnnotations(std::begin(cases), std::end(cases));
}

TEST(XFDFParser, ElementsBetweenAnnotationsAndNamespaces) {
    // The prefix x is bound to the XFDF namespace, so the elements are recognised by namespace and
    // local name and not by how they are written.
    Reader reader(
        "<?xml version=\"1.0\"?><x:xfdf xmlns:x=\"http://ns.adobe.com/xfdf/\"><x:annots>"
        "<x:text name=\"a\"/><unknown>dropped</unknown><x:square name=\"b\"/>"
        "<x:add><x:circle/></x:add><x:delete><x:id>n1</x:id></x:delete>"
        "</x:annots></x:xfdf>");
    const std::vector<SDF::Obj*> annots = reader.Walk();
    // The three are the text, the square and the circle inside "add". The unknown element is
    // skipped with its text, and reading goes on behind it.
    ASSERT_EQ(3u, annots.size());
    EXPECT_TRUE(DeepEquals(annots[0], "<</Subtype/Text/Type/Annot/NM(a)>>"));
    EXPECT_TRUE(DeepEquals(annots[1], "<</Subtype/Square/Type/Annot/NM(b)>>"));
    // The id outlives its element, while the flags for "add" and "delete" are reset when those
    // elements end.
    EXPECT_TRUE(reader.m_parser.m_has_id);
    EXPECT_EQ("n1", reader.m_parser.m_id);
    EXPECT_FALSE(reader.m_parser.m_in_add);
    EXPECT_FALSE(reader.m_parser.m_in_delete);
}

TEST(XFDFParser, FieldValuesAreHandedOverByFullName) {
    // A field is handed over once per value, with all its values so far, or once without values if
    // it has none. The name is joined from the open fields by dots, giving "a.b".
    Reader reader(
        "<?xml version=\"1.0\"?><xfdf xmlns=\"http://ns.adobe.com/xfdf/\"><fields>"
        "<field name=\"a\"><field name=\"b\"><value>c</value><value>d</value></field></field>"
        "<field><value>lost</value></field><field name=\"e\"/></fields></xfdf>");
    reader.Walk();
    // A field without a name is passed over; its value goes with the name now open (none).
    const std::vector<std::string> expected = {"a.b [c]", "a.b [c] [d]", "a", " [lost]", "e"};
    EXPECT_EQ(expected, reader.m_handovers);
}

TEST(XFDFParser, FieldDeclarationsAndWidgets) {
    // "only" has a name and no other attribute, which tells it apart from the real declarations.
    const std::string fields =
        "<ffield name=\"a\" type=\"Tx\" flags=\"ReadOnly Required\"/>"
        "<ffield name=\"only\"/>"
        "<ffield name=\"b\" type=\"Ch\"><options><option value=\"x\"/>"
        "<option display-value=\"Why\" value=\"y\"/></options>"
        "<font name=\"Helv\" size=\"12\"><fill-color r=\"255\"/></font></ffield>"
        "<ffield name=\"c\" type=\"Btn\"><font name=\"Helv\" size=\"12\"/>"
        "<default-value>On</default-value></ffield>";
    // A widget takes over the entries of its declared field. ReadOnly is 1 and Required 2, so Ff
    // is 3. Rotation by 90 swaps the sides of the 100 by 20 rectangle and keeps its upper left
    // corner (0, 20): x runs from 0 to 20 and y from 20 - 100 = -80 to 20. A background with alpha
    // 0 is left out. A font without a fill colour is black, "0 g", and a border without width or
    // colour gets W 1 and black.
    const Case cases[] = {
        {"<widget field=\"a\"/>", "<</FT/Tx/Ff 3/T(a)/Subtype/Widget/Type/Annot/F 4>>"},
        {"<widget field=\"a\" flags=\"Hidden NoPrint\" page=\"3\" index=\"2x\"/>",
         "<</FT/Tx/Ff 3/T(a)/F 2/Page 2/Subtype/Widget/Type/Annot>>"},
        {"<widget field=\"only\"/>", "<</T(only)/Subtype/Widget/Type/Annot/F 4>>"},
        {"<widget field=\"b\"/>",
         "<</FT/Ch/Opt[(x)[(y)(Why)]]/DA(/Helv 12 Tf 1 0 0 rg)/T(b)/Subtype/Widget/Type/Annot"
         "/F 4>>"},
        {"<widget field=\"c\"/>",
         "<</FT/Btn/DA(/Helv 12 Tf 0 g)/DV/On/T(c)/Subtype/Widget/Type/Annot/F 4>>"},
        {"<widget field=\"a\" rotation=\"90\"><rect x1=\"0\" y1=\"0\" x2=\"100\" y2=\"20\"/>"
         "</widget>",
         "<</FT/Tx/Ff 3/T(a)/MK<</R 90>>/Subtype/Widget/Type/Annot/Rect[0 -80 20 20]/F 4>>"},
        {"<widget field=\"a\"><color r=\"255\" g=\"128\" b=\"0\"/><border width=\"2\"/>"
         "<background-color r=\"0\" g=\"0\" b=\"255\" a=\"0\"/></widget>",
         "<</FT/Tx/Ff 3/T(a)/Subtype/Widget/Type/Annot/MK<</BC[1 0.502 0]>>/BS<</W 2>>/F 4>>"},
        {"<widget field=\"a\"><border style=\"dash\"/><captions Normal=\"N\" Down=\"D\"/>"
         "<extra><font name=\"Cour\" size=\"9\"/></extra><lock type=\"SigFieldLock\"/></widget>",
         "<</FT/Tx/Ff 3/T(a)/Subtype/Widget/Type/Annot/BS<</S/D/W 1>>"
         "/MK<</BC[0 0 0]/CA(N)/AC(D)>>/DA(/Cour 9 Tf 0 g)/Lock<</Type/SigFieldLock>>/F 4>>"},
        // A widget of no declared field starts empty: nothing of the previous annotation.
        {"<widget field=\"nowhere\" name=\"w\"/>",
         "<</T(nowhere)/NM(w)/Subtype/Widget/Type/Annot/F 4>>"},
    };
    // The same declarations precede every case, so each widget picks its field from the full set
    // by name.
    ExpectFirstAnnotations(std::begin(cases), std::end(cases), "<fields>" + fields + "</fields>");

    // A second reader without annotations looks at the declarations alone.
    Reader reader(Xfdf("", "<fields>" + fields + "</fields>"));
    reader.Walk();
    EXPECT_EQ(3u, reader.m_parser.m_ffields.size());  // "only" declares nothing
    // The widget of "only" in the cases above still gets T from its own field attribute and
    // nothing more.
    EXPECT_EQ(0u, reader.m_parser.m_ffields.count("only"));
}

TEST(XFDFParser, FieldLevelActions) {
    const std::string declared = "<fields><ffield name=\"f\" type=\"Tx\"/></fields>";
    // Trigger U fills A, and the other triggers become keys of AA. Several actions under one
    // trigger are chained through Next in document order, so submit, reset, uri and named nest
    // four deep. Destination pages count from one: page="2" gives index 1, and page="0" names no
    // page, so the GoTo stays without D. A missing zoom is written as 0.
    const Case cases[] = {
        {"<widget field=\"f\"><actions><action trigger=\"U\"><goto>"
         "<dest page=\"2\" fit=\"XYZ\" left=\"10\" top=\"700\"/></goto><goto>"
         "<dest page=\"0\" fit=\"Fit\"/></goto></action></actions></widget>",
         "<</FT/Tx/T(f)/Subtype/Widget/Type/Annot/A<</S/GoTo/D[1/XYZ 10 700]"
         "/Next<</S/GoTo>>>>/F 4>>"},
        {"<widget field=\"f\"><actions><action trigger=\"K\"><javascript>AFNumber_Keystroke()"
         "</javascript></action><action trigger=\"E\"><hide hide=\"false\"><ffield name=\"x\"/>"
         "</hide></action></actions></widget>",
         "<</FT/Tx/T(f)/Subtype/Widget/Type/Annot/AA<</K<</S/JavaScript/JS(AFNumber_Keystroke())>>"
         "/E<</S/Hide/H false/T[(x)]>>>>/F 4>>"},
        {"<widget field=\"f\"><actions><action trigger=\"D\"><submit-form url=\"http://x\" "
         "flags=\"PDF Embedform\"><ffield name=\"a\"/></submit-form><reset-form exclude=\"true\">"
         "<ffield name=\"b\"/></reset-form><uri uri=\"http://y\"/><named name=\"NextPage\"/>"
         "</action></actions></widget>",
         "<</FT/Tx/T(f)/Subtype/Widget/Type/Annot/AA<</D<</S/SubmitForm/F<</F(http://x)/FS/URL>>"
         "/Flags 256/Fields[(a)]/Next<</S/ResetForm/Flags 1/Fields[(b)]/Next<</URI(http://y)/S/URI"
         "/Next<</N/NextPage/S/Named>>>>>>>>>>/F 4>>"},
        {"<widget field=\"f\"><actions><action trigger=\"U\"><GoToR NewWindow=\"yes\">"
         "<file name=\"o.pdf\"/><dest Name=\"chap\"/></GoToR></action></actions></widget>",
         "<</FT/Tx/T(f)/Subtype/Widget/Type/Annot/A<</S/GoToR/NewWindow true/F<</F(o.pdf)"
         "/Type/Filespec>>/D(chap)>>/F 4>>"},
    };
    // The field "f" is declared ahead of each widget, which is where FT and T in the expected
    // dictionaries come from.
    ExpectFirstAnnotations(std::begin(cases), std::end(cases), declared);
}

TEST(XFDFParser, AnnotationLevelActions) {
    // Pages count from one here too, so Page="3" gives 2 and Page="0" leaves no destination. A
    // bare Dest is wrapped in a GoTo action. Further Action elements are linked through Next, and
    // an empty one adds no link. Launch leaves nothing behind, so the JavaScript after it takes
    // the first place. The blanks in " T rue" do not keep it from being true, and "a,b" is split
    // into two field names.
    const Case cases[] = {
        {"<link><Action><GoTo><Dest><FitH Page=\"3\" Top=\"500\"/></Dest></GoTo></Action></link>",
         "<</Subtype/Link/Type/Annot/A<</S/GoTo/D[2/FitH 500]>>>>"},
        {"<link><Action><GoTo><Dest><FitH Page=\"0\" Top=\"500\"/></Dest></GoTo></Action></link>",
         "<</Subtype/Link/Type/Annot/A<</S/GoTo>>>>"},
        {"<link><Dest><XYZ Page=\"1\" Left=\"5\" Zoom=\"2\"/></Dest></link>",
         "<</Subtype/Link/Type/Annot/A<</S/GoTo/D[0/XYZ 5 0 2]>>>>"},
        {"<link><Action><GoToE NewWindow=\" T rue\"><Target><Child FileName=\"x.pdf\" Page=\"2\">"
         "<Parent AnnotName=\"n\"/></Child></Target></GoToE></Action></link>",
         "<</Subtype/Link/Type/Annot/A<</NewWindow true/S/GoToE/T<</R/C/N(x.pdf)/P 2"
         "/T<</R/P/A(n)>>>>>>>>"},
        {"<link><Action><URI Name=\"http://z\" IsMap=\"f\"/></Action><Action><Named "
         "Name=\"Print\"/>"
         "</Action><Action><Hide Hide=\"false\" Fields=\"a,b\"/></Action><Action/></link>",
         "<</Subtype/Link/Type/Annot/A<</URI(http://z)/IsMap false/S/URI/Next<</N/Print/S/Named"
         "/Next<</H false/T[(a)(b)]/S/Hide>>>>>>>>"},
        {"<link><Action><Launch><File OriginalName=\"a.exe\"/></Launch></Action>"
         "<Action><JavaScript>app.alert(1)</JavaScript></Action></link>",
         "<</Subtype/Link/Type/Annot/A<</S/JavaScript/JS(app.alert\\(1\\))>>>>"},
    };
    ExpectFirstAnnotations(std::begin(cases), std::end(cases));
}

TEST(XFDFParser, RichTextAndMeasures) {
    // The body element is written anew with fixed namespace and xfa attributes: the given xfa:spec
    // "2" gives way to "2.0.2", while the style is kept. Text is escaped again after the XML
    // reader resolved it, so the \xC3\xA9 of the second case becomes &#xE9;. Rich text without a
    // body is stored as it stands, with no XML declaration. For the measure, each numberformat
    // becomes a dictionary in the array of its parent, here D for distance.
    const Case cases[] = {
        {"<text><contents-richtext><body style=\"x\" xfa:spec=\"2\" "
         "xmlns:xfa=\"http://www.xfa.org/schema/xfa-data/1.0/\"><p xml:lang=\"en\">a &amp; b</p>"
         "</body></contents-richtext></text>",
         "<</Subtype/Text/Type/Annot/RC(<?xml version=\"1.0\"?><body "
         "xmlns=\"http://www.w3.org/1999/xhtml\" "
         "xmlns:xfa=\"http://www.xfa.org/schema/xfa-data/1.0/\" xfa:APIVersion=\"Acrobat:10.1.3\" "
         "xfa:spec=\"2.0.2\" style=\"x\"><p xml:lang=\"en\">a &amp; b</p></body>)>>"},
        // Text before a nested element is escaped, and so are attribute values.
        {"<text><contents-richtext><body>x &amp; \xC3\xA9<span style=\"a&quot;b\">y</span>"
         "</body></contents-richtext></text>",
         "<</Subtype/Text/Type/Annot/RC(<?xml version=\"1.0\"?><body "
         "xmlns=\"http://www.w3.org/1999/xhtml\" "
         "xmlns:xfa=\"http://www.xfa.org/schema/xfa-data/1.0/\" xfa:APIVersion=\"Acrobat:10.1.3\" "
         "xfa:spec=\"2.0.2\">x &amp; &#xE9;<span style=\"a&quot;b\">y</span></body>)>>"},
        {"<text><contents-richtext>plain</contents-richtext></text>",
         "<</Subtype/Text/Type/Annot/RC(plain)>>"},
        {"<line><measure scale=\"1 in = 1 in\" subtype=\"RL\" origin=\"1,2\"><distance>"
         "<numberformat unit=\"in\" factor=\"1\" precision=\"100\" display=\"D\"/></distance>"
         "</measure></line>",
         "<</Subtype/Line/Type/Annot/Measure<</R(1 in = 1 in)/Subtype/RL/O[1 2]"
         "/D[<</U(in)/C 1/D 100/F/D>>]>>>>"},
    };
    ExpectFirstAnnotations(std::begin(cases), std::end(cases));
}

// Embedded files and sounds, shown with their decoded data and without "Length".
TEST(XFDFParser, EmbeddedFilesAndSounds) {
    // With a mimetype the data is taken as plain text and compressed; without one it is read as
    // hex digits in either case, so 48656c6C6F gives "Hello". The blank in "a b.txt" becomes an
    // underscore in F, and UF keeps the real name. Hex data of a sound may contain blanks and line
    // breaks, and encoding "ASCII" takes the text itself as the data.
    const Case cases[] = {
        {"<fileattachment file=\"a b.txt\" mimetype=\"text/plain\" size=\"5\">"
         "<data>hello</data></fileattachment>",
         "<</FS <</EF <</F <</DL 5/Filter /FlateDecode/Params <</Size 5>>/Subtype /text/plain>> "
         "stream(hello)>>/F (a_b.txt)/Type /Filespec/UF (a b.txt)>>/Subtype /FileAttachment"
         "/Type /Annot>>"},
        {"<fileattachment file=\"h.bin\" creation=\"D:2020\"><data>48656c6C6F</data>"
         "</fileattachment>",
         "<</FS <</EF <</F <</Params <</CreationDate (D:2020)>>>> stream(Hello)>>/F (h.bin)"
         "/Type /Filespec>>/Subtype /FileAttachment/Type /Annot>>"},
        {"<sound bits=\"8\" rate=\"8000\" channels=\"1\" encoding=\"signed\">"
         "<data filter=\"FlateDecode\" encoding=\"hex\">789CF348 CDC9C9\n0700058C01F5</data>"
         "</sound>",
         "<</Sound <</B 8/C 1/E /Signed/Filter /FlateDecode/R 8000/Type /Sound>> stream(Hello)"
         "/Subtype /Sound/Type /Annot>>"},
        {"<sound encoding=\"mulaw\"><data filter=\"FlateDecode\" encoding=\"ASCII\">raw text"
         "</data></sound>",
         "<</Sound <</E /muLaw/Filter /FlateDecode/Type /Sound>> stream(raw text)/Subtype /Sound"
         "/Type /Annot>>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xfdf);
        Reader reader(Xfdf(c.xfdf));
        const std::vector<SDF::Obj*> annots = reader.Walk();
        ASSERT_EQ(1u, annots.size());
        // Dump is used in place of DeepEquals because the contents of the streams matter here too.
        EXPECT_EQ(c.expected, Dump(annots.front()));
    }
}

TEST(XFDFParser, DocumentInformation) {
    // The element stands outside the annotations and fields, so its result is looked up in the FDF
    // dictionary of the scratch document and not among the annotations.
    Reader reader(Xfdf("", "<pdf-info import-version=\"3\"/>"));
    reader.Walk();
    // The replace turns the first three characters of the dump, "<</", into "<<", which is why the
    // expected text has no slash before ImportVersion.
    EXPECT_EQ(
        "<<ImportVersion 3>>",
        Dump(reader.m_doc->GetRoot()->FindObj(SDF::Name("FDF"))->FindObj(SDF::Name("PDFInfo")))
            .replace(0, 3, "<<"));
}

TEST(XFDFParser, FailuresKeepWhatWasRead) {
    struct Failure {
        const char* xfdf;
        const char* message;
    };
    // A colour needs at least four digits after the "#", so "#FF8" fails where "#FF80" passes. Hex
    // data fails on an odd number of digits as well as on a letter outside A to F. A sound needs
    // both filter and encoding, and the two messages differ by the blank before the colon, so they
    // must be copied exactly.
    const Failure failures[] = {
        {"<square color=\"#FF8\"/>", "Invalid color value"},
        {"<fileattachment file=\"a\"><data>123</data></fileattachment>",
         "Invalid Hexadecimal string in file attachment."},
        {"<fileattachment file=\"a\"><data>12G4</data></fileattachment>",
         "Invalid Hexadecimal string in file attachment."},
        {"<sound><data encoding=\"hex\">00</data></sound>", "Corrupt sound stream : no encoding"},
        {"<sound><data filter=\"F\">00</data></sound>", "Corrupt sound stream: no encoding"},
        {"<text><appearance>PEFSUkFZPjxEQVRBPjQxPC9EQVRBPjwvQVJSQVk+</appearance></text>",
         "Invalid custom AP: no dict inside the stream"},
        {"<text><appearance>PEFSUkFZPjxJTlQgVkFMPSJ4MSIvPjwvQVJSQVk+</appearance></text>",
         "Invalid custom AP: the VAL of INT is not a number in range"},
    };
    for (const Failure& failure : failures) {
        SCOPED_TRACE(failure.xfdf);
        // The good annotation comes first, so it is finished by the time the faulty one throws.
        Reader reader(Xfdf(std::string("<text name=\"kept\"/>") + failure.xfdf));
        EXPECT_EQ(failure.message, TestSupport::CaughtMessage([&] { reader.Walk(); }));
        // The annotation read before stays, complete.
        ASSERT_EQ(1u, reader.m_annots.size());
        EXPECT_TRUE(DeepEquals(reader.m_annots[0], "<</Subtype/Text/Type/Annot/NM(kept)>>"));
    }
}

TEST(XFDFParser, ScratchDocumentSavesCleanly) {
    // Mixes the kinds of objects the parser creates: plain dictionaries, a popup inside its
    // parent, an embedded file stream, an action and a declared field.
    Reader reader(Xfdf(
        "<square name=\"s\" rect=\"1,2,3,4\" color=\"#102030\" style=\"dash\" width=\"1\">"
        "<popup rect=\"5,6,7,8\"/><contents>x</contents></square>"
        "<fileattachment file=\"f.txt\" mimetype=\"text/plain\"><data>abc</data></fileattachment>"
        "<link><Action><GoTo><Dest><Fit Page=\"1\"/></Dest></GoTo></Action></link>",
        "<fields><ffield name=\"a\" type=\"Tx\"/></fields>"));
    const std::vector<SDF::Obj*> annots = reader.Walk();
    // The popup belongs to the square and is not counted as an annotation of its own.
    ASSERT_EQ(3u, annots.size());
    // The scratch document has no pages; an empty page tree lets the checker read it as a PDF.
    SDF::Obj* pages = reader.m_doc->GetRoot()->PutDict("Pages");
    pages->PutName("Type", "Pages");
    pages->PutArray("Kids");
    pages->PutNumber("Count", 0);
    // Hanging the annotations into the FDF dictionary makes them reachable from the root, so that
    // qpdf meets them when it reads the saved file.
    SDF::Obj* list = reader.m_doc->GetRoot()->FindObj(SDF::Name("FDF"))->PutArray("Annots");
    for (SDF::Obj* annot : annots) {
        list->PushBack(annot);
    }
    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
    reader.m_doc->SaveToMemory(bytes, size, 0, nullptr, "%PDF-1.7");
    const TestSupport::TempFolder scratch_folder;
    // The file lies in a scratch folder of this test, so its fixed name cannot clash with another
    // run.
    const std::string path = scratch_folder.At("xfdf-scratch.pdf");
    // Written with an explicit size, as the compressed stream may contain zero bytes.
    TestSupport::WriteFile(path, std::string(reinterpret_cast<const char*>(bytes), size));
    // The output is thrown away, so a failure shows just the status. To see what qpdf objects to,
    // run the command by hand on a kept file.
    EXPECT_EQ(0, std::system(("qpdf --check " + path + " > /dev/null 2>&1").c_str()));
    std::remove(path.c_str());
}

}  // namespace
}  // namespace FDF
}  // namespace qel
