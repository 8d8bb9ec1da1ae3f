// Typing on a full page through the text-editing engine's public editing calls, with the rest of
// each line placed again (reflowOnInsert), as an editor does: a page of LINES lines of Helvetica
// (3,000 by default, each short enough that the page's text all goes into galleys), then CHARS
// letters (200 by default) typed one by one at the end of a line in the page's middle, then ten
// breaks, each in the middle of a line near the top (the Enter key there), which move every line
// below down, and CHARS characters that no font of the page shows typed one by one. A plain program
// that prints the milliseconds each keystroke took on average; with OUT.pdf it writes the page back
// through the engine and saves the document there, so that two builds can be compared.
//
//   TypingFullPage [LINES [CHARS [OUT.pdf]]]
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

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

namespace {

using namespace qel;
using Clock = std::chrono::steady_clock;

// A one-page PDF of `lines` lines of Helvetica 3 on a leading of 4, from the top of a page tall
// enough for them with room for a few more below.
std::string FullPage(long lines) {
    const long height = 4 * lines + 200;
    std::string content;
    for (long i = 0; i < lines; ++i) {
        content += "BT /F1 3 Tf 36 " + std::to_string(height - 36 - 4 * i) + " Td (Line " +
                   std::to_string(i) + " of a page) Tj ET\n";
    }
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 " + std::to_string(height) +
            "] /Resources << /Font << /F1 4 0 R >> >> /Contents 5 0 R >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream",
    };
    std::string pdf = "%PDF-1.7\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const std::size_t offset : offsets) {
        char entry[32];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        pdf += entry;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

// The lines of the page's galleys in their order.
std::vector<IPTextLine*> LinesOf(IPPage* page) {
    std::vector<IPTextLine*> lines;
    for (IPVisGroup* g = page->galleys; g; g = g->nextGalley) {
        for (IPTextLine* l = g->firstLine; l && l->galley == g; l = l->next) {
            lines.push_back(l);
        }
    }
    return lines;
}

// Where the line's text ends: before the markers that close it.
std::int32_t TextEnd(IPTextLine* line) {
    std::int32_t end = line->count;
    while (end > 0 && ipCharIsMarker(line->chars[end - 1])) {
        --end;
    }
    return end;
}

double MillisecondsSince(Clock::time_point start, long count) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / double(count);
}

}  // namespace

int main(int argc, char** argv) {
    const long lineCount = argc > 1 ? std::atol(argv[1]) : 3000;
    const long charCount = argc > 2 ? std::atol(argv[2]) : 200;
    if (lineCount < 20 || charCount < 1) {
        std::fprintf(stderr, "usage: %s [LINES (20 or more) [CHARS [OUT.pdf]]]\n", argv[0]);
        return 2;
    }
    char folder[] = "/tmp/typing-full-page-XXXXXX";
    if (!mkdtemp(folder)) {
        std::perror("mkdtemp");
        return 2;
    }
    const std::string path = std::string(folder) + "/page.pdf";
    {
        const std::string pdf = FullPage(lineCount);
        FILE* out = std::fopen(path.c_str(), "wb");
        if (!out || std::fwrite(pdf.data(), 1, pdf.size(), out) != pdf.size() ||
            std::fclose(out) != 0) {
            std::perror(path.c_str());
            return 2;
        }
    }
    Setup::StartLibrary();
    IPDoc* const engine = ipDocCreate(nullptr);
    // The engine document owns the library document once bound.
    auto* const pdf = new PDF::PDFDoc(UString(StringRef(path.c_str())));
    ipBindingCreate(engine, pdf);
    engine->reflowOnInsert = 1;
    IPPage* const page = ipPageCreate(engine, 0);
    std::int32_t status = 0;
    ipPageMakeGalleys(page, &status);
    std::vector<IPTextLine*> lines = LinesOf(page);
    std::printf("%zu lines on the page\n", lines.size());

    IPTextLine* const middle = lines[lines.size() / 2];
    const char* const letters = "typed text ";
    long failed = 0;
    Clock::time_point start = Clock::now();
    for (long i = 0; i < charCount; ++i) {
        failed += ipTLInsertChar(middle, TextEnd(middle), letters[i % 11], nullptr, 0, nullptr,
                                 nullptr) != 0;
    }
    std::printf("a letter typed: %.3f ms\n", MillisecondsSince(start, charCount));

    const long breaks = 10;
    start = Clock::now();
    for (long i = 0; i < breaks; ++i) {
        IPTextLine* const line = lines[std::size_t(i)];
        const IPVisText* const at = line->chars[TextEnd(line) / 2];
        IPVisText* const marker =
            ipPageNewChar(page, kIPMarkLineBreak, ipTLGetParagraphStyle(line, nullptr), nullptr,
                          at->renderSize, at->matrix.e, at->matrix.f);
        failed += ipTLInsertObject(line, TextEnd(line) / 2, marker) != 0;
    }
    std::printf("a break: %.3f ms\n", MillisecondsSince(start, breaks));

    IPTextLine* const other = lines[lines.size() / 3];
    start = Clock::now();
    for (long i = 0; i < charCount; ++i) {
        failed += ipTLInsertChar(other, TextEnd(other), 0x4E2D, nullptr, 0, nullptr, nullptr) != 0;
    }
    std::printf("a letter no font of the page shows: %.3f ms\n",
                MillisecondsSince(start, charCount));
    std::printf("%ld keystrokes refused\n", failed);
    if (argc > 3) {
        ipPagePrepareInjection(page);
        PDF::RewritePageContent(pdf->GetPage(1), *page->injector);
        pdf->Save(UString(StringRef(argv[3])), 0, nullptr);
    }

    ipDocFree(engine);
    Setup::StopLibrary();
    std::remove(path.c_str());
    std::remove(folder);
    return 0;
}
