// The document file: writer and reader.
#include "model/CTableau.h"

bool CTableau::SaveTableau(std::ostream&) { return false; }
CTableau::Lecture CTableau::ReadTableau(std::string_view) { return Lecture::Refusee; }
