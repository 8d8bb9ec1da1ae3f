// A new document's details set through the library: a page turned a quarter, the document
// information, bookmarks that lead to the pages, and a linearized save.
#include <cstdio>

#include "Common/Exception.h"
#include "PDF/Navigation/Bookmark.h"
#include "PDF/Navigation/Destination.h"
#include "PDF/PDFDoc.h"
#include "PDF/Page.h"
#include "PDF/Pages/Create.h"
#include "PDF/Rect.h"
#include "SDF/Obj.h"
#include "SDF/SaveFlags.h"
#include "Setup/Start.h"
using namespace qel;
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: document_details out.pdf\n");
        return 2;
    }
    Setup::StartLibrary();
    int status = 0;
    try {
        PDF::PDFDoc doc;
        for (int n = 0; n < 2; ++n)
            doc.PagePushBack(PDF::Page(PageCreate(doc.GetSDFDoc(), PDF::Rect(0, 0, 612, 792))));

        // Page rotation: "Rotate" is written in degrees; GetRotation gives quarter turns.
        PDF::Page second = doc.GetPage(2);
        second.GetSDFObj()->PutNumber("Rotate", 90);
        std::printf("page 2 turns %d quarter(s)\n", second.GetRotation());

        // Document information: the trailer's "Info" dictionary, made when missing.
        PDF::PDFDocInfo info = doc.GetDocInfo();
        info.SetTitle(UString("Document details"));
        info.SetAuthor(UString("The examples"));

        // Bookmarks: a top-level item after any others, then one child per page. The handle
        // walks items (GetFirstChild, GetNext, GetTitle); the changes are free functions of
        // the item's object.
        SDF::Obj* contents = doc.CreateIndirectDict();
        contents->PutText("Title", UString("Contents"));
        PDF::PDFDoc::AppendOutlineRoot(doc.GetSDFDoc(), contents, false);
        for (std::int32_t n = 1; n <= doc.GetPageTreeCount(); ++n) {
            SDF::Obj* item = PDF::IMPL_QEL_BookmarkAddChild(
                contents, UString(n == 1 ? "First page" : "Second page"));
            const PDF::Destination target =
                PDF::IMPL_QEL_DestinationCreateXYZ(doc.GetPage(n).GetSDFObj(), 0, 792, 0);
            PDF::IMPL_QEL_BookmarkSetAction(item, target.GetSDFObj());
        }
        for (PDF::Bookmark item = doc.GetFirstBookmark().GetFirstChild(); item.IsValid();
             item = item.GetNext())
            std::printf("bookmark: %s\n", item.GetTitle().ConvertToUtf8().c_str());

        // A linearized save: the first page can be shown before the rest of the file arrives.
        doc.Save(UString(StringRef(argv[1])), SDF::SaveFlags::e_linear_layout, nullptr);
    } catch (const Common::Exception& error) {
        std::fprintf(stderr, "document_details: %s\n", error.GetMessage());
        status = 1;
    }
    Setup::StopLibrary();
    return status;
}
