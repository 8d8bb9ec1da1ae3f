// The interface through which an encrypted document is read and written: a security handler
// holds what the encryption dictionary says, decides from passwords whether an operation is
// allowed and encrypts and decrypts the strings and streams of each indirect object. The same
// interface serves the document-level handler and the crypt handlers it delegates to.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Common/FlexVector.h"

namespace qel {

namespace Filters {
class Filter;
}

namespace SDF {

class Obj;
class SDFDoc;

class SecurityHandler {
public:
    // The permission codes of every handler and of the command line.
    enum Permission : std::uint32_t {
        e_owner = 1,            // owner (master) access
        e_doc_open = 2,         // open the document
        e_doc_modify = 3,       // modify the contents
        e_print = 4,            // print
        e_print_high = 5,       // print at high quality
        e_extract_content = 6,  // copy or extract text and graphics
        e_mod_annot = 7,        // add or change annotations
        e_fill_forms = 8,       // fill form fields
        e_access_support = 9,   // extract for accessibility
        e_assemble_doc = 10,    // insert, rotate and delete pages
    };

    virtual ~SecurityHandler();

    // Called after each failed retry of GetPermission; does nothing here.
    virtual void OnAuthorizationFailed();
    // Whether the permission is granted with the credentials held now.
    virtual bool Authorize(std::uint32_t permission) = 0;
    // True when new credentials were obtained and another Authorize is worth trying.
    virtual bool RequestCredentials(std::uint32_t permission) = 0;
    // Whether the caller may change the security settings.
    virtual bool RequestSecurityEdit(void* custom_data) = 0;
    // The encryption dictionary to write for the document (none when there is none).
    virtual Obj* FillEncryptDict(SDFDoc& doc) = 0;
    // Reads the encryption dictionary. `custom_data` is the caller's data at document level and
    // the owning standard handler for a crypt handler.
    virtual void Initialize(SDFDoc& doc, Obj& encrypt_dict, void* custom_data) = 0;
    // Authorize, then up to three rounds of RequestCredentials and Authorize.
    virtual bool GetPermission(std::uint32_t permission);
    // A filter over `source` that yields its bytes encrypted, or decrypted, for one object.
    virtual std::unique_ptr<Filters::Filter> CreateEncryptFilter(
        std::unique_ptr<Filters::Filter> source, std::uint32_t obj_num, std::uint16_t gen_num) = 0;
    virtual std::unique_ptr<Filters::Filter> CreateDecryptFilter(
        std::unique_ptr<Filters::Filter> source, std::uint32_t obj_num, std::uint16_t gen_num) = 0;
    // Replaces the bytes of a string of one object by their encryption or decryption.
    virtual void EncryptString(FlexVector<std::uint8_t>& bytes, std::uint32_t obj_num,
                               std::uint16_t gen_num) = 0;
    virtual void DecryptString(FlexVector<std::uint8_t>& bytes, std::uint32_t obj_num,
                               std::uint16_t gen_num) = 0;
    // A new handler in the same state.
    virtual std::unique_ptr<SecurityHandler> Clone() const = 0;

    // The file key's length in bytes.
    virtual std::int32_t KeyLength() const { return m_key_len; }
    // V of the encryption dictionary.
    virtual std::int32_t AlgorithmVersion() const { return m_v; }
    // The /Filter value the handler writes.
    virtual const std::string& FilterName() const { return m_filter_name; }
    // Whether the settings changed since they were read or last saved.
    virtual bool IsModified() const { return m_modified; }
    virtual void SetModified(bool modified) { m_modified = modified; }
    virtual bool EncryptsMetadata() const { return true; }

    // The owner-access state; crypt handlers set their parent's when they authorise.
    bool HasOwnerAccess() const { return m_owner_access; }
    void SetOwnerAccess(bool owner_access) { m_owner_access = owner_access; }

protected:
    // Owner access starts granted: a handler that the program makes itself grants everything.
    SecurityHandler(std::string filter_name, std::int32_t v, std::int32_t key_len);
    SecurityHandler(const SecurityHandler& other) = default;
    SecurityHandler& operator=(const SecurityHandler&) = delete;

    bool m_modified = false;
    std::string m_filter_name;
    std::int32_t m_v;
    std::int32_t m_key_len;
    bool m_owner_access = true;
};

}  // namespace SDF
}  // namespace qel
