#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

class CTableau;

// One formula read once into a postfix program, evaluated on a small stack.
// The program performs the literal evaluator's floating-point operations in
// its order, so both give the same value and the same error flag; references
// are read, and their errors and the grid's bounds checked, at evaluation.
class FormuleCompilee {
public:
    // formula as EvalExpNum takes it (without the "=" of a cell's text).
    explicit FormuleCompilee(std::string_view formula);

    // As EvalExpNum: the value, or 0 with error set; error is never cleared.
    double Evalue(const CTableau& grille, bool& error) const
    {
        if (m_PileMax > kPileLocale)
            return EvalueGrandePile(grille, error);
        double pile[kPileLocale];
        return Execute(grille, error, pile);
    }

    enum class Code : uint8_t {
        Constante,     // push valeur
        Cellule,       // push the referenced cell's value (rangee, colonne)
        Multiplie,     // a * b
        Ajoute,        // a + b
        Soustrait,     // a - b
        PlusZero,      // x + 0.0: a level's sum starts at +0, which turns -0 into +0
        ZeroMoins,     // 0.0 - x: the same for a first term of sign -
        Inverse,       // 1.0 / x
        Sin, Cos, Tan, Sqr, Asn, Atn,
        // A binary operation whose right operand is the constant valeur.
        MultiplieConstante, AjouteConstante, SoustraitConstante,
        Echec,         // the text fails whatever the grid holds: the whole program
    };
    struct Operation {
        Code code;
        int32_t rangee;    // a reference never passes the 32-bit sizes of a document
        int32_t colonne;
        double valeur;
    };
    // The operations in order; the Cellule ones tell which slots the formula reads.
    const std::vector<Operation>& Programme() const { return m_Code; }

private:
    friend class CompilateurFormule;
    static constexpr int kPileLocale = 32;

    void Emet(Operation op);
    double EvalueGrandePile(const CTableau& grille, bool& error) const;
    double Execute(const CTableau& grille, bool& error, double* pile) const;

    std::vector<Operation> m_Code;
    int m_PileMax = 0;
    int m_Pile = 0;   // stack height while compiling
};
