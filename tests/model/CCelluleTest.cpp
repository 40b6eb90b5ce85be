#include "model/CCelNum.h"
#include "model/CCelText.h"
#include "model/RegistreCellules.h"
#include "model/ValeursMinMax.h"

#include <gtest/gtest.h>

TEST(CCelluleTest, NewTextAndNumberCellsHaveTheirDefaults)
{
    auto text = RegistreCellules::Creer(kCelText);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->GetType(), kCelText);
    EXPECT_EQ(text->NbVal, 0);
    EXPECT_TRUE(text->bCalcul);
    EXPECT_FALSE(text->bError);

    auto number = RegistreCellules::Creer(kCelNum);
    ASSERT_TRUE(number);
    EXPECT_EQ(number->GetType(), kCelNum);
    EXPECT_EQ(number->NbVal, 1);
    EXPECT_FALSE(number->bCalcul);
    EXPECT_FALSE(number->bError);
    EXPECT_EQ(number->Texte.size(), 2u);
    EXPECT_EQ(number->ValNum.size(), 2u);
    EXPECT_EQ(number->Commentaire.size(), 2u);
    EXPECT_EQ(number->kAlpha, 1.0);
    EXPECT_EQ(number->kRed, 0.98);
    EXPECT_EQ(number->kBlue, 0.72);
    EXPECT_EQ(number->kGreen, 0.97);
}
