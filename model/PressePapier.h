#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class CCellule;

// The cell clipboard record: the selected cell's type code and entered texts
// as UTF-8 lines, each ended by one carriage return. Built and read here; the
// window only moves its bytes to and from the system clipboard.
namespace PressePapier {

// Line 1 the type code ("01", "02" or a shape's code), then a text cell's
// name, a number cell's entered text or a shape's entered texts in index order.
std::string Enregistrement(const CCellule& cellule);

// The number the record's first two characters begin with (a sign and blanks
// allowed first, as a number is read); 0 when they begin with none.
int64_t CodeType(std::string_view record);

// A new cell of the record's type code filled from its lines: a missing line
// gives an empty text, extra lines are ignored, each text is kept as a cell
// keeps an entered one. Null when the code names no cell class.
std::shared_ptr<CCellule> Lecture(std::string_view record);

} // namespace PressePapier
