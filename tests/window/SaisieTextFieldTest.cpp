#include "Fenetre1Fixture.h"

#include "window/SaisieTextField.h"
#include "tests/support/MenuContextuel.h"

#include <QClipboard>

namespace {

// The entry field's own context menu works on the field's text, as the user
// left it selected before the right click.
struct CasMenuChamp {
    const char* nom;
    const char* entree;      // the field's caption, as QLineEdit::tr gives it
    int debut, longueur;     // the selection, or the caret alone at debut
    const char* pressePapier;
    const char* texteApres;
    const char* pressePapierApres;
};
void PrintTo(const CasMenuChamp& c, std::ostream* os) { *os << c.nom; }

class SaisieMenuContextuel : public Fenetre1Fixture, public ::testing::WithParamInterface<CasMenuChamp> {};

TEST_P(SaisieMenuContextuel, EntryActsOnTheSelectionMadeBeforeTheRightClick)
{
    const CasMenuChamp& c = GetParam();
    Active();
    SaisieTextField* champ = fenetre->Saisie();
    champ->setFocus();
    champ->setText("bonjour");
    if (c.longueur > 0)
        champ->setSelection(c.debut, c.longueur);
    else
        champ->setCursorPosition(c.debut);
    QApplication::clipboard()->setText(c.pressePapier);

    ASSERT_TRUE(ChoisitDansMenuContextuel(champ, QLineEdit::tr(c.entree)));
    EXPECT_EQ(champ->text().toStdString(), c.texteApres);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), c.pressePapierApres);
    EXPECT_TRUE(champ->hasFocus());
    EXPECT_FALSE(T().Modif);   // the field's text only, not the cell
}

INSTANTIATE_TEST_SUITE_P(
    Entrees, SaisieMenuContextuel,
    ::testing::Values(CasMenuChamp{"Copier", "&Copy", 0, 3, "avant", "bonjour", "bon"},
                      CasMenuChamp{"Couper", "Cu&t", 3, 4, "avant", "bon", "jour"},
                      CasMenuChamp{"CollerSurLaSelection", "&Paste", 3, 4, "soir", "bonsoir", "soir"},
                      CasMenuChamp{"CollerAuCurseur", "&Paste", 3, 0, "-", "bon-jour", "-"},
                      CasMenuChamp{"Supprimer", "Delete", 0, 3, "avant", "jour", "avant"}),
    [](const auto& info) { return std::string(info.param.nom); });

} // namespace
