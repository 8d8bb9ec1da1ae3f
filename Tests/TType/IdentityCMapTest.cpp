/*
 * Reads the generated identity CMap to its end as text and looks for the parts a consumer depends
 * on: the registry entries, the name and type, the code space and the one CID range. Parts are
 * searched for separately, so the text between them may change freely.
 */
#include "TType/IdentityCMap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Filters/FilterReader.h"
#include "Filters/ReadFilterIntoBlocks.h"

namespace qel {
namespace TType {
namespace {

TEST(IdentityCMap, MapsEveryOneByteCodeToTheSameCID) {
    std::unique_ptr<Filters::Filter> filter = IdentityCMapFilter();
    Filters::FilterReader reader(filter.get());
    std::vector<std::uint8_t> bytes;
    Filters::ReadFilterIntoBlocks(reader, bytes);
    const std::string text(bytes.begin(), bytes.end());
    for (const char* part :
         {"/Registry (Vortiq) def\n/Ordering (Identity) def\n/Supplement 0 def\n",
          "/CMapName /Identity def\n/CMapType 1 def\n/WMode 0 def\n",
          "1 begincodespacerange\n<00> <FF>\nendcodespacerange\n",
          "1 begincidrange\n<00> <FF> 0\nendcidrange\n"}) {
        EXPECT_NE(std::string::npos, text.find(part)) << part;
    }
    // Each call gives a filter of its own.
    std::unique_ptr<Filters::Filter> second = IdentityCMapFilter();
    // The first filter has been read to its end by now; a position shared between the two would
    // leave this one empty and the comparison below would fail.
    Filters::FilterReader second_reader(second.get());
    std::vector<std::uint8_t> again;
    Filters::ReadFilterIntoBlocks(second_reader, again);
    EXPECT_EQ(bytes, again);
}

}  // namespace
}  // namespace TType
}  // namespace qel
