// Object-stream compression of a full save: most non-stream objects reached from the catalog
// and the pages are packed, at most 100 at a time, into new compressed object streams.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Filters/WholeFlateEncoder.h"
#include "SDF/ContainerVisitor.h"

namespace qel {
namespace SDF {

class DocImpl;
class Indirect;
class Obj;
class TransientValues;

// Object streams are deflated at the fastest level: against zlib's default level 6 it saves 3.6 %
// of the instructions of a one-copy merge of a 117-page book and makes the whole output 0.4 %
// larger.
constexpr std::int32_t kObjectStreamLevel = 1;

// The data of an object stream, Flate-encoded: the pairs of object numbers and offsets, then the
// objects, which begin at m_first of the decoded text.
struct PackedObjects {
    std::vector<std::uint8_t> m_encoded;
    std::size_t m_first = 0;
};

// Collects the objects it reaches into groups for object streams. Pages, signature widgets and
// objects already reached are marked and left alone; streams are walked but never grouped, and a
// grouped object takes generation 0; a stream the save loaded for the walk is given back once
// walked. What it meets and what it walks whole is noted in the save's record. A group is packed as
// soon as the walk is done with its members when some of them can then give back the values the
// save loaded for itself (`release_packed`); the object streams are made, numbered in group order,
// once the walk is over.
class ObjStreamVisitor : public ContainerVisitor {
public:
    static constexpr std::size_t kGroupLimit = 100;

    ObjStreamVisitor(DocImpl& doc, std::set<std::uint32_t>& members, TransientValues& transient,
                     bool release_packed);

    void VisitIndirect(Indirect& obj) override;
    // Walks the values of the queued objects until none is left.
    void Drain();
    // Starts a new group (an empty current group is kept).
    void StartGroup();
    // Records that every reference of the entry's value was followed, and packs the groups the
    // walk is done with.
    void NoteWalked(Indirect& entry);
    // One object stream per group, in order; their numbers join the members.
    void MakeObjectStreams();

private:
    bool IsWalked(const std::vector<Indirect*>& group) const;
    bool HasReleasable(const std::vector<Indirect*>& group) const;
    void ReleasePacked(const std::vector<Indirect*>& group);

    DocImpl& m_doc;
    std::set<std::uint32_t>& m_members;
    TransientValues& m_transient;
    const bool m_release_packed;
    // The value being walked is a stream.
    bool m_in_stream = false;
    std::deque<Indirect*> m_work;
    std::vector<std::vector<Indirect*>> m_groups;
    // The first groups that the walk was done with, in order: their data, packed while the walk
    // went on, or none for a group that had no value to give back.
    std::vector<std::unique_ptr<PackedObjects>> m_packed;
    Filters::WholeFlateEncoder m_encoder{kObjectStreamLevel};
};

// Fills object streams from the document; the numbers of every grouped object and of every new
// object stream join `members`. The streams and the packed objects that the save loaded for
// itself give back their values (none of the packed ones while a signature is pending); the
// walk's record goes into `transient`. Failures of the walk are reported, and the groups collected
// until then still become object streams.
void CompressObjects(DocImpl& doc, std::set<std::uint32_t>& members, TransientValues& transient);

// The data of an object stream of the first n objects of the group (n above 0), encoded by
// `encoder` (made with kObjectStreamLevel).
PackedObjects PackObjects(DocImpl& doc, const std::vector<Indirect*>& group, std::size_t n,
                          Filters::WholeFlateEncoder& encoder);
// A new object stream (/Type /ObjStm, /FlateDecode, numbered after the last entry with
// generation 0) holding `packed`, the data of the first n objects of the group, whose entries
// become compressed entries pointing into it.
Obj* StoreObjectStream(DocImpl& doc, const std::vector<Indirect*>& group, std::size_t n,
                       const PackedObjects& packed);
// Both steps at once; none for n = 0.
Obj* MakeObjectStream(DocImpl& doc, const std::vector<Indirect*>& group, std::size_t n,
                      Filters::WholeFlateEncoder& encoder);

}  // namespace SDF
}  // namespace qel
