// Keys and certificates for signing tests, made by the openssl command-line tool when a test
// first needs them: a certificate authority, a signer certificate it issued (with its key), and
// an unrelated key. Header-only: include it from a test program that links OpenSSL (through
// CommonCrypto).
#pragma once

#include <openssl/bio.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "Common/Crypto/SignDigest.h"
#include "Tests/Common/RunCommand.h"

namespace qel {
namespace TestSupport {

// Owns a temporary folder that the constructor fills by running openssl and the destructor
// removes. The keys and certificates are not kept in memory: each accessor reads its PEM file
// again and returns an object of its own, so the folder must stay whole while tests run.
class SigningCredentials {
public:
    // The credentials of the test process, made once; raises when openssl fails.
    static const SigningCredentials& Get() {
        // Built at the first call, even when several threads arrive together. When the constructor
        // throws, the next call tries again.
        static const SigningCredentials credentials;
        return credentials;
    }

    const std::filesystem::path& Folder() const { return m_folder; }
    std::string CaCertificatePath() const { return (m_folder / "ca.pem").string(); }
    std::string SignerCertificatePath() const { return (m_folder / "signer.pem").string(); }

    Crypto::PKeyPtr SignerKey() const { return ReadKey("signer.key"); }
    Crypto::PKeyPtr OtherKey() const { return ReadKey("other.key"); }
    Crypto::X509Ptr SignerCertificate() const { return ReadCertificate("signer.pem"); }
    // A stack holding the certificate authority's certificate.
    Crypto::X509StackPtr Chain() const {
        Crypto::X509StackPtr chain(sk_X509_new_null());
        // sk_X509_push takes no reference of its own, so release hands the certificate to the
        // stack; otherwise the temporary would free it at the end of this statement.
        sk_X509_push(chain.get(), ReadCertificate("ca.pem").release());
        return chain;
    }

    // A copy would remove the same folder a second time, or while the other object still needs it.
    SigningCredentials(const SigningCredentials&) = delete;
    SigningCredentials& operator=(const SigningCredentials&) = delete;
    ~SigningCredentials() {
        // With an error code remove_all reports file system errors there, so that they do not
        // throw out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

private:
    SigningCredentials() {
        std::string pattern = (std::filesystem::temp_directory_path() / "signing-XXXXXX").string();
        // mkdtemp writes the folder's final name over the six X characters, so it needs a writable
        // buffer.
        if (mkdtemp(&pattern[0]) == nullptr) {
            throw std::runtime_error("cannot make a folder for the signing credentials");
        }
        m_folder = pattern;
        // The temporary stream closes at the end of the statement, so the file is complete before
        // openssl reads it.
        std::ofstream(m_folder / "signer.ext")
            << "basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature,nonRepudiation\n";
        // Every command starts in the folder, which lets the commands use bare file names; "&&"
        // keeps openssl from running elsewhere when the cd fails.
        const std::string in = "cd '" + m_folder.string() + "' && ";
        // The order matters: the third command signs the request of the second with the key and
        // certificate of the first. "-nodes" leaves the keys unencrypted, so reading them needs no
        // passphrase.
        Run(in +
            "openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2 "
            "-subj '/CN=Sheafmill Test CA' -addext basicConstraints=critical,CA:TRUE "
            "-addext keyUsage=critical,keyCertSign,cRLSign");
        Run(in +
            "openssl req -newkey rsa:2048 -nodes -keyout signer.key -out signer.csr "
            "-subj '/CN=Sheafmill Test Signer'");
        Run(in +
            "openssl x509 -req -in signer.csr -CA ca.pem -CAkey ca.key -CAcreateserial "
            "-out signer.pem -days 2 -extfile signer.ext");
        Run(in + "openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:2048 -out other.key");
    }

    static void Run(const std::string& command) {
        std::string output;
        if (Testing::RunCommand(command, output) != 0) {
            throw std::runtime_error(command + ": " + output);
        }
    }

    Crypto::PKeyPtr ReadKey(const char* name) const {
        BIO* const file = BIO_new_file((m_folder / name).c_str(), "r");
        // A file that does not open gives a null key, and so ends in the same error as one that
        // does not parse.
        Crypto::PKeyPtr key(
            file != nullptr ? PEM_read_bio_PrivateKey(file, nullptr, nullptr, nullptr) : nullptr);
        // Freed before the check, so that the throw does not leak it; BIO_free accepts null.
        BIO_free(file);
        if (key == nullptr) {
            throw std::runtime_error(std::string("cannot read the key ") + name);
        }
        return key;
    }

    Crypto::X509Ptr ReadCertificate(const char* name) const {
        BIO* const file = BIO_new_file((m_folder / name).c_str(), "r");
        Crypto::X509Ptr certificate(
            file != nullptr ? PEM_read_bio_X509(file, nullptr, nullptr, nullptr) : nullptr);
        BIO_free(file);
        if (certificate == nullptr) {
            throw std::runtime_error(std::string("cannot read the certificate ") + name);
        }
        return certificate;
    }

    std::filesystem::path m_folder;
};

}  // namespace TestSupport
}  // namespace qel
