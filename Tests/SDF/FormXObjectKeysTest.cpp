/*
 * Checks the form keys derived from a widget's /MK /R rotation by serializing the results and
 * comparing exact text, so a missing, extra or reordered key fails too.
 */
#include <gtest/gtest.h>

#include <string>

#include "Filters/FilterWriter.h"
#include "Filters/MemoryFilter.h"
#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/FormXObjectKeys.h"
#include "SDF/Obj.h"

namespace qel {
namespace SDF {
namespace {

std::string Written(Obj& obj) {
    Filters::MemoryFilter memory(64, false);
    Filters::FilterWriter writer(&memory);
    obj.Write(writer, nullptr);
    // Flushed before the buffer and count are read, so that bytes the writer still holds are
    // included.
    writer.Flush();
    return std::string(reinterpret_cast<const char*>(memory.GetBuffer()), memory.Count());
}

TEST(PutFormXObjectKeys, MatrixAndBoxFollowTheRotation) {
    struct Case {
        double rotation;
        const char* matrix;
        const char* box;
    };
    const Case cases[] = {
        {0, "[1 0 0 1 0 0]", "[0 0 100 20]"},        {90, "[0 1 -1 0 20 0]", "[0 0 20 100]"},
        {180, "[-1 0 0 -1 100 20]", "[0 0 100 20]"}, {270, "[0 -1 1 0 0 100]", "[0 0 20 100]"},
        {45, "[1 0 0 1 0 0]", "[0 0 100 20]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        Dict widget;
        widget.PutDict("MK")->PutNumber("R", c.rotation);
        Dict form;
        Array* matrix = Obj::PutFormXObjectKeys(form, widget, 100, 20);
        EXPECT_EQ(c.matrix, Written(*matrix));
        EXPECT_EQ(std::string("<</BBox") + c.box + "/FormType 1/Matrix" + c.matrix +
                      "/Subtype/Form/Type/XObject>>",
                  Written(form));
    }
    // Without an /MK dictionary the rotation reads as 0.
    Dict plain;
    EXPECT_EQ(0, ReadMKRotation(plain));
}

}  // namespace
}  // namespace SDF
}  // namespace qel
