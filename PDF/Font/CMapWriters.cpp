// The ToUnicode and Encoding CMaps of regenerated fonts and the supplement merge into a
// ToUnicode CMap.
#include "PDF/Font/CMapWriters.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>

#include "Common/UString.h"
#include "Common/UnicodeUtils.h"
#include "Filters/FilterReader.h"
#include "Filters/FilterWriter.h"
#include "Filters/FlateEncode.h"
#include "Filters/MemoryFilter.h"
#include "PDF/Font/Font.h"
#include "PDF/Font/ToUnicodeText.h"
#include "SDF/DictIterator.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {
namespace Fnt {
namespace {

const char* const kHeader =
    "/CIDInit /ProcSet findresource begin\n\n12 dict begin\n\nbegincmap\n\n"
    "/CIDSystemInfo 3 dict dup begin\n  /Registry (Vortiq) def\n  /Ordering (Identity) def\n"
    "  /Supplement 0 def\nend def\n\n/CMapName /Generic def\n/CMapType 2 def\n";
const char* const kTrailer =
    "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n\n%%EndResource\n%%EOF\n";

std::unique_ptr<Filters::Filter> NewFlateEncoder() {
    return std::make_unique<Filters::FlateEncode>(nullptr, -1, 4096);
}

// A new compressed stream of the text written into `memory`.
SDF::Obj* StreamOf(SDF::SDFDoc& doc, Filters::MemoryFilter& memory) {
    return doc.CreateIndirectStream(memory.GetBuffer(), static_cast<std::size_t>(memory.Count()),
                                    NewFlateEncoder());
}

// The code ranges of the Encoding CMap of a regenerated font, which has two-byte codes and the
// four-byte surrogate pairs of code points above U+FFFF.
const char* const kTwoAndFourByteRanges[] = {"<0000> <D7FF>\n", "<D800DC00> <DBFFDFFF>\n",
                                             "<E000> <FFFF>\n"};

// The text that `write` puts through a writer.
template <typename Write>
std::string WrittenText(Write write) {
    Filters::MemoryFilter memory(64, false);
    {
        Filters::FilterWriter writer(&memory);
        write(writer);
        writer.Flush();
    }
    return std::string(reinterpret_cast<const char*>(memory.GetBuffer()),
                       static_cast<std::size_t>(memory.Count()));
}

// The bfchar line of a used code of `length` bytes and its text.
std::string EntryLine(std::uint32_t code, std::uint32_t length, const UString& text) {
    return WrittenText([&](Filters::FilterWriter& writer) {
        WriteCMapCode(writer, code, length);
        writer.WriteUChar(' ');
        WriteUTF16HexString(writer, text);
        writer.WriteUChar('\n');
    });
}

// The bytes of a used code as the ToUnicode CMap writes it: the low `length` bytes of the code,
// most significant first, and for four bytes the UTF-16 units of the code point.
std::vector<std::uint8_t> CodeBytes(std::uint32_t code, std::uint32_t length) {
    std::uint32_t value = code;
    if (length >= 4) {
        length = 4;
        if (code > 0xFFFF && code <= 0x10FFFF) {
            std::uint16_t units[2] = {0, 0};
            std::uint32_t written = 0;
            CodePoint_to_UTF16Nat(code, units, 2, &written);
            value = (std::uint32_t{units[0]} << 16) | units[1];
        }
    }
    std::vector<std::uint8_t> bytes(length);
    for (std::uint32_t i = 0; i < length; ++i) {
        bytes[length - 1 - i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
    return bytes;
}

// The code whose bytes CodeBytes gives: four bytes that are a surrogate pair give its code point.
std::uint32_t CodeOfBytes(const std::vector<std::uint8_t>& bytes) {
    std::uint32_t value = 0;
    for (const std::uint8_t byte : bytes) {
        value = (value << 8) | byte;
    }
    const std::uint32_t high = value >> 16;
    const std::uint32_t low = value & 0xFFFF;
    if (bytes.size() == 4 && high >= 0xD800 && high <= 0xDBFF && low >= 0xDC00 && low <= 0xDFFF) {
        return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
    }
    return value;
}

// The codespace ranges of a ToUnicode CMap of the used codes, one line each. A reader takes a
// code's length from the range its first byte lies in, so each first byte belongs to one length
// only: the codes of one length whose first bytes follow one another share a range, whose every
// byte spans the bytes of those codes. A code whose first byte begins a code of another length
// too (an encoding that cannot be read either way) lies in no range.
std::vector<std::string> CodeRanges(const std::map<std::uint32_t, std::uint32_t>& used_codes) {
    struct Box {
        std::vector<std::uint8_t> low;
        std::vector<std::uint8_t> high;
    };
    std::map<std::uint8_t, Box> boxes;
    for (const auto& used : used_codes) {
        const std::vector<std::uint8_t> bytes = CodeBytes(used.first, used.second);
        if (bytes.empty()) {
            continue;
        }
        const auto found = boxes.find(bytes[0]);
        if (found == boxes.end()) {
            boxes.emplace(bytes[0], Box{bytes, bytes});
        } else if (found->second.low.size() == bytes.size()) {
            for (std::size_t i = 1; i < bytes.size(); ++i) {
                found->second.low[i] = std::min(found->second.low[i], bytes[i]);
                found->second.high[i] = std::max(found->second.high[i], bytes[i]);
            }
        }
    }
    std::vector<std::string> ranges;
    for (auto it = boxes.begin(); it != boxes.end();) {
        Box range = it->second;
        std::uint8_t last = it->first;
        for (++it; it != boxes.end() && it->first == last + 1 &&
                   it->second.low.size() == range.low.size();
             ++it) {
            last = it->first;
            for (std::size_t i = 1; i < range.low.size(); ++i) {
                range.low[i] = std::min(range.low[i], it->second.low[i]);
                range.high[i] = std::max(range.high[i], it->second.high[i]);
            }
        }
        range.high[0] = last;
        ranges.push_back(WrittenText([&](Filters::FilterWriter& writer) {
            WriteCMapCodeRange(writer, CodeOfBytes(range.low), CodeOfBytes(range.high),
                               static_cast<std::uint32_t>(range.low.size()));
        }));
    }
    return ranges;
}

}  // namespace

SDF::Obj* WriteToUnicodeCMap(SDF::SDFDoc& doc,
                             const std::map<std::uint32_t, std::uint32_t>& used_codes,
                             const Font& font, bool* long_codes) {
    std::vector<std::pair<std::uint32_t, UString>> entries;
    for (const auto& used : used_codes) {
        std::uint16_t units[10];
        std::int32_t count = 0;
        const bool mapped = font.MapToUnicode(used.first, units, 10, count, 1);
        if (mapped || (count == 1 && units[0] == 0xE000 + used.first)) {
            entries.emplace_back(used.first, UString(units, count < 10 ? count : 10));
        }
    }
    if (long_codes != nullptr) {
        *long_codes = !used_codes.empty() && used_codes.rbegin()->second >= 3;
    }
    Filters::MemoryFilter memory(8096, false);
    {
        Filters::FilterWriter writer(&memory);
        writer.WriteCString(kHeader);
        if (used_codes.empty()) {
            writer.WriteCString(
                "1 begincodespacerange\n<00> <00>\nendcodespacerange\n\n1 beginbfchar\n"
                "<00> <0000>\nendbfchar\n\n");
        } else {
            writer.WriteCString(SectionsText(CodeRanges(used_codes), " begincodespacerange\n",
                                             "endcodespacerange\n")
                                    .c_str());
            writer.WriteUChar('\n');
            std::vector<std::string> lines;
            for (const auto& entry : entries) {
                lines.push_back(EntryLine(entry.first, used_codes.at(entry.first), entry.second));
            }
            writer.WriteCString(SectionsText(lines, " beginbfchar\n", "endbfchar\n\n").c_str());
        }
        writer.WriteCString(kTrailer);
        writer.Flush();
    }
    return StreamOf(doc, memory);
}

SDF::Obj* WriteEncodingCMap(SDF::SDFDoc& doc, const std::vector<std::uint32_t>& code_points,
                            std::uint32_t first_long_cid) {
    const std::uint32_t count = static_cast<std::uint32_t>(code_points.size());
    Filters::MemoryFilter memory(16384, false);
    {
        Filters::FilterWriter writer(&memory);
        writer.WriteCString(kHeader);
        writer.WriteCString("\n3 begincodespacerange\n");
        for (const char* range : kTwoAndFourByteRanges) {
            writer.WriteCString(range);
        }
        writer.WriteCString("endcodespacerange\n\n");
        std::uint32_t i = 1;
        while (i < count) {
            std::uint32_t size = count - i < 100 ? count - i : 100;
            if (i < first_long_cid && first_long_cid - i < size) {
                size = first_long_cid - i;
            }
            writer.WriteCString(std::to_string(size).c_str());
            writer.WriteCString(" begincidchar\n");
            for (const std::uint32_t end = i + size; i < end; ++i) {
                WriteCMapCode(writer, code_points[i], i < first_long_cid ? 2 : 4);
                writer.WriteUChar(' ');
                writer.WriteCString(std::to_string(i).c_str());
                writer.WriteUChar('\n');
            }
            writer.WriteCString("endcidchar\n\n");
        }
        writer.WriteCString(kTrailer);
        writer.Flush();
    }
    return StreamOf(doc, memory);
}

namespace {

// The lines of a text split at CR, LF and CR LF, trailing spaces dropped.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    for (std::string& item : lines) {
        while (!item.empty() && item.back() == ' ') {
            item.pop_back();
        }
    }
    return lines;
}

// The bfchar line of a supplement entry, or none for a value that is neither a number nor a
// string, or a number that is no code point.
bool SupplementLine(const std::string& key, const SDF::Obj& value, std::string& line) {
    UString text;
    if (value.IsNumber()) {
        const double rounded = std::round(value.GetNumber());
        if (!(rounded >= 0 && rounded <= 0x10FFFF)) {
            return false;
        }
        text.AppendCodePoint(static_cast<std::uint32_t>(rounded));
    } else if (value.IsString()) {
        text = UString(StringRef(reinterpret_cast<const char*>(value.GetBuffer()), value.Size()));
    } else {
        return false;
    }
    line = "<" + key + "> " +
           WrittenText([&](Filters::FilterWriter& writer) { WriteUTF16HexString(writer, text); });
    return true;
}

// Whether the entry's key sorts before the line's key, comparing bytes over the entry key.
bool SortsBefore(const std::string& entry_key, const std::string& line_key) {
    return std::strncmp(entry_key.c_str(), line_key.c_str(), entry_key.size()) < 0;
}

}  // namespace

void MergeToUnicodeSupplement(SDF::Obj* stream, SDF::Obj* supplement) {
    if (stream == nullptr || !stream->IsStream() || supplement == nullptr ||
        !supplement->IsDict()) {
        return;
    }
    std::map<std::string, std::string> entries;
    for (SDF::DictIterator it = supplement->DictBegin(); it.HasNext(); it.Next()) {
        std::string line;
        if (SupplementLine(it.Key()->GetName(), *it.Value(), line)) {
            entries.emplace(it.Key()->GetName(), line);
        }
    }
    std::string text;
    {
        const std::unique_ptr<Filters::Filter> decoded = stream->GetDecodedStream();
        Filters::FilterReader reader(decoded.get());
        char chunk[2048];
        std::uint32_t read = 0;
        while ((read = reader.Read(chunk, sizeof chunk)) > 0) {
            text.append(chunk, read);
        }
    }
    auto next = entries.begin();
    std::vector<std::string> output;
    // The lines of the bfchar section being read, the supplement's entries among them.
    std::vector<std::string> section;
    bool in_section = false;
    bool had_section = false;
    // Writes the section read as sections of at most 100 entries, each with its count; the
    // last one ends with `end_line`.
    const auto close_section = [&](const std::string& end_line) {
        std::size_t count_line = output.size();
        output.emplace_back();
        std::size_t count = 0;
        for (const std::string& line : section) {
            if (!line.empty() && line[0] == '<') {
                if (count == kCMapSectionSize) {
                    output[count_line] = std::to_string(count) + " beginbfchar";
                    output.push_back("endbfchar");
                    count_line = output.size();
                    output.emplace_back();
                    count = 0;
                }
                ++count;
            }
            output.push_back(line);
        }
        output[count_line] = std::to_string(count) + " beginbfchar";
        output.push_back(end_line);
        section.clear();
        in_section = false;
    };
    for (const std::string& line : SplitLines(text)) {
        if (line.find("beginbfchar") != std::string::npos) {
            char* end = nullptr;
            const std::string count_text = line.substr(0, line.find(' '));
            std::strtol(count_text.c_str(), &end, 10);
            if (count_text.empty() || *end != '\0') {
                return;
            }
            if (in_section) {
                close_section("endbfchar");
            }
            in_section = true;
            had_section = true;
            continue;
        }
        if (!had_section && !in_section && line.find("endcmap") == 0 && next != entries.end()) {
            // A CMap without a bfchar section gets one for the supplement.
            for (; next != entries.end(); ++next) {
                section.push_back(next->second);
            }
            close_section("endbfchar");
        }
        if (in_section) {
            std::string key;
            const bool ends = line.find("endbfchar") != std::string::npos;
            if (ends) {
                key = "FFFFFFFF";
            } else if (!line.empty() && line[0] == '<') {
                key = line.substr(1, line.find(' ') == std::string::npos ? std::string::npos
                                                                         : line.find(' ') - 1);
                if (!key.empty() && key.back() == '>') {
                    key.pop_back();
                }
            }
            for (; !key.empty() && next != entries.end() && SortsBefore(next->first, key); ++next) {
                section.push_back(next->second);
            }
            if (ends) {
                close_section(line);
            } else {
                section.push_back(line);
            }
            continue;
        }
        output.push_back(line);
    }
    if (in_section) {
        close_section("endbfchar");
    }
    std::string merged;
    for (const std::string& line : output) {
        merged += line;
        merged += '\n';
    }
    stream->SetStreamData(reinterpret_cast<const std::uint8_t*>(merged.data()), merged.size(),
                          NewFlateEncoder());
}

}  // namespace Fnt
}  // namespace PDF
}  // namespace qel
