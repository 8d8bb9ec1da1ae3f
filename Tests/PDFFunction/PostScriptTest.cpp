/*
 * Checks PostScript calculator functions at three depths: the compiled instruction list, the raw
 * stack that running it leaves, and the outputs that Eval delivers. The helper Run goes around
 * Eval and executes the program itself, so its results show before outputs are popped and clipped.
 * Parser errors are expected from constructing a Function alone, whereas stack errors are sought
 * by also running the program. The tests through Eval cover Range clipping, missing outputs and
 * the cache that long programs get.
 */
#include "PDF/Function/PostScript.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Tests/PDFFunction/FunctionTestDoc.h"
#include "Tests/Support/WarningRecorder.h"

namespace qel {
namespace PDF {
namespace {

// The casts from GetImpl to Funct::PostScript are unchecked, so they hold only while the
// dictionary says /FunctionType 4.
class PostScriptTest : public FunctionDocTest {
protected:
    // The stack a program of no inputs leaves, bottom first (numbers; true 1, false 0).
    std::vector<double> Run(const std::string& program) {
        // The empty Domain means no inputs, so the program starts on an empty stack. The Range is
        // there because construction refuses a PostScript function without one; it doesn't limit
        // what Run returns, as 2147483644 comes back whole from the bitshift case.
        const Function function(
            Single(StreamText("/FunctionType 4 /Domain [] /Range [-1e9 1e9]", program)));
        const auto* const ps = static_cast<const Funct::PostScript*>(function.GetImpl());
        std::vector<Funct::PSInstruction> stack;
        // The bounds cover the whole program, starting with the marker at index 0.
        ps->Execute(0, ps->GetProgram().size(), stack);
        std::vector<double> values;
        for (const Funct::PSInstruction& entry : stack) {
            values.push_back(entry.value);
        }
        return values;
    }
    // Joins condition and message with a bar, so an expected text ending in "|" also demands an
    // empty message. A program that raises nothing gives "", which can't match an expected text,
    // since each of those contains the bar.
    std::string ConditionOf(const std::string& program) {
        try {
            Run(program);
        } catch (const Common::Exception& e) {
            return e.GetCondition() + "|" + e.GetMessage();
        }
        return "";
    }
};

TEST_F(PostScriptTest, Operators) {
    struct Case {
        const char* program;
        std::vector<double> stack;
    };
    // The edge cases pin down results where plain C++ arithmetic would be undefined or not a
    // number. Division by zero leaves the dividend (7 0 idiv gives 7), and so does -2147483648 -1
    // idiv, whose true quotient 2147483648 doesn't fit in 32 bits. Operands outside the reach of
    // sqrt and ln come back unchanged. A right bitshift fills with zeros: -8 is 0xFFFFFFF8, and
    // one place right is 0x7FFFFFFC, or 2147483644. Halves round away from zero, atan answers in
    // degrees from 0 upwards (270, not -90), and pop on an empty stack does nothing.
    const Case cases[] = {
        {"{ 2 3 add }", {5}},
        {"{ 7 2 idiv }", {3}},
        {"{ -7 2 mod }", {-1}},
        {"{ 7 0 mod }", {7}},
        {"{ 7 0 idiv }", {7}},
        {"{ 1 0 div }", {1}},
        {"{ -2147483648 -1 idiv }", {-2147483648.0}},
        {"{ -2147483648 -1 mod }", {-2147483648.0}},
        {"{ -2.5 round }", {-3}},
        {"{ 2.5 round }", {3}},
        {"{ -2.5 truncate 2.7 cvi }", {-2, 2}},
        {"{ 1 1 atan }", {45}},
        {"{ -1 0 atan }", {270}},
        {"{ 0 1 atan }", {0}},
        {"{ 1 3 bitshift }", {8}},
        {"{ 16 -2 bitshift }", {4}},
        {"{ -8 -1 bitshift }", {2147483644}},
        {"{ 1 32 bitshift }", {0}},
        {"{ 5 3 and }", {1}},
        {"{ true false or }", {1}},
        {"{ 1.5 true and }", {0}},
        {"{ 5 not false not }", {-6, 1}},
        {"{ 1 2 3 3 -1 roll }", {2, 3, 1}},
        {"{ 1 2 3 3 1 roll }", {3, 1, 2}},
        {"{ 1 2 3 1 index }", {1, 2, 3, 2}},
        {"{ 1 2 3 0 copy }", {1, 2, 3}},
        {"{ 1 2 2 copy }", {1, 2, 1, 2}},
        {"{ pop }", {}},
        {"{ 1 2 exch }", {2, 1}},
        {"{ 0.3 0.5 gt { 1 } { 0 } ifelse }", {0}},
        {"{ 0.5 0.3 gt { 1 } { 0 } ifelse 7 }", {1, 7}},
        {"{ 0.5 0.3 gt { 1 } if }", {1}},
        {"{ 0.3 0.5 gt { 1 } if 2 }", {2}},
        {"{ true { false { 1 } { 2 } ifelse } { 3 } ifelse }", {2}},
        {"{ 4 sqrt }", {2}},
        {"{ -4 sqrt }", {-4}},
        {"{ 0 ln 100 log }", {0, 2}},
        {"{ 2 10 exp 90 sin 0 cos }", {1024, 1, 1}},
        {"{ 1 1 eq true true eq 1 2 ne }", {1, 1, 1}},
        {"{ 0 neg 3 abs -3 abs 2.5 floor 2.5 ceiling }", {0, 3, 3, 2, 3}},
        {"{ true 2 add }", {3}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.stack, Run(c.program)) << c.program;
    }
}

TEST_F(PostScriptTest, StackErrors) {
    // Pushes 51 numbers and asks for 51 more copies: 51 + 51 = 102 fails the condition
    // i1+stack_sz<101, although the stack does hold enough entries to copy.
    std::string big = "{ ";
    for (int i = 0; i < 51; ++i) {
        big += "1 ";
    }
    big += "51 copy }";
    struct Case {
        std::string program;
        std::string error;
    };
    // The expected texts are the failed conditions themselves, so renaming a variable or rewording
    // a check in the implementation changes them. The index and roll cases ask for 5 entries when
    // only 2 lie below the operands.
    const Case cases[] = {
        {"{ dup }", "!exec_stack.empty()|"},
        {"{ 1 add }", "exec_stack.size()>=2|"},
        {"{ 1 exch }", "stack_sz>=2|"},
        {"{ 1 and }", "sz>=2|"},
        {big, "i1<=stack_sz && i1+stack_sz<101|"},
        {"{ 1 2 5 index }", "i1<stack_sz|"},
        {"{ 1 2 5 1 roll }", "i1>=0 && i1<=stack_sz|"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.error, ConditionOf(c.program)) << c.program;
    }
}

TEST_F(PostScriptTest, ParserErrors) {
    // Opens 102 braces, the outer one and 101 nested, and closes none; the expected error is the
    // general one, not the one about brackets.
    std::string deep = "{ ";
    for (int i = 0; i < 101; ++i) {
        deep += "true { ";
    }
    const std::string entries = "/FunctionType 4 /Domain [0 1] /Range [0 1]";
    const std::string kBrackets =
        "Invalid PostScript function. if/ifelse statements don't match the procedure brackets.";
    struct Case {
        std::string text;
        std::string error;
    };
    // The bracket cases differ in how many procedures precede the operator: none before if, one
    // before ifelse where two are needed, and one that no operator follows. Text that doesn't
    // start with a brace gets the general error instead.
    const Case cases[] = {
        {StreamText("/FunctionType 4 /Domain [0 1]", "{ }"),
         "PostScript function is missing the range"},
        {StreamText(entries, "1 { }"), "Invalid PostScript function"},
        {StreamText(entries, "{ 1 foo }"),
         "Unknown operator: foo encountered in a PostScript function"},
        {StreamText(entries, "{ (text) }"), "Invalid operand to a PostScript function"},
        {StreamText(entries, "1 if"), "Invalid PostScript function"},
        {StreamText(entries, "{ 1 if }"), kBrackets},
        {StreamText(entries, "{ { 1 } ifelse }"), kBrackets},
        {StreamText(entries, "{ { 1 } }"), kBrackets},
        {StreamText(entries, deep), "Invalid PostScript function"},
    };
    for (const Case& c : cases) {
        // ErrorOf only constructs the function, so these errors have to arise before any
        // evaluation.
        EXPECT_EQ(c.error, ErrorOf(c.text)) << c.text;
    }
}

TEST_F(PostScriptTest, OperandsAfterTheLastKeywordAreDropped) {
    const std::string entries = "/FunctionType 4 /Domain [] /Range [-10 10]";
    // Were the trailing 5 kept, it would be on top of the stack and become the output instead of
    // 3. The string after the closing brace is passed over, while the same kind of operand inside
    // the braces is an error.
    for (const std::string& program : {std::string("{ 1 2 add } 5"), std::string("{ 3 } (x)")}) {
        const Function function(Single(StreamText(entries, program)));
        double out = -1;
        // A null input pointer suits this function because its Domain is empty and there is
        // nothing to read.
        function.Eval(nullptr, &out);
        EXPECT_EQ(3, out) << program;
    }
}

TEST_F(PostScriptTest, ParserErrorsNameTheFunctionsSource) {
    try {
        Function(Single(StreamText("/FunctionType 4 /Domain [0 1] /Range [0 1]", "{ 1 foo }")));
        // Reached only if construction succeeds; without it, a missing exception would let the
        // test pass.
        FAIL() << "no error";
    } catch (const Common::Exception& e) {
        EXPECT_EQ("PostScript", e.GetFileName());
        EXPECT_EQ("OprDispatch", e.GetFunction());
    }
}

TEST_F(PostScriptTest, CompilesToAFlatProgram) {
    const std::string entries = "/FunctionType 4 /Domain [0 1] /Range [0 1]";
    const Function branches(Single(StreamText(entries, "{ dup 0 gt { pop 1 } { pop 0 } ifelse }")));
    const auto& program = static_cast<const Funct::PostScript*>(branches.GetImpl())->GetProgram();
    using I = Funct::PSInstruction;
    // Each pair is an instruction and its value. A marker (e_expression) holds the index of the
    // last instruction of its block, 9 for both here. The ifelse at index 4 holds 7, the index of
    // the second marker: the true branch is 5 to 6 and the false branch 8 to 9.
    const std::vector<std::pair<int, double>> expected = {
        {I::e_expression, 9}, {I::e_dup, 0},    {I::e_number, 0}, {I::e_gt, 0},
        {I::e_ifelse, 7},     {I::e_pop, 0},    {I::e_number, 1}, {I::e_expression, 9},
        {I::e_pop, 0},        {I::e_number, 0},
    };
    // Stops the test on a mismatch, because the loop below indexes both lists by the program's
    // size.
    ASSERT_EQ(expected.size(), program.size());
    for (std::size_t i = 0; i < program.size(); ++i) {
        EXPECT_EQ(expected[i].first, program[i].instruct_id) << i;
        // The value carries meaning for numbers, markers and branches only; the zeros listed for
        // dup, gt and pop are fillers and aren't compared.
        if (program[i].instruct_id != I::e_dup && program[i].instruct_id != I::e_gt &&
            program[i].instruct_id != I::e_pop) {
            EXPECT_EQ(expected[i].second, program[i].value) << i;
        }
    }
    const Function conditional(Single(StreamText(entries, "{ dup 0 gt { pop 1 } if }")));
    // The procedure takes indices 5 and 6, so a false condition continues at 7, just past the end
    // of the program.
    EXPECT_EQ(7,
              static_cast<const Funct::PostScript*>(conditional.GetImpl())->GetProgram()[4].value);
    // Inputs are not clipped to the Domain; outputs are clipped to the Range.
    const Function add(
        Single(StreamText("/FunctionType 4 /Domain [0 10] /Range [0 5]", "{ 1 add }")));
    // 7 gives 8, clipped to 5. The input -20 gives -19, clipped to 0; had it first been clipped to
    // the Domain's 0, the result would be 1.
    for (const auto& [x, y] : {std::pair<double, double>{2, 3}, {7, 5}, {-20, 0}}) {
        double in = x;
        double out = -1;
        add.Eval(&in, &out);
        EXPECT_EQ(y, out) << x;
    }
}

TEST_F(PostScriptTest, LongProgramsHaveACacheWhoseKeysNeverWrap) {
    // The marker and 40 "1 add" pairs are 81 instructions; the marker, "0" and 39 pairs 80.
    for (const bool longer : {false, true}) {
        std::string program = longer ? "{ " : "{ 0 ";
        for (int i = 0; i < (longer ? 40 : 39); ++i) {
            program += "1 add ";
        }
        const Function function(
            Single(StreamText("/FunctionType 4 /Domain [0 1] /Range [-100 100]", program + "}")));
        const auto& ps = *static_cast<const Funct::PostScript*>(function.GetImpl());
        EXPECT_EQ(longer ? 81u : 80u, ps.GetProgram().size());
        // An assertion, since the cases below dereference the cache. The expected switch lies
        // between 80 and 81 instructions.
        ASSERT_EQ(longer, ps.GetCache() != nullptr);
        if (!longer) {
            continue;
        }
        // Far outside the Domain (3 and 4 widths, -2.5) the keys would wrap or saturate: those
        // inputs are evaluated without the cache, each to its own result.
        struct Case {
            double x;
            std::size_t entries;
        };
        // The order matters, as the entry counts add up over one cache. The repeated 0.5 is a hit
        // and adds nothing, while -2, two widths below the Domain, still gets an entry. The inputs
        // are multiples of a quarter, so x + 40 is exact and can be compared with EXPECT_EQ.
        const Case cases[] = {{0.5, 1}, {0.5, 1}, {3, 1}, {4, 1}, {-2.5, 1}, {-2, 2}, {1.75, 3}};
        for (const Case& c : cases) {
            double in = c.x;
            double out = 0;
            function.Eval(&in, &out);
            EXPECT_EQ(c.x + 40, out) << c.x;
            EXPECT_EQ(c.entries, ps.GetCache()->GetEntryCount()) << c.x;
        }
    }
    // A Domain of zero width caches nothing.
    std::string program = "{ ";
    for (int i = 0; i < 40; ++i) {
        program += "1 add ";
    }
    const Function flat(
        Single(StreamText("/FunctionType 4 /Domain [1 1] /Range [-100 100]", program + "}")));
    // The program has 81 instructions, so the cache exists yet must stay empty. Each input still
    // has to give its own result, 41 and 42.
    for (const double x : {1.0, 2.0}) {
        double in = x;
        double out = 0;
        flat.Eval(&in, &out);
        EXPECT_EQ(x + 40, out);
    }
    EXPECT_EQ(0u,
              static_cast<const Funct::PostScript*>(flat.GetImpl())->GetCache()->GetEntryCount());
}

TEST_F(PostScriptTest, EvalPopsOutputsAndClips) {
    // Set up ahead of the Eval call whose warning it has to record.
    TestSupport::WarningRecorder warnings;
    // For 0.75 the program leaves 0.75 and 1.5, two entries for the three outputs that the Range
    // asks for.
    const Function function(
        Single(StreamText("/FunctionType 4 /Domain [0 1] /Range [0 1 0 1 0 1]", "{ dup 2 mul }")));
    const double in = 0.75;
    // Starts at -1, outside the Range, so an output that Eval fails to write would show.
    double out[3] = {-1, -1, -1};
    function.Eval(&in, out);
    // The top (1.5, clipped to 1) is the last output; the one missing gives 0 with a warning.
    EXPECT_EQ((std::vector<double>{0, 0.75, 1}), std::vector<double>(out, out + 3));
    EXPECT_EQ((std::vector<std::string>{"Invalid number of arguments to PS Type 4 function."}),
              warnings.Messages());
    const auto* const ps = static_cast<const Funct::PostScript*>(function.GetImpl());
    EXPECT_EQ(nullptr, ps->GetCache());
    std::string program = "{ ";
    for (int i = 0; i < 40; ++i) {
        program += "1 add ";
    }
    const Function long_program(
        Single(StreamText("/FunctionType 4 /Domain [0 100] /Range [0 100]", program + "}")));
    EXPECT_NE(nullptr, static_cast<const Funct::PostScript*>(long_program.GetImpl())->GetCache());
    // The second pass repeats the input, so an answer taken from the cache must equal the computed
    // one.
    for (int pass = 0; pass < 2; ++pass) {
        double x = 1;
        double y = 0;
        long_program.Eval(&x, &y);
        EXPECT_EQ(41, y);
    }
}

}  // namespace
}  // namespace PDF
}  // namespace qel
