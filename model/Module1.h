#pragma once
#include <cstdint>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Program-wide helpers: the text checks of entered numbers, the error report,
// the format version of the document being read and the document file type.
namespace Module1 {

bool EstLettre(const std::string& text);
bool EstChiffre(const std::string& text);
// True when text is a number; text is then rewritten to its canonical form
// (digits, at most one "," as decimal mark, no blanks).
bool ValideNombre(std::string& text);
// True when text is a whole number of digits and blanks; text loses its blanks.
bool ValideEntier(std::string& text);

// Reads a canonical number text ("," as decimal mark) whatever the locale.
double TexteEnDouble(const std::string& canonical);

// A document record holds a cell text in at most this many bytes.
constexpr size_t kLongueurTexteCellule = 255;
// What a cell keeps of a text entered or pasted: valid UTF-8 (each bad
// sequence replaced by U+FFFD) cut at a character boundary to fit a document
// record, so that what the cell shows is what is saved.
std::string TexteCellule(std::string_view texte);

// Shows message in the application's error window.
void AfficheErreur(const std::string& message);

constexpr int64_t kVersionFichierCourante = -210;
constexpr int64_t kVersionFichierLimite = -300;
// First value of the document being read; the shape cells upgrade older records.
extern int64_t VersionFichier;

struct TypeFichier {
    std::string Name;
    std::vector<std::string> Extensions;
    std::string MacType;
    std::string MacCreator;
    std::string MimeType;
    bool Imported = false;
    std::string ConformsTo;
    std::string UTI;
};

inline const char* kNomTypeDocument = "document";
inline const char* kExtensionDocument = ".trd";
inline const char* kCodeTypeFichier = "KVt1";
inline const char* kCodeCreateur = "KVtx";
inline const char* kIdentifiantTypeDocument = "fr.tridalo.document";

void InitTypesFichiers();
void DeclareTypeDocument();
const TypeFichier* TypeDocument();
const std::vector<TypeFichier>& TypesFichiers();

} // namespace Module1
