// Moving a wrongly placed table entry to where its definition is: a damaged table may give an
// entry the offset of another object, of the middle of a stream or of a place past the end,
// or place it in a container that is no object stream. The whole input is then scanned once,
// as the rebuild at open scans it, into a table of a document of its own; the entries of the
// document being read only take over the places found.
#include <algorithm>
#include <memory>

#include "Common/Exception.h"
#include "Common/Warning.h"
#include "Filters/Filter.h"
#include "SDF/Indirect.h"
#include "SDF/Private/DocImpl.h"
#include "SDF/SecurityHandler.h"

namespace qel {
namespace SDF {

namespace {

constexpr const char* kFile = "SDF/EntryRelocation";

}  // namespace

bool DocImpl::RelocateEntry(Indirect& entry) {
    if (m_repaired || m_progressive_download || m_input == nullptr) {
        return false;
    }
    const std::uint32_t obj_num = entry.GetObjNum();
    if (obj_num == 0 || obj_num >= m_xref.GetSize() || m_xref.GetEntry(obj_num) != &entry) {
        return false;
    }
    if (!m_relocated_entries.insert(obj_num).second) {
        return false;
    }
    if (!m_locations_scanned) {
        m_locations_scanned = true;
        DocImpl scan;
        // The scan's own table is the rebuilt one: its loads never come back here.
        scan.m_repaired = true;
        scan.AttachInputFilter(m_input->CreateInputIterator());
        if (m_input_security_handler != nullptr) {
            scan.SetInputSecurityHandler(m_input_security_handler->Clone());
        }
        try {
            scan.RebuildXRef();
        } catch (const Common::Exception& e) {
            Common::ReportWarning("false", 44, kFile, "RelocateEntry", e.GetMessage());
            return false;
        }
        const XRefTable& table = scan.GetXRef();
        // The scan places objects whose numbers lie far beyond the file's size after its last
        // entry, under numbers the file does not give them: those places belong to no entry.
        std::uint32_t numbered = table.GetSize();
        for (const auto& far : scan.GetFarEntries()) {
            if (far.second != nullptr) {
                numbered = std::min(numbered, far.second->GetObjNum());
            }
        }
        m_scanned_locations.resize(numbered);
        for (std::uint32_t i = 1; i < numbered; ++i) {
            const Indirect* found = table.GetEntry(i);
            if (found != nullptr && !found->IsFree()) {
                m_scanned_locations[i] = {found->GetState(), found->GetOffset(),
                                          found->GetGenField()};
            }
        }
    }
    if (obj_num >= m_scanned_locations.size()) {
        return false;
    }
    const ScannedLocation& found = m_scanned_locations[obj_num];
    if (found.m_state == Indirect::e_free ||
        (found.m_state == entry.GetState() && found.m_offset == entry.GetOffset())) {
        return false;
    }
    Common::ReportWarning("false", 67, kFile, "RelocateEntry",
                          "Cross-reference entry does not point at its object; the object is read "
                          "where a scan of the file found it");
    entry.SetState(found.m_state);
    entry.SetOffset(found.m_offset);
    entry.SetGenField(found.m_gen);
    return true;
}

void DocImpl::ForgetScannedLocations() {
    m_locations_scanned = false;
    m_scanned_locations.clear();
    m_relocated_entries.clear();
}

}  // namespace SDF
}  // namespace qel
