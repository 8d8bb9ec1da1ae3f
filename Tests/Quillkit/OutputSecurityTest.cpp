// Black-box tests of the output settings: document information, passwords, AES and the
// permission letters, read back with qpdf and pdfinfo.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "Common/UString.h"
#include "PDF/PDFDoc.h"
#include "PDF/Page.h"
#include "PDF/Runtime/Initialize.h"
#include "PdfCheckers.h"
#include "QuillkitTestSupport.h"
#include "SDF/DictIterator.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/ObjCompare.h"
#include "SamplePdf.h"

namespace qel {
namespace {
using namespace testing_support;
namespace fs = std::filesystem;

// An empty part is found in any text, so an expected fragment must hold characters for a check to
// mean something.
bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Whether the two files, opened with the password, have the same number of pages and each page
// equals its partner, as the library compares objects with every reference followed: the
// entries of the page, its inherited ones (resources, boxes, rotation) where it has none, and
// what they point to (content, resources, annotations, the fields of its widgets), however the
// files number, share or inline their objects. References to pages and page-tree nodes (a
// widget's page, a link's destination) are not followed.
bool SamePages(const std::string& a, const std::string& b, const std::string& password) {
    PDF::Initialize();
    PDF::PDFDoc first(UString(a, e_utf8_text));
    PDF::PDFDoc second(UString(b, e_utf8_text));
    const UString key(password, e_utf8_text);
    // False covers more than differing content: a password that fails to open either file, or
    // unequal page counts, ends here too. A test that expects false therefore has to use two files
    // that both open and have as many pages, so that the page content decides.
    if (!first.InitStdSecurityHandler(key) || !second.InitStdSecurityHandler(key) ||
        first.CountPages() != second.CountPages()) {
        return false;
    }
    // The set takes the page-tree roots and the pages of both documents before the first
    // comparison. A page may point to a later one, for example through a link, so filling the set
    // while comparing would leave such a target out when it is reached.
    SDF::ObjIgnoreSet tree;
    for (const PDF::PDFDoc* doc : {&first, &second}) {
        tree.m_objects.insert(doc->GetPagesDict());
        for (std::int32_t n = 1; n <= doc->CountPages(); ++n) {
            tree.m_objects.insert(doc->GetPage(n).GetSDFObj());
        }
    }
    // Numbers are equal when they differ by less than this: the same value written twice.
    SDF::ObjCompareOptions options(1e-9);
    for (std::int32_t n = 1; n <= first.CountPages(); ++n) {
        const SDF::Obj* pages[] = {first.GetPage(n).GetSDFObj(), second.GetPage(n).GetSDFObj()};
        // These four can come from a page-tree node, so a page without its own entry would
        // otherwise never have them checked. The set starts with them and then gains the entries
        // of both pages, which also catches an entry that only the second page has.
        std::set<std::string> keys = {"Resources", "MediaBox", "CropBox", "Rotate"};
        for (const SDF::Obj* page : pages) {
            for (SDF::DictIterator it = page->DictBegin(); it.HasNext(); it.Next()) {
                keys.insert(it.Key()->GetName());
            }
        }
        // The parent leads up into the page tree, which is laid out differently from file to file,
        // and is no part of what a page shows.
        keys.erase("Parent");
        for (const std::string& name : keys) {
            const SDF::Obj* left = PDF::FindInheritedAttribute(pages[0], name.c_str());
            const SDF::Obj* right = PDF::FindInheritedAttribute(pages[1], name.c_str());
            // An entry that neither page has, such as a Rotate found nowhere, counts as equal. One
            // found on a single side makes the pages differ, and this test comes first so that the
            // comparison runs only when both values exist.
            if ((left == nullptr) != (right == nullptr) ||
                (left != nullptr && !left->IsEqualValue(right, tree, true, options))) {
                return false;
            }
        }
    }
    return true;
}

// Fixture with two inputs of the same three pages, one plain and one encrypted with RC4. Each test
// runs the program on them, writes into the "out" folder and then lets the outside checkers judge
// the result. GoogleTest builds a new fixture for each test, so no test depends on what another
// wrote.
class OutputSecurityProgram : public ::testing::Test {
protected:
    // The order matters: the plain file has to exist before qpdf can encrypt it into rc4.pdf.
    void SetUp() override {
        m_folder.MakeFolder("out");
        // The pages are labelled P1, P2 and P3, so the labels read back from an output tell which
        // pages it holds and in what order.
        WriteSamplePdf(m_folder.At("plain.pdf"), Pages("P", 3));
        // RC4 128-bit, user "u", owner "o", printing not allowed (P = -2056).
        EncryptWithQpdf(m_folder.At("plain.pdf"), m_folder.At("rc4.pdf"), "u", "o",
                        "128 --use-aes=n --print=none");
    }

    // The program gets the scratch folder as its folder, so "out/a.pdf" in the arguments names the
    // same file as Out("a.pdf") in the checks.
    ProgramResult Sheafmill(const std::vector<std::string>& arguments) {
        return RunProgram(m_folder.Path(), arguments);
    }

    std::string Out(const std::string& name) const { return m_folder.At("out/" + name); }

    ScratchFolder m_folder;
};

// With only -u given, the default method is AES-256 (revision 6), and --AES switches to 128-bit
// AES (revision 4). P = -4 means that no permission is withdrawn: only the two lowest bits, which
// the PDF standard keeps at zero, are clear.
TEST_F(OutputSecurityProgram, AUserPasswordEncryptsWithAes256OrAes128) {
    ProgramResult result = Sheafmill({"-m", "plain.pdf", "-u", "x", "-o", "out/a.pdf"});
    ASSERT_EQ(0, result.status) << result.output;
    std::string shown = ShowEncryption(Out("a.pdf"), "x");
    EXPECT_TRUE(Contains(shown, "R = 6\nP = -4\n")) << shown;
    EXPECT_TRUE(Contains(shown, "stream encryption method: AESv3")) << shown;
    // The user password is the owner password too: the empty password opens nothing.
    EXPECT_TRUE(Contains(shown, "Supplied password is owner password")) << shown;
    // NumberOfPages gets no password here. The -1 stands for qpdf failing to open the file, not
    // for a count.
    EXPECT_EQ(-1, NumberOfPages(Out("a.pdf")));
    EXPECT_TRUE(PassesQpdfCheck(Out("a.pdf"), "x"));

    result = Sheafmill({"-m", "plain.pdf", "-u", "x", "--AES", "-o", "out/b.pdf"});
    ASSERT_EQ(0, result.status) << result.output;
    shown = ShowEncryption(Out("b.pdf"), "x");
    EXPECT_TRUE(Contains(shown, "R = 4\n")) << shown;
    EXPECT_TRUE(Contains(shown, "stream encryption method: AESv2")) << shown;
    EXPECT_EQ("P1 P2 P3", PageLabels(Out("b.pdf"), "x"));
}

// Encrypting one whole input that is not encrypted saves the input itself: its pages, content,
// resources and outline are those of a copy of its pages (the page list "1-3" copies them), its
// document information, its XMP title and author among it, is left out as a merge's is, and what
// a copy leaves behind (the page mode of its catalog) stays. An encrypted input is still copied, so
// it gets a new handler.
TEST_F(OutputSecurityProgram, EncryptingOneWholeInputSavesItWithTheCopysPages) {
    // The spec holds something for both sides of the comparison: pages, outline, form field and
    // link have to come out alike from both runs, while title, XMP and page mode show what each
    // run leaves out or keeps.
    SampleSpec spec = Pages("W", 3);
    // The third number nests "Inner" below "Two". The JSON lists children before their parent,
    // hence the order "One Inner Two" expected further down.
    spec.outline = {{"One", 1}, {"Two", 3}, {"Inner", 2, 1}};
    spec.form_field = true;
    spec.link = true;
    spec.title = "Input title";
    spec.xmp =
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
        "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description "
        "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>XMP input "
        "title</dc:title><dc:creator>XMP input author</dc:creator></rdf:Description></rdf:RDF>"
        "</x:xmpmeta>";
    // The page mode belongs to the catalog and not to a page, so it reveals which way an output
    // was made: the saved input keeps it and the page copy loses it.
    spec.catalog_entries = "/PageMode /UseOutlines";
    WriteSamplePdf(m_folder.At("whole.pdf"), spec);

    ProgramResult result =
        Sheafmill({"-m", "whole.pdf", "-u", "user", "-w", "owner", "-o", "out/itself.pdf"});
    ASSERT_EQ(0, result.status) << result.output;
    // The list "1-3" names every page of the input, so the result has the same pages as the first
    // run, but the presence of a list makes the program copy them.
    result = Sheafmill({"-m", "whole.pdf,1-3", "-u", "user", "-w", "owner", "-o", "out/copy.pdf"});
    ASSERT_EQ(0, result.status) << result.output;

    const std::string itself = Out("itself.pdf");
    const std::string copy = Out("copy.pdf");
    for (const std::string& path : {itself, copy}) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(PassesQpdfCheck(path, "user"));
        // The owner password is used here and the user password two lines below, which proves that
        // both were set and that they are told apart.
        const std::string shown = ShowEncryption(path, "owner");
        EXPECT_TRUE(Contains(shown, "R = 6\nP = -4\n")) << shown;
        EXPECT_TRUE(Contains(ShowEncryption(path, "user"), "Supplied password is user password"));
        EXPECT_EQ("<none>", PdfInfoField(path, "Title", "user"));
        EXPECT_TRUE(Contains(PdfInfoField(path, "Producer", "user"), "Vortiq Korvane")) << path;
        // Without decryption the searches below would find nothing in any encrypted file and prove
        // nothing, so the text is read with the user password.
        const std::string text = QpdfText(path, "user");
        EXPECT_FALSE(Contains(text, "XMP input")) << path;
        EXPECT_FALSE(Contains(text, "/Metadata")) << path;
    }
    EXPECT_TRUE(SamePages(itself, copy, "user"));
    // The counter-check for SamePages: same input, same passwords and same page count, only the
    // order is 3, 2, 1. It has to compare unequal, which shows that the equality above is not
    // given to just any two files.
    result = Sheafmill(
        {"-m", "whole.pdf,3,2,1", "-u", "user", "-w", "owner", "-o", "out/reordered.pdf"});
    ASSERT_EQ(0, result.status) << result.output;
    EXPECT_FALSE(SamePages(itself, Out("reordered.pdf"), "user"));
    EXPECT_EQ("W1 W2 W3", PageLabels(itself, "user"));
    EXPECT_EQ(OutlineTitles(copy, "user"), OutlineTitles(itself, "user"));
    EXPECT_EQ("One Inner Two", OutlineTitles(itself, "user"));
    // These two lines are the evidence that the first run saved the input itself and the second
    // copied its pages. The page comparison alone could not tell, as it is meant to be equal for
    // both.
    EXPECT_TRUE(Contains(QpdfText(itself, "user"), "/PageMode /UseOutlines"));
    EXPECT_FALSE(Contains(QpdfText(copy, "user"), "/PageMode /UseOutlines"));
    EXPECT_FALSE(Contains(QpdfText(itself, "user"), "Input title"));

    // The password follows the file name after "|". The input is RC4 with user password "u", but
    // the merged output gets a handler of its own: revision 6, and no user password, since
    // PageLabels reads it without one.
    result = Sheafmill({"-m", "rc4.pdf|o", "-w", "new", "-o", "out/from-rc4.pdf"});
    ASSERT_EQ(0, result.status) << result.output;
    const std::string shown = ShowEncryption(Out("from-rc4.pdf"), "new");
    EXPECT_TRUE(Contains(shown, "R = 6\n")) << shown;
    EXPECT_EQ("P1 P2 P3", PageLabels(Out("from-rc4.pdf")));
}

TEST_F(OutputSecurityProgram, NonAsciiPasswordsOpenTheOutputInQpdfAndHere) {
    // The euro sign lies outside Latin-1 and the umlauts outside ASCII, so a password passed on in
    // the wrong encoding does not open the file. The two methods need separate rounds because the
    // PDF standard takes passwords as UTF-8 for revision 6 but in PDFDocEncoding for revision 4.
    const std::string user = "\u00fcber\u20ac";
    const std::string owner = "\u00d6l";
    for (const std::vector<std::string>& method :
         {std::vector<std::string>{}, std::vector<std::string>{"--AES"}}) {
        SCOPED_TRACE(method.empty() ? "AES-256" : "AES-128");
        std::vector<std::string> arguments = {"-m", "plain.pdf", "-u", user,
                                              "-w", owner,       "-o", "out/e.pdf"};
        arguments.insert(arguments.end(), method.begin(), method.end());
        ProgramResult result = Sheafmill(arguments);
        ASSERT_EQ(0, result.status) << result.output;
        EXPECT_TRUE(
            Contains(ShowEncryption(Out("e.pdf"), user), "Supplied password is user password"));
        EXPECT_TRUE(
            Contains(ShowEncryption(Out("e.pdf"), owner), "Supplied password is owner password"));
        // Each password opens the output in the program as well, which proves that it reads
        // passwords the way it writes them.
        for (const std::string& password : {user, owner}) {
            // Without this, a run that writes nothing would leave the file of the previous round
            // in place, and the page labels would still match.
            fs::remove(Out("d.pdf"));
            // With --noprompt a rejected password ends the run instead of asking for another one,
            // for which no one is there to answer.
            result = Sheafmill({"-m", "--noprompt", "out/e.pdf|" + password, "-o", "out/d.pdf"});
            EXPECT_EQ(0, result.status) << result.output;
            EXPECT_EQ("P1 P2 P3", PageLabels(Out("d.pdf")));
        }
    }
}

TEST_F(OutputSecurityProgram, AnEmptyUserPasswordGetsAnOwnerPasswordNobodyKnows) {
    struct EmptyUserCase {
        // The whole option set of a case, password options included, appended to a plain merge.
        std::vector<std::string> options;
        std::string p_line;
    };
    // An empty owner password is treated like an empty user password, as the last case shows. The
    // values follow from -4 by subtracting the withdrawn bit: 4 for printing gives -8 and 16 for
    // copying gives -20.
    const EmptyUserCase cases[] = {
        {{"-u", ""}, "P = -4\n"},
        {{"-u", "", "-d", "p"}, "P = -8\n"},
        {{"-w", "", "-d", "c", "--AES"}, "P = -20\n"},
    };
    for (const EmptyUserCase& c : cases) {
        std::vector<std::string> arguments{"-m", "plain.pdf", "-o", "out/e.pdf"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const ProgramResult result = Sheafmill(arguments);
        ASSERT_EQ(0, result.status) << result.output;
        // Anyone opens the output, but as its user: the restrictions hold.
        const std::string shown = ShowEncryption(Out("e.pdf"), "");
        EXPECT_TRUE(Contains(shown, c.p_line)) << ::testing::PrintToString(c.options) << shown;
        EXPECT_TRUE(Contains(shown, "Supplied password is user password"))
            << ::testing::PrintToString(c.options) << shown;
        // If the owner password were empty too, the restrictions would bind no one, so the empty
        // password must not count as the owner's.
        EXPECT_FALSE(Contains(shown, "Supplied password is owner password"))
            << ::testing::PrintToString(c.options) << shown;
        EXPECT_EQ("P1 P2 P3", PageLabels(Out("e.pdf")));
    }
}

TEST_F(OutputSecurityProgram, PermissionLettersSetTheirBits) {
    struct PermissionCase {
        std::vector<std::string> letters;
        std::string p_line;
    };
    // Letters clear bits in P, starting from -4. "a" clears all eight, which sum to 3900, giving
    // -3904; enabling "p" beside it returns 4, giving -3900. Where both options name a permission,
    // disabling wins: "pc" enabled with "c" disabled still gives -20. Capitals work as well: "PH"
    // clears 4 and 2048, giving -2056.
    const PermissionCase cases[] = {
        {{"-d", "c"}, "P = -20\n"},
        {{"-d", "a", "-e", "p"}, "P = -3900\n"},
        {{"-e", "a", "-d", "a"}, "P = -3904\n"},
        {{"-e", "pc", "-d", "c"}, "P = -20\n"},
        {{"-d", "PH"}, "P = -2056\n"},
    };
    for (const PermissionCase& c : cases) {
        // The owner password is what makes the output encrypted, and so what gives the letters any
        // effect.
        std::vector<std::string> arguments{"-m", "plain.pdf", "-w", "own", "-o", "out/p.pdf"};
        arguments.insert(arguments.end(), c.letters.begin(), c.letters.end());
        const ProgramResult result = Sheafmill(arguments);
        ASSERT_EQ(0, result.status) << result.output;
        const std::string shown = ShowEncryption(Out("p.pdf"), "own");
        EXPECT_TRUE(Contains(shown, c.p_line)) << ::testing::PrintToString(c.letters) << shown;
    }
}

TEST_F(OutputSecurityProgram, PermissionsWithoutAPasswordChangeNothing) {
    // Permissions live in the encryption dictionary. With neither -u nor -w there is none, and the
    // run still succeeds.
    const ProgramResult result = Sheafmill({"-m", "plain.pdf", "-d", "p", "-o", "out/n.pdf"});
    ASSERT_EQ(0, result.status) << result.output;
    EXPECT_TRUE(Contains(ShowEncryption(Out("n.pdf"), ""), "File is not encrypted"));
}

TEST_F(OutputSecurityProgram, AnRc4InputWithTheOwnerPasswordMovesToAesKeepingUserAndPermissions) {
    // Remove writes into the folder given with -o under the input's own name, hence Out("rc4.pdf")
    // below. Page 3 goes, so P1 and P2 remain.
    const ProgramResult result =
        Sheafmill({"-r", "rc4.pdf,3", "-p", "o", "-w", "new", "--AES", "-o", "out"});
    ASSERT_EQ(0, result.status) << result.output;
    const std::string shown = ShowEncryption(Out("rc4.pdf"), "new");
    // No -u and no -d are given, so the user password "u" and P = -2056 have to come from the
    // input. Up to revision 4 the owner entry holds the user password, which is how qpdf can print
    // it when given the new owner password.
    EXPECT_TRUE(Contains(shown, "R = 4\nP = -2056\nUser password = u\n")) << shown;
    EXPECT_TRUE(Contains(shown, "Supplied password is owner password")) << shown;
    EXPECT_TRUE(Contains(shown, "stream encryption method: AESv2")) << shown;
    EXPECT_EQ("P1 P2", PageLabels(Out("rc4.pdf"), "u"));
    EXPECT_TRUE(PassesQpdfCheck(Out("rc4.pdf"), "u"));
}

TEST_F(OutputSecurityProgram, AnRc4InputStaysRc4WithoutAesAndKeepsItsUserPassword) {
    // The same change as in the test above, but without --AES: the output stays at revision 3 with
    // 128-bit RC4 instead of moving to AES-256, the default for a new encryption.
    const ProgramResult result = Sheafmill({"-r", "rc4.pdf,1", "-p", "o", "-w", "w2", "-o", "out"});
    ASSERT_EQ(0, result.status) << result.output;
    const std::string shown = ShowEncryption(Out("rc4.pdf"), "w2");
    EXPECT_TRUE(Contains(shown, "R = 3\nP = -2056\nUser password = u\n")) << shown;
    EXPECT_EQ("P2 P3", PageLabels(Out("rc4.pdf"), "u"));
}

// A new owner password for an input opened with its owner password: the output opens with the
// old user password, whose entries AES-256 keeps, and its owner password is the new one.
TEST_F(OutputSecurityProgram, ANewOwnerPasswordKeepsTheUserPasswordOfEveryKind) {
    struct KindCase {
        const char* key_options;
        const char* revision_line;
    };
    // One row for each encryption kind of the input, with the revision expected in the output.
    // They match, as neither a new owner password nor a withdrawn permission changes the method.
    const KindCase cases[] = {{"40", "R = 2\n"},
                              {"128 --use-aes=n", "R = 3\n"},
                              {"128 --use-aes=y", "R = 4\n"},
                              {"256", "R = 6\n"}};
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.key_options);
        EncryptWithQpdf(m_folder.At("plain.pdf"), m_folder.At("in.pdf"), "uu", "oo", c.key_options);
        // The input is opened by its owner password "oo" while the user password is never given,
        // so the program has to carry "uu" over by itself.
        const ProgramResult result =
            Sheafmill({"-r", "in.pdf|oo,1", "-w", "new", "-d", "c", "-o", "out"});
        ASSERT_EQ(0, result.status) << result.output;
        const std::string as_user = ShowEncryption(Out("in.pdf"), "uu");
        EXPECT_TRUE(Contains(as_user, c.revision_line)) << as_user;
        EXPECT_TRUE(Contains(as_user, "User password = uu\n")) << as_user;
        EXPECT_TRUE(Contains(as_user, "extract for any purpose: not allowed")) << as_user;
        // Guards against the user password having become the owner password too, as happens when a
        // new encryption gets only -u.
        EXPECT_FALSE(Contains(as_user, "Supplied password is owner password")) << as_user;
        EXPECT_TRUE(
            Contains(ShowEncryption(Out("in.pdf"), "new"), "Supplied password is owner password"));
        // The old owner password has to stop working. Otherwise the new one would have been added
        // and not have replaced it.
        EXPECT_TRUE(Contains(ShowEncryption(Out("in.pdf"), "oo"), "Incorrect password supplied"));
        // The output must not open with an empty password, which would mean that the user password
        // was lost on the way.
        EXPECT_TRUE(RequiresPassword(Out("in.pdf")));
        EXPECT_EQ("P2 P3", PageLabels(Out("in.pdf"), "uu"));
        EXPECT_TRUE(PassesQpdfCheck(Out("in.pdf"), "uu"));
    }
}

// Revision 5 is written as revision 6, which cannot keep its user entries: the user password
// has to be given.
TEST_F(OutputSecurityProgram, ARevision5InputNeedsItsUserPasswordGiven) {
    EncryptWithQpdf(m_folder.At("plain.pdf"), m_folder.At("r5.pdf"), "uu", "oo", "256 --force-R5");
    ProgramResult result = Sheafmill({"-r", "r5.pdf|oo,1", "-w", "new", "-o", "out"});
    // The run ends with status 6 and names the output path in its message. The check further down
    // makes sure that no output file is left behind.
    EXPECT_EQ(6, result.status) << result.output;
    EXPECT_TRUE(Contains(
        result.output,
        "Error: A valid password is required to modify security settings on: " + Out("r5.pdf") +
            "\nError: The user password cannot be recovered with the owner password: give it, "
            "or a new one, with -u.\n"))
        << result.output;
    EXPECT_FALSE(fs::exists(Out("r5.pdf")));

    // The same command with the user password added succeeds, so the missing password was the only
    // obstacle.
    result = Sheafmill({"-r", "r5.pdf|oo,1", "-w", "new", "-u", "uu", "-o", "out"});
    ASSERT_EQ(0, result.status) << result.output;
    const std::string shown = ShowEncryption(Out("r5.pdf"), "uu");
    EXPECT_TRUE(Contains(shown, "R = 6\n")) << shown;
    EXPECT_TRUE(Contains(shown, "User password = uu\n")) << shown;
}

TEST_F(OutputSecurityProgram, ChangingSecurityNeedsOwnerAccess) {
    // "u" opens the file, but only as its user. That is too little to set a new owner password, so
    // the status is 6, as for a password that cannot be recovered.
    const ProgramResult result = Sheafmill({"-r", "rc4.pdf,1", "-p", "u", "-w", "w2", "-o", "out"});
    EXPECT_EQ(6, result.status) << result.output;
    EXPECT_TRUE(Contains(
        result.output,
        "Error: A valid password is required to modify security settings on: " + Out("rc4.pdf")))
        << result.output;
    EXPECT_FALSE(fs::exists(Out("rc4.pdf")));
}

TEST_F(OutputSecurityProgram, ATitleAloneKeepsTheEncryption) {
    // The same input and user password as in the test above, but no security option. Changing the
    // information does not need owner access, and revision, permissions and user password stay as
    // they were.
    const ProgramResult result =
        Sheafmill({"-r", "rc4.pdf,1", "-p", "u", "--settitle", "Kept", "-o", "out"});
    ASSERT_EQ(0, result.status) << result.output;
    const std::string shown = ShowEncryption(Out("rc4.pdf"), "u");
    EXPECT_TRUE(Contains(shown, "R = 3\nP = -2056\nUser password = u\n")) << shown;
}

TEST_F(OutputSecurityProgram, InformationIsSetAndPrintedWithEscapes) {
    // The title ends in an accented letter given as its two UTF-8 bytes, so it shows both how it
    // is stored and, in the second run, how it is printed.
    ProgramResult result = Sheafmill(
        {"-m", "plain.pdf", "--settitle", "Caf\xC3\xA9", "--setauthor", "Ada", "-o", "out/t.pdf"});
    ASSERT_EQ(0, result.status) << result.output;
    EXPECT_EQ("Caf\xC3\xA9", PdfInfoField(Out("t.pdf"), "Title"));
    EXPECT_EQ("Ada", PdfInfoField(Out("t.pdf"), "Author"));

    // The console shows the letter as the escape \U00E9, and a subject that was never set as an
    // empty value. The page count is the input's 3, although the split takes only page 1.
    result = Sheafmill({"--gettitle", "--getauthor", "--getsubject", "--getpagecount", "-s",
                        "out/t.pdf,1", "-o", "out"});
    ASSERT_EQ(0, result.status) << result.output;
    EXPECT_TRUE(
        Contains(result.output, "Title: Caf\\U00E9\nAuthor: Ada\nSubject: \nNumber of Pages: 3\n"))
        << result.output;
}

}  // namespace
}  // namespace qel
