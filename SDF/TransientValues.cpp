#include "SDF/Private/TransientValues.h"

#include <cstdint>
#include <cstring>

#include "SDF/Name.h"
#include "SDF/PredefinedNameId.h"
#include "SDF/Private/DocImpl.h"

namespace qel {
namespace SDF {

namespace {

void Note(std::vector<bool>& record, std::uint32_t number) {
    if (number >= record.size()) {
        record.resize(number + 1, false);
    }
    record[number] = true;
}

bool Noted(const std::vector<bool>& record, std::uint32_t number) {
    return number < record.size() && record[number];
}

}  // namespace

TransientValues::TransientValues(DocImpl& doc) : m_kept(doc.LoadedObjects()) {}

bool TransientValues::IsOwnUnchanged(const Indirect& entry) const {
    const std::uint32_t number = entry.GetObjNum();
    // Entries made during the save are its own objects, never read from the input.
    return number != 0 && number < m_kept.size() && !m_kept[number] && entry.IsLoaded() &&
           !entry.IsDirty();
}

void TransientValues::ReleaseStream(Indirect& entry) const {
    if (!IsOwnUnchanged(entry)) {
        return;
    }
    Obj* const value = entry.GetRefObj();
    if (!value->IsStream()) {
        return;
    }
    // The file's object streams and cross-reference streams are handled by the save itself.
    Obj* const type = value->FindObj(Name(e_Type));
    if (type != nullptr && type->IsName() &&
        (std::strcmp(type->GetName(), "ObjStm") == 0 ||
         std::strcmp(type->GetName(), "XRef") == 0)) {
        return;
    }
    entry.Unload();
}

bool TransientValues::IsReleasable(const Indirect& entry) const {
    return WasWalked(entry.GetObjNum()) && !IsNeeded(entry.GetObjNum()) && IsOwnUnchanged(entry);
}

void TransientValues::ReleasePacked(Indirect& entry) const {
    if (IsReleasable(entry)) {
        entry.Unload();
    }
}

void TransientValues::NoteMet(const Indirect& entry) {
    Note(m_met, entry.GetObjNum());
}

void TransientValues::NoteWalked(const Indirect& entry) {
    Note(m_walked, entry.GetObjNum());
}

bool TransientValues::WasMet(std::uint32_t number) const {
    return Noted(m_met, number);
}

bool TransientValues::WasWalked(std::uint32_t number) const {
    return Noted(m_walked, number);
}

void TransientValues::NoteNeeded(const Indirect& entry) {
    Note(m_needed, entry.GetObjNum());
}

bool TransientValues::IsNeeded(std::uint32_t number) const {
    return Noted(m_needed, number);
}

void TransientValues::NotePlaced(Indirect& entry, std::uint32_t stream, std::uint16_t index) {
    const std::uint32_t number = entry.GetObjNum();
    if (number >= m_placement_of.size()) {
        m_placement_of.resize(number + 1, 0);
    }
    m_placements.push_back({&entry, stream, index});
    m_placement_of[number] = static_cast<std::uint32_t>(m_placements.size());
}

void TransientValues::Restore(const Placement& placement) {
    // Reading an object of an object stream sets its generation field, which held its index, to
    // 0; it stays in the stream.
    Indirect& entry = *placement.m_entry;
    if (entry.GetState() == Indirect::e_compressed && entry.GetOffset() == placement.m_stream) {
        entry.SetGenField(placement.m_index);
    }
}

void TransientValues::KeepPlacement(Indirect& entry) const {
    const std::uint32_t number = entry.GetObjNum();
    if (number < m_placement_of.size() && m_placement_of[number] != 0) {
        Restore(m_placements[m_placement_of[number] - 1]);
    }
}

void TransientValues::KeepPlacements() const {
    for (const Placement& placement : m_placements) {
        Restore(placement);
    }
}

}  // namespace SDF
}  // namespace qel
