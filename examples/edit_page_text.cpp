// A word of a page replaced through the text-editing engine, "old" by "new" unless other words
// are given, the rest unchanged. Only whole words are replaced ("old" in "bold" stays): a word
// ends at a character that is not a letter or digit, or at a gap between two characters, as
// pages written without space characters separate their words.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "Common/Exception.h"
#include "Morvat/mvd/ipbinding.h"
#include "Morvat/mvd/ipdoc.h"
#include "Morvat/mvd/ippage.h"
#include "Morvat/mvd/ippagegalleys.h"
#include "Morvat/mvd/iptextedit.h"
#include "Morvat/mvd/iptextline.h"
#include "Morvat/mvd/ipvis.h"
#include "Morvat/mvd/ipvisinjection.h"
#include "PDF/Content/ContentRewrite.h"
#include "PDF/PDFDoc.h"
#include "Setup/Start.h"
using namespace qel;

namespace {

// Letters and digits; the engine's markers (a paragraph end) are private-use characters.
bool IsWordCharacter(std::int32_t unicode) {
    if (unicode > 127)
        return unicode < 0xE000 || unicode > 0xF8FF;
    return unicode > 0 && std::isalnum(unicode);
}

// Whether a word ends between characters i - 1 and i of the line: at either end of the line, at
// a character that is not part of a word, or where the characters stand apart by more than a
// fifth of their height (a word gap of a page without space characters).
bool WordEdge(const IPTextLine* line, std::int32_t i) {
    if (i <= 0 || i >= line->count)
        return true;
    if (!IsWordCharacter(ipTLGetUnicode(line, i - 1)) || !IsWordCharacter(ipTLGetUnicode(line, i)))
        return true;
    const MvtRect& before = line->chars[i - 1]->vis.bounds;
    const MvtRect& after = line->chars[i]->vis.bounds;
    return after.left - before.right > 0.2f * (before.top - before.bottom);
}

// Replaces every whole word `from` of the line by `to`; the count of replacements.
int ReplaceWords(IPTextLine* line, const std::string& from, const std::string& to) {
    int replaced = 0;
    const std::int32_t n = std::int32_t(from.size());
    for (std::int32_t at = 0; at + n <= line->count; ++at) {
        bool same = WordEdge(line, at) && WordEdge(line, at + n);
        for (std::int32_t k = 0; same && k < n; ++k)
            same = ipTLGetUnicode(line, at + k) == (unsigned char)from[std::size_t(k)];
        if (!same)
            continue;
        ipTLDeleteRange(line, at, n);                // the old word, the rest closed up
        for (std::size_t k = 0; k < to.size(); ++k)  // the new one in its place
            ipTLInsertChar(line, at + std::int32_t(k), (unsigned char)to[k], nullptr, 0, nullptr,
                           nullptr);
        at += std::int32_t(to.size()) - 1;
        ++replaced;
    }
    return replaced;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 5) {
        std::fprintf(stderr,
                     "usage: edit_page_text IN.pdf OUT.pdf [OLD NEW]\n"
                     "Replaces each whole word OLD (\"old\" by default) of the first page of "
                     "IN.pdf by NEW\n(\"new\") and writes OUT.pdf. The tests make a letter.pdf to "
                     "try it on with\nTests/Examples/make-inputs.py FOLDER.\n");
        return 2;
    }
    const std::string from = argc == 5 ? argv[3] : "old";
    const std::string to = argc == 5 ? argv[4] : "new";
    if (from.empty() || to.empty()) {
        std::fprintf(stderr, "edit_page_text: OLD and NEW must not be empty\n");
        return 2;
    }
    Setup::StartLibrary();
    int status = 0;
    IPDoc* engine = ipDocCreate(nullptr);
    if (engine == nullptr) {
        std::fprintf(stderr, "edit_page_text: the text-editing engine did not start\n");
        Setup::StopLibrary();
        return 1;
    }
    try {
        engine->reflowOnInsert = 1;  // an edit moves the rest of its line by its change of width
        auto* pdf = new PDF::PDFDoc(UString(StringRef(argv[1])));  // the engine's, once bound
        ipBindingCreate(engine, pdf);
        IPPage* page = ipPageCreate(engine, 0);
        std::int32_t read = 0;
        int replaced = 0;
        for (IPVisGroup* g = ipPageMakeGalleys(page, &read); g; g = g->nextGalley)
            for (IPTextLine* line = g->firstLine; line; line = line->next)
                replaced += ReplaceWords(line, from, to);
        if (page == nullptr) {
            std::fprintf(stderr, "edit_page_text: the document has no first page\n");
            status = 1;
        } else if (read != 0 || ipPagePrepareInjection(page) != 0) {
            std::fprintf(stderr, "edit_page_text: the engine cannot write the page back\n");
            status = 1;
        } else {
            PDF::RewritePageContent(pdf->GetPage(1), *page->injector);
            pdf->Save(UString(StringRef(argv[2])), 0, nullptr);
            std::printf("%d words replaced\n", replaced);
        }
    } catch (const Common::Exception& error) {
        std::fprintf(stderr, "edit_page_text: %s\n", error.GetMessage());
        status = 1;
    }
    ipDocFree(engine);
    Setup::StopLibrary();
    return status;
}
