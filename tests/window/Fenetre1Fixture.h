#pragma once
// A document window opened top-level, as in a run without a frame, with the
// menu bar and the characteristics window replaced by recorders.
#include "commun/Geometrie.h"
#include "dialogs/SaveChanges.h"
#include "model/CTableau.h"
#include "model/Services.h"
#include "view3d/WindGraph3D.h"
#include "window/Fenetre1.h"
#include "tests/support/FaitCellule.h"
#include "tests/support/FenetreActive.h"

#include <QApplication>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

// What an enabling cycle did to one item.
enum class Etat { Intact, Active, Desactive };

class ItemEnregistre : public Services::MenuItem {
public:
    void SetEnabled(bool enabled) override { etat = enabled ? Etat::Active : Etat::Desactive; }
    Etat etat = Etat::Intact;
};

struct AppelCaract {
    std::shared_ptr<CCellule> cellule;
    std::shared_ptr<CTableau> tableau;
};

class Fenetre1Fixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Geometries() = Geometrie{};
        Services::DefinirMenuBar([this](const std::string& nom) -> Services::MenuItem* { return &items[nom]; });
        Services::DefinirCaracteristiques(
            [this](const std::shared_ptr<CCellule>& c, const std::shared_ptr<CTableau>& t) { caract.push_back({c, t}); });
        // A modal prompt or chooser would wait for a user who never comes.
        m_Demande = SaveChanges::Demande;
        m_Choix = Fenetre1::ChoixFichierEnregistrer;
        SaveChanges::Demande = [] { return QStringLiteral("NoSave"); };
        Fenetre1::ChoixFichierEnregistrer = [](const QString&, const QString&) { return QString(); };
        fenetre = new Fenetre1();
    }

    void TearDown() override
    {
        SaveChanges::Demande = [] { return QStringLiteral("NoSave"); };
        if (fenetre)
            fenetre->close();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<WindGraph3D*>(w))
                w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Services::DefinirMenuBar(nullptr);
        Services::DefinirCaracteristiques(nullptr);
        SaveChanges::Demande = m_Demande;
        Fenetre1::ChoixFichierEnregistrer = m_Choix;
        Geometries() = Geometrie{};
    }

    // Focus and shortcuts need the window active.
    void Active() { ASSERT_TRUE(RendActive(fenetre)); }

    CTableau& T() { return fenetre->Tableau(); }
    void Selectionne(int64_t colonne, int64_t rangee)
    {
        T().xCell = colonne;
        T().yCell = rangee;
    }

    QPointer<Fenetre1> fenetre;
    std::map<std::string, ItemEnregistre> items;
    std::vector<AppelCaract> caract;

private:
    std::function<QString()> m_Demande;
    std::function<QString(const QString&, const QString&)> m_Choix;
};

