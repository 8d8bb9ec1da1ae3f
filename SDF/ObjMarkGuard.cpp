/*
 * Takes a snapshot of an entry's two change flags at construction; the snapshot never alters, so
 * calling Restore early and again through the destructor clears the same bits.
 */
#include "SDF/ObjMarkGuard.h"

#include "SDF/Indirect.h"

namespace qel {
namespace SDF {

ObjMarkGuard::ObjMarkGuard(Indirect* entry)
    : m_entry(entry),
      m_was_modified(entry != nullptr && entry->IsDirty()),
      m_was_changed(entry != nullptr && entry->IsChanged()) {}

ObjMarkGuard::~ObjMarkGuard() {
    Restore();
}

void ObjMarkGuard::Restore() {
    if (m_entry == nullptr) {
        return;
    }
    if (!m_was_modified) {
        m_entry->ClearDirty();
    }
    if (!m_was_changed) {
        m_entry->ClearChanged();
    }
}

}  // namespace SDF
}  // namespace qel
