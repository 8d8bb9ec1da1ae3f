// The SVG kit of the flow output: renders one SVG drawing as the single page of a PDF written
// to memory. The conversion speaks to it through this small interface, one context a
// conversion; the kit on librsvg and cairo (RsvgCairoKit) is the one the stream uses, and tests
// give their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "Common/StringRef.h"

namespace qel {
namespace PDF {

// One conversion: options, a document in memory with one page, the drawing's bytes as a virtual
// file, the drawing loaded and fitted on the page, and the bytes of the finished document.
// Every operation raises the kit's error on failure; destroying the context deletes it.
class iSVGKitContext {
public:
    virtual ~iSVGKitContext() = default;

    virtual void SetOption(const std::wstring& option) = 0;
    // An empty file name writes the document to memory.
    virtual void BeginDocument(const std::wstring& file_name, const std::wstring& options) = 0;
    // A size of 0 lets the fit size the page.
    virtual void BeginPage(double width, double height, const std::wstring& options) = 0;
    // The bytes stay the caller's and must outlive the file.
    virtual void CreateVirtualFile(const std::wstring& name, const std::uint8_t* data,
                                   std::size_t length, const std::wstring& options) = 0;
    // The handle of the graphics of type `type` ("auto": by the bytes) in the named file.
    virtual std::int32_t LoadGraphics(const std::wstring& type, const std::wstring& file_name,
                                      const std::wstring& options) = 0;
    virtual void FitGraphics(std::int32_t graphics, double x, double y,
                             const std::wstring& options) = 0;
    virtual void CloseGraphics(std::int32_t graphics) = 0;
    virtual void EndPage(const std::wstring& options) = 0;
    virtual void DeleteVirtualFile(const std::wstring& name) = 0;
    virtual void EndDocument(const std::wstring& options) = 0;
    // The finished document's bytes, kept by the context.
    virtual StringRef GetBuffer() = 0;
};

class iSVGKit {
public:
    virtual ~iSVGKit() = default;
    // A new context; none when none can be made.
    virtual std::unique_ptr<iSVGKitContext> CreateContext() = 0;
};

// The kit on librsvg and cairo: the drawing is parsed from memory without a base file, so no
// file or URL it names is reached, and drawn onto a cairo PDF surface written to memory. Its
// options: "errorpolicy=exception" (errors are always raised), "adjustpage=true" (the page takes
// the drawing's size), "FontOutline={{name}={path}}" (a font file for the drawing's text, known
// by the family names the file holds) and "SearchPath={{path}}" (the font files directly in the
// folder). Text is set by Pango over a fontconfig configuration of the context's own: fontconfig's
// default one with those fonts added, given to Pango on the rendering thread for the render only,
// so the process's configuration and other threads' drawings do not see them. librsvg is opened
// when the first context is made (a process that draws no SVG never loads it); making a context
// raises "The library could not be loaded" when it cannot be.
iSVGKit& GetRsvgCairoKit();

}  // namespace PDF
}  // namespace qel
