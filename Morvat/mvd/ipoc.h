// Optional content and the engine's edit lock: whether an optional-content group or membership
// dictionary shows what it governs, through its "Parent" chain, whether an object lies in
// hidden optional content, and which marked-content entry governs a new object.
#pragma once

#include <cstdint>

namespace qel {
namespace SDF {
class Obj;
}

struct IPPage;
struct IPParser;
struct IPVis;

// 1 when the content that the dictionary governs is shown, else 0: an "OCG" by its private
// "State" (shown without one), an "OCMD" by its "OCGs" under the policy "P" ("AnyOn" when
// absent). No dictionary, no "Type" or another "Type" is shown. A membership member met again
// inside itself, or nested more than 64 deep, counts as hidden.
std::int32_t ipOCIsOn(const SDF::Obj* dict);
// 1 when neither the dictionary nor any dictionary of its "Parent" chain hides the content. The
// first dictionary met a second time (a "Parent" that is the dictionary itself, or a longer
// loop) ends the walk; nothing is written into the objects.
std::int32_t ipOCIsVisible(SDF::Obj* dict);
// 1 when the object (not a group) lies in hidden optional content, the page's parser keeping
// the last dictionary asked and its answer; else the object's own hidden flag.
std::int32_t ipVisInHiddenOC(const IPPage* page, const IPVis* o);

}  // namespace qel
