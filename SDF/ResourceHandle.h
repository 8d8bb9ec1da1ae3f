// A handle on a shared resource. The non-weak handles of one resource form a doubly linked
// list, changed only under the resource mutex of the resource's document (no lock for a
// resource without a document); the resource is deleted when the last of them lets go. A weak
// handle refers to the resource without being in the list: it neither keeps it alive nor
// frees it.
#pragma once

namespace qel {
namespace SDF {

class Obj;
class SharedResource;

class ResourceHandle {
public:
    ResourceHandle() = default;
    // The first handle on a new resource (none: an empty handle); a weak handle does not own it.
    explicit ResourceHandle(SharedResource* resource, bool weak = false);
    // Shares the other's resource; a non-weak copy is linked right after `other`.
    ResourceHandle(const ResourceHandle& other);
    // Lets go of the current resource, then shares the other's.
    ResourceHandle& operator=(const ResourceHandle& other);
    ~ResourceHandle() { Release(); }

    // Unlinks the handle, deleting the resource when this was its last linked handle; the
    // handle is left empty.
    void Release();
    // Takes the other's resource and, unless this handle is weak, links it right after
    // `other`. This handle holds no resource of its own.
    void LinkAfter(const ResourceHandle& other);
    // Lets go of the current resource, then, under the resource mutex of the document of
    // `resource`'s source object, finds or makes the cache entry for it and links this handle
    // to the entry's resource; false when the source object has no document (nothing is
    // linked then). The handles own `resource` from then on: when the entry already holds
    // another resource, `resource` is deleted.
    bool AttachCached(SharedResource& resource);
    // Lets go of the current resource, then links this handle to the resource that the document
    // of `obj` holds in its cache for it (an indirect object counts as its loaded value); false,
    // with the handle empty, when there is none.
    bool FindCached(Obj* obj);

    SharedResource* GetResource() const { return m_resource; }
    bool IsWeak() const { return m_weak; }
    // Whether another handle follows this one in the resource's list.
    bool HasNext() const { return m_next != nullptr; }

private:
    // Both unlocked: the caller holds the resource mutexes.
    void Unlink();
    void LinkAfterUnlocked(const ResourceHandle& other);

    SharedResource* m_resource = nullptr;
    // The list links change when neighbours come and go, also through a handle given as const.
    mutable const ResourceHandle* m_prev = nullptr;
    mutable const ResourceHandle* m_next = nullptr;
    bool m_weak = false;
};

}  // namespace SDF
}  // namespace qel
