/*
 * One function gives the private-use base for a symbol font's name, the other takes a code point
 * in such a block back to its Unicode character. They agree through bits 8 to 11: the base 0xED00
 * for "Symbol" carries 0xD, which selects the Symbol table here. A new font needs both a base and
 * a matching case.
 */
#include "FontSupport/SymbolCodePoints.h"

#include "FontSupport/SingleByteCodeTable.h"

namespace qel {
namespace FontSupport {

namespace {

// Each table is built on its first use (a thread-safe local static) and kept until exit.
const SingleByteCodeTable* SymbolTableOfBlock(std::uint32_t block) {
    switch (block) {
        case 0x1: {
            static const SingleByteCodeTable table(e_wingdings3);
            return &table;
        }
        case 0x2: {
            static const SingleByteCodeTable table(e_webdings);
            return &table;
        }
        case 0xD: {
            static const SingleByteCodeTable table(e_symbol);
            return &table;
        }
        case 0xE: {
            static const SingleByteCodeTable table(e_wingdings1);
            return &table;
        }
        case 0xF: {
            static const SingleByteCodeTable table(e_wingdings2);
            return &table;
        }
        default:
            return nullptr;
    }
}

}  // namespace

std::uint32_t UnmapSymbolCodePoint(std::uint32_t code_point) {
    // For 0xED61 the shift gives 0xED and the mask 0xD, so the Symbol table is chosen and the low
    // byte 0x61 is looked up.
    const SingleByteCodeTable* table = SymbolTableOfBlock((code_point >> 8) & 0xF);
    if (table == nullptr) {
        return code_point;
    }
    // The block bits also fit ordinary characters: U+0141 has block 0x1 but must stay as it is.
    if (code_point > 0xFF && (code_point < 0xE001 || code_point > 0xF8FF)) {
        return code_point;
    }
    const std::uint32_t unicode = table->GetUnicode(static_cast<std::uint8_t>(code_point & 0xFF));
    return unicode != 0 ? unicode : 0xF000;
}

std::uint32_t GetSymbolFontRemapBase(StringRef name) {
    // The length is tested first so that the nine-byte view stays inside the name.
    if (name.Length() >= 9 && StringRef(name.Data(), 9).EqualsIgnoreCase("wingdings")) {
        if (name.Length() == 9) {
            return 0xEE00;
        }
        // Eleven bytes are the prefix, one separator and a digit. The separator is not examined,
        // so "Wingdings-2" gives 0xEF00 like "Wingdings 2".
        if (name.Length() == 11) {
            switch (name.Data()[10]) {
                case '2':
                    return 0xEF00;
                case '3':
                    return 0xE100;
                default:
                    return 0;
            }
        }
        // Longer or shorter endings, as in "Wingdings 10", have no block.
        return 0;
    }
    if (name.EqualsIgnoreCase("symbol")) {
        return 0xED00;
    }
    if (name.EqualsIgnoreCase("webdings")) {
        return 0xE200;
    }
    return 0;
}

}  // namespace FontSupport
}  // namespace qel
