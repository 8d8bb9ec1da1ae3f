// The difference count of the XFDF merge and the comparisons its contexts share.
#include "FDF/AnnotDifferences.h"

#include <cmath>
#include <cstring>
#include <set>
#include <unordered_set>

#include "Common/UString.h"
#include "Common/XMLUtils.h"
#include "FDF/Private/XFDFText.h"
#include "PDF/Annots/Annot.h"
#include "PDF/Forms/Field.h"
#include "PDF/Forms/PDFDocFDF.h"
#include "PDF/Page.h"
#include "SDF/DictIterator.h"
#include "SDF/JSUtils.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/ObjCompare.h"

namespace qel {
namespace FDF {

namespace {

// Nearness bound for coordinates, sizes and the deep comparison in ValuesEqual. The tests are
// strict: 10.005 against 10 is equal, 10.01 is not.
constexpr double kTolerance = 0.006;
// Tighter bound for asking whether a value is a default such as 0, 1 or 3, and for matching a
// border width with a border style width, where 1.001 must not pass for 1.
constexpr double kZeroTolerance = 0.000001;
// The nesting of embedded go-to targets followed at most.
constexpr int kMaxTargetDepth = 32;

// Answers null for a missing key and for a holder that is no dictionary alike, so the comparers
// below treat both cases as an absent entry.
SDF::Obj* Entry(SDF::Obj* dict, const char* key) {
    return SDF::ObjIsDict(dict) ? dict->FindObj(SDF::Name(key)) : nullptr;
}

// A NaN fails the comparison and so is near nothing.
bool IsNumberNear(SDF::Obj* v, double target, double tolerance) {
    return SDF::ObjIsNumber(v) && std::fabs(v->GetNumber() - target) < tolerance;
}

bool IsName(SDF::Obj* v, const char* name) {
    return SDF::ObjIsName(v) && std::strcmp(v->GetName(), name) == 0;
}

// The argument must be a string object, since nothing is checked here; each caller tests
// ObjIsString first.
UString TextOf(SDF::Obj* str) {
    UString text;
    str->GetAsPDFText(text);
    return text;
}

// CR LF pairs, then lone CRs, become line feeds.
std::string NormaliseLineEnds(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out.push_back('\n');
            // Skipping the LF of a pair makes CR LF one line feed instead of two: "a", CR, LF,
            // "b", CR, "c" becomes "a", LF, "b", LF, "c".
            if (i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// The comparer of one value when exactly one side is present: `present` is the value there.
template <typename Alone>
bool PresentOrAlone(SDF::Obj* a, SDF::Obj* b, bool (*both)(SDF::Obj*, SDF::Obj*), Alone alone) {
    if (a != nullptr && b != nullptr) {
        return both(a, b);
    }
    if (a == nullptr && b == nullptr) {
        return true;
    }
    // The rule for a lone value is not told which side it came from, so a default missing from the
    // document and one missing from the XFDF are judged alike.
    return alone(a != nullptr ? a : b);
}

// The numbers of a point array, or false when an element is no number.
bool ReadNumbers(SDF::Obj* array, std::vector<double>& numbers) {
    // Appends without clearing, and on failure leaves the numbers read so far, so callers pass
    // fresh vectors and drop them when the answer is false.
    for (std::uint32_t i = 0; i < array->Size(); ++i) {
        SDF::Obj* element = array->GetAt(i);
        if (!SDF::ObjIsNumber(element)) {
            return false;
        }
        numbers.push_back(element->GetNumber());
    }
    return true;
}

// The offset is added to the points of pa before they are compared with pb. With dx 5 and dy 0,
// the point (10, 20) equals (15, 20) and no longer equals (10, 20).
bool PointArraysEqual(SDF::Obj* pa, SDF::Obj* pb, double dx, double dy) {
    if (pa == nullptr || pb == nullptr) {
        return pa == nullptr && pb == nullptr;
    }
    // Identical arrays count as equal only when the rectangles did not move against each other.
    // This is also the one way for values that are no arrays, or arrays of odd length, to be
    // equal.
    if (ValuesEqual(pa, pb) && std::fabs(dx) < kTolerance && std::fabs(dy) < kTolerance) {
        return true;
    }
    // The even length is what lets the loop below read a[i + 1] without passing the end.
    if (!SDF::ObjIsArray(pa) || !SDF::ObjIsArray(pb) || pa->Size() != pb->Size() ||
        pa->Size() % 2 != 0) {
        return false;
    }
    std::vector<double> a;
    std::vector<double> b;
    if (!ReadNumbers(pa, a) || !ReadNumbers(pb, b)) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); i += 2) {
        // Written as a negated "less than" so that a NaN coordinate makes the arrays unequal.
        if (!(std::fabs(a[i] + dx - b[i]) < kTolerance) ||
            !(std::fabs(a[i + 1] + dy - b[i + 1]) < kTolerance)) {
            return false;
        }
    }
    return true;
}

// Takes the whole annotations instead of the two entries because the offset comes from both
// dictionaries. Points that moved along with their rectangle therefore stay equal.
bool PointEntriesEqual(SDF::Obj* a, SDF::Obj* b, const char* key) {
    double dx = 0;
    double dy = 0;
    PDF::RectOffset(a, b, dx, dy);
    return PointArraysEqual(Entry(a, key), Entry(b, key), dx, dy);
}

// A missing style dictionary, a missing "W" and a "W" that is no number all give the default width
// 1.
double BorderStyleWidth(SDF::Obj* bs) {
    SDF::Obj* w = Entry(bs, "W");
    return SDF::ObjIsNumber(w) ? w->GetNumber() : 1;
}

// Whole names are compared, and whatever is not B, I, U or D falls back to S, the solid default.
// An absent style thus equals an explicit S.
char BorderStyleLetter(SDF::Obj* bs) {
    SDF::Obj* s = Entry(bs, "S");
    if (SDF::ObjIsName(s)) {
        for (const char* letter : {"B", "I", "U", "D"}) {
            if (std::strcmp(s->GetName(), letter) == 0) {
                return letter[0];
            }
        }
    }
    return 'S';
}

// An empty array and [3] both stand for the default dash, so either may face a missing "D".
bool IsDefaultDash(SDF::Obj* d) {
    return IsEmptyArrayValue(d) ||
           (SDF::ObjIsArray(d) && d->Size() == 1 && IsNumberNear(d->GetAt(0), 3, kZeroTolerance));
}

// Only the width has to be the default: [5 5 1] passes whatever its corner radii. A fourth
// element, the dash array, makes the border a non-default one.
bool IsDefaultBorder(SDF::Obj* border) {
    if (!SDF::ObjIsArray(border) || border->Size() != 3) {
        return false;
    }
    return SDF::ObjIsNumber(border->GetAt(0)) && SDF::ObjIsNumber(border->GetAt(1)) &&
           IsNumberNear(border->GetAt(2), 1, kZeroTolerance);
}

// Compares across the two ways of writing a border, by width and by whether the style is solid.
// The width stays 1 unless the border holds a number in third place, so a style dictionary with
// "W" 1 matches an absent border, while [0 0 2] needs a "W" of 2.
bool BorderMatchesBS(SDF::Obj* border, SDF::Obj* bs) {
    const double bs_width = BorderStyleWidth(bs);
    SDF::Obj* style = Entry(bs, "S");
    if (SDF::ObjIsName(style) && style->GetName()[0] != 'S') {
        return false;
    }
    double border_width = 1;
    if (SDF::ObjIsArray(border) && border->Size() > 2 && SDF::ObjIsNumber(border->GetAt(2))) {
        border_width = border->GetAt(2)->GetNumber();
    }
    return std::fabs(bs_width - border_width) < kZeroTolerance;
}

// The "P" or "A" rule of embedded targets.
bool TargetEntryEqual(SDF::Obj* e1, SDF::Obj* e2) {
    // The two sides are not interchangeable: an empty string in e1 may face an absent e2, but an
    // absent e1 accepts only an absent e2.
    if (e1 == nullptr) {
        return e2 == nullptr;
    }
    if (SDF::ObjIsString(e1)) {
        return e2 != nullptr ? TextValuesEqual(e1, e2) : IsEmptyValue(e1);
    }
    return e2 != nullptr && ValuesEqual(e1, e2);
}

// Walks both "T" chains in step. The test for the end of a chain comes before the depth test, so
// chains that end together at the limit can still be equal. Deeper ones, and chains that loop back
// on themselves, end as unequal instead of recursing without end.
bool EmbeddedTargetsEqualAt(SDF::Obj* t1, SDF::Obj* t2, int depth) {
    if (t1 == nullptr || t2 == nullptr) {
        return t1 == nullptr && t2 == nullptr;
    }
    if (depth > kMaxTargetDepth) {
        return false;
    }
    // "R" must be on both sides or on neither; unlike "N" below, an empty value does not stand for
    // a missing one.
    SDF::Obj* r1 = Entry(t1, "R");
    SDF::Obj* r2 = Entry(t2, "R");
    if ((r1 == nullptr) != (r2 == nullptr) || (r1 != nullptr && !ValuesEqual(r1, r2))) {
        return false;
    }
    return TextOrEmptyEqual(Entry(t1, "N"), Entry(t2, "N")) &&
           TargetEntryEqual(Entry(t1, "P"), Entry(t2, "P")) &&
           TargetEntryEqual(Entry(t1, "A"), Entry(t2, "A")) &&
           EmbeddedTargetsEqualAt(Entry(t1, "T"), Entry(t2, "T"), depth + 1);
}

// Rich text: the parts of the rule that rewrite a text before the comparison.

bool IsXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Strips the front only. Blanks inside or at the end of the text stay and count in the comparison.
std::string WithoutLeadingBlanks(const std::string& text) {
    std::size_t start = 0;
    while (start < text.size() && IsXmlSpace(text[start])) {
        ++start;
    }
    return text.substr(start);
}

std::string WithoutWhiteSpace(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\v' && c != '\f' && c != '\r') {
            out.push_back(c);
        }
    }
    return out;
}

// Removes, within the first tag, every attribute starting with `prefix` up to and including
// the second quotation mark after it.
void RemoveFirstTagAttributes(std::string& text, const char* prefix) {
    const std::size_t prefix_length = std::strlen(prefix);
    for (;;) {
        // Both positions are searched anew in each round because the erase shifts the text. Every
        // round shortens it, so the loop ends. Only the start of the name is matched: the prefix "
        // xmlns" also removes a declaration such as xmlns:xfa.
        const std::size_t tag_end = text.find('>');
        const std::size_t at = text.find(prefix);
        if (at == std::string::npos || tag_end == std::string::npos || at > tag_end) {
            return;
        }
        const std::size_t first_quote = text.find('"', at + prefix_length);
        const std::size_t second_quote =
            first_quote == std::string::npos ? first_quote : text.find('"', first_quote + 1);
        if (second_quote == std::string::npos) {
            return;
        }
        text.erase(at, second_quote + 1 - at);
    }
}

// Rewrites every empty element written as a start tag and an end tag into the short form.
void ShortenEmptyElements(std::string& text) {
    std::size_t pos = text.find("></");
    while (pos != std::string::npos) {
        // Here pos is the closing bracket of some tag, and the nearest opening bracket before it
        // shows which kind. Only a start tag may be shortened: one ending in a slash is already
        // short, and an end tag directly before another end tag closes an element that has
        // content.
        const std::size_t open = text.rfind('<', pos);
        const bool after_slash = pos > 0 && text[pos - 1] == '/';
        const bool in_end_tag =
            open != std::string::npos && open + 1 < text.size() && text[open + 1] == '/';
        const std::size_t close = text.find('>', pos + 1);
        if (!after_slash && !in_end_tag && close != std::string::npos) {
            text.replace(pos, close + 1 - pos, "/>");
            // Resumes behind the two characters just written, whose bracket ends a short element
            // and can start no further match.
            pos = text.find("></", pos + 2);
        } else {
            pos = text.find("></", pos + 1);
        }
    }
}

// The pieces of the text between its "<" characters, empty pieces left out.
std::vector<std::string> CutAtTags(const std::string& text) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    // The last round sets start to one past the size, which ends the loop. A start equal to the
    // size, after a trailing opening bracket, yields an empty piece that is left out.
    while (start <= text.size()) {
        std::size_t next = text.find('<', start);
        if (next == std::string::npos) {
            next = text.size();
        }
        if (next > start) {
            pieces.push_back(text.substr(start, next - start));
        }
        start = next + 1;
    }
    return pieces;
}

bool RichTextTokensEqual(const std::string& ta_text, const std::string& tb) {
    // Only the first text loses its leading blanks, so the two arguments are not interchangeable.
    const std::string ta = WithoutLeadingBlanks(ta_text);
    if (ta.empty()) {
        return tb.empty();
    }
    const std::vector<std::string> pa = CutAtTags(ta);
    const std::vector<std::string> pb = CutAtTags(tb);
    if (pa.size() != pb.size()) {
        return false;
    }
    for (std::size_t i = 0; i < pa.size(); ++i) {
        // A piece such as "p>hi" splits into the tag "p" and the text "hi". One without a closing
        // bracket is taken whole as a tag with empty text.
        const std::size_t ca = pa[i].find('>');
        const std::size_t cb = pb[i].find('>');
        const std::string tag_a = pa[i].substr(0, ca);
        const std::string tag_b = pb[i].substr(0, cb);
        const std::string text_a = ca == std::string::npos ? "" : pa[i].substr(ca + 1);
        const std::string text_b = cb == std::string::npos ? "" : pb[i].substr(cb + 1);
        // Text ignores only its leading blanks, so indentation after a tag does not matter but
        // blanks between words do. Tags ignore all white space, so "color: red" and "color:red"
        // inside an attribute are equal.
        if (WithoutLeadingBlanks(text_a) != WithoutLeadingBlanks(text_b) ||
            WithoutWhiteSpace(tag_a) != WithoutWhiteSpace(tag_b)) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Both arguments must be dictionaries, as they are used unchecked. The first pass judges the keys
// of a, the second those only b has, so a key counts once at most. Keys in none of the three
// tables are ignored on both sides, and a comparer whose key is in neither dictionary is not
// asked.
std::uint32_t CountDifferences(SDF::Obj* a, SDF::Obj* b, const DifferenceTables& tables) {
    std::set<std::string> known(tables.m_known_keys.begin(), tables.m_known_keys.end());
    for (const auto& entry : tables.m_value_comparers) {
        known.insert(entry.first);
    }
    for (const auto& entry : tables.m_dict_comparers) {
        known.insert(entry.first);
    }
    // Asks the key's comparer; false (a difference) for a key without one.
    const auto compare = [&](const std::string& key, SDF::Obj* va, SDF::Obj* vb, bool& done) {
        // Tells the caller whether a comparer answered, because the false returned for a key
        // without one is not a verdict. A value comparer wins over a dictionary comparer for the
        // same key.
        done = true;
        const auto value = tables.m_value_comparers.find(key);
        if (value != tables.m_value_comparers.end()) {
            return value->second(va, vb);
        }
        const auto dict = tables.m_dict_comparers.find(key);
        if (dict != tables.m_dict_comparers.end()) {
            // Gets the whole dictionaries instead of the values, for rules that need neighbouring
            // entries, such as a border judged together with its style.
            return dict->second(a, b);
        }
        done = false;
        return false;
    };
    std::uint32_t count = 0;
    for (SDF::DictIterator it = a->DictBegin(); it.HasNext(); it.Next()) {
        const std::string key = it.Key()->GetName();
        if (known.count(key) == 0) {
            continue;
        }
        SDF::Obj* va = a->FindObj(*it.Key());
        SDF::Obj* vb = b->FindObj(*it.Key());
        bool done = false;
        const bool equal = compare(key, va, vb, done);
        // Without a comparer the values are compared directly, and a key missing from b is a
        // difference.
        if (done ? !equal : (vb == nullptr || !ValuesEqual(va, vb))) {
            ++count;
        }
    }
    for (SDF::DictIterator it = b->DictBegin(); it.HasNext(); it.Next()) {
        const std::string key = it.Key()->GetName();
        // Keys that a also has were judged in the first pass; skipping them keeps them from being
        // counted twice.
        if (a->HasKey(key.c_str()) || known.count(key) == 0) {
            continue;
        }
        bool done = false;
        const bool equal = compare(key, nullptr, b->FindObj(*it.Key()), done);
        // A lone value in b is a difference unless a comparer accepts it, as RotateEqual does for
        // 0.
        if (!done || !equal) {
            ++count;
        }
    }
    return count;
}

// Two absent values are equal, an absent and a present one are not. Numbers anywhere inside the
// compared objects may differ within the tolerance.
bool ValuesEqual(SDF::Obj* a, SDF::Obj* b) {
    if (a == nullptr || b == nullptr) {
        return a == nullptr && b == nullptr;
    }
    SDF::ObjCompareOptions options(kTolerance);
    return a->IsEqualDeep(b, true, options);
}

// Strings are compared as decoded text, so their byte encoding does not matter. The costlier
// comparison with unified line ends runs only when the plain one fails; a pair that is not two
// strings goes to ValuesEqual.
bool TextValuesEqual(SDF::Obj* a, SDF::Obj* b) {
    if (!SDF::ObjIsString(a) || !SDF::ObjIsString(b)) {
        return ValuesEqual(a, b);
    }
    const UString ta = TextOf(a);
    const UString tb = TextOf(b);
    if (ta.IsEqual(tb)) {
        return true;
    }
    return NormaliseLineEnds(XMLUtils::ConvertUStringToEscapedUTF8(ta)) ==
           NormaliseLineEnds(XMLUtils::ConvertUStringToEscapedUTF8(tb));
}

bool TextOrEmptyEqual(SDF::Obj* a, SDF::Obj* b) {
    return PresentOrAlone(a, b, TextValuesEqual, IsEmptyValue);
}

// Empty strings, arrays and names qualify. Numbers, booleans and dictionaries do not, not even 0
// or a dictionary without keys.
bool IsEmptyValue(SDF::Obj* v) {
    return IsEmptyStringValue(v) || IsEmptyArrayValue(v) ||
           (SDF::ObjIsName(v) && v->GetName()[0] == '\0');
}

bool IsEmptyStringValue(SDF::Obj* v) {
    return SDF::ObjIsString(v) && TextOf(v).IsEmpty();
}

bool IsEmptyArrayValue(SDF::Obj* v) {
    return SDF::ObjIsArray(v) && v->Size() == 0;
}

std::string GetEscapedStringText(SDF::Obj* v) {
    return SDF::ObjIsString(v) ? XMLUtils::ConvertUStringToEscapedUTF8(TextOf(v)) : std::string();
}

// Escaping applies to strings only; a name is returned as it is.
std::string GetEscapedObjText(SDF::Obj* v) {
    return SDF::ObjIsName(v) ? std::string(v->GetName()) : GetEscapedStringText(v);
}

// The unescaped counterpart of GetEscapedObjText. A value that is neither name nor string gives an
// empty text, which the caller cannot tell from an empty string.
std::string GetObjText(SDF::Obj* v) {
    if (SDF::ObjIsName(v)) {
        return v->GetName();
    }
    return SDF::ObjIsString(v) ? TextOf(v).ConvertToUtf8() : std::string();
}

bool NEntriesEqual(SDF::Obj* a, SDF::Obj* b) {
    return PresentOrAlone(Entry(a, "N"), Entry(b, "N"), ValuesEqual, IsEmptyValue);
}

bool URIEntriesEqual(SDF::Obj* a, SDF::Obj* b) {
    return TextOrEmptyEqual(Entry(a, "URI"), Entry(b, "URI"));
}

// Stricter than NEntriesEqual for a lone value: only an empty string may face a missing entry, not
// an empty array or name.
bool NamedEntriesEqual(SDF::Obj* a, SDF::Obj* b, const char* key) {
    return PresentOrAlone(Entry(a, key), Entry(b, key), ValuesEqual, IsEmptyStringValue);
}

bool JavaScriptEntriesEqual(SDF::Obj* a, SDF::Obj* b) {
    SDF::Obj* ja = Entry(a, "JS");
    SDF::Obj* jb = Entry(b, "JS");
    // With no script on the XFDF side even an empty script in the document is a difference,
    // whereas an empty jb may face a missing ja at the end.
    if (jb == nullptr) {
        return ja == nullptr;
    }
    if (SDF::ObjIsString(ja) && SDF::ObjIsString(jb)) {
        return TextValuesEqual(ja, jb);
    }
    // A document may keep its script in a stream, so the stream's text is extracted before it is
    // compared with the XFDF string.
    if (SDF::ObjIsStream(ja) && SDF::ObjIsString(jb)) {
        return NormaliseLineEnds(XMLUtils::ConvertUStringToEscapedUTF8(
                   ExtractJavaScriptText(ja))) == NormaliseLineEnds(GetEscapedStringText(jb));
    }
    // Reached when the pair is neither two strings nor a stream and a string, which includes a
    // missing ja.
    return Entry(a, "JavaScript") != nullptr || IsEmptyValue(jb);
}

bool EmbeddedTargetsEqual(SDF::Obj* t1, SDF::Obj* t2) {
    return EmbeddedTargetsEqualAt(t1, t2, 0);
}

// Counts the "Next" steps, not the actions: A to B gives 1, a lone action 0. A chain that returns
// to an action already seen stops there, so A to B to A gives 2. A "Next" that is no dictionary,
// such as an array, is counted as one step and ends the walk.
std::uint32_t NextChainLength(SDF::Obj* x) {
    std::unordered_set<const SDF::Obj*> visited;
    std::uint32_t length = 0;
    SDF::Obj* current = x;
    while (SDF::ObjIsDict(current) && visited.insert(current->GetDirectObj(true)).second) {
        SDF::Obj* next = current->FindObj(SDF::Name("Next"));
        if (next == nullptr) {
            break;
        }
        ++length;
        current = next;
    }
    return length;
}

// C, K, V and F are triggers of form fields and need a dictionary with "T"; every other trigger
// needs one with "Subtype". A merged field and widget has both entries, so no trigger is ruled out
// for it.
bool IsTriggerNotApplicable(SDF::Obj* dict, const char* trigger) {
    for (const char* field_trigger : {"C", "K", "V", "F"}) {
        if (std::strcmp(trigger, field_trigger) == 0) {
            return Entry(dict, "T") == nullptr;
        }
    }
    return Entry(dict, "Subtype") == nullptr;
}

bool HasLineEndings(SDF::Obj* annot, std::int32_t type) {
    return type == PDF::Annot::e_line || type == PDF::Annot::e_polyline ||
           (type == PDF::Annot::e_free_text && IsName(Entry(annot, "IT"), "FreeTextCallout"));
}

std::int32_t RoundNumber(SDF::Obj* v) {
    if (!SDF::ObjIsNumber(v)) {
        return 0;
    }
    const double value = std::trunc(v->GetNumber() + 0.5);
    // The range is checked before the cast, since converting a double outside the range of the
    // integer is undefined. The negated test also catches NaN, which becomes 0; values beyond
    // either end are clamped to it.
    if (!(value > -2147483648.0)) {
        return std::isnan(value) ? 0 : INT32_MIN;
    }
    return value < 2147483647.0 ? static_cast<std::int32_t>(value) : INT32_MAX;
}

// A missing value means 0, left-aligned. A lone number counts as that default when its magnitude
// is below 1, so 0.5 passes and 1 does not.
bool QuaddingEqual(SDF::Obj* a, SDF::Obj* b) {
    return PresentOrAlone(a, b, ValuesEqual, [](SDF::Obj* v) {
        return SDF::ObjIsNumber(v) && std::fabs(v->GetNumber()) < 1;
    });
}

// A missing entry means closed, so a lone false is equal and a lone true is a difference.
bool OpenEqual(SDF::Obj* a, SDF::Obj* b) {
    return PresentOrAlone(a, b, ValuesEqual,
                          [](SDF::Obj* v) { return v->IsBool() && !v->GetBool(); });
}

bool RotateEqual(SDF::Obj* a, SDF::Obj* b) {
    return PresentOrAlone(a, b, ValuesEqual,
                          [](SDF::Obj* v) { return IsNumberNear(v, 0, kZeroTolerance); });
}

// A missing opacity means fully opaque, so the default here is 1, not 0.
bool OpacityEqual(SDF::Obj* a, SDF::Obj* b) {
    return PresentOrAlone(a, b, ValuesEqual,
                          [](SDF::Obj* v) { return IsNumberNear(v, 1, kZeroTolerance); });
}

// Four zeros leave the inner rectangle identical to the outer one, which is what a missing entry
// means.
bool RectDifferencesEqual(SDF::Obj* a, SDF::Obj* b) {
    return PresentOrAlone(a, b, ValuesEqual, [](SDF::Obj* v) {
        if (!SDF::ObjIsArray(v) || v->Size() != 4) {
            return false;
        }
        for (std::uint32_t i = 0; i < 4; ++i) {
            if (!IsNumberNear(v->GetAt(i), 0, kZeroTolerance)) {
                return false;
            }
        }
        return true;
    });
}

bool ContentsEqual(SDF::Obj* a, SDF::Obj* b) {
    return PresentOrAlone(a, b, TextValuesEqual, IsEmptyStringValue);
}

// No default exists here: a title on one side only is a difference even when it is empty, unlike
// contents.
bool TitleEqual(SDF::Obj* a, SDF::Obj* b) {
    return PresentOrAlone(a, b, TextValuesEqual, [](SDF::Obj*) { return false; });
}

// Components are compared as they stand, with no conversion between colour spaces. An empty array
// means no colour and may face a missing one.
bool InteriorColorEqual(SDF::Obj* a, SDF::Obj* b) {
    return PresentOrAlone(a, b, ValuesEqual, IsEmptyArrayValue);
}

bool LineEndingsEqual(SDF::Obj* a, SDF::Obj* b) {
    const auto both = [](SDF::Obj* x, SDF::Obj* y) {
        if (SDF::ObjIsArray(x) && SDF::ObjIsArray(y) && x->Size() > 1 && y->Size() > 1) {
            return ValuesEqual(x->GetAt(0), y->GetAt(0));
        }
        // A single name on the XFDF side is matched with the first element of the document's
        // array.
        if (SDF::ObjIsArray(x) && SDF::ObjIsName(y)) {
            return x->Size() > 0 && ValuesEqual(x->GetAt(0), y);
        }
        return ValuesEqual(x, y);
    };
    // A line without endings may be written as two "None" names, as one such name, or by leaving
    // the entry out; these rules let the first two face the last.
    return PresentOrAlone(a, b, both, [](SDF::Obj* v) {
        if (SDF::ObjIsArray(v)) {
            return v->Size() >= 2 && IsName(v->GetAt(0), "None") && IsName(v->GetAt(1), "None");
        }
        return IsName(v, "None");
    });
}

bool RichTextsEqual(SDF::Obj* a, SDF::Obj* b) {
    const auto both = [](SDF::Obj* x, SDF::Obj* y) {
        if (!SDF::ObjIsString(x) || !SDF::ObjIsString(y)) {
            return ValuesEqual(x, y);
        }
        const UString ux = TextOf(x);
        const UString uy = TextOf(y);
        if (ux.IsEqual(uy)) {
            return true;
        }
        std::string ta = XMLUtils::ConvertUStringToUTF8(ux);
        std::string tb = XMLUtils::ConvertUStringToUTF8(uy);
        const std::string header = kRichTextBodyPrefix;
        // Runs only when the XFDF text starts with the standard body prefix and the document's
        // text carries the XFA attribute. Both openings are then reduced to a bare body tag, so
        // that namespace declarations do not count as differences.
        if (tb.compare(0, header.size(), header) == 0 && ta.find("xfa:spec") != std::string::npos) {
            // The XML declaration has to go first: RemoveFirstTagAttributes looks no further than
            // the first closing bracket, which would otherwise be the declaration's own.
            const std::size_t declaration_end = ta.find("?>");
            if (declaration_end != std::string::npos) {
                ta.erase(0, declaration_end + 2);
            }
            RemoveFirstTagAttributes(ta, " xmlns");
            RemoveFirstTagAttributes(ta, " xfa:");
            tb.replace(0, header.size(), "<body");
        }
        for (std::string* text : {&ta, &tb}) {
            // Empty elements are shortened before entities are unescaped; in the other order,
            // escaped brackets in the visible text could be taken for tags and rewritten.
            ShortenEmptyElements(*text);
            *text = NormaliseLineEnds(XMLUtils::UnescapeXMLEntities(StringRef(*text)));
        }
        return RichTextTokensEqual(ta, tb);
    };
    return PresentOrAlone(a, b, both, [](SDF::Obj*) { return false; });
}

// Position does not matter, only size: [0 0 10 20] equals [5 5 15 25]. Unlike most comparers here,
// a rectangle missing on both sides is unequal.
bool RectEntriesEqual(SDF::Obj* a, SDF::Obj* b) {
    SDF::Obj* ra = Entry(a, "Rect");
    SDF::Obj* rb = Entry(b, "Rect");
    if (ra == nullptr || rb == nullptr) {
        return false;
    }
    if (ValuesEqual(ra, rb)) {
        return true;
    }
    std::vector<double> na;
    std::vector<double> nb;
    if (!SDF::ObjIsArray(ra) || !SDF::ObjIsArray(rb) || ra->Size() != 4 || rb->Size() != 4 ||
        !ReadNumbers(ra, na) || !ReadNumbers(rb, nb)) {
        return false;
    }
    // The absolute values make the order of the corners irrelevant, so [10 20 0 0] has the same
    // size as [0 0 10 20].
    return std::fabs(std::fabs(na[2] - na[0]) - std::fabs(nb[2] - nb[0])) < kTolerance &&
           std::fabs(std::fabs(na[3] - na[1]) - std::fabs(nb[3] - nb[1])) < kTolerance;
}

bool LineEntriesEqual(SDF::Obj* a, SDF::Obj* b) {
    return PointEntriesEqual(a, b, "L");
}

bool VerticesEntriesEqual(SDF::Obj* a, SDF::Obj* b) {
    return PointEntriesEqual(a, b, "Vertices");
}

bool InkListEntriesEqual(SDF::Obj* a, SDF::Obj* b) {
    SDF::Obj* ia = Entry(a, "InkList");
    SDF::Obj* ib = Entry(b, "InkList");
    if (ia == nullptr || ib == nullptr) {
        return ia == nullptr && ib == nullptr;
    }
    if (!SDF::ObjIsArray(ia) || !SDF::ObjIsArray(ib)) {
        return ValuesEqual(ia, ib);
    }
    if (ia->Size() != ib->Size()) {
        return false;
    }
    // One offset serves all strokes, as it belongs to the annotation. Strokes are compared in
    // order, so the same strokes in another order are unequal.
    double dx = 0;
    double dy = 0;
    PDF::RectOffset(a, b, dx, dy);
    for (std::uint32_t i = 0; i < ia->Size(); ++i) {
        if (!PointArraysEqual(ia->GetAt(i), ib->GetAt(i), dx, dy)) {
            return false;
        }
    }
    return true;
}

bool BorderStyleEntriesEqual(SDF::Obj* a, SDF::Obj* b) {
    SDF::Obj* sa = Entry(a, "BS");
    SDF::Obj* sb = Entry(b, "BS");
    // A side that has only "Border" is left to BorderEntriesEqual, which matches it against the
    // other side's style. Judging it here as well would report the same change twice.
    if ((sa == nullptr && Entry(a, "Border") != nullptr) ||
        (sb == nullptr && Entry(b, "Border") != nullptr)) {
        return true;
    }
    if (!(std::fabs(BorderStyleWidth(sa) - BorderStyleWidth(sb)) < kTolerance) ||
        BorderStyleLetter(sa) != BorderStyleLetter(sb)) {
        return false;
    }
    return PresentOrAlone(Entry(sa, "D"), Entry(sb, "D"), ValuesEqual, IsDefaultDash);
}

bool BorderEntriesEqual(SDF::Obj* a, SDF::Obj* b) {
    SDF::Obj* sa = Entry(a, "BS");
    SDF::Obj* sb = Entry(b, "BS");
    SDF::Obj* ba = Entry(a, "Border");
    SDF::Obj* bb = Entry(b, "Border");
    // The counterpart of the early answer in BorderStyleEntriesEqual: with a style dictionary on
    // both sides "Border" is ignored, and that method decides.
    if (sa != nullptr && sb != nullptr) {
        return true;
    }
    if (sa != nullptr || sb != nullptr) {
        return sa != nullptr ? BorderMatchesBS(bb, sa) : BorderMatchesBS(ba, sb);
    }
    // Only the widths are compared, so [0 0 2] equals [5 5 2]. An array too short to hold a width
    // equals nothing.
    const auto both = [](SDF::Obj* x, SDF::Obj* y) {
        return SDF::ObjIsArray(x) && SDF::ObjIsArray(y) && x->Size() > 2 && y->Size() > 2 &&
               ValuesEqual(x->GetAt(2), y->GetAt(2));
    };
    return PresentOrAlone(ba, bb, both, IsDefaultBorder);
}

bool BorderEffectEntriesEqual(SDF::Obj* a, SDF::Obj* b) {
    SDF::Obj* ea = Entry(a, "BE");
    SDF::Obj* eb = Entry(b, "BE");
    // An effect on one side only is equal when it has no style or the style S, meaning no effect;
    // its intensity is not looked at.
    if (ea == nullptr || eb == nullptr) {
        SDF::Obj* alone = ea != nullptr ? ea : eb;
        SDF::Obj* style = Entry(alone, "S");
        return style == nullptr || IsName(style, "S");
    }
    SDF::Obj* ia = Entry(ea, "I");
    SDF::Obj* ib = Entry(eb, "I");
    if ((ia == nullptr) != (ib == nullptr) || (ia != nullptr && !ValuesEqual(ia, ib))) {
        return false;
    }
    SDF::Obj* style_a = Entry(ea, "S");
    SDF::Obj* style_b = Entry(eb, "S");
    if (style_a == nullptr) {
        return style_b == nullptr;
    }
    // With a border style other than solid in the document, the XFDF may leave the effect's style
    // out. With a solid or missing border style it must be present and equal.
    SDF::Obj* bs = Entry(a, "BS");
    if (bs != nullptr && BorderStyleLetter(bs) != 'S') {
        return style_b == nullptr || ValuesEqual(style_a, style_b);
    }
    return ValuesEqual(style_a, style_b);
}

bool WidgetStateEntriesEqual(SDF::Obj* a, SDF::Obj* b) {
    // Without appearances the document's widget has no on state to compare, so the entries count
    // as equal whatever the XFDF holds.
    if (Entry(a, "AP") == nullptr) {
        return true;
    }
    return PDF::Field::GetOnStateName(a) == PDF::GetWidgetOnState(b, false);
}

bool OptionEntriesEqual(SDF::Obj* a, SDF::Obj* b) {
    // The document's options are read through the field, the XFDF's straight from its dictionary.
    SDF::Obj* first = PDF::Field(a).GetOpt();
    SDF::Obj* second = Entry(b, "Opt");
    if (first == nullptr || second == nullptr) {
        SDF::Obj* alone = first != nullptr ? first : second;
        return alone == nullptr || IsEmptyArrayValue(alone);
    }
    if (!SDF::ObjIsArray(first) || !SDF::ObjIsArray(second)) {
        return IsEmptyArrayValue(first);
    }
    if (first->Size() != second->Size()) {
        return false;
    }
    for (std::uint32_t i = 0; i < first->Size(); ++i) {
        SDF::Obj* x = first->GetAt(i);
        SDF::Obj* y = second->GetAt(i);
        // A pair of export value and label may face a single string. Each part must equal that
        // string or be empty: [A A] and [A ""] equal A, while [A B] does not. Options are compared
        // by position, so a changed order is a difference.
        if (SDF::ObjIsArray(x) && SDF::ObjIsString(y)) {
            if (x->Size() != 2) {
                return false;
            }
            for (std::uint32_t part = 0; part < 2; ++part) {
                SDF::Obj* value = x->GetAt(part);
                if (!ValuesEqual(value, y) && !IsEmptyStringValue(value)) {
                    return false;
                }
            }
        } else if (!ValuesEqual(x, y)) {
            return false;
        }
    }
    return true;
}

}  // namespace FDF
}  // namespace qel
