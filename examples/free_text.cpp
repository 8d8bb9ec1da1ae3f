// A free-text annotation with rich text (a bold word, two paragraphs) and its appearance.
#include <cstdio>

#include "Common/Exception.h"
#include "PDF/Annots/Annot.h"
#include "PDF/PDFDoc.h"
#include "PDF/Page.h"
#include "PDF/Pages/Create.h"
#include "SDF/Obj.h"
#include "Setup/Start.h"
using namespace qel;
// Makes a one-page document, puts a free-text annotation on it and saves it. The annotation's
// plain text, default appearance and rich text are all set before its appearance is built from
// them.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: free_text output.pdf\n");
        return 2;
    }
    Setup::StartLibrary();
    int status = 0;
    try {
        PDF::PDFDoc doc;
        PDF::Page page(PageCreate(doc.GetSDFDoc(), PDF::Rect(0, 0, 612, 792)));
        doc.PagePushBack(page);
        // The box is 300 by 160 points, and its top edge lies 72 points below the top of the page
        // (792 - 720).
        PDF::Annot note = PDF::Annot::Create(doc.GetSDFDoc(), PDF::Annot::e_free_text,
                                             PDF::Rect(72, 560, 372, 720));
        // The carriage return parts the two paragraphs here as the two p elements do in "RC", so a
        // change of wording has to be made in both strings.
        note.SetContents(UString(StringRef("Rich text is laid out\rSecond paragraph")));
        note.GetSDFObj()->PutString("DA", "/Helv 14 Tf 0 g");
        note.GetSDFObj()->PutString(
            "RC",
            "<?xml version=\"1.0\"?><body xmlns=\"http://www.w3.org/1999/xhtml\"><p>Rich "
            "<span style=\"font-weight:bold\">text</span> is laid out</p><p>Second "
            "paragraph</p></body>");
        page.AnnotPushBack(note);
        note.RefreshAppearanceWithDefaults();
        doc.Save(UString(StringRef(argv[1])), 0, nullptr);
    } catch (const Common::Exception& error) {
        std::fprintf(stderr, "free_text: %s\n", error.GetMessage());
        status = 1;
    }
    Setup::StopLibrary();
    return status;
}
