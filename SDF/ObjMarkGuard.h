// Keeps a repair from counting as a change: while the guard lives, changes mark the entry as
// usual; when it ends, the modified and changed bits that were clear at its start are cleared
// again.
#pragma once

namespace qel {
namespace SDF {

class Indirect;

class ObjMarkGuard {
public:
    // `entry` may be none (the guard then does nothing).
    explicit ObjMarkGuard(Indirect* entry);
    ObjMarkGuard(const ObjMarkGuard&) = delete;
    ObjMarkGuard& operator=(const ObjMarkGuard&) = delete;
    ~ObjMarkGuard();

    // Clears the bits that were clear when the guard began.
    void Restore();

private:
    Indirect* m_entry;
    bool m_was_modified;
    bool m_was_changed;
};

}  // namespace SDF
}  // namespace qel
