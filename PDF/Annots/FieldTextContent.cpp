// The text part of text and choice field appearances: what to show, in which font and size,
// and where each run goes.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Common/TextWords.h"
#include "Filters/Filter.h"
#include "Filters/FilterReader.h"
#include "PDF/Annots/Annots.h"
#include "PDF/Annots/DAParser.h"
#include "PDF/Annots/FieldFormat.h"
#include "PDF/Annots/FieldTextLines.h"
#include "PDF/Annots/TextBlock.h"
#include "PDF/Annots/WidgetAppearance.h"
#include "PDF/Color/ColorSpace.h"
#include "PDF/Content/ElementBuilder.h"
#include "PDF/Content/ElementWriter.h"
#include "PDF/Content/Resources.h"
#include "PDF/Font/FontServices.h"
#include "PDF/Forms/Field.h"
#include "PDF/Forms/SelectedOptions.h"
#include "PDF/PDFDoc.h"
#include "PDF/Text/TextElementBBox.h"
#include "SDF/Dict.h"
#include "SDF/DocumentServices.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"
#include "icu/LogicalToVisual.h"

namespace qel {
namespace PDF {
namespace Annots {

namespace {

// Rounds of the automatic sizes (bounds of the searches).
constexpr int kMaxShrinkSteps = 200;
// The size search stops well before this bound in ordinary boxes, as each round halves the range:
// for a height of 100 it falls from 85 to under 0.1 in 10 rounds.
constexpr int kMaxSizeSearchRounds = 100;

bool HasLineBreak(const UString& text) {
    for (std::uint32_t i = 0; i < text.GetLength(); ++i) {
        if (text.GetAt(i) == '\r' || text.GetAt(i) == '\n') {
            return true;
        }
    }
    return false;
}

// An empty text has none either; such a text skips the search for a font in the form's resources.
bool HasVisibleCharacter(const UString& text) {
    for (std::uint32_t i = 0; i < text.GetLength(); ++i) {
        const Unicode u = text.GetAt(i);
        if (u != ' ' && u != '\t' && u != '\r' && u != '\n') {
            return true;
        }
    }
    return false;
}

// Reads the decoded stream in blocks until a read gives 0 bytes, then takes all bytes together as
// one PDF text string, so that no character is split between blocks. The filter is declared before
// the reader that uses it and so is destroyed after it.
UString StreamText(SDF::Obj* stream) {
    std::unique_ptr<Filters::Filter> decoded = stream->GetDecodedStream();
    Filters::FilterReader reader(decoded.get());
    std::string bytes;
    char block[1024];
    while (const std::uint32_t n = reader.Read(block, sizeof block)) {
        bytes.append(block, n);
    }
    return UString(bytes, e_pdf_text_string);
}

// A simple font must pass both tests, the byte encoding and the character codes; other fonts need
// the second alone.
bool CanShow(const Font& font, const UString& text) {
    if (font.IsSimple() && !font.CanMapToByteEncoding(text, 1)) {
        return false;
    }
    return font.MapToCharcodes(text);
}

// Whether the field's own font shows the text: an embedded font that has the text's glyphs, or
// one of the 14 standard fonts, which every reader has, when the text fits its encoding.
bool DAFontShows(const Font& font, const UString& text) {
    if (font.IsEmbedded()) {
        return CanShow(font, text);
    }
    return font.IsSimple() && font.GetStandardType1FontType() < Font::e_null &&
           font.CanMapToByteEncoding(text, 1);
}

// The copy of the font in the target document, made once per source font.
Font ImportedFont(const Font& font, SDF::SDFDoc& target) {
    // The map from source object numbers to copies is kept in the target's catalog, so it outlasts
    // this call and later fields with the same font find the copy again.
    SDF::Obj* catalog = target.GetRoot();
    SDF::Obj* map = catalog->FindObj(SDF::Name("__qelImportedFontMap"));
    if (!SDF::ObjIsDict(map)) {
        map = catalog->PutDict("__qelImportedFontMap");
    }
    const std::string key = std::to_string(font.GetSDFObj()->GetObjNum());
    SDF::Obj* known = map->FindObj(SDF::Name(key.c_str()));
    // 0 stands for no usable entry. The range is checked before the cast because turning a double
    // outside the range of a 32-bit integer into one is undefined.
    const double number = known != nullptr && known->IsNumber() ? known->GetNumber() : 0;
    if (number >= 1 && number < 4294967295.0) {
        SDF::Obj* copy = target.GetEntryOrNull(static_cast<std::uint32_t>(number));
        // The stored number may by now lead to no object or to one of another kind, so the copy is
        // used again only if it still is a Font dictionary. Otherwise a new import replaces the
        // entry.
        SDF::Obj* type = SDF::ObjIsDict(copy) ? copy->FindObj(SDF::Name("Type")) : nullptr;
        if (type != nullptr && type->IsName() && std::string(type->GetName()) == "Font") {
            return Font(copy);
        }
    }
    SDF::Obj* copy = target.ImportObj(font.GetSDFObj());
    map->PutNumber(key.c_str(), copy->GetObjNum());
    return Font(copy);
}

// The border width of the field: doubled for the beveled and inset styles.
double BorderWidth(SDF::Obj* dict) {
    const Annot::BorderStyle border = Annot(dict).GetBorderStyle();
    const bool doubled = border.m_style == Annot::BorderStyle::e_beveled ||
                         border.m_style == Annot::BorderStyle::e_inset;
    return doubled ? 2 * border.m_width : border.m_width;
}

// The builder's run of the text at the size, in the font.
Element* RunAt(ElementBuilder& builder, const Font& font, const UString& text, double size) {
    // The font and size stay set in the builder's graphics state after the call, even when the run
    // is made just to be measured. The last call or SetFont before writing therefore decides the
    // size.
    builder.GetImpl().GetGStateImpl().SetFont(font, size);
    return builder.CreateUnicodeTextRun(text, font);
}

// The number of lines of the height, at least 1; a line height of 0 counts one line.
std::int32_t LineLimit(double height, double line_height) {
    // A line height of 0 gives infinity or NaN here, not a trap, and the negated tests send both
    // to 1. A height of 30 with lines of 14.4 gives 2.08, so 2.
    const double lines = height / line_height;
    if (!(line_height > 0) || !(lines >= 1)) {
        return 1;
    }
    // The cap keeps the cast within the range of a 32-bit integer.
    return static_cast<std::int32_t>(std::min(lines, 1e6));
}

double TextDepth(const Font& font, const UString& text) {
    double depth = 0;
    MeasureTextBlock(font, 12, text, &depth);
    return depth;
}

}  // namespace

// Settles the text first, then a font that can show it, then takes one of three layouts: wrapped
// lines for multiline text fields, one run or comb cells for other text fields and combo boxes,
// and option lines for the rest. A font size of 0 asks each layout to find its own. The builder's
// graphics state carries font, size and leading between the steps, so their order matters.
void GenerateFieldTextContent(const Field& field, const Rect& rect, ElementWriter& writer,
                              SDF::SDFDoc& target_doc, std::int32_t rotation) {
    SDF::Obj* dict = field.GetSDFObj();
    const Annot annot(dict);
    double w = rect.Width();
    double h = rect.Height();
    // For a quarter turn the text runs along the other side of the box, so all measures below use
    // the swapped sides.
    if (rotation == 90 || rotation == 270) {
        std::swap(w, h);
    }
    const double bw = BorderWidth(dict);
    const Field::Type type = field.GetType();
    // A widget with neither "T" nor "Parent" has no field to ask: it has no flags.
    const bool has_flags = field.GetActualField().IsValid();
    const auto flag = [&](Field::Flag which) { return has_flags && field.GetFlag(which); };
    const bool multiline_flag = flag(Field::e_multiline);
    const bool password = flag(Field::e_password);
    const bool comb_flag = flag(Field::e_comb);
    const bool combo = flag(Field::e_combo);
    const bool multiselect = flag(Field::e_multiselect);
    const std::int32_t quadding = field.GetQuadding();
    double k = 1;

    // The text to show.
    const UString formatted_key(StringRef("qel-formatted-value"));
    // A stored formatted value goes before the field's value, which is then not looked at. Without
    // one, a value that is no array, string or stream ends the work with nothing written.
    UString text = annot.GetCustomData(formatted_key);
    const bool preformatted = !text.IsEmpty();
    SDF::Obj* value = preformatted ? nullptr : field.GetValue();
    if (value != nullptr && !value->IsArray() && !value->IsString() && !value->IsStream()) {
        return;
    }
    // The Format action run by the document's form scripts, when they run for it.
    UString scripted;
    const auto run_format_script = SDF::GetDocumentServices().m_run_field_format_script;
    // The hook may be unset. When it answers, its text replaces whatever the code below finds, a
    // stored formatted value too.
    const bool scripts = run_format_script != nullptr && run_format_script(*dict, scripted);
    if (!preformatted) {
        if (value == nullptr || value->IsArray()) {
            // Nothing to show.
        } else if (value->IsString()) {
            value->GetAsPDFText(text);
            // The value of a choice is looked up among the options, so that the text shown for it
            // is used. With multiple selection the string stays as it is.
            if (!multiselect) {
                text = Field::GetOptDisplayText(value, field.GetOpt());
            }
            if (!scripts && !text.IsEmpty()) {
                // Without scripts the Format action's number formats are done natively.
                text = JsFormatText(field, text);
            }
            // Lines that are no JSON array of strings raise, and the error passes.
            const UString wrapped =
                annot.GetCustomData(UString(StringRef("qel-wrapped-text-lines")));
            if (!wrapped.IsEmpty()) {
                const std::string lines = wrapped.ConvertToUtf8();
                text = UString(
                    StringRef(FreeText::CreateContentsFromQelWrappedTextLines(StringRef(lines))));
                // Lines that come already wrapped get a wrap width 5 percent larger, so that a
                // line measured slightly too wide is not broken a second time.
                k = 1.05;
            }
        } else {
            text = StreamText(value);
        }
    }
    if (scripts) {
        // The stored text is older than the script's answer. If it stayed, a later run without
        // scripts would show it again.
        annot.DeleteCustomData(formatted_key);
        text = scripted;
    }
    // Masking comes after formatting and before the font is chosen, so the font needs to show
    // nothing but asterisks, one for each character of the formatted text.
    if (password) {
        UString hidden;
        hidden.Resize(text.GetLength(), '*');
        text = hidden;
    }
    // This is the last change to the text. Font choice, measuring and writing all work on the
    // visual order, as a run places its characters in the order given.
    text = BIDI::LogicalToVisual(text, IsRightToLeftText(text) ? 1 : 0, false);
    // The inner size leaves out the border on both sides: a height of 20 with a border of 1 gives
    // 18.
    const double H = h - 2 * bw;
    const double W = (w - 2 * bw) * k;

    // The font.
    FieldDAContext context(dict);
    GState& da_state = GetFieldDAGState(context);
    const Font da_font = da_state.GetFont();
    SDF::SDFDoc& field_doc = *dict->GetDoc();
    Font font;
    if (da_font.GetImpl() != nullptr) {
        if (DAFontShows(da_font, text)) {
            // A font object belongs to one document, so a target other than the field's document
            // needs its own copy.
            font = &target_doc == &field_doc ? da_font : ImportedFont(da_font, target_doc);
        } else {
            if (type == Field::e_text && HasVisibleCharacter(text)) {
                SDF::Obj* form = PDFDoc::GetAcroForm(field_doc);
                SDF::Obj* dr = SDF::ObjIsDict(form) ? form->FindObj(SDF::Name("DR")) : nullptr;
                const std::string name = GetFieldDAFontName(context);
                ContentResources resources;
                resources.SetDocument(&field_doc);
                if (SDF::ObjIsDict(dr)) {
                    resources.Push(dr);
                }
                SDF::Obj* found = resources.Lookup("Font", name.c_str());
                if (SDF::ObjIsDict(found) && !found->IsFree()) {
                    const Font candidate(found);
                    const bool simple_maps =
                        candidate.IsSimple() && candidate.CanMapToByteEncoding(text, 1);
                    // Two cases take the form's font: a simple font that encodes the text, when a
                    // field without the multiline flag holds a line break, and a font that fails
                    // the byte test but maps the text to character codes. In all other cases font
                    // stays empty and the substitute below is made.
                    if ((simple_maps && !multiline_flag && HasLineBreak(text)) ||
                        (!simple_maps && candidate.MapToCharcodes(text))) {
                        font = &target_doc == &field_doc ? candidate
                                                         : ImportedFont(candidate, target_doc);
                    }
                }
            }
            if (font.GetImpl() == nullptr) {
                font = CreateFontLike(target_doc, da_font, &text);
            }
        }
    } else {
        font = Font::CreateByName(target_doc, GetFieldDAFontName(context).c_str(), &text, 0);
    }
    // Set before Reset, so that the builder starts from the DA's state, with its size and colour,
    // but with the font chosen above.
    da_state.SetFont(font, da_state.GetFontSize());
    ElementBuilder builder;
    builder.Reset(&da_state);
    ElementBuilderImpl& e = builder.GetImpl();
    GStateImpl& gs = e.GetGStateImpl();

    // Setup.
    e.BT();
    Element* run = builder.CreateUnicodeTextRun(text, font);
    double size = gs.GetFontSize();
    // The comb flag counts only without the multiline and password flags.
    const bool comb = comb_flag && !multiline_flag && !password;
    bool multiline = multiline_flag;
    // A low multiline box with automatic size is laid out as a single line when its text has no
    // break, is too wide at 12 and fits at 5.9. With W of 100, a text 150 wide at 12 is 73.75 wide
    // at 5.9, so it qualifies.
    if (multiline && size == 0 && !text.IsEmpty() && H < 24) {
        if (!HasLineBreak(text)) {
            if (RunAt(builder, font, text, 12)->GetTextLength() > W &&
                RunAt(builder, font, text, 5.9)->GetTextLength() <= W) {
                multiline = false;
            }
        }
        // The measuring above left a trial size in the state; this puts back the 0 that stands for
        // automatic.
        gs.SetFont(font, 0);
    }
    const double units = font.GetUnitsPerEm();
    // The depth below the baseline as a positive share of the font size, whichever sign the font
    // gives it: -200 of 1000 units gives 0.2. Without units it counts as 0.
    const double descent = units > 0 ? std::fabs(font.GetDescent() / units) : 0;

    if (type == Field::e_text && multiline) {
        double line_height = 0;
        double wrap_width = W;
        double count_height = H;
        const double t = TextDepth(font, text);
        // f lies between 0.8 and 1.8 and grows with the measured depth: a depth of 12 gives 0.8 +
        // 0.25 = 1.05.
        const double f = 0.8 + std::min(std::max(t / 9.6 - 1, 0.0), 1.0);
        if (size > 0) {
            const double leading = gs.GetLeading();
            line_height = leading != 0 ? leading : 1.2 * size;
        } else {
            // Bisection for the size whose lines fill 85 percent of the height. A height of 40
            // aims at 34 and first tries size 17 with lines of 20.4; if one line is counted, 13.6
            // is left and lo rises to 17.
            double lo = 0;
            double hi = 0.85 * h;
            size = 0;
            if (0.85 * h > 0.1) {
                for (int round = 0; round < kMaxSizeSearchRounds; ++round) {
                    size = (lo + hi) / 2;
                    line_height = 1.2 * size;
                    gs.SetLeading(line_height);
                    gs.SetFont(font, size);
                    Matrix2D probe;
                    // The null writer makes this a count without output, and the matrix is a fresh
                    // one each round.
                    const std::int32_t lines = WriteFieldTextLines(
                        text, font, w, line_height, quadding, probe, builder, nullptr,
                        LineLimit(std::max(0.85 * h, 0.0), line_height));
                    const double rest = 0.85 * h - lines * line_height;
                    // Less than one unit left over, on either side, is close enough.
                    if (std::fabs(rest) < 1) {
                        break;
                    }
                    (rest > 0 ? lo : hi) = size;
                    if (hi - lo <= 0.1) {
                        break;
                    }
                }
            }
            // The size is held between 4 and 12, and the line height moves with it to stay 1.2
            // times the size. A box too low for the search keeps size 0 and so gets 4.
            if (size < 4) {
                size = 4;
                line_height = 4.8;
            } else if (size > 12) {
                size = 12;
                line_height = 14.4;
            }
            // The state still holds the last trial, so the final leading and size must be set
            // again. Wrapping then uses the full width and 85 percent of the height, the measures
            // the search itself counted with.
            gs.SetLeading(line_height);
            gs.SetFont(font, size);
            wrap_width = w;
            count_height = 0.85 * h;
        }
        gs.SetFont(font, size);
        const std::int32_t max_lines = LineLimit(count_height, line_height);
        // The distance from the top to the first baseline: 1.2 times the size, or a share of the
        // height when that is more than the box. For size 10 in a height of 40 it is 12, p is 1.5,
        // and the baseline rises by 26.5.
        const double first = 1.2 * size > h ? h * f : 1.2 * size;
        const double p = h - first > 3 ? 1.5 : 0;
        Matrix2D matrix = run->GetTextMatrix();
        matrix.m_h += bw + (quadding == 0 ? 2 : 0);
        matrix.m_v += h - first - p;
        // The lines are counted on a copy, so that the real matrix is still at the first line when
        // the writing pass starts.
        Matrix2D probe = matrix;
        if (WriteFieldTextLines(text, font, wrap_width, line_height, quadding, probe, builder,
                                nullptr, max_lines) > 1) {
            // More than one line moves the block up by a third of the space above the first line:
            // with first 12, p 1.5, size 10 and f 0.8 that is 5.5 / 3, about 1.83.
            matrix.m_v += (first + p - size * f) / 3;
        }
        WriteFieldTextLines(text, font, wrap_width, line_height, quadding, matrix, builder, &writer,
                            max_lines);
        return;
    }

    if (type == Field::e_text || combo) {
        if (size == 0) {
            size = 0.85 * h;
            double limit = 0.95 * w;
            if (combo) {
                // For a combo box the text limit leaves room for the button, 12 to 24 wide, but
                // keeps at least three quarters of the width. A box of 100 by 20 has a button of
                // 16, which is more than the 5 left free, so the limit becomes 84.
                const double button = 0.8 * h >= 24 ? 24 : std::max(0.8 * h, 12.0);
                if (button > w - limit) {
                    limit = std::max(0.75 * w, w - button);
                }
            }
            run = RunAt(builder, font, text, size);
            // Shrinks in steps of 5 percent until the run fits or the size is 4 or less. The last
            // step can end just below 4, and a text still too wide at that size is written all the
            // same.
            if (size > 4) {
                for (int step = 0; step < kMaxShrinkSteps; ++step) {
                    if (run->GetTextLength() <= limit) {
                        break;
                    }
                    size *= 0.95;
                    run = RunAt(builder, font, text, size);
                    if (size <= 4) {
                        break;
                    }
                }
            }
        }
        run = RunAt(builder, font, text, size);
        // The border lifts the baseline only when the text then still ends below the top of
        // the box; a text higher than the box (a box of a few points under a DA of 11 points)
        // stays centred, so that its middle shows rather than nothing.
        double y = (h - (1 - descent) * size) / 2;
        // With height 12, size 10, descent 0.1 and border 2, centring gives 1.5, which lies within
        // the border; 10 + 2 still fits the height, so y becomes 3.
        if (bw > y && size + bw <= h) {
            y = descent * size + bw;
        }
        if (comb) {
            const std::int32_t cells = field.GetMaxLen();
            // Without a positive maximum length there are no cells to divide the width into, and
            // nothing is written. The test also keeps the division and the unsigned casts below
            // valid.
            if (cells <= 0) {
                return;
            }
            const double cell = w / cells;
            const std::uint32_t shown =
                std::min<std::uint32_t>(text.GetLength(), static_cast<std::uint32_t>(cells));
            // Characters beyond the number of cells are dropped. Any quadding but 0 fills the last
            // cells: 4 characters in 10 cells start at cell 6.
            const std::uint32_t first_cell =
                quadding != 0 ? static_cast<std::uint32_t>(cells) - shown : 0;
            for (std::uint32_t i = 0; i < shown; ++i) {
                Element* character = RunAt(builder, font, UString(text.GetAt(i)), size);
                const double width = GetTextElementBox(*character).Width();
                // Each character is centred in its own cell: in the third cell of width 20, a
                // character 8 wide starts at 40 + 6 = 46.
                character->SetTextMatrix(1, 0, 0, 1, (first_cell + i) * cell + (cell - width) / 2,
                                         y);
                writer.WriteElement(*character);
            }
            return;
        }
        const double run_width = run->GetTextLength();
        // In a width of 100 with a border of 1, a run of 30 starts at 35 when centred, at 69 on
        // the right and at 1 on the left.
        const double x = quadding == 1   ? (w - run_width) / 2
                         : quadding == 2 ? w - run_width - bw
                                         : bw;
        run->SetTextMatrix(1, 0, 0, 1, x, y);
        writer.WriteElement(*run);
        return;
    }

    // List box.
    SDF::Obj* opt = field.GetOpt();
    double line_height = 0;
    if (size > 0) {
        line_height = 1.2 * size;
    } else {
        double widest = 0;
        for (std::uint32_t i = 0; SDF::ObjIsArray(opt) && i < opt->Size(); ++i) {
            SDF::Obj* entry = opt->GetAt(i);
            if (entry->IsString()) {
                UString option;
                entry->GetAsPDFText(option);
                widest = std::max(widest, RunAt(builder, font, option, 12)->GetTextLength());
            }
        }
        if (widest > W) {
            // At least 1: a box narrower than a twelfth of the widest option still shows them.
            size = std::max(1.0, std::floor(W / widest * 12));
            line_height = 1.2 * size;
        } else {
            size = 12;
            line_height = 14.4;
        }
    }
    gs.SetFont(font, size);
    gs.SetLeading(line_height);
    Element* probe = RunAt(builder, font, UString(StringRef("he")), size);
    // The lower edge of a sample text's box, taken relative to the baseline, sets where the
    // selection band starts below each line, so that the bands do not depend on the letters of the
    // option.
    const double band_bottom = GetTextElementBox(*probe).m_y1;
    Matrix2D matrix = probe->GetTextMatrix();
    matrix.m_h += bw + 2;
    // The first baseline lies one line below the top and 1.5 lower still: a height of 60 at size
    // 12 gives 60 - 14.4 - 1.5 = 44.1.
    matrix.m_v += h - std::min(h, 1.2 * size) - 1.5;
    if (!SDF::ObjIsArray(opt)) {
        return;
    }
    // The drawing loop walks these with one cursor while its own index rises, so it relies on them
    // being in ascending order, with the first as the topmost selected option.
    const std::vector<std::int32_t> selected = GetSelectedOptionIndices(dict);
    const std::int32_t n = static_cast<std::int32_t>(opt->Size());
    // A line height of 0 (a fixed size too small to tell) counts one line.
    const double lines = line_height > 0 ? H / line_height : 1;
    // A line that fits in part counts as visible: a height of 50 with lines of 14.4 gives 3.47, so
    // 4. The added 0.1 keeps the cast from losing a line to rounding, and the cap by the option
    // count keeps large values in range.
    std::int32_t visible =
        static_cast<std::int32_t>(std::min(std::ceil(lines) + 0.1, static_cast<double>(n) + 1));
    std::int32_t first = 0;
    std::int32_t last = std::min(visible, n) - 1;
    if (!selected.empty()) {
        const std::int32_t s = std::max(selected.front(), 0);
        // Near the end of the list the view is set back from the last option, so that the box is
        // filled. With 10 options, 3.5 lines and option 8 selected, visible falls from 4 to 3 and
        // options 7 to 9 are shown.
        if (n - s < visible) {
            const double whole = std::floor(0.001 + lines);
            const double g = lines - whole;
            if (g < 0.85) {
                --visible;
            } else {
                matrix.m_v += (g - 1) * line_height;
            }
            first = std::max(0, n - visible);
            last = n - 1;
        } else {
            // Otherwise the first selected option goes to the top: with 10 options, 4 visible and
            // option 2 selected, options 2 to 5 are shown.
            first = s;
            last = std::min(s + visible, n) - 1;
        }
    }
    std::size_t next_selected = 0;
    for (std::int32_t i = first; i <= last; ++i) {
        SDF::Obj* entry = opt->GetAt(static_cast<std::uint32_t>(i));
        // An option is a string, or an array whose second string is the text to show. An entry of
        // another form has no text and takes up no line.
        SDF::Obj* shown = entry->IsString() ? entry
                          : (entry->IsArray() && entry->Size() >= 2 && entry->GetAt(1)->IsString())
                              ? entry->GetAt(1)
                              : nullptr;
        const bool is_selected = next_selected < selected.size() && selected[next_selected] == i;
        if (is_selected) {
            ++next_selected;
            // A path may not stand inside a PDF text object, so the text ends before the band is
            // drawn. The group opened here keeps the band's colours away from the lines that
            // follow.
            writer.WriteElement(*builder.CreateTextEnd());
            writer.WriteElement(*builder.CreateGroupBegin());
            e.PrepareNewElement();
            e.PathRect(bw, matrix.m_v + band_bottom, W, line_height);
            e.MarkElementReady();
            e.SetFillFlag(true);
            e.SetFillNonzero(true);
            e.SetStrokeFlag(false);
            e.SetClipFlag(false);
            // The saved state stays as it was: the band is drawn in the new one.
            GStateImpl& saved = e.GetGStateImpl();
            // The colour space goes first, since the three components set next are read in it.
            saved.SetFillColorSpace(ColorSpace::CreateDeviceRGB());
            ColorComponents band(0.6, 0.75, 0.85, 0);
            band.SetCount(3);
            saved.SetFillColor(band);
            writer.WriteElement(e);
            writer.WriteElement(*builder.CreateTextBegin());
            // The band's colour is still the fill colour, and text is painted with it, so black
            // must be set before the selected option is written.
            ColorComponents black(0, 0, 0, 0);
            black.SetCount(3);
            saved.SetFillColor(black);
        }
        if (shown != nullptr) {
            UString option;
            shown->GetAsPDFText(option);
            Element* line = RunAt(builder, font, option, size);
            line->SetTextMatrix(matrix.m_a, matrix.m_b, matrix.m_c, matrix.m_d, matrix.m_h,
                                matrix.m_v);
            writer.WriteElement(*line);
            matrix.m_v -= line_height;
        }
        if (is_selected) {
            // Mirrors the opening steps: the text ends, the group's end brings back the earlier
            // colours, and a new text object is opened for the next option and for whatever
            // follows the loop.
            writer.WriteElement(*builder.CreateTextEnd());
            writer.WriteElement(*builder.CreateGroupEnd());
            writer.WriteElement(*builder.CreateTextBegin());
        }
    }
}

}  // namespace Annots
}  // namespace PDF
}  // namespace qel
