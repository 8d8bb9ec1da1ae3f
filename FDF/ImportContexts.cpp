// The annotation and widget import contexts of the XFDF merge.
#include "FDF/ImportContexts.h"

#include <cmath>
#include <string>

#include "Common/Exception.h"
#include "Common/UString.h"
#include "Common/Warning.h"
#include "FDF/ActionComparisons.h"
#include "FDF/AnnotDifferences.h"
#include "FDF/XfdfAttributeReaders.h"
#include "JS/FieldValueChanges.h"
#include "PDF/Annots/AnnotNames.h"
#include "PDF/Annots/Annots.h"
#include "PDF/Annots/AppearanceComparisons.h"
#include "PDF/Font/Base14Fonts.h"
#include "PDF/Font/Font.h"
#include "PDF/Font/StandardFontNames.h"
#include "PDF/Forms/FieldAttributeComparisons.h"
#include "PDF/PDFDoc.h"
#include "SDF/Dict.h"
#include "SDF/DictIterator.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace FDF {

namespace {

// Measures how far a document's annotation differs from its XFDF counterpart and decides which
// annotations an import context accepts. For the count, a table of comparers by key goes to
// CountDifferences: AnnotationContext composes it anew from the type of the document's annotation,
// while WidgetContext shares one fixed table and then looks again for attributes inherited from
// parent fields. The small functions ahead of the methods fit other comparisons to the tables'
// signatures. WidgetContext also passes imported widgets on to the field code and makes the font
// of their default appearance resolvable in the form's resources.
constexpr const char* kFile = "FDF/ImportContexts";
// The count of a widget whose comparison failed.
constexpr std::int32_t kFailedWidgetCount = 6;
// The nesting of reply parents compared as dictionaries at most.
constexpr int kMaxReplyDepth = 32;

using Type = PDF::Annot::Type;

// Gives null for anything that is not a dictionary, so lookups can be nested without checks
// between them, as FindOrAddFontInDR does for "DR" and "Font".
SDF::Obj* Entry(SDF::Obj* dict, const char* key) {
    return SDF::ObjIsDict(dict) ? dict->FindObj(SDF::Name(key)) : nullptr;
}

// The known keys of the annotation context (one of them twice, as it has always been listed).
const std::vector<std::string>& AnnotationKnownKeys() {
    // Keys listed here without a comparer are compared by ValuesEqual. A key that is neither
    // listed nor given a comparer takes no part in the count. The repeated key does no harm, as
    // CountDifferences counts a key at most once.
    static const std::vector<std::string> keys = {"CreationDate",
                                                  "Subj",
                                                  "State",
                                                  "StateModel",
                                                  "BS3",
                                                  "I",
                                                  "AA",
                                                  "NM",
                                                  "M",
                                                  "DA",
                                                  "UF",
                                                  "Size",
                                                  "Filter",
                                                  "Subtype",
                                                  "CreationDate",
                                                  "ModDate",
                                                  "CL",
                                                  "L1",
                                                  "L2",
                                                  "LE1",
                                                  "LE2",
                                                  "BS1",
                                                  "BS2",
                                                  "QuadPoints",
                                                  "RT",
                                                  "D",
                                                  "DL",
                                                  "S",
                                                  "W",
                                                  "Cap",
                                                  "LL",
                                                  "LLE",
                                                  "OverlayText",
                                                  "Repeat",
                                                  "3DB",
                                                  "3DD",
                                                  "3DV",
                                                  "3DA",
                                                  "3DI",
                                                  "CO",
                                                  "CP",
                                                  "LLO",
                                                  "Sy"};
    return keys;
}

// Bits in set are forced on in both values and bits outside mask are cleared in both, so neither
// group can cause a difference. RoundNumber gives 0 for a missing entry, which makes absent flags
// equal to flags of 0.
bool FlagsEqualIn(SDF::Obj* a, SDF::Obj* b, std::int32_t mask, std::int32_t set) {
    return ((RoundNumber(a) | set) & mask) == ((RoundNumber(b) | set) & mask);
}

bool AnnotFlagsEqual(SDF::Obj* a, SDF::Obj* b) {
    return FlagsEqualIn(a, b, -1, 0);
}

// Text annotations: the Invisible, Hidden and Print bits take no part.
bool TextAnnotFlagsEqual(SDF::Obj* a, SDF::Obj* b) {
    // With 7 forced on, a document value of 4 and an absent XFDF value both become 7 and count as
    // equal.
    return FlagsEqualIn(a, b, -1, 1 | 2 | 4);
}

// Widgets: the ReadOnly annotation bit (64) and the bits from 1024 up take no part.
bool WidgetFlagsEqual(SDF::Obj* a, SDF::Obj* b) {
    // 0x3bf is the bits 1 to 512 without 64, so 68 (64 + 4) and 4 both reduce to 4 and count as
    // equal.
    return FlagsEqualIn(a, b, 0x3bf, 0);
}

bool IsTextOrName(SDF::Obj* v) {
    return SDF::ObjIsName(v) || SDF::ObjIsString(v);
}

bool PlainTextsEqual(SDF::Obj* a, SDF::Obj* b) {
    if (a == nullptr || b == nullptr) {
        return a == nullptr && b == nullptr;
    }
    // A name and a string with the same characters are equal. The type tests are needed because
    // GetObjText gives empty text for other types, so two unrelated numbers would otherwise match.
    return IsTextOrName(a) && IsTextOrName(b) && GetObjText(a) == GetObjText(b);
}

// Nesting of ReplyTargetsEqual on this thread. It has to live outside the call because the
// recursion runs through GetNumAnnotationDifferences and the comparer table, which have no
// parameter for it.
thread_local int t_reply_depth = 0;

// "IRT": an XFDF parent given as a dictionary is compared with the document's parent by a
// context of level 1; one given as text names the parent.
bool ReplyTargetsEqual(SDF::Obj* a, SDF::Obj* b) {
    if (SDF::ObjIsDict(b) && a != nullptr) {
        // Ends reply chains that are very long or lead back to themselves. The false counts as a
        // difference at this level, which makes each enclosing comparison of parents come out
        // different as well.
        if (t_reply_depth >= kMaxReplyDepth) {
            return false;
        }
        ++t_reply_depth;
        try {
            // The nested count looks up "IRT" of the parents in turn and so comes back to this
            // function. The level given here has no influence on it, since
            // GetNumAnnotationDifferences does not read m_level.
            const bool equal = AnnotationContext(1).GetNumAnnotationDifferences(a, b) == 0;
            --t_reply_depth;
            return equal;
        } catch (...) {
            // The counter outlives the call, so it must also be restored when a comparer throws;
            // otherwise later comparisons on this thread would start with less depth left.
            --t_reply_depth;
            throw;
        }
    }
    return PDF::AnnotationContext::CompareInReplyTo(a, b);
}

bool DefaultStylesEqual(SDF::Obj* a, SDF::Obj* b) {
    return PDF::CompareDefaultStyles(a, b);
}

bool AppearancesEqual(SDF::Obj* a, SDF::Obj* b) {
    return PDF::CompareAppearancePresence(a, b);
}

bool NamesEqual(SDF::Obj* a, SDF::Obj* b) {
    return PDF::AnnotationContext::CompareName(a, b);
}

bool IsOneOf(Type type, std::initializer_list<Type> types) {
    for (const Type t : types) {
        if (t == type) {
            return true;
        }
    }
    return false;
}

// "MK": the border and background colours, then the captions.
bool AppearanceCharacteristicsEqual(SDF::Obj* a, SDF::Obj* b) {
    // An "MK" on one side only is no difference. Within two present dictionaries, a caption on one
    // side only must be an empty string to count as equal. "RC" is a caption here, not the rich
    // text that the annotation context compares under the same key.
    if (a == nullptr || b == nullptr) {
        return true;
    }
    return ColorsEqualOrEmpty(Entry(a, "BC"), Entry(b, "BC")) &&
           ColorsEqualOrEmpty(Entry(a, "BG"), Entry(b, "BG")) && NamedEntriesEqual(a, b, "CA") &&
           NamedEntriesEqual(a, b, "RC") && NamedEntriesEqual(a, b, "AC");
}

bool SameQuadding(SDF::Obj* a, SDF::Obj* b) {
    return PDF::SameFieldQuadding(a, b);
}
bool SameType(SDF::Obj* a, SDF::Obj* b) {
    return PDF::SameFieldType(a, b);
}
bool SameTooltip(SDF::Obj* a, SDF::Obj* b) {
    return PDF::SameFieldTooltip(a, b);
}
bool SameFlags(SDF::Obj* a, SDF::Obj* b) {
    return PDF::SameFieldFlags(a, b);
}
bool SameDefaultValue(SDF::Obj* a, SDF::Obj* b) {
    return PDF::SameFieldDefaultValue(a, b);
}
bool SameDefaultAppearance(SDF::Obj* a, SDF::Obj* b) {
    return PDF::CompareWidgetDA(a, b);
}

bool SameMaxLen(SDF::Obj* a, SDF::Obj* b) {
    // The document's field decides whether the key matters: for anything but a text field, a
    // differing "MaxLen" is ignored.
    const PDF::Field field(a);
    return !field.IsTextField() || PDF::Field::HasSameMaxLen(field, PDF::Field(b));
}

bool SameOptions(SDF::Obj* a, SDF::Obj* b) {
    // Options are compared only if the document's field is a choice or toggle field; for others
    // the key counts as equal whatever the XFDF holds.
    return !PDF::Field(a).IsChoiceOrToggle() || OptionEntriesEqual(a, b);
}

// "T": the document field's full name against the XFDF text.
bool SameFieldName(SDF::Obj* a, SDF::Obj* b) {
    SDF::Obj* node = a;
    // The inherited lookup only establishes whether the document has a title at all; the
    // comparison itself uses the full name. A field "city" under a parent "address" has the full
    // name "address.city", so an XFDF title of "city" alone does not match it.
    SDF::Obj* doc_title = PDF::FindInheritableAttribute(node, "T");
    SDF::Obj* xfdf_title = Entry(b, "T");
    if (doc_title == nullptr && xfdf_title == nullptr) {
        return true;
    }
    if (SDF::ObjIsString(doc_title) && SDF::ObjIsString(xfdf_title)) {
        return PDF::Field(a).GetFullyQualifiedName().ConvertToUtf8() == GetObjText(xfdf_title);
    }
    // With a title on one side only, the two count as equal just when that title is an empty
    // string.
    if (doc_title == nullptr) {
        return IsEmptyStringValue(xfdf_title);
    }
    return IsEmptyStringValue(doc_title);
}

const DifferenceTables& WidgetTables() {
    // Built once, on the first call, and not changed afterwards, so all widget comparisons can
    // share it; C++ makes the initialisation of a local static safe between threads.
    static const DifferenceTables tables = [] {
        DifferenceTables t;
        t.m_known_keys = {"Subtype", "M", "Lock"};
        t.m_value_comparers = {{"F", WidgetFlagsEqual}, {"MK", AppearanceCharacteristicsEqual}};
        // These comparers receive the whole dictionaries, because an attribute such as "FT" or "Q"
        // may stand on a parent field and not on the widget. CountDifferences asks them only when
        // the key is present in one of the two dictionaries.
        t.m_dict_comparers = {
            {"BS", BorderStyleEntriesEqual},
            {"Rect", RectEntriesEqual},
            {"AP", WidgetStateEntriesEqual},
            {"Q", SameQuadding},
            {"FT", SameType},
            {"TU", SameTooltip},
            {"MaxLen", SameMaxLen},
            {"Opt", SameOptions},
            {"Ff", SameFlags},
            {"DV", SameDefaultValue},
            {"T", SameFieldName},
            {"AA", WidgetAdditionalActionsEqual},
            {"A", WidgetActionEqual},
            {"DA", SameDefaultAppearance},
        };
        return t;
    }();
    return tables;
}

void ReportFailure(const char* function, const std::string& message) {
    Common::ReportWarning("false", 0, kFile, function, message.c_str());
}

}  // namespace

std::int32_t AnnotationContext::GetNumAnnotationDifferences(SDF::Obj* doc_annot,
                                                            SDF::Obj* xfdf_annot) const {
    // The result 0 is the same as for equal annotations, so a caller cannot tell from it that one
    // side was no dictionary.
    if (!SDF::ObjIsDict(doc_annot) || !SDF::ObjIsDict(xfdf_annot)) {
        return 0;
    }
    // The type of the document's annotation alone selects the comparers. An XFDF annotation of
    // another type shows up as a difference in "Subtype", which is a known key.
    const Type type = PDF::Annot(doc_annot).GetType();
    DifferenceTables tables;
    tables.m_known_keys = AnnotationKnownKeys();
    auto& values = tables.m_value_comparers;
    values["RC"] = RichTextsEqual;
    values["F"] = type == Type::e_text ? TextAnnotFlagsEqual : AnnotFlagsEqual;
    values["Contents"] = ContentsEqual;
    values["IT"] = PlainTextsEqual;
    values["Name"] = PlainTextsEqual;
    // Leaving out a comparer leaves out the key, because "C" is not among the known keys: a
    // redaction's "C" never adds to the count. The same holds for the other keys below that are
    // added only for certain types.
    if (type != Type::e_redact) {
        values["C"] = ColorsEqualOrEmpty;
    }
    if (HasLineEndings(doc_annot, type)) {
        values["LE"] = LineEndingsEqual;
    }
    if (IsOneOf(type, {Type::e_line, Type::e_square, Type::e_circle, Type::e_polygon,
                       Type::e_polyline, Type::e_redact})) {
        values["IC"] = InteriorColorEqual;
    }
    values["CA"] = OpacityEqual;
    values["T"] = TitleEqual;
    values["IRT"] = ReplyTargetsEqual;
    values["RD"] = RectDifferencesEqual;
    values["Rotate"] = RotateEqual;
    if (type == Type::e_popup) {
        values["Open"] = OpenEqual;
    }
    if (type == Type::e_redact) {
        values["AFC"] = InteriorColorEqual;
    }
    if (type == Type::e_redact || type == Type::e_free_text) {
        values["Q"] = QuaddingEqual;
    }
    auto& dicts = tables.m_dict_comparers;
    // "BS" and "Border" are compared only for these types; the listed "BS1", "BS2" and "BS3" are
    // separate keys and take part for all types.
    if (IsOneOf(type, {Type::e_text, Type::e_link, Type::e_free_text, Type::e_line, Type::e_square,
                       Type::e_circle, Type::e_polygon, Type::e_polyline, Type::e_widget})) {
        dicts["Border"] = BorderEntriesEqual;
        dicts["BS"] = BorderStyleEntriesEqual;
    }
    if (type == Type::e_link) {
        dicts["Dest"] = LinkDestEqual;
        dicts["A"] = LinkActionEqual;
    }
    dicts["BE"] = BorderEffectEntriesEqual;
    dicts["DS"] = DefaultStylesEqual;
    dicts["Rect"] = RectEntriesEqual;
    if (type == Type::e_line) {
        dicts["L"] = LineEntriesEqual;
    }
    if (type == Type::e_polygon || type == Type::e_polyline) {
        dicts["Vertices"] = VerticesEntriesEqual;
    }
    if (type == Type::e_ink) {
        dicts["InkList"] = InkListEntriesEqual;
    }
    dicts["AP"] = AppearancesEqual;
    dicts["NM"] = NamesEqual;
    // Exceptions of the comparers pass to the caller here, unlike in WidgetContext, which turns a
    // Common::Exception into a fixed count.
    return static_cast<std::int32_t>(CountDifferences(doc_annot, xfdf_annot, tables));
}

bool AnnotationContext::ImportSupportsAnnot(const PDF::Annot& annot) const {
    Type type = Type::e_unknown;
    try {
        type = annot.IsValid() ? annot.GetType() : Type::e_unknown;
        // The rectangle is asked of the typed annotation where one can be made and of the plain
        // one otherwise. An annotation without a rectangle is refused whatever its type.
        const std::unique_ptr<PDF::Annot> typed = PDF::Annots::MakeTypedAnnot(annot);
        if (!(typed != nullptr ? typed->HasRect() : annot.HasRect())) {
            return false;
        }
    } catch (const Common::Exception& e) {
        // A corrupt annotation is reported as a warning and refused, so that one bad entry does
        // not end the import of the others.
        ReportFailure("ImportSupportsAnnot", "Corrupt Annotation: " + e.GetFullText());
        return false;
    }
    if (type > Type::e_projection) {
        return false;
    }
    // These tests rely on the order of the Type enumeration: a type added up to e_ink is accepted
    // at every level without further change here, and one added after e_projection is refused.
    if (type <= Type::e_ink || type == Type::e_redact || type == Type::e_projection) {
        return true;
    }
    if (type == Type::e_file_attachment) {
        // The level widens what is accepted: at level 3 file attachments are taken but sounds are
        // still refused, and from level 4 on both are taken.
        return m_level >= 3;
    }
    if (type == Type::e_sound) {
        return m_level >= 4;
    }
    return false;
}

// Does nothing for plain annotations; the field values and the form's font resources concern
// widgets, and WidgetContext does the work.
void AnnotationContext::UpdateImportedWidget(SDF::SDFDoc&, SDF::Obj*, PDF::FieldValueTexts&) const {
}

void AnnotationContext::FindOrAddFontInDR(SDF::Obj*, SDF::SDFDoc&) const {}

std::int32_t WidgetContext::GetNumAnnotationDifferences(SDF::Obj* doc_annot,
                                                        SDF::Obj* xfdf_annot) const {
    if (!SDF::ObjIsDict(doc_annot) || !SDF::ObjIsDict(xfdf_annot)) {
        return 0;
    }
    try {
        const DifferenceTables& tables = WidgetTables();
        std::int32_t count =
            static_cast<std::int32_t>(CountDifferences(doc_annot, xfdf_annot, tables));
        // CountDifferences skips a dictionary comparer whose key is in neither dictionary, so an
        // attribute that only a parent field holds has not been looked at yet. With "Ff" on the
        // parent and on neither the widget nor the XFDF side, its comparer is asked here for the
        // first time. The pass is skipped once a difference is known, so a count above 0 may leave
        // out inherited ones.
        if (count == 0) {
            for (const char* key : {"Ff", "AA", "DA", "Q", "Opt", "MaxLen"}) {
                SDF::Obj* node = doc_annot;
                if (xfdf_annot->HasKey(key) ||
                    PDF::FindInheritableAttribute(node, key) == nullptr) {
                    continue;
                }
                // Each key of the loop must have a dictionary comparer in WidgetTables: at()
                // throws std::out_of_range for a missing one.
                if (!tables.m_dict_comparers.at(key)(doc_annot, xfdf_annot)) {
                    ++count;
                }
            }
        }
        return count;
    } catch (const Common::Exception& e) {
        ReportFailure("GetNumAnnotationDifferences", e.GetFullText());
        // Any count other than 0 marks the widget as different, so a failed comparison is not
        // taken for equality.
        return kFailedWidgetCount;
    }
}

bool WidgetContext::ImportSupportsAnnot(const PDF::Annot& annot) const {
    try {
        // The order matters: the widget and its field are looked at only after the annotation is
        // known to be valid and of widget type. A widget whose field has no full name is refused.
        return annot.IsValid() && annot.GetType() == Type::e_widget &&
               !PDF::Annots::Widget(annot.GetSDFObj()).GetField().GetFullyQualifiedName().IsEmpty();
    } catch (const Common::Exception& e) {
        ReportFailure("ImportSupportsAnnot", "Corrupt Annotation: " + e.GetFullText());
        return false;
    }
}

void WidgetContext::UpdateImportedWidget(SDF::SDFDoc& doc, SDF::Obj* widget,
                                         PDF::FieldValueTexts& values) const {
    JS::UpdateImportedWidget(doc, widget, values);
}

void WidgetContext::FindOrAddFontInDR(SDF::Obj* widget, SDF::SDFDoc& doc) const {
    SDF::Obj* da = Entry(widget, "DA");
    if (da == nullptr) {
        return;
    }
    double size = 0;
    const std::string da_font = ParseDAFontAndSize(da, size);
    // The text is copied before the loop because PutText replaces the "DA" entry, while a further
    // match must again start from the original text.
    const std::string da_text = GetObjText(da);
    SDF::Obj* fonts = Entry(Entry(PDF::PDFDoc::GetAcroForm(doc), "DR"), "Font");
    if (!SDF::ObjIsDict(fonts) || da_font.empty()) {
        return;
    }
    bool found = false;
    bool key_taken = false;
    for (SDF::DictIterator it = fonts->DictBegin(); it.HasNext(); it.Next()) {
        const std::string key = it.Key()->GetName();
        // Noted before the font is opened, so that a key whose font cannot be read still counts as
        // taken and its entry is not overwritten at the end.
        key_taken = key_taken || key == da_font;
        std::string name;
        SDF::Obj* font_dict = fonts->FindObj(*it.Key());
        try {
            const char* font_name = PDF::Font(font_dict).GetName();
            name = font_name != nullptr ? font_name : "";
        } catch (const Common::Exception& e) {
            // The name stays empty for an unreadable font, which therefore cannot match, and the
            // search goes on with the next one.
            ReportFailure("FindOrAddFontInDR", e.GetFullText());
        }
        // The default appearance names the font itself while the resources hold it under another
        // key. With a font Helvetica under the key "Helv", "/Helvetica 12 Tf" becomes "/Helv 12
        // Tf".
        if (!name.empty() && name == da_font) {
            // The font operand, not the same characters inside a number.
            std::string rewritten = da_text;
            const std::size_t at = rewritten.find("/" + da_font);
            if (at != std::string::npos) {
                rewritten.replace(at + 1, da_font.size(), key);
            }
            widget->PutText("DA", StdStringToUString(rewritten));
            found = true;
        }
    }
    // Nothing is added if the text was rewritten to an existing key, or if its operand already is
    // a key of the font resources.
    if (found || key_taken) {
        return;
    }
    SDF::Indirect* font = doc.AddObj(new SDF::Dict());
    const std::int32_t standard = PDF::Fnt::GetBase14TypeFromName(da_font.c_str());
    // An unknown font is replaced by Helvetica: for a font "Foo" outside the standard ones, the
    // resources get a key "Foo" whose font has Helvetica as its "BaseFont".
    if (standard == PDF::Font::e_null) {
        font->PutName("BaseFont", "Helvetica");
        font->PutName("Name", "Helv");
    } else {
        // A non-embedded TrueType font without widths is no valid font: a name taken for a
        // standard font gets that font itself.
        font->PutName("BaseFont", PDF::Fnt::GetStandardFontName(standard));
        font->PutName("Name", da_font.c_str());
    }
    font->PutName("Subtype", "Type1");
    font->PutName("Type", "Font");
    // The key must be the name used in "DA", since the text was not rewritten on this path and
    // would otherwise find no font.
    fonts->Put(SDF::Name(da_font.c_str()), font);
}

}  // namespace FDF
}  // namespace qel
