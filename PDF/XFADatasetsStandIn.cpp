/*
 * Drains the packet in blocks of up to 4096 bytes until a read gives zero, then appends the result
 * as one entry; an empty packet still adds an empty entry.
 */
#include "PDF/XFADatasetsStandIn.h"

#include <cstdint>
#include <string>
#include <utility>

#include "Filters/FilterReader.h"
#include "SDF/XFADataStore.h"

namespace qel {
namespace PDF {

void ReadXFADatasets(SDF::SDFDoc&, Filters::FilterReader& packet, SDF::XFADataStore& store) {
    std::string bytes;
    char block[4096];
    for (std::uint32_t read = packet.Read(block, sizeof(block)); read > 0;
         read = packet.Read(block, sizeof(block))) {
        bytes.append(block, read);
    }
    store.m_datasets_packets.push_back(std::move(bytes));
}

}  // namespace PDF
}  // namespace qel
