/*
 * Checks cells made by RegistreCellules: the defaults of a new text cell and number cell, how
 * SetTexte and SetValNum treat the bCalcul and bError flags, and that an index outside a cell's
 * arrays neither reads nor writes. Each test makes its cells afresh through
 * RegistreCellules::Creer, so no state passes between tests.
 */
#include "model/CCelNum.h"
#include "model/CCelText.h"
#include "model/RegistreCellules.h"
#include "model/ValeursMinMax.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(CCelluleTest, NewTextAndNumberCellsHaveTheirDefaults)
{
    auto text = RegistreCellules::Creer(kCelText);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->GetType(), kCelText);
    EXPECT_EQ(text->NbVal, 0);
    EXPECT_TRUE(text->bCalcul);
    EXPECT_FALSE(text->bError);
    EXPECT_EQ(text->GetNom(), "");

    auto number = RegistreCellules::Creer(kCelNum);
    ASSERT_TRUE(number);
    EXPECT_EQ(number->GetType(), kCelNum);
    EXPECT_EQ(number->NbVal, 1);
    EXPECT_FALSE(number->bCalcul);
    EXPECT_FALSE(number->bError);
    // The arrays hold two slots while NbVal is 1, so index 1 is in range though not a parameter;
    // the out-of-range test counts on this size.
    EXPECT_EQ(number->Texte.size(), 2u);
    EXPECT_EQ(number->ValNum.size(), 2u);
    EXPECT_EQ(number->Commentaire.size(), 2u);
    EXPECT_EQ(number->GetTexte(0), "");
    EXPECT_EQ(number->GetValNum(0), 0.0);
    EXPECT_EQ(number->kAlpha, 1.0);
    EXPECT_EQ(number->kRed, 0.98);
    EXPECT_EQ(number->kBlue, 0.72);
    EXPECT_EQ(number->kGreen, 0.97);
}

// A new entered text makes the cell "not yet evaluated" whatever it was; a
// stored value leaves the flags to the evaluation that computed it.
TEST(CCelluleTest, SetTexteClearsBothFlagsSetValNumTouchesNeither)
{
    struct Drapeaux {
        bool bCalcul, bError;
    };
    // The two pairs try each flag both true and false, so SetTexte is seen to clear each one and
    // SetValNum to keep each one.
    for (const Drapeaux avant : {Drapeaux{false, true}, Drapeaux{true, false}}) {
        auto cellule = RegistreCellules::Creer(kCelNum);
        cellule->bCalcul = avant.bCalcul;
        cellule->bError = avant.bError;
        cellule->SetValNum(3.5, 0);
        EXPECT_EQ(cellule->bCalcul, avant.bCalcul);
        EXPECT_EQ(cellule->bError, avant.bError);
        cellule->SetTexte("=2", 0);
        EXPECT_FALSE(cellule->bCalcul);
        EXPECT_FALSE(cellule->bError);
        EXPECT_EQ(cellule->GetTexte(0), "=2");
        // SetTexte keeps the stored 3.5; only an evaluation replaces a value.
        EXPECT_EQ(cellule->GetValNum(0), 3.5);
    }
}

TEST(CCelluleTest, IndexesOutsideTheArraysReadNothingAndWriteNothing)
{
    auto cellule = RegistreCellules::Creer(kCelNum);
    cellule->SetTexte("1", 0);
    cellule->SetValNum(1.0, 0);
    // -1 is below the arrays and 2 is one past their two slots; 1 << 40 keeps 0 in its low 32
    // bits, so an index cut to 32 bits would land on slot 0, which the checks after the loop would
    // catch.
    for (const int64_t index : {int64_t{-1}, int64_t{2}, int64_t{1} << 40}) {
        cellule->SetTexte("x", index);
        cellule->SetValNum(9.0, index);
        EXPECT_EQ(cellule->GetTexte(index), "") << index;
        EXPECT_EQ(cellule->GetValNum(index), 0.0) << index;
    }
    // Slot 0 still holds what was set before the loop and slot 1 its default, so none of the
    // writes landed.
    EXPECT_EQ(cellule->Texte, (std::vector<std::string>{"1", ""}));
    EXPECT_EQ(cellule->ValNum, (std::vector<double>{1.0, 0.0}));
}
