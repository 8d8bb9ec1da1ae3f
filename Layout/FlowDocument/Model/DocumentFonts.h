// The fonts a flow document carries: its embedded font programs by family and style, its font
// aliases, the groups of names its font table joins, and the packed-font and box-font data that
// a layout run of it loads faces from.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "Common/StringRef.h"

namespace qel {
namespace FontSupport {
class FontRequest;
}
namespace Layout {

// An embedded font program of one family and style, with the marks the font report reads.
struct EmbeddedFontRecord {
    // The document carries a program for the font.
    static constexpr std::uint32_t kPresent = 0x1;
    // The document names the font as embedded but carries no program for it.
    static constexpr std::uint32_t kEmpty = 0x2;

    std::string m_family;
    bool m_bold = false;
    bool m_italic = false;
    std::string m_data;
    std::uint32_t m_flags = 0;
};

// The family and bold flag an embedded font is kept under: a bold family whose name ends in " bold"
// (any case) loses those five bytes and stays bold; a name that holds "bold" otherwise, but not
// "extrabold", is not bold, whatever the caller said.
void EmbeddedFontKeyName(StringRef& family, bool& bold);

// The key an embedded font is kept under: its family and style word (bit 0 bold, bit 1 italic).
struct EmbeddedFontKey {
    std::string m_family;
    std::uint32_t m_style = 0;
};

class DocumentFonts {
public:
    // Keeps a copy of the program under (family, bold, italic), marked present, or empty when
    // there are no bytes; a later registration of the same family and style replaces the
    // earlier one. The name rule of EmbeddedFontKeyName applies first. Gives the bytes kept, which
    // live as long as the record, or nothing when there are none.
    StringRef AddEmbeddedFont(StringRef family, bool bold, bool italic, StringRef data);
    // The record of the family and style after the same name rule, or none: "Foo Bold"
    // registered bold is found as "Foo Bold" bold too.
    std::shared_ptr<const EmbeddedFontRecord> FindEmbeddedFont(StringRef family, bool bold,
                                                               bool italic) const;
    // The record FindEmbeddedFont gives, without a share of it: it lives until the family and
    // style are registered again or the document goes.
    const EmbeddedFontRecord* FindEmbeddedFontRaw(StringRef family, bool bold, bool italic) const;
    // The bytes of that record; empty when there is none. They live as long as the record.
    StringRef GetEmbeddedFontData(StringRef family, bool bold, bool italic) const;

    // AddEmbeddedFont, FindEmbeddedFont and FindEmbeddedFontRaw under the request's family name,
    // bold (a weight above 699) and italic.
    StringRef RegisterFontFor(const FontSupport::FontRequest& request, StringRef data);
    std::shared_ptr<const EmbeddedFontRecord> FindFontFor(
        const FontSupport::FontRequest& request) const;
    const EmbeddedFontRecord* FindFontForRaw(const FontSupport::FontRequest& request) const;
    // The keys of the embedded fonts, in key order, those registered without a program too.
    std::vector<EmbeddedFontKey> GetEmbeddedFontKeys() const;

    // Maps a family name to another one that layout tries when the family has no face.
    void SetFontAlias(StringRef family, StringRef alias);
    // Whether the family has an alias; the alias goes to `alias`.
    bool FindFontAlias(StringRef family, std::string& alias) const;

    // A font table entry that groups several names of one font.
    void AddFontNameGroup(std::vector<std::string> names);
    const std::vector<std::vector<std::string>>& GetFontNameGroups() const { return m_groups; }

    // The chunked containers of packed and box fonts (address and length; the caller keeps the
    // bytes alive as long as the document); empty data takes none. The document starts with the
    // program's built-in containers.
    void SetPackedFontData(StringRef data) { m_packed = data; }
    void SetBoxFontData(StringRef data) { m_box = data; }
    StringRef GetPackedFontData() const { return m_packed; }
    StringRef GetBoxFontData() const { return m_box; }

private:
    using Key = std::tuple<std::string, bool, bool>;
    std::map<Key, std::shared_ptr<const EmbeddedFontRecord>> m_embedded;
    std::map<std::string, std::string> m_aliases;
    std::vector<std::vector<std::string>> m_groups;
    StringRef m_packed;
    StringRef m_box;
};

}  // namespace Layout
}  // namespace qel
