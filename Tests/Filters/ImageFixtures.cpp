/*
 * Reads and writes the byte formats that codec tests compare against: netpbm and TIFF files, and
 * small PDF files put together by hand. A PDF from OneImagePdf goes as bytes to PdfimagesImage or
 * PdfimagesTiffData, which write it to the temporary folder, run pdfimages on it and parse the
 * result with ReadPnm or TiffImageData. Trouble with files and tools is recorded as a gtest
 * failure rather than thrown, so a helper still returns a value and the test runs on.
 * BilevelTestRows makes repeatable pictures from a seed, and Windows and Join collect what a
 * decoder hands out.
 */
#include "Tests/Filters/ImageFixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

#include "Tests/Common/RunCommand.h"
#include "Tests/Support/TempFolder.h"

namespace qel {
namespace Filters {
namespace Testing {

// In the folder of this process's files, removed with everything in it when the process ends.
std::string TempPath(const std::string& name) {
    // Made at the first call and kept until the process exits, so a path handed out earlier stays
    // usable by later helpers and tests.
    static const TestSupport::TempFolder folder;
    return folder.At(name);
}

void WriteFileBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // A path that could not be opened shows up here too, since a failed open leaves the stream in
    // a failed state.
    EXPECT_TRUE(out.good()) << path;
}

Bytes ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << path;
    // Stream buffer iterators deliver the raw bytes, white space included. A file that did not
    // open gives empty bytes, after the failure recorded above.
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string RunTool(const std::string& command) {
    std::string output;
    const int status = qel::Testing::RunCommand(command, output);
    EXPECT_EQ(status, 0) << command << "\n" << output;
    // What a failed command printed appears in the failure message alone, so a caller cannot take
    // it for a result.
    return status == 0 ? output : std::string();
}

namespace {

// The next header number of a netpbm file (comments skipped).
std::uint32_t PnmNumber(const Bytes& bytes, std::size_t& at) {
    while (at < bytes.size()) {
        if (bytes[at] == '#') {
            // Stops on the newline itself, which the next round of the outer loop skips as white
            // space.
            while (at < bytes.size() && bytes[at] != '\n') {
                ++at;
            }
        } else if (std::isspace(bytes[at])) {
            ++at;
        } else {
            break;
        }
    }
    std::uint32_t value = 0;
    // Leaves `at` on the first byte after the digits, where the next call goes on. For "40 30" the
    // first call returns 40 and stops at the blank. With no digit at all the value is 0.
    while (at < bytes.size() && std::isdigit(bytes[at])) {
        value = value * 10 + (bytes[at++] - '0');
    }
    return value;
}

std::uint32_t Get16(const Bytes& b, std::size_t at) {
    // Little-endian: the bytes 34 12 give 0x1234.
    return b[at] | b[at + 1] << 8;
}
std::uint32_t Get32(const Bytes& b, std::size_t at) {
    // Get16 returns an unsigned 32-bit value, so the high half can be shifted by 16 without
    // running into a sign bit.
    return Get16(b, at) | Get16(b, at + 2) << 16;
}

// The values of a TIFF directory entry of type SHORT or LONG.
std::vector<std::uint32_t> TiffValues(const Bytes& b, std::size_t entry) {
    // A directory entry has 12 bytes: the tag at 0, the type at 2, the count at 4, and at 8 either
    // the values or their file offset.
    const std::uint32_t type = Get16(b, entry + 2);
    const std::uint32_t count = Get32(b, entry + 4);
    const std::uint32_t size = type == 3 ? 2 : 4;
    // Values that fit into four bytes stand in the entry itself. Two SHORTs take 4 bytes and are
    // read at entry + 8; three take 6, so the entry holds the offset where they start.
    const std::size_t at = count * size <= 4 ? entry + 8 : Get32(b, entry + 8);
    std::vector<std::uint32_t> values;
    for (std::uint32_t i = 0; i < count; ++i) {
        values.push_back(size == 2 ? Get16(b, at + 2 * i) : Get32(b, at + 4 * i));
    }
    return values;
}

}  // namespace

PnmImage ReadPnm(const std::string& path) {
    const Bytes bytes = ReadFileBytes(path);
    PnmImage image;
    if (bytes.size() < 2 || bytes[0] != 'P') {
        ADD_FAILURE() << "not a netpbm file: " << path;
        return image;
    }
    image.kind = static_cast<char>(bytes[1]);
    std::size_t at = 2;
    image.width = PnmNumber(bytes, at);
    image.height = PnmNumber(bytes, at);
    // A P4 header has no maxval; looking for one would run into the pixel data.
    image.maxval = image.kind == '4' ? 1 : PnmNumber(bytes, at);
    // Exactly one byte is skipped, because the data may begin with a value that looks like white
    // space.
    ++at;  // the one whitespace byte before the data
    // Bytes in a row: a width of 9 gives 2 for P4, 27 for P6 and 9 for the other kinds.
    const std::size_t row = image.kind == '4'   ? (image.width + 7) / 8
                            : image.kind == '6' ? 3 * std::size_t{image.width}
                                                : image.width;
    const std::size_t size = row * image.height;
    EXPECT_GE(bytes.size(), at + size) << path;
    // When the file ends within the pixel data, which the check above reports, the image gets the
    // bytes that are there.
    image.data.assign(
        bytes.begin() + static_cast<std::ptrdiff_t>(at),
        bytes.begin() + static_cast<std::ptrdiff_t>(std::min(bytes.size(), at + size)));
    return image;
}

void WritePnm(const std::string& path, const PnmImage& image) {
    std::string header = "P" + std::string(1, image.kind) + "\n" + std::to_string(image.width) +
                         " " + std::to_string(image.height) + "\n";
    // Has to agree with ReadPnm, which expects no maxval in a P4 header.
    if (image.kind != '4') {
        header += std::to_string(image.maxval) + "\n";
    }
    Bytes bytes(header.begin(), header.end());
    bytes.insert(bytes.end(), image.data.begin(), image.data.end());
    WriteFileBytes(path, bytes);
}

Bytes TiffImageData(const std::string& path) {
    const Bytes b = ReadFileBytes(path);
    Bytes data;
    // "II" marks little-endian order, the one Get16 and Get32 read.
    if (b.size() < 8 || b[0] != 'I' || b[1] != 'I') {
        ADD_FAILURE() << "not a little-endian TIFF file: " << path;
        return data;
    }
    const std::size_t directory = Get32(b, 4);
    const std::uint32_t entries = Get16(b, directory);
    std::vector<std::uint32_t> offsets;
    std::vector<std::uint32_t> counts;
    for (std::uint32_t i = 0; i < entries; ++i) {
        // The directory begins with its two-byte entry count, so entry 2 starts at directory + 2 +
        // 24.
        const std::size_t entry = directory + 2 + 12 * i;
        const std::uint32_t tag = Get16(b, entry);
        // Tag 273 holds the file offsets of the strips and 279 their byte counts; the two lists
        // are matched by index below.
        if (tag == 273) {
            offsets = TiffValues(b, entry);
        } else if (tag == 279) {
            counts = TiffValues(b, entry);
        }
    }
    EXPECT_EQ(offsets.size(), counts.size()) << path;
    for (std::size_t i = 0; i < offsets.size() && i < counts.size(); ++i) {
        // The strip's bytes are taken as stored, without any decompression.
        data.insert(data.end(), b.begin() + offsets[i], b.begin() + offsets[i] + counts[i]);
    }
    return data;
}

Bytes OneImagePdf(const std::string& entries, const Bytes& data, const Bytes* extra) {
    const std::string content = "q 100 0 0 100 0 0 cm /Im0 Do Q";
    std::vector<Bytes> objects;
    auto text = [](const std::string& s) { return Bytes(s.begin(), s.end()); };
    // /Length counts just the data; the newline before endstream is not part of it.
    auto stream = [&text](const std::string& dict, const Bytes& bytes) {
        Bytes object =
            text("<< " + dict + " /Length " + std::to_string(bytes.size()) + " >>\nstream\n");
        object.insert(object.end(), bytes.begin(), bytes.end());
        const Bytes end = text("\nendstream");
        object.insert(object.end(), end.begin(), end.end());
        return object;
    };
    // An object's number is its place in this list plus one, and the references are written out by
    // hand: 2 the page tree, 3 the page, 4 its content, 5 the image, 6 the extra stream. Changing
    // the order means changing the references.
    objects.push_back(text("<< /Type /Catalog /Pages 2 0 R >>"));
    objects.push_back(text("<< /Type /Pages /Kids [3 0 R] /Count 1 >>"));
    objects.push_back(
        text("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << /XObject << "
             "/Im0 5 0 R >> >> /Contents 4 0 R >>"));
    objects.push_back(stream("", text(content)));
    objects.push_back(stream("/Type /XObject /Subtype /Image " + entries, data));
    if (extra != nullptr) {
        objects.push_back(stream("", *extra));
    }
    Bytes file = text("%PDF-1.7\n");
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // Taken before the object's head is added, because a cross-reference entry must point at
        // the "1 0 obj" line itself.
        offsets.push_back(file.size());
        const Bytes head = text(std::to_string(i + 1) + " 0 obj\n");
        file.insert(file.end(), head.begin(), head.end());
        file.insert(file.end(), objects[i].begin(), objects[i].end());
        const Bytes tail = text("\nendobj\n");
        file.insert(file.end(), tail.begin(), tail.end());
    }
    const std::size_t xref = file.size();
    // Object 0, the head of the free list, is counted as well: five objects give a table and a
    // /Size of 6.
    std::string table = "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const std::size_t offset : offsets) {
        char line[24];
        // The format asks for entries of exactly 20 bytes: ten digits, a blank, five digits, a
        // blank, the letter n, a blank and a newline.
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        table += line;
    }
    table += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
             " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    const Bytes end = text(table);
    file.insert(file.end(), end.begin(), end.end());
    return file;
}

namespace {

// Runs pdfimages with the options on the file and returns the path of the one image written.
std::string ExtractImage(const Bytes& pdf, const std::string& options, const std::string& suffix) {
    // A stem of its own for each call keeps the output of an earlier run from being found as the
    // new image.
    static int counter = 0;
    const std::string stem = TempPath("pdfimages-" + std::to_string(++counter));
    WriteFileBytes(stem + ".pdf", pdf);
    RunTool("pdfimages -q " + options + " " + stem + ".pdf " + stem);
    for (const char* extension : {".pbm", ".pgm", ".ppm", ".tif"}) {
        // pdfimages numbers its files from 000 and picks the format by the image, so the possible
        // extensions are tried in turn. An empty suffix accepts whichever is found first.
        const std::string path = stem + "-000" + extension;
        if (std::ifstream(path).good() && (suffix.empty() || suffix == extension)) {
            return path;
        }
    }
    ADD_FAILURE() << "pdfimages wrote no image for " << stem << ".pdf";
    // No such file was found, so the reader that gets this path adds failures of its own and
    // returns an empty result.
    return stem + "-000" + suffix;
}

}  // namespace

PnmImage PdfimagesImage(const Bytes& pdf) {
    return ReadPnm(ExtractImage(pdf, "", ""));
}

Bytes PdfimagesTiffData(const Bytes& pdf) {
    return TiffImageData(ExtractImage(pdf, "-tiff", ".tif"));
}

Bytes BilevelTestRows(std::uint32_t width, std::uint32_t height, std::uint32_t seed) {
    const std::uint32_t row_size = (width + 7) / 8;
    Bytes rows(std::size_t{row_size} * height, 0);
    // The C++ standard fixes this generator's sequence, and the code takes plain remainders
    // instead of library distributions, so a seed gives the same picture on every platform.
    std::mt19937 random(seed);
    auto set = [&](std::uint32_t x, std::uint32_t y) {
        // Column 10 is in byte 1 of the row, bit 0x80 >> 2 = 0x20.
        rows[std::size_t{y} * row_size + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    };
    for (std::uint32_t y = 0; y < height; ++y) {
        // One row in five on average is white, one alternates single pixels, one varies the row
        // above, and kinds 3 and 4 keep the runs drawn below.
        const std::uint32_t kind = random() % 5;
        if (kind == 0) {
            continue;  // white
        }
        // Runs whose lengths jump between a few pixels, make-up lengths and very long runs.
        std::uint32_t x = random() % 4;
        bool black = true;
        while (x < width) {
            const std::uint32_t pick = random() % 10;
            // Six draws in ten give 1 to 12 pixels, three give 1 to 700 and one gives 1 to 4000; a
            // run longer than the row is cut at its end.
            std::uint32_t run = pick < 6   ? 1 + random() % 12
                                : pick < 9 ? 1 + random() % 700
                                           : 1 + random() % 4000;
            if (kind == 1) {
                run = 1;  // alternating pixels
            }
            for (std::uint32_t i = 0; i < run && x < width; ++i, ++x) {
                if (black) {
                    set(x, y);
                }
            }
            black = !black;
        }
        // The copy replaces the runs just drawn. Row 0 has none above it and keeps them.
        if (kind == 2 && y > 0) {
            // Close to the row above: mostly vertical codes.
            std::copy_n(rows.begin() + static_cast<std::ptrdiff_t>((y - 1) * std::size_t{row_size}),
                        row_size,
                        rows.begin() + static_cast<std::ptrdiff_t>(y * std::size_t{row_size}));
            const std::uint32_t flips = 1 + random() % 4;
            for (std::uint32_t i = 0; i < flips; ++i) {
                const std::uint32_t px = random() % width;
                // Flipping by exclusive or means that two hits on the same pixel cancel, leaving
                // fewer changes than `flips`.
                rows[std::size_t{y} * row_size + px / 8] ^=
                    static_cast<std::uint8_t>(0x80 >> (px % 8));
            }
        }
    }
    // The bits after the last column stay 0.
    if (width % 8 != 0) {
        // For a width of 13, 0xFF00 >> 5 is 0x07F8, whose low byte 0xF8 keeps the five columns in
        // use.
        const std::uint8_t mask = static_cast<std::uint8_t>(0xFF00 >> (width % 8));
        for (std::uint32_t y = 0; y < height; ++y) {
            rows[std::size_t{y} * row_size + row_size - 1] &= mask;
        }
    }
    return rows;
}

std::vector<Bytes> Windows(Filter& decoder) {
    std::vector<Bytes> windows;
    while (const std::uint32_t n = static_cast<std::uint32_t>(decoder.Size())) {
        // Copied before Consume, after which the decoder may reuse the memory of its window. A
        // Size of 0 ends the loop.
        windows.emplace_back(decoder.Begin(), decoder.Begin() + n);
        decoder.Consume(n);
    }
    return windows;
}

Bytes Join(const std::vector<Bytes>& windows) {
    Bytes all;
    for (const Bytes& w : windows) {
        all.insert(all.end(), w.begin(), w.end());
    }
    return all;
}

}  // namespace Testing
}  // namespace Filters
}  // namespace qel
