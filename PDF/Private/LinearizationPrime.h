// The prime of a linearized file: an optional stream, named by the catalog entry "__qelPrime",
// whose data describe the page geometry in runs of equal pages and where the pages' thumbnail
// images lie, so that a viewer can lay out every page before the file has arrived. Its data
// position and length go into private entries of the linearization dictionary.
#pragma once

#include <cstdint>
#include <vector>

namespace qel {
class KeyValueSerializerBase;
class Matrix2D;

namespace SDF {
class Indirect;
}  // namespace SDF

namespace PDF {

struct LinearizationInfo;

// The page's number from 1 in its document's page tree; 0 when it is not found.
std::int32_t GetPageNumberOf(SDF::Indirect& page);

// Writes the array "pages": one run per group of consecutive pages whose visible box and unit
// square under the crop-box matrix agree (in 1/432 units).
void WritePrimePages(const std::vector<SDF::Indirect*>& pages, KeyValueSerializerBase& json);
// Writes one run {"i":first,"n":count,"w":width,"h":height,"mtx":[a,b,c,d,h,v]} into the array.
void WritePrimePageRun(KeyValueSerializerBase& json, std::int32_t first, std::int32_t count,
                       const Matrix2D& matrix, double width, double height);

// Builds the JSON (pages and thumbnails at their recorded offsets), stores it as the prime's
// data, records the data's place and size in the plan and gives the prime's serialised length.
// Raises "Failed to save viewer optimized PDF. There was a page data mismatch." for a thumbnail
// whose page number lies beyond the last page.
std::uint32_t CreatePDFPrimeJson(LinearizationInfo& plan, SDF::Indirect& prime,
                                 const std::vector<SDF::Indirect*>& pages);

}  // namespace PDF
}  // namespace qel
