// A fresh temporary folder for each test of the file filters, with helpers that make and read
// the files the tests use and read bytes through a filter.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "Common/UString.h"
#include "Filters/Filter.h"
#include "Filters/FilterReader.h"

namespace qel {
namespace Filters {

class FileFilterFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "file-filters-XXXXXX");
        ASSERT_NE(nullptr, mkdtemp(pattern.data()));
        m_folder = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    std::string At(const std::string& name) const { return m_folder + "/" + name; }
    static UString U(const std::string& utf8) { return UString(StringRef(utf8)); }

    static void WriteFile(const std::string& path, const std::string& contents) {
        std::ofstream(path, std::ios::binary) << contents;
    }
    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // "0123456789" repeated up to n bytes: byte i is '0' + i % 10.
    static std::string Digits(std::size_t n) {
        std::string text(n, '0');
        for (std::size_t i = 0; i < n; ++i) {
            text[i] = static_cast<char>('0' + i % 10);
        }
        return text;
    }
    // Reads up to n bytes through a fresh cursor and commits them to the filter.
    static std::string ReadBytes(Filter& filter, std::uint32_t n) {
        std::string bytes(n, '\0');
        FilterReader reader(&filter);
        bytes.resize(reader.Read(bytes.data(), n));
        reader.Flush();
        return bytes;
    }

    std::string m_folder;
};

}  // namespace Filters
}  // namespace qel
