/*
 * Builds small PDFs in memory whose numbered objects are function dictionaries and checks what
 * Function makes of them. Covered are the limits on inputs and outputs, the choice of the type,
 * and the errors and values of exponential and stitching functions. Open puts a document into the
 * fixture, Object fetches from it, and Make does both for a single object. Each Open replaces the
 * previous document, so the tests let go of their functions before the next one.
 */
#include "PDF/Function/Function.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "Common/Exception.h"
#include "PDF/Function/FunctionFactory.h"
#include "SDF/Indirect.h"
#include "SDF/SDFDoc.h"
#include "Tests/Support/CaughtMessage.h"
#include "Tests/Support/OpenTestPdf.h"
#include "Tests/Support/TestPdfBuilder.h"

namespace qel {
namespace PDF {
namespace {

using TestSupport::CaughtMessage;

// A document of numbered objects (1 is the catalog) whose objects the tests take as functions.
class FunctionTest : public ::testing::Test {
protected:
    // The map is taken by value because the catalog is added to it. Number 1 is overwritten, so
    // callers number their objects from 2.
    void Open(std::map<std::uint32_t, std::string> objects) {
        objects[1] = "<< /Type /Catalog >>";
        m_doc = TestSupport::OpenDoc(TestSupport::MakePdf(objects, "/Root 1 0 R"), false);
    }
    // The pointer belongs to the current document and must not be used after the next Open.
    SDF::Obj* Object(std::uint32_t number) { return m_doc->GetEntryOrNull(number); }
    // The function of a single object 2.
    Function Make(const std::string& text) {
        Open({{2, text}});
        return Function(Object(2));
    }
    std::string ErrorOf(const std::string& text) {
        return CaughtMessage([&] { Make(text); });
    }
    // For functions of one input and one output: Eval writes as many values as the function has
    // outputs, and there is room for one.
    double Eval1(const Function& function, double x) {
        double out = -1;
        function.Eval(&x, &out);
        return out;
    }

    RefCountedPtr<SDF::SDFDoc> m_doc;
};

// Alternates 0 and 1, so an even count makes valid [0 1] pairs and an odd one ends in a single 0:
// 5 gives 0 1 0 1 0.
std::string Numbers(std::size_t count) {
    std::string text = "[";
    for (std::size_t i = 0; i < count; ++i) {
        text += i % 2 == 0 ? "0 " : "1 ";
    }
    return text + "]";
}

// A function type that keeps what the base reads.
class BaseOnly : public FunctionImpl {
public:
    using FunctionImpl::FunctionImpl;
    // The type is needed to make the class concrete. The test builds the class directly, past the
    // factory, so its dictionaries need no /FunctionType.
    Type GetType() const override { return e_sampled; }
    void Eval(const double*, double*) const override {}
    const std::vector<double>& Domain() const { return m_domain; }
};

TEST_F(FunctionTest, DomainAndRangeBoundTheCardinalities) {
    struct Case {
        std::string entries;
        std::string error;
        std::int32_t inputs;
        std::int32_t outputs;
    };
    // The limit is 1024 inputs and 1024 outputs, and the count is half the array's size, rounded
    // down. 2050 numbers are 1025 pairs and are refused, while 2049 still count as 1024.
    const Case cases[] = {
        {"/Domain " + Numbers(2050), "Function has invalid number of inputs.", 0, 0},
        {"/Domain " + Numbers(2049), "", 1024, 0},
        {"/Domain " + Numbers(2048), "", 1024, 0},
        {"/Domain [0 1] /Range " + Numbers(2050), "Function has invalid number of outputs.", 0, 0},
        {"/Domain [0 1] /Range " + Numbers(2049), "", 1, 1024},
        {"/Domain [0 1 2]", "", 1, 0},
        {"/Range [0 1]", "The dictionary does not contain required key: Domain", 0, 0},
    };
    for (const Case& c : cases) {
        Open({{2, "<< " + c.entries + " >>"}});
        std::unique_ptr<BaseOnly> function;
        const std::string error =
            CaughtMessage([&] { function = std::make_unique<BaseOnly>(Object(2)); });
        EXPECT_EQ(c.error, error) << c.entries.substr(0, 40);
        // The pointer stays null if the constructor threw, so the counts are compared for the
        // valid cases alone.
        if (function != nullptr) {
            EXPECT_EQ(c.inputs, function->GetInputCardinality());
            EXPECT_EQ(c.outputs, function->GetOutputCardinality());
            EXPECT_EQ(m_doc.Get(), function->GetSDFDoc());
        }
    }
    Open({{2, "<< /Domain [0 1 2] >>"}});
    // The count uses whole pairs, but the array is kept as read: three numbers stay three,
    // although they make one input.
    EXPECT_EQ(3u, BaseOnly(Object(2)).Domain().size());
}

TEST_F(FunctionTest, FactoryChoosesByNameOrType) {
    // Object 2 shows that the name is matched without regard to case. Objects 5 and 6 differ in
    // the type number alone: 2.9 is cut to 2 and not rounded to 3.
    Open({{2, "/IDENTITY"},
          {3, "/Other"},
          {4, "<< /FunctionType 1 /Domain [0 1] >>"},
          {5, "<< /FunctionType 2 /Domain [0 1] /N 1 >>"},
          {6, "<< /FunctionType 2.9 /Domain [0 1] /N 1 >>"},
          {7, "<< /FunctionType -1 /Domain [0 1] >>"},
          {8, "<< /Domain [0 1] /N 1 >>"},
          {9, "null"}});
    const Function identity(Object(2));
    EXPECT_EQ(FunctionImpl::e_identity, identity.GetType());
    EXPECT_EQ(1, identity.GetInputCardinality());
    EXPECT_EQ(1, identity.GetOutputCardinality());
    // The identity has no domain to clip to, so a negative input passes through unchanged.
    EXPECT_EQ(-7.5, Eval1(identity, -7.5));
    EXPECT_EQ(FunctionImpl::e_exponential, Function(Object(5)).GetType());
    EXPECT_EQ(FunctionImpl::e_exponential, Function(Object(6)).GetType());
    EXPECT_EQ("The dictionary does not contain required key: FunctionType",
              CaughtMessage([&] { Function{Object(8)}; }));
    // A PDF null makes an empty function without an error, whereas a null pointer, tested below,
    // raises. Using an empty function raises as well.
    EXPECT_EQ(nullptr, Function(Object(9)).GetImpl());
    for (const std::uint32_t number : {3u, 4u, 7u}) {
        EXPECT_EQ("Unknown function type.", CaughtMessage([&] { Function{Object(number)}; }));
    }
    EXPECT_EQ("Unknown function type.",
              CaughtMessage([] { Function{static_cast<SDF::Obj*>(nullptr)}; }));
    const Function empty;
    EXPECT_EQ("NULL Function", CaughtMessage([&] { Eval1(empty, 0); }));
}

TEST_F(FunctionTest, ExponentialConstructionErrorsAndCounts) {
    struct Case {
        std::string entries;
        std::string error;
        std::int32_t outputs;
    };
    // The number of outputs comes from /Range if there is one, then from /C1, then from /C0, and
    // is 1 without them. With a /Range, the size of a given /C0 or /C1 must agree with it; without
    // one, /C0 may differ from /C1.
    const Case cases[] = {
        {"/Domain [0 1 0 1] /N 1", "Exponential function expects a single input.", 0},
        {"/Domain [0 1] /Range [0 1 0 1 0 1] /C0 [0 0] /N 1",
         "Invalid size of function's C0 array.", 0},
        {"/Domain [0 1] /Range [0 1 0 1] /C1 [1 1 1] /N 1", "Invalid size of function's C1 array.",
         0},
        {"/Domain [0 1] /C0 [0 0]", "The dictionary does not contain required key: N", 0},
        {"/Domain [0 1] /N 2", "", 1},
        {"/Domain [0 1] /Range [0 1 0 1 0 1] /N 2", "", 3},
        {"/Domain [0 1] /C0 [0 0 0] /N 1", "", 3},
        {"/Domain [0 1] /C0 [0.5] /C1 [1 0.25 0] /N 1", "", 3},
        // Without Range the count is C1's, whatever C0 holds.
        {"/Domain [0 1] /C0 [0.5 0.5 0.5] /C1 [0] /N 1", "", 1},
    };
    for (const Case& c : cases) {
        Function function;
        const std::string error =
            CaughtMessage([&] { function = Make("<< /FunctionType 2 " + c.entries + " >>"); });
        EXPECT_EQ(c.error, error) << c.entries;
        if (c.error.empty()) {
            EXPECT_EQ(c.outputs, function.GetOutputCardinality()) << c.entries;
        }
    }
    try {
        Make("<< /FunctionType 2 /Domain [0 1] /Range [0 1] /C0 [0 0] /N 1 >>");
        FAIL();
    } catch (const Common::Exception& e) {
        // The message alone does not tell callers which check failed. The exception also carries
        // the condition's text, and the name "Exponential" stands for both the file and the
        // function.
        EXPECT_EQ("m_output_sz == arr->Size()", e.GetCondition());
        EXPECT_EQ("Exponential", e.GetFileName());
        EXPECT_EQ("Exponential", e.GetFunction());
    }
}

TEST_F(FunctionTest, ExponentialEvaluation) {
    struct Case {
        std::string entries;
        double x;
        std::vector<double> out;
    };
    // Each output is C0 + x^N * (C1 - C0), with x clipped first and the result clipped last. For
    // C0 [1 0], C1 [0 2] and x = 0.25 that is 1 - 0.25 = 0.75 and 0 + 0.5 = 0.5.
    const Case cases[] = {
        // Without Range, C0 and C1: y = x^N.
        {"/Domain [0 1] /N 2", 0.5, {0.25}},
        {"/Domain [0 1] /N 0.5", 0.81, {0.9}},
        // x is clipped to the domain first.
        {"/Domain [0.5 1] /N 2", 0.1, {0.25}},
        {"/Domain [0 1] /N 3", 7, {1}},
        {"/Domain [0 1] /C0 [1 0] /C1 [0 2] /N 1", 0.25, {0.75, 0.5}},
        // The output is clipped to the range.
        {"/Domain [0 1] /Range [0 0.5] /N 1", 0.8, {0.5}},
        {"/Domain [0 1] /Range [0.3 1] /N 1", 0.1, {0.3}},
        // A shorter C0 is padded with 0s, a longer one cut to C1's count.
        {"/Domain [0 1] /C0 [0.5] /C1 [1 0.25 0] /N 1", 1, {1, 0.25, 0}},
        {"/Domain [0 1] /C0 [0.5] /C1 [1 0.25 0] /N 1", 0, {0.5, 0, 0}},
        {"/Domain [0 1] /C0 [0.5 0.5 0.5] /C1 [0] /N 1", 1, {0}},
        {"/Domain [0 1] /C0 [0.5 0.5 0.5] /C1 [0] /N 1", 0.5, {0.25}},
    };
    for (const Case& c : cases) {
        const Function function = Make("<< /FunctionType 2 " + c.entries + " >>");
        // One element more than the function has outputs, preset to -9. If it changes, Eval has
        // written past its count.
        std::vector<double> out(c.out.size() + 1, -9);
        function.Eval(&c.x, out.data());
        for (std::size_t j = 0; j < c.out.size(); ++j) {
            EXPECT_DOUBLE_EQ(c.out[j], out[j]) << c.entries << " at " << c.x;
        }
        EXPECT_EQ(-9, out.back()) << c.entries;
    }
}

// Sub-functions 3 (y = x) and 4 (y = 10 + x) show which one ran and at which t.
class StitchingTest : public FunctionTest {
protected:
    // The two sub-functions have outputs 10 apart, so one number tells both: 10.5 means object 4
    // at t = 0.5, and 0.5 means object 3 at the same t.
    Function MakeStitching(const std::string& entries) {
        Open({{2, "<< /FunctionType 3 " + entries + " >>"},
              {3, "<< /FunctionType 2 /Domain [0 1] /N 1 >>"},
              {4, "<< /FunctionType 2 /Domain [0 1] /C0 [10] /C1 [11] /N 1 >>"}});
        return Function(Object(2));
    }
};

TEST_F(StitchingTest, ChoosesTheSubFunctionAndEncodesItsInput) {
    struct Case {
        std::string entries;
        double x;
        double y;
    };
    const std::string half = "/Domain [0 1] /Functions [3 0 R 4 0 R] /Bounds [0.5] ";
    // The bound 0.5 belongs to the right part, so x = 0.5 gives object 4 at t = 0, which is 10. In
    // the left part x is scaled to the encode pair: 0.125 is a quarter of the way, which gives
    // 0.25 with [0 1] and 0.75 with [1 0]. Inputs outside the domain are clipped first, so -3 acts
    // as 0 and 4 as 1.
    const Case cases[] = {
        {half + "/Encode [0 1 0 1]", 0.5, 10},
        {half + "/Encode [0 1 0 1]", 0.25, 0.5},
        {half + "/Encode [0 1 0 1]", 1, 11},
        {half + "/Encode [0 1 0 1]", -3, 0},
        {half + "/Encode [0 1 0 1]", 4, 11},
        {half + "/Encode [1 0 0 1]", 0.25, 0.5},
        {half + "/Encode [1 0 0 1]", 0.125, 0.75},
        // Equal bounds: a value on them selects the function right of both.
        {"/Domain [0 1] /Functions [4 0 R 4 0 R 3 0 R] /Bounds [0.5 0.5] /Encode [0 1 0 1 0 1]",
         0.5, 0},
        // A sub-domain of zero width evaluates its function at its Encode[2i].
        {"/Domain [0 1] /Functions [3 0 R 4 0 R] /Bounds [1] /Encode [0 1 0.25 1]", 1, 10.25},
        {"/Domain [0 1] /Functions [4 0 R] /Bounds [] /Encode [0 1]", 0.3, 10.3},
    };
    for (const Case& c : cases) {
        const Function function = MakeStitching(c.entries);
        EXPECT_EQ(FunctionImpl::e_stitching, function.GetType());
        EXPECT_DOUBLE_EQ(c.y, Eval1(function, c.x)) << c.entries << " at " << c.x;
    }
}

TEST_F(StitchingTest, ConstructionErrors) {
    struct Case {
        std::string entries;
        std::string error;
    };
    // For k functions /Bounds needs k - 1 numbers and /Encode 2k. An empty /Functions therefore
    // fails on /Bounds, as no array has -1 elements, and a /Bounds that is a plain number fails
    // the same check.
    const Case cases[] = {
        {"/Domain [0 1 0 1] /Functions [3 0 R] /Bounds [] /Encode [0 1]",
         "Stitching function expects a single input value"},
        {"/Domain [0 1] /Functions [3 0 R 4 0 R] /Bounds [] /Encode [0 1 0 1]",
         "Invalid size of Stitching Bounds array"},
        {"/Domain [0 1] /Functions [] /Bounds [] /Encode []",
         "Invalid size of Stitching Bounds array"},
        {"/Domain [0 1] /Functions [3 0 R 4 0 R] /Bounds [0.5] /Encode [0 1 0]",
         "Invalid size of Stitching Encode array"},
        {"/Domain [0 1] /Functions [3 0 R 4 0 R] /Bounds 0.5 /Encode [0 1 0 1]",
         "Invalid size of Stitching Bounds array"},
        {"/Domain [0 1] /Functions [3 0 R 4 0 R] /Encode [0 1 0 1]",
         "The dictionary does not contain required key: Bounds"},
        // Every sub-function, the first included, has one input and the same outputs.
        {"/Domain [0 1] /Functions [3 0 R 5 0 R] /Bounds [0.5] /Encode [0 1 0 1]",
         "Stitching functions must have the same cardinality"},
        // A function that holds itself, directly or through another.
        {"/Domain [0 1] /Functions [2 0 R] /Bounds [] /Encode [0 1]", "Unknown function type."},
        {"/Domain [0 1] /Functions [6 0 R] /Bounds [] /Encode [0 1]", "Unknown function type."},
    };
    for (const Case& c : cases) {
        // Object 5 has two outputs against the one of object 3. Object 6 leads back to object 2,
        // which makes the longer of the two cycles. A cycle has to end in an error here and not in
        // endless recursion.
        Open({{2, "<< /FunctionType 3 " + c.entries + " >>"},
              {3, "<< /FunctionType 2 /Domain [0 1] /N 1 >>"},
              {4, "<< /FunctionType 2 /Domain [0 1] /C0 [10] /C1 [11] /N 1 >>"},
              {5, "<< /FunctionType 2 /Domain [0 1] /C0 [0 0] /N 1 >>"},
              {6,
               "<< /FunctionType 3 /Domain [0 1] /Functions [2 0 R] /Bounds [] /Encode [0 1] "
               ">>"}});
        EXPECT_EQ(c.error, CaughtMessage([&] { Function{Object(2)}; })) << c.entries;
    }
}

TEST_F(StitchingTest, OutputsOfARangeUnlikeTheSubFunctionsStayInTheCallersArray) {
    // Range of two outputs over one-output functions, and of one over two-output functions.
    Open({{2,
           "<< /FunctionType 3 /Domain [0 1] /Range [0 1 0 1] /Functions [3 0 R] /Bounds [] "
           "/Encode [0 1] >>"},
          {3, "<< /FunctionType 2 /Domain [0 1] /C0 [10] /C1 [11] /N 1 >>"},
          {4,
           "<< /FunctionType 3 /Domain [0 1] /Range [0 1] /Functions [5 0 R] /Bounds [] "
           "/Encode [0 1] >>"},
          {5, "<< /FunctionType 2 /Domain [0 1] /C0 [1 2] /C1 [1 2] /N 1 >>"}});
    const Function wide(Object(2));
    EXPECT_EQ(2, wide.GetOutputCardinality());
    double x = 0.5;
    double out[3] = {-9, -9, -9};
    wide.Eval(&x, out);
    // The sub-function supplies one value, 10 + 0.5. The second output promised by /Range is set
    // to 0, so the caller never reads leftover memory, and the third element stays untouched.
    EXPECT_EQ((std::vector<double>{10.5, 0, -9}), std::vector<double>(out, out + 3));
    const Function narrow(Object(4));
    EXPECT_EQ(1, narrow.GetOutputCardinality());
    // The array is reset, so that a stray second write by the narrow function would show.
    out[0] = out[1] = -9;
    narrow.Eval(&x, out);
    // The sub-function has the outputs 1 and 2, but /Range promises one. The caller may have room
    // for just that one, so the 2 must not reach the array.
    EXPECT_EQ((std::vector<double>{1, -9}), std::vector<double>(out, out + 2));
}

TEST_F(StitchingTest, AnEmptyRangeGivesTheOutputsOfTheSubFunctions) {
    const Function function = MakeStitching(
        "/Domain [0 1] /Range [] /Functions [3 0 R 4 0 R] /Bounds [0.5] /Encode [0 1 0 1]");
    // An empty /Range counts as no /Range. Taken literally it would mean zero outputs.
    EXPECT_EQ(1, function.GetOutputCardinality());
    // 0.75 is halfway through the right part, so object 4 runs at t = 0.5.
    EXPECT_DOUBLE_EQ(10.5, Eval1(function, 0.75));
}

TEST_F(StitchingTest, SubFunctionsAreSharedAndNestingIsBounded) {
    // Each level holds the next 20 times: one implementation per object is made.
    std::map<std::uint32_t, std::string> objects;
    // Objects 2, 3 and 4 each refer 20 times to the next number. Without sharing, object 5 would
    // be built 20 * 20 * 20 = 8000 times.
    for (std::uint32_t level = 2; level <= 4; ++level) {
        std::string functions;
        for (int i = 0; i < 20; ++i) {
            functions += std::to_string(level + 1) + " 0 R ";
        }
        // The sizes fit 20 functions, 19 bounds and 40 encode values. The bounds are not in
        // ascending order, which does not matter here because the functions are built and not
        // evaluated.
        objects[level] = "<< /FunctionType 3 /Domain [0 1] /Functions [" + functions +
                         "] /Bounds " + Numbers(19) + " /Encode " + Numbers(40) + " >>";
    }
    objects[5] = "<< /FunctionType 2 /Domain [0 1] /N 1 >>";
    Open(objects);
    {
        const Function top(Object(2));
        // Equal pointers show that functions made from the same object share one implementation,
        // inside the tree as well as for callers outside it.
        EXPECT_EQ(Function(Object(5)).GetImpl(), Function(Object(5)).GetImpl());
        EXPECT_EQ(top.GetImpl(), Function(Object(2)).GetImpl());
    }
    // Chains of 16 functions are made, of 17 refused.
    for (const std::uint32_t length : {16u, 17u}) {
        std::map<std::uint32_t, std::string> chain;
        // Makes length - 1 stitching functions, objects 2 to length, each holding the next. The
        // exponential function after them completes the count: for 16 these are objects 2 to 17.
        for (std::uint32_t i = 2; i < length + 1; ++i) {
            chain[i] = "<< /FunctionType 3 /Domain [0 1] /Functions [" + std::to_string(i + 1) +
                       " 0 R] /Bounds [] /Encode [0 1] >>";
        }
        chain[length + 1] = "<< /FunctionType 2 /Domain [0 1] /N 1 >>";
        Open(chain);
        // The depth limit reports the same message as an unknown type, so the text does not tell
        // the two apart.
        EXPECT_EQ(length == 16 ? "" : "Unknown function type.",
                  CaughtMessage([&] { Function{Object(2)}; }))
            << length;
    }
}

}  // namespace
}  // namespace PDF
}  // namespace qel
