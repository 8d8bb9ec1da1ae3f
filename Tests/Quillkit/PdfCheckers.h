// The independent checkers the program's tests read outputs with: qpdf for structure, page
// count, encryption and linearization, pdftotext for which page went where, pdfinfo for the
// information entries.
#pragma once

#include <string>

namespace qel {
namespace testing_support {

// The labels the pages show, in page order, separated by blanks ("A1 B1 A2").
std::string PageLabels(const std::string& path, const std::string& password = "");

// qpdf --check passes without errors (warnings allowed).
bool PassesQpdfCheck(const std::string& path, const std::string& password = "");
// qpdf --check finds neither errors nor warnings (a wrong stream length is only a warning).
bool PassesQpdfCheckWithoutWarnings(const std::string& path);
// The file as qpdf writes it in its editable form (objects uncompressed, streams decoded), opened
// with the password and decrypted when one is given.
std::string QpdfText(const std::string& path, const std::string& password = "");
bool PassesLinearizationCheck(const std::string& path);
int NumberOfPages(const std::string& path, const std::string& password = "");
// What qpdf --show-encryption prints with the password.
std::string ShowEncryption(const std::string& path, const std::string& password);
// qpdf --requires-password: the file cannot be opened without a password.
bool RequiresPassword(const std::string& path);
// The value of a pdfinfo field ("Title"), "<none>" when pdfinfo shows none.
std::string PdfInfoField(const std::string& path, const std::string& field,
                         const std::string& password = "");
// The outline titles in the order of qpdf's JSON (an item's children before its own title),
// separated by blanks.
std::string OutlineTitles(const std::string& path, const std::string& password = "");
// Encrypts `in` into `out` with qpdf --encrypt; `key_options` is "40", "128 --use-aes=n",
// "128 --use-aes=y" or "256", followed by any restriction options.
void EncryptWithQpdf(const std::string& in, const std::string& out, const std::string& user,
                     const std::string& owner, const std::string& key_options);

}  // namespace testing_support
}  // namespace qel
