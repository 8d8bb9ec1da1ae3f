// The difference count of the XFDF merge: how many properties of a document annotation differ
// from those of an XFDF annotation, with the equality rules the import contexts attach to
// particular keys and the small comparisons those rules share. "A" is the document's
// dictionary, "B" the XFDF's; a value that is none is absent.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace qel {
namespace SDF {
class Obj;
}

namespace FDF {

// Compares the values of one key (either may be none); true when they count as equal.
using ValueComparer = bool (*)(SDF::Obj* a, SDF::Obj* b);
// Compares one property of two whole dictionaries; true when it counts as equal.
using DictComparer = bool (*)(SDF::Obj* a, SDF::Obj* b);

// What a context hands the counter: the keys that take part (to which the keys of both
// comparer maps are added) and the comparers by key.
struct DifferenceTables {
    std::vector<std::string> m_known_keys;
    std::map<std::string, ValueComparer> m_value_comparers;
    std::map<std::string, DictComparer> m_dict_comparers;
};

// The number of known keys in which the two dictionaries differ: a key with a value comparer
// is asked with both values, a key with a dictionary comparer (present in A or B) with both
// dictionaries, any other known key differs when only one side has it or the values are not
// equal (ValuesEqual). Each key counts at most once. The comparers' exceptions pass.
std::uint32_t CountDifferences(SDF::Obj* a, SDF::Obj* b, const DifferenceTables& tables);

// Whether the two objects are deeply equal, references followed and numbers within 0.006;
// none equals only none.
bool ValuesEqual(SDF::Obj* a, SDF::Obj* b);
// Whether two present values are the same text: two strings by their text, line ends (CR LF,
// lone CR) counting as line feeds; anything else by ValuesEqual.
bool TextValuesEqual(SDF::Obj* a, SDF::Obj* b);
// Both present: TextValuesEqual; one present: whether it is empty (IsEmptyValue); none: true.
bool TextOrEmptyEqual(SDF::Obj* a, SDF::Obj* b);
// Whether the value is a string or name with empty text, or an array without elements.
bool IsEmptyValue(SDF::Obj* v);
bool IsEmptyStringValue(SDF::Obj* v);
bool IsEmptyArrayValue(SDF::Obj* v);
// A string's text as escaped UTF-8; empty otherwise.
std::string GetEscapedStringText(SDF::Obj* v);
// A string's text as escaped UTF-8, a name's characters; empty otherwise.
std::string GetEscapedObjText(SDF::Obj* v);
// A string's text as UTF-8, a name's characters; empty otherwise.
std::string GetObjText(SDF::Obj* v);
// The "N" entries: both present ValuesEqual; one present, whether it is empty; none, true.
bool NEntriesEqual(SDF::Obj* a, SDF::Obj* b);
// TextOrEmptyEqual of the "URI" entries.
bool URIEntriesEqual(SDF::Obj* a, SDF::Obj* b);
// The entries under `key`: both present ValuesEqual; one present, whether it is an empty
// string; none, true.
bool NamedEntriesEqual(SDF::Obj* a, SDF::Obj* b, const char* key);
// The "JS" entries of two JavaScript actions: a stream's script text against a string's text,
// line ends normalised; an XFDF side without "JS" equals only a document side without one.
bool JavaScriptEntriesEqual(SDF::Obj* a, SDF::Obj* b);
// The target dictionaries of two embedded go-to actions, nested targets included (at most 32
// levels; deeper ones count as different).
bool EmbeddedTargetsEqual(SDF::Obj* t1, SDF::Obj* t2);
// The number of actions after the first in the chain through "Next" (an action met again ends
// the count).
std::uint32_t NextChainLength(SDF::Obj* x);
// Whether the trigger cannot apply to the dictionary: the field triggers C, K, V and F to a
// dictionary without "T", the others to one without "Subtype".
bool IsTriggerNotApplicable(SDF::Obj* dict, const char* trigger);
// Whether "LE" takes part for the annotation type (PDF::Annot::Type): Line, PolyLine, and a
// FreeText whose "IT" is FreeTextCallout.
bool HasLineEndings(SDF::Obj* annot, std::int32_t type);
// A number plus 0.5, truncated toward zero (within the 32-bit range); 0 for anything else.
std::int32_t RoundNumber(SDF::Obj* v);

// Value comparers of single keys.
bool QuaddingEqual(SDF::Obj* a, SDF::Obj* b);
bool OpenEqual(SDF::Obj* a, SDF::Obj* b);
bool RotateEqual(SDF::Obj* a, SDF::Obj* b);
bool OpacityEqual(SDF::Obj* a, SDF::Obj* b);
bool RectDifferencesEqual(SDF::Obj* a, SDF::Obj* b);
bool ContentsEqual(SDF::Obj* a, SDF::Obj* b);
bool TitleEqual(SDF::Obj* a, SDF::Obj* b);
// "IC" and "AFC": a side alone must be an empty array.
bool InteriorColorEqual(SDF::Obj* a, SDF::Obj* b);
bool LineEndingsEqual(SDF::Obj* a, SDF::Obj* b);
// "RC": rich texts that say the same in the same markup, indentation, white space inside tags,
// entity forms and empty elements written short or long counting as equal.
bool RichTextsEqual(SDF::Obj* a, SDF::Obj* b);

// Dictionary comparers.
bool RectEntriesEqual(SDF::Obj* a, SDF::Obj* b);
// The point arrays of "L" or "Vertices", A's moved by the offset of the two rectangles' lower
// left corners; arrays of different or odd lengths differ.
bool LineEntriesEqual(SDF::Obj* a, SDF::Obj* b);
bool VerticesEntriesEqual(SDF::Obj* a, SDF::Obj* b);
bool InkListEntriesEqual(SDF::Obj* a, SDF::Obj* b);
bool BorderStyleEntriesEqual(SDF::Obj* a, SDF::Obj* b);
bool BorderEntriesEqual(SDF::Obj* a, SDF::Obj* b);
bool BorderEffectEntriesEqual(SDF::Obj* a, SDF::Obj* b);
// A widget's "AP": A has none, or A's on state equals the on state the XFDF reader recorded
// on B.
bool WidgetStateEntriesEqual(SDF::Obj* a, SDF::Obj* b);
// A widget's "Opt": the document field's options (inherited) against B's own.
bool OptionEntriesEqual(SDF::Obj* a, SDF::Obj* b);

}  // namespace FDF
}  // namespace qel
