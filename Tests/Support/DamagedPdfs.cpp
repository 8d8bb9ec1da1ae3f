/*
 * Builds small PDF files in memory, as strings, that are damaged in one chosen way or encrypted
 * with RC4, for tests of how a reader copes. The damaged files mostly start as a well-formed file
 * with its cross-reference data written, after which single entries or headers are overwritten;
 * others are written with the damage in their object text. Overwriting comes last because the
 * entries to be found hold offsets known only then, and the replacements of table and stream rows
 * keep their width so that nothing else moves. The files share a catalog as object 1, a page tree
 * root as object 2 and a Helvetica font as object 5.
 */
#include "Tests/Support/DamagedPdfs.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <utility>
#include <vector>

#include "Crypto/MD5.h"
#include "Crypto/RC4.h"
#include "Tests/Support/TestPdfBuilder.h"

namespace qel {
namespace TestSupport {

namespace {

// 36 bytes long; the bodies in MakeDamagedPdf that spell out /Length 36 depend on it, so a change
// of this text must change them too.
constexpr const char* kContent = "BT /F1 24 Tf 72 700 Td (Hello) Tj ET";
constexpr const char* kCatalog = "<< /Type /Catalog /Pages 2 0 R >>";
constexpr const char* kFont = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";

constexpr const char* kWorldContent = "BT /F1 24 Tf 72 700 Td (World) Tj ET";

// The font reference is fixed to object 5, so each file that uses this page must define its font
// under that number.
std::string PageDict(std::uint32_t parent, std::uint32_t content = 4) {
    return "<< /Type /Page /Parent " + std::to_string(parent) +
           " 0 R /MediaBox [0 0 612 792] /Contents " + std::to_string(content) +
           " 0 R /Resources << /Font << /F1 5 0 R >> >> >>";
}

// The length is written as given and not checked against the data. The line break before endstream
// is not part of it.
std::string StreamBody(const std::string& data, std::size_t length) {
    return "<< /Length " + std::to_string(length) + " >>\nstream\n" + data + "\nendstream";
}

// The classic table row of an in-use entry.
std::string Row(std::uint64_t offset) {
    // An offset of 1234 gives "0000001234 00000 n". The offset must have at most ten digits, since
    // the count of zeros is unsigned and would wrap.
    std::string digits = std::to_string(offset);
    return std::string(10 - digits.size(), '0') + digits + " 00000 n";
}

// The cross-reference stream row (W [1 4 2]) of an entry.
std::string StreamRow(int type, std::uint32_t field2, std::uint16_t field3) {
    // Seven bytes, the numbers with their high byte first: type 1 at offset 258 gives 01 00 00 01
    // 02 00 00.
    std::string row(1, static_cast<char>(type));
    for (int shift = 24; shift >= 0; shift -= 8) {
        row.push_back(static_cast<char>((field2 >> shift) & 0xFF));
    }
    row.push_back(static_cast<char>(field3 >> 8));
    row.push_back(static_cast<char>(field3 & 0xFF));
    return row;
}

// Makes a one-page file whose table entry for the content stream, object 4, gives a wrong offset,
// while the object itself stays intact where it was written.
std::string MisplacedContentEntry(Damage damage) {
    TestPdfBuilder pdf;
    pdf.AddObject(1, kCatalog);
    pdf.AddObject(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.AddObject(3, PageDict(2));
    const std::uint64_t content = pdf.AddStream(4, "", kContent);
    pdf.AddObject(5, kFont);
    pdf.WriteXRefTable("/Root 1 0 R");
    // Kept for the entry past the end: far beyond the size of this file, yet within the ten digits
    // of a row.
    std::uint64_t wrong = 9999999;
    if (damage == Damage::e_entry_at_other_object) {
        wrong = pdf.OffsetOf(5);
    } else if (damage == Damage::e_entry_inside_a_stream) {
        // The search starts at object 4's own offset and so lands on the first byte of its stream
        // data.
        wrong = pdf.Bytes().find("BT /F1", content);
    }
    pdf.Replace(Row(content), Row(wrong));
    return pdf.Bytes();
}

// Objects 1, 2, 3 and 5 lie in object stream 7 at indexes 0 to 3, so a type 2 row for the font
// reads container 7, index 3.
std::string CompressedObjects(Damage damage) {
    TestPdfBuilder pdf;
    pdf.AddStream(4, "", kContent);
    pdf.AddObjectStream(7, {{1, kCatalog},
                            {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
                            {3, PageDict(2)},
                            {5, kFont}});
    const std::uint64_t xref = pdf.WriteXRefStream(8, "/Root 1 0 R");
    if (damage == Damage::e_entry_in_a_compressed_container) {
        // Entry 9 is not in the stream's rows: the index lists the entries written.
        pdf.Replace(StreamRow(2, 7, 3), StreamRow(2, 9, 0));
    } else {
        // The row of the cross-reference stream itself is turned from a plain offset into index 4
        // of container 7, which holds just indexes 0 to 3.
        pdf.Replace(StreamRow(1, static_cast<std::uint32_t>(xref), 0), StreamRow(2, 7, 4));
    }
    return pdf.Bytes();
}

// Ten digits, so that a number written before the offsets are known keeps its width.
std::string TenDigits(std::uint64_t number) {
    // Room for the 20 digits of the largest 64-bit number and the closing zero; a number above ten
    // digits is not cut but widens the field.
    char text[24];
    std::snprintf(text, sizeof(text), "%010llu", static_cast<unsigned long long>(number));
    return text;
}

// A cross-reference stream (W [1 4 2]) of the rows of the numbers in `index`.
std::string XRefStreamBody(const std::map<std::uint32_t, std::string>& rows,
                           const std::vector<std::pair<std::uint32_t, std::uint32_t>>& index,
                           const std::string& entries) {
    std::string listed;
    std::string data;
    for (const auto& [first, count] : index) {
        listed += (listed.empty() ? "" : " ") + std::to_string(first) + " " + std::to_string(count);
        for (std::uint32_t n = first; n < first + count; ++n) {
            // The data follows the order of the index: {1, 1}, {3, 2} gives the rows of 1, 3 and
            // 4, 21 bytes. A listed number without a row makes at() throw.
            data += rows.at(n);
        }
    }
    return "<< /Type /XRef /Size 12 /Index [" + listed + "] /W [1 4 2] /Root 1 0 R" + entries +
           " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

// The padding of passwords in the standard security handler's key derivation.
constexpr std::uint8_t kPasswordPadding[32] = {
    0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41, 0x64, 0x00, 0x4E, 0x56, 0xFF, 0xFA, 0x01, 0x08,
    0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68, 0x3E, 0x80, 0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A};

std::string PaddedPassword(const std::string& password) {
    // A password of 4 characters is followed by the first 28 padding bytes, an empty one gives the
    // padding alone, and one of 32 or more gets none.
    const std::string padding(reinterpret_cast<const char*>(kPasswordPadding), 32);
    return (password + padding).substr(0, 32);
}

// Gives the 16 raw bytes, not hexadecimal digits. They may include zeros, hence the explicit
// length.
std::string Md5(const std::string& data) {
    std::uint8_t digest[16];
    Crypto::Md5Digest::Digest(data.data(), static_cast<std::uint32_t>(data.size()), digest);
    return std::string(reinterpret_cast<const char*>(digest), 16);
}

std::string Rc4(const std::string& key, std::string data) {
    Crypto::RC4::State state;
    Crypto::RC4::Init(state, reinterpret_cast<const std::uint8_t*>(key.data()),
                      static_cast<std::uint32_t>(key.size()));
    auto* bytes = reinterpret_cast<std::uint8_t*>(data.data());
    Crypto::RC4::Process(state, bytes, bytes, static_cast<std::uint32_t>(data.size()));
    return data;
}

// RC4 under the key, then 19 times more under the key with each byte XORed with 1 to 19.
std::string Rc4TwentyPasses(const std::string& key, std::string data) {
    for (int step = 0; step < 20; ++step) {
        std::string masked = key;
        for (char& byte : masked) {
            // Step 0 leaves the key as it is, which makes the first pass the plain one.
            byte = static_cast<char>(byte ^ step);
        }
        data = Rc4(masked, data);
    }
    return data;
}

std::string Hex(const std::string& bytes) {
    std::string hex;
    // Read as unsigned, so that a byte such as 0xFC prints as "fc" and is not sign-extended to
    // more digits than the buffer takes.
    for (unsigned char byte : bytes) {
        char digits[3];
        std::snprintf(digits, sizeof(digits), "%02x", byte);
        hex += digits;
    }
    return hex;
}

}  // namespace

// Pairs each kind that MakeDamagedPdf handles with a readable name; a new kind needs an entry here
// and a case there.
std::vector<DamagedPdf> DamagedPdfKinds() {
    return {{Damage::e_entry_at_other_object, "entry-at-other-object"},
            {Damage::e_entry_past_the_end, "entry-past-the-end"},
            {Damage::e_entry_inside_a_stream, "entry-inside-a-stream"},
            {Damage::e_entry_in_a_compressed_container, "entry-in-a-compressed-container"},
            {Damage::e_xref_stream_said_compressed, "xref-stream-said-compressed"},
            {Damage::e_page_direct_in_kids, "page-direct-in-kids"},
            {Damage::e_loop_above_the_only_page, "loop-above-the-only-page"}};
}

std::string MakeDamagedPdf(Damage damage) {
    switch (damage) {
        case Damage::e_entry_at_other_object:
        case Damage::e_entry_past_the_end:
        case Damage::e_entry_inside_a_stream:
            return MisplacedContentEntry(damage);
        case Damage::e_entry_in_a_compressed_container:
        case Damage::e_xref_stream_said_compressed:
            return CompressedObjects(damage);
        case Damage::e_page_direct_in_kids:
            // The page dictionary stands in /Kids itself instead of a reference, so the page has
            // no object number and object 3 does not exist.
            return MakePdf(
                {{1, kCatalog},
                 {2, "<< /Type /Pages /Kids [" + PageDict(2) + "] /Count 1 >>"},
                 {4, "<< /Length 36 >>\nstream\n" + std::string(kContent) + "\nendstream"},
                 {5, kFont}},
                "/Root 1 0 R");
        case Damage::e_loop_above_the_only_page:
            // Node 6 lists its own parent, object 2, before page 3: a walk that takes the first
            // kid each time goes 2, 6, 2 and never reaches the page.
            return MakePdf(
                {{1, kCatalog},
                 {2, "<< /Type /Pages /Kids [6 0 R] /Count 1 >>"},
                 {3, PageDict(6)},
                 {4, "<< /Length 36 >>\nstream\n" + std::string(kContent) + "\nendstream"},
                 {5, kFont},
                 {6, "<< /Type /Pages /Parent 2 0 R /Kids [2 0 R 3 0 R] /Count 1 >>"}},
                "/Root 1 0 R");
    }
    return std::string();
}

std::string MakeHeaderDamagedPdf(const std::string& header) {
    TestPdfBuilder pdf;
    pdf.AddObject(1, kCatalog);
    pdf.AddObject(2, "<< /Type /Pages /Kids [3 0 R 6 0 R] /Count 2 >>");
    pdf.AddObject(3, PageDict(2));
    pdf.AddStream(4, "", kContent);
    pdf.AddObject(5, kFont);
    pdf.AddObject(6, PageDict(2, 7));
    pdf.AddStream(7, "", kWorldContent);
    pdf.WriteXRefTable("/Root 1 0 R");
    // References end in R, so this text matches object 4's header alone. The second page, with its
    // own content in object 7, does not use the damaged object.
    pdf.Replace("4 0 obj", header);
    return pdf.Bytes();
}

// The text goes into a PDF string unescaped, so a caller must escape backslashes and unbalanced
// parentheses. It must also be short enough to keep the file below 10000 bytes, the offset used as
// past the end.
std::string MakeUndefinedEntryPastTheEndPdf(const std::string& text) {
    TestPdfBuilder pdf;
    pdf.AddObject(1, kCatalog);
    pdf.AddObject(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.AddObject(3,
                  "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
                  "/Resources << /Font << /F1 5 0 R >> /ProcSet 7 0 R >> >>");
    pdf.AddStream(4, "", "BT /F1 24 Tf 72 700 Td (" + text + ") Tj ET");
    pdf.AddObject(5, kFont);
    pdf.AddObject(6, "<< /Title (" + std::string(300, 'x') + ") >>");
    // Must match byte for byte what the builder writes for object 7, or the blanking below finds
    // nothing to replace.
    const std::string definition = "7 0 obj\n[/PDF /Text]\nendobj\n";
    const std::uint64_t procset = pdf.AddObject(7, "[/PDF /Text]");
    pdf.WriteXRefTable("/Root 1 0 R /Info 6 0 R");
    // Blanked, not cut out, so that every other offset stays right.
    pdf.Replace(definition, std::string(definition.size(), ' '));
    pdf.Replace(Row(procset), Row(10000));
    return pdf.Bytes();
}

std::string MakeDamagedLinearizedPdf(const LinearizedDamage& damage) {
    const std::string kids = damage.page_twice_in_kids ? "[3 0 R 6 0 R 3 0 R]" : "[3 0 R 6 0 R]";
    const std::string pages = damage.page_twice_in_kids ? "3" : "2";
    // With the damage the length is 76 instead of 36: the extra 40 bytes cover the 18 of the
    // endstream and endobj lines and run 22 into object 2, which is written next.
    const std::string content_length =
        std::to_string(std::string(kContent).size() + (damage.length_past_endstream ? 40 : 0));
    // The header "5 0 " says that object 5 starts at offset 0 of the objects; its four bytes are
    // the /First 4 of the container below.
    const std::string packed = "5 0 " + std::string(kFont) + " ";
    // The second pass writes the offsets and the length the first found; every number written
    // before its value is known has a fixed width, so both passes place the objects alike.
    std::map<std::uint32_t, std::uint64_t> offsets;
    std::uint64_t file_length = 0;
    std::string out;
    for (int pass = 0; pass < 2; ++pass) {
        std::map<std::uint32_t, std::uint64_t> found;
        out = kPdfHeader;
        const auto add = [&](std::uint32_t number, const std::string& body) {
            // Noted before the header is written, so that the offset points at the object number.
            found[number] = out.size();
            out += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
        };
        std::map<std::uint32_t, std::string> rows{{0, StreamRow(0, 0, 65535)},
                                                  {5, StreamRow(2, 7, 0)}};
        for (std::uint32_t n : {1, 2, 3, 4, 6, 7, 8, 9, 10, 11}) {
            // In the first pass the map is empty and each offset reads as 0; the row has seven
            // bytes either way.
            rows[n] = StreamRow(1, static_cast<std::uint32_t>(offsets[n]), 0);
        }
        if (damage.container_in_missing_stream) {
            // Container 7 is now said to lie in stream 12, a number beyond /Size 12, which allows
            // 0 to 11. The font in container 7 goes with it.
            rows[7] = StreamRow(2, 12, 0);
        }
        add(10, "<< /Linearized 1 /L " + TenDigits(file_length) + " /O 3 /E 0 /N " + pages +
                    " /T " + TenDigits(offsets[9]) + " /H [0 0] >>");
        // This section lists 1, 3, 4, 10 and 11, and /Prev leads to object 9, which lists 0, 2 and
        // 5 to 9. Together they cover each number once.
        add(11, XRefStreamBody(rows, {{1, 1}, {3, 2}, {10, 2}}, " /Prev " + TenDigits(offsets[9])));
        add(1, kCatalog);
        add(3, PageDict(2));
        add(4, "<< /Length " + content_length + " >>\nstream\n" + kContent + "\nendstream");
        add(2, "<< /Type /Pages /Kids " + kids + " /Count " + pages + " >>");
        add(6, PageDict(2, 8));
        add(7, "<< /Type /ObjStm /N 1 /First 4 /Length " + std::to_string(packed.size()) +
                   " >>\nstream\n" + packed + "\nendstream");
        add(8, StreamBody(kWorldContent, std::string(kWorldContent).size()));
        add(9, XRefStreamBody(rows, {{0, 1}, {2, 1}, {5, 5}}, ""));
        // Uses this pass's own offset, already known here. Its width may vary, as no object
        // follows it.
        out += "startxref\n" + std::to_string(found[11]) + "\n%%EOF\n";
        offsets = found;
        file_length = out.size();
    }
    return out;
}

// Encrypts the content of a one-page file under revision 3 of the standard security handler. The
// bits must be a multiple of 8 and at most 128, as keys are cut from 16-byte digests.
std::string MakeRC4Pdf(std::int32_t bits, const std::string& user, const std::string& owner) {
    const std::size_t key_bytes = static_cast<std::size_t>(bits / 8);
    const std::string file_id = "0123456789abcdef";
    const std::string permissions("\xFC\xFF\xFF\xFF", 4);  // P -4, little-endian
    std::string owner_key = Md5(PaddedPassword(owner));
    for (int round = 0; round < 50; ++round) {
        // These rounds hash the whole digest, unlike those for the file key below, which hash only
        // its first key_bytes bytes.
        owner_key = Md5(owner_key);
    }
    const std::string o = Rc4TwentyPasses(owner_key.substr(0, key_bytes), PaddedPassword(user));
    // The /O value is part of the hash, so it has to be computed first. The permissions and file
    // identifier must equal the /P and /ID written at the end, or a reader derives another key.
    std::string key = Md5(PaddedPassword(user) + o + permissions + file_id);
    for (int round = 0; round < 50; ++round) {
        key = Md5(key.substr(0, key_bytes));
    }
    key = key.substr(0, key_bytes);
    const std::string padding(reinterpret_cast<const char*>(kPasswordPadding), 32);
    // The 20 passes give 16 bytes; the zeros fill /U up to the 32 it must have.
    const std::string u = Rc4TwentyPasses(key, Md5(padding + file_id)) + std::string(16, '\0');
    // The key of object 4, generation 0.
    const std::string object_key = Md5(key + std::string("\x04\0\0\0\0", 5))
                                       .substr(0, std::min<std::size_t>(key_bytes + 5, 16));
    // The stream is the only data to encrypt: /O, /U and /ID stay plain, and no other object holds
    // a string. RC4 keeps the length at 36 bytes.
    const std::string content = Rc4(object_key, kContent);
    return MakePdf(
        {{1, kCatalog},
         {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
         {3, PageDict(2)},
         {4, StreamBody(content, content.size())},
         {5, kFont},
         {6, "<< /Filter /Standard /V 2 /R 3 /Length " + std::to_string(bits) + " /P -4 /O <" +
                 Hex(o) + "> /U <" + Hex(u) + "> >>"}},
        "/Root 1 0 R /Encrypt 6 0 R /ID [<" + Hex(file_id) + "> <" + Hex(file_id) + ">]");
}

}  // namespace TestSupport
}  // namespace qel
