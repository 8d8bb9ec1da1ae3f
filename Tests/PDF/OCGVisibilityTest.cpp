/*
 * Checks how optional content groups, membership dictionaries and visibility expressions turn into
 * a visible or hidden answer. The fixture opens a small document built from object texts and fills
 * a map of group states, which the tests pass to the visibility functions. Two of its three groups
 * are listed in the catalog and one is not, so a wrong answer shows whether listing, state or
 * policy was misread. Tables of cases run against one shared document, where row i is object 10 +
 * i. Open has to come first in each test, since document and states are empty until then.
 */
#include "PDF/OCG/Visibility.h"

#include <string>

#include <gtest/gtest.h>

#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/SDFDoc.h"
#include "SDF/XRefTable.h"
#include "Tests/Support/OpenTestPdf.h"
#include "Tests/Support/TestPdfBuilder.h"
#include "Tests/Support/WarningRecorder.h"

namespace qel {
namespace PDF {
namespace OCG {
namespace {

using TestSupport::TestPdfBuilder;

// Groups A (3, on) and B (4, off) are listed in the catalog; C (5) is not. Each test object
// (a membership dictionary or an expression) is object 10 and later.
class OCGVisibilityTest : public ::testing::Test {
protected:
    // Gives objects[i] the number 10 + i, so the first text is object 10 and the third object 12;
    // an expression can refer to itself or to another test object by that number. Calling it again
    // replaces both the document and the states.
    void Open(const std::vector<std::string>& objects) {
        TestPdfBuilder pdf;
        pdf.AddObject(1,
                      "<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [3 0 R 4 0 R] "
                      "/D << >> >> >>");
        pdf.AddObject(2, "<< /Type /Pages /Kids [] /Count 0 >>");
        pdf.AddObject(3, "<< /Type /OCG /Name (A) >>");
        pdf.AddObject(4, "<< /Type /OCG /Name (B) >>");
        pdf.AddObject(5, "<< /Type /OCG /Name (C) >>");
        for (std::uint32_t i = 0; i < objects.size(); ++i) {
            pdf.AddObject(10 + i, objects[i]);
        }
        pdf.WriteXRefTable("/Root 1 0 R");
        m_doc = TestSupport::OpenDoc(pdf.Bytes());
        // The states are keyed by object pointer, so they can be filled only after m_doc holds the
        // new document. C is on although it is not listed: where it is ignored, that is due to the
        // missing listing and not to its state.
        m_states = {{Obj(3), true}, {Obj(4), false}, {Obj(5), true}};
    }
    SDF::Obj* Obj(std::uint32_t obj_num) { return m_doc->GetXRef().GetEntry(obj_num); }

    RefCountedPtr<SDF::SDFDoc> m_doc;
    GroupStates m_states;
};

TEST_F(OCGVisibilityTest, ListedGroupsAreTheCatalogsOwn) {
    Open({"[3 0 R]"});
    EXPECT_TRUE(IsListedOCG(Obj(3)));
    EXPECT_TRUE(IsListedOCG(Obj(4)));
    EXPECT_FALSE(IsListedOCG(Obj(5)));
    // The same group as a direct copy is not the listed object.
    EXPECT_FALSE(IsListedOCG(Obj(3)->GetDirectObj(true)));
    EXPECT_FALSE(IsListedOCG(Obj(10)));
    EXPECT_FALSE(IsListedOCG(nullptr));
}

TEST_F(OCGVisibilityTest, PoliciesDecideOverTheGroups) {
    struct Case {
        const char* membership;
        bool visible;
    };
    // With A on and B off, the two-group rows separate the policies: AllOn fails on B, AnyOn is
    // met by A, AnyOff is met by B and AllOff fails on A. B alone without "P" is hidden, which
    // matches AnyOn as the default. A single group may stand in "OCGs" directly instead of in an
    // array.
    const Case cases[] = {
        {"<< /Type /OCMD /OCGs [3 0 R 4 0 R] /P /AllOn >>", false},
        {"<< /Type /OCMD /OCGs [3 0 R 4 0 R] /P /AnyOn >>", true},
        {"<< /Type /OCMD /OCGs [3 0 R 4 0 R] /P /AnyOff >>", true},
        {"<< /Type /OCMD /OCGs [3 0 R 4 0 R] /P /AllOff >>", false},
        {"<< /Type /OCMD /OCGs [4 0 R] >>", false},
        {"<< /Type /OCMD /OCGs [4 0 R] /P /AllOff >>", true},
        {"<< /Type /OCMD /OCGs 3 0 R >>", true},
        {"<< /Type /OCMD /OCGs 4 0 R >>", false},
        {"<< /Type /OCMD /OCGs 4 0 R /P /AnyOff >>", true},
        // Only groups that are not listed, none at all, or no "OCGs": visible.
        {"<< /Type /OCMD /OCGs [5 0 R] /P /AllOff >>", true},
        {"<< /Type /OCMD /OCGs 5 0 R /P /AnyOn >>", true},
        {"<< /Type /OCMD /OCGs [] >>", true},
        {"<< /Type /OCMD >>", true},
        // An unknown policy reads as AnyOn.
        {"<< /Type /OCMD /OCGs [4 0 R] /P /Sometimes >>", false},
        {"<< /Type /OCMD /OCGs [3 0 R 4 0 R] /P /Sometimes >>", true},
    };
    std::vector<std::string> objects;
    for (const Case& c : cases) {
        objects.push_back(c.membership);
    }
    Open(objects);
    for (std::uint32_t i = 0; i < objects.size(); ++i) {
        EXPECT_EQ(cases[i].visible, IsOCMDVisible(*Obj(10 + i), m_states)) << objects[i];
    }
}

TEST_F(OCGVisibilityTest, VisibilityExpressions) {
    struct Case {
        const char* expression;
        bool evaluated;
        bool result;
    };
    // In the first row the inner And of A (on) and B (off) is false and Not turns it into true. An
    // operand that cannot be evaluated spoils the whole expression: [/Or [/Xor 3 0 R]] is refused
    // because of its inner part, although Or itself is known.
    const Case cases[] = {
        {"[/Not [/And 3 0 R 4 0 R]]", true, true},
        {"[/And 3 0 R 4 0 R]", true, false},
        {"[/And 3 0 R [/Not 4 0 R]]", true, true},
        {"[/Or 4 0 R 3 0 R]", true, true},
        {"[/Or 4 0 R [/Not 3 0 R]]", true, false},
        {"[/Not 4 0 R]", true, true},
        // Not evaluated: an unknown operator, a group that is not listed, too few elements.
        {"[/Xor 3 0 R]", false, false},
        {"[/And 3 0 R 5 0 R]", false, false},
        {"[/Or [/Xor 3 0 R]]", false, false},
        {"[/And]", false, false},
        {"[3 0 R 4 0 R]", false, false},
    };
    std::vector<std::string> objects;
    for (const Case& c : cases) {
        objects.push_back(c.expression);
    }
    Open(objects);
    for (std::uint32_t i = 0; i < objects.size(); ++i) {
        bool result = false;
        EXPECT_EQ(cases[i].evaluated, EvalVisibilityExpression(Obj(10 + i), m_states, result))
            << objects[i];
        // The result has a meaning only when the evaluation succeeded, so refused rows are not
        // compared.
        if (cases[i].evaluated) {
            EXPECT_EQ(cases[i].result, result) << objects[i];
        }
    }
}

TEST_F(OCGVisibilityTest, AnExpressionBeatsThePolicyWhenItCanBeEvaluated) {
    // Each dictionary is built so that expression and policy would differ or the expression fails.
    // Object 10 is visible by its expression although B is off. Object 11 has an unknown operator
    // and falls back to B, hidden. Object 12 names a dictionary as its expression, which is no
    // operator array, and falls back to A, visible.
    Open({"<< /Type /OCMD /VE [/Not [/And 3 0 R 4 0 R]] /OCGs [4 0 R] >>",
          "<< /Type /OCMD /VE [/Xor 3 0 R] /OCGs [4 0 R] >>",
          "<< /Type /OCMD /VE 10 0 R /OCGs [3 0 R] >>"});
    EXPECT_TRUE(IsOCMDVisible(*Obj(10), m_states));
    EXPECT_FALSE(IsOCMDVisible(*Obj(11), m_states));
    EXPECT_TRUE(IsOCMDVisible(*Obj(12), m_states));
}

TEST_F(OCGVisibilityTest, AnExpressionThatContainsItselfIsNotEvaluated) {
    // The second operand is the array itself, so evaluation without a check for cycles would
    // recurse without end.
    Open({"[/And 3 0 R 10 0 R]"});
    bool result = true;
    EXPECT_FALSE(EvalVisibilityExpression(Obj(10), m_states, result));
}

TEST_F(OCGVisibilityTest, VisibilityOfMarkedContent) {
    Open({"<< /Type /OCMD /OCGs [4 0 R] >>"});
    bool visible = true;
    // The return value is the object that governs the content, and the flag carries its
    // visibility; a null return means that nothing governs it.
    EXPECT_EQ(Obj(10), GetOCVisibility(m_states, Obj(10), visible));
    EXPECT_FALSE(visible);
    EXPECT_EQ(Obj(3), GetOCVisibility(m_states, Obj(3), visible));
    EXPECT_TRUE(visible);
    // A group that is not listed, or listed without a state, governs nothing.
    visible = false;
    EXPECT_EQ(nullptr, GetOCVisibility(m_states, Obj(5), visible));
    // B stays listed in the catalog and loses only its state, which is the second way to a null
    // answer.
    m_states.erase(Obj(4));
    EXPECT_EQ(nullptr, GetOCVisibility(m_states, Obj(4), visible));
    EXPECT_FALSE(visible);
}

TEST_F(OCGVisibilityTest, MembershipDictionariesAreRecognisedByTheirType) {
    // Object 11 has the groups but no "Type", and object 12 is a bare name with the right text but
    // no dictionary; neither counts.
    Open({"<< /Type /OCMD /OCGs 3 0 R >>", "<< /OCGs 3 0 R >>", "/OCMD"});
    EXPECT_TRUE(IsOCMD(Obj(10)));
    EXPECT_FALSE(IsOCMD(Obj(3)));  // /Type /OCG
    EXPECT_FALSE(IsOCMD(Obj(11)));
    EXPECT_FALSE(IsOCMD(Obj(12)));
    EXPECT_FALSE(IsOCMD(nullptr));
}

TEST_F(OCGVisibilityTest, PolicyNamesAndTheirReports) {
    struct Case {
        const char* membership;
        VisibilityPolicy policy;
        std::size_t reports;
    };
    // Only a name that is no known policy is reported. A string such as (AllOn) reads as AnyOn
    // too, but silently.
    const Case cases[] = {
        {"<< /Type /OCMD /P /AllOn >>", e_AllOn, 0},
        {"<< /Type /OCMD /P /AnyOn >>", e_AnyOn, 0},
        {"<< /Type /OCMD /P /AnyOff >>", e_AnyOff, 0},
        {"<< /Type /OCMD /P /AllOff >>", e_AllOff, 0},
        {"<< /Type /OCMD >>", e_AnyOn, 0},
        {"<< /Type /OCMD /P (AllOn) >>", e_AnyOn, 0},
        {"<< /Type /OCMD /P /Sometimes >>", e_AnyOn, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.membership);
        Open({c.membership});
        // Made after Open, so that the count covers only warnings raised while the policy is read.
        TestSupport::WarningRecorder warnings;
        EXPECT_EQ(c.policy, GetVisibilityPolicy(*Obj(10)));
        ASSERT_EQ(c.reports, warnings.Get().size());
        if (c.reports != 0) {
            EXPECT_EQ("Unknown Policy", warnings.Get()[0].message);
            EXPECT_EQ("false", warnings.Get()[0].condition);
        }
    }
}

TEST_F(OCGVisibilityTest, AContextAnswersOffForGroupsItNeverSaw) {
    Open({});
    Context context(m_states);
    EXPECT_TRUE(context.GetState(Obj(3)));
    EXPECT_FALSE(context.GetState(Obj(4)));
    // The context made without states has no entry for A, so A is off there although m_states has
    // it on.
    EXPECT_FALSE(Context().GetState(Obj(3)));
    context.SetState(Obj(4), true);
    EXPECT_TRUE(context.GetState(Obj(4)));
}

}  // namespace
}  // namespace OCG
}  // namespace PDF
}  // namespace qel
