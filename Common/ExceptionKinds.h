// The kinds of Common::Exception: same fields and constructor, their own type name.
#pragma once

#include "Common/Exception.h"

#define QEL_EXCEPTION_KIND(Kind, TypeName)                            \
    class Kind : public ::qel::Common::Exception {                    \
    public:                                                           \
        using ::qel::Common::Exception::Exception;                    \
        const char* GetTypeName() const override { return TypeName; } \
    }

namespace qel {
namespace Common {
QEL_EXCEPTION_KIND(BadAllocException, "BadAllocException");
}
QEL_EXCEPTION_KIND(StorageCapacityException, "StorageCapacityException");
namespace Uni {
QEL_EXCEPTION_KIND(UnicodeException, "UnicodeException");
}
namespace Filters {
// A file that cannot be opened, made or written: no path given, a missing file, a folder where a
// file is wanted, access refused, a failed write or replacement.
QEL_EXCEPTION_KIND(FileException, "FileException");
}  // namespace Filters
namespace SDF {
QEL_EXCEPTION_KIND(ParseException, "ParseException");
QEL_EXCEPTION_KIND(AuthorizationException, "AuthorizationException");
}  // namespace SDF
namespace PDF {
QEL_EXCEPTION_KIND(FieldTypeException, "FieldTypeException");
// A page number that the document has no page for.
QEL_EXCEPTION_KIND(PageNotFoundException, "PageNotFoundException");
}  // namespace PDF
namespace FT {
// Font-engine failures keep the base's type name.
class FreeTypeException : public ::qel::Common::Exception {
public:
    using ::qel::Common::Exception::Exception;
};
}  // namespace FT
namespace Layout {
QEL_EXCEPTION_KIND(LayoutException, "LayoutException");
// A failed internal layout check reports itself as a layout exception.
class LayoutAssertException : public LayoutException {
public:
    using LayoutException::LayoutException;
};
QEL_EXCEPTION_KIND(TemplateException, "TemplateException");
QEL_EXCEPTION_KIND(BadDocumentException, "BadDocumentException");
}  // namespace Layout
namespace ICU {
QEL_EXCEPTION_KIND(ICUException, "ICUException");
}
}  // namespace qel

#undef QEL_EXCEPTION_KIND
