// The document information entries (title, author, subject, keywords, creator, producer): a
// handle on the trailer whose setters create the trailer's "Info" dictionary on first write.
#pragma once

#include "Common/UString.h"

namespace qel {

namespace SDF {
class Obj;
}

namespace PDF {

// The raw "Info" entry of `key`: none without trailer, "Info" or entry, and for a reference to
// a free object.
SDF::Obj* GetInfoEntry(SDF::Obj* trailer, const char* key);
// The string entry of `key` to write into, made (with "Info" as a new indirect dictionary when
// missing) or replacing a value of another kind.
SDF::Obj* GetOrCreateInfoString(SDF::Obj* trailer, const char* key);

class PDFDocInfo {
public:
    explicit PDFDocInfo(SDF::Obj* trailer) : mp_trailer(trailer) {}

    SDF::Obj* GetTrailer() const { return mp_trailer; }

    // The entry's text when it is a string, else the empty string.
    UString GetTitle() const { return GetText("Title"); }
    UString GetAuthor() const { return GetText("Author"); }
    UString GetSubject() const { return GetText("Subject"); }
    UString GetKeywords() const { return GetText("Keywords"); }
    UString GetCreator() const { return GetText("Creator"); }
    UString GetProducer() const { return GetText("Producer"); }

    // Stores the text as a PDF text string (also the empty text).
    void SetTitle(const UString& text) { SetText("Title", text); }
    void SetAuthor(const UString& text) { SetText("Author", text); }
    void SetSubject(const UString& text) { SetText("Subject", text); }
    void SetKeywords(const UString& text) { SetText("Keywords", text); }
    void SetCreator(const UString& text) { SetText("Creator", text); }
    void SetProducer(const UString& text) { SetText("Producer", text); }

private:
    UString GetText(const char* key) const;
    void SetText(const char* key, const UString& text);

    SDF::Obj* mp_trailer;
};

}  // namespace PDF
}  // namespace qel
