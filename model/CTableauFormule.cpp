// The formula evaluator.
#include "model/CTableau.h"

double CTableau::EvalExpNum(const std::string&, bool& error) { error = true; return 0.0; }
double CTableau::EvalBlocElem(const std::string&, bool& error) { error = true; return 0.0; }
std::string CTableau::LectureBlocElem(const std::string&, int64_t&, bool&) { return {}; }
std::string CTableau::LectureParent(const std::string&, int64_t&, bool&) { return {}; }
std::string CTableau::LectureBlocFonction(const std::string&, int64_t&, bool&) { return {}; }
double CTableau::EvalFonction(const std::string&, bool& error) { error = true; return 0.0; }
bool CTableau::EstFonctions(const std::string&) { return false; }
