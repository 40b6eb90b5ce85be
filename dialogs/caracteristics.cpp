#include "dialogs/caracteristics.h"

#include "commun/CadreFenetre.h"
#include "commun/FiltreTouches.h"
#include "commun/Geometrie.h"
#include "model/CCellule.h"
#include "model/CTableau.h"
#include "model/Module1.h"
#include "model/Services.h"
#include "model/TextesNommes.h"
#include "view3d/WindGraph3D.h"

#include <QCloseEvent>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

QPointer<caracteristics> gInstance;

enum Colonne { kColLibelle = 0, kColTexte = 1, kColIndex = 2 };

const QChar kTab(9);

// The key as the window's key handler reads it; Shift+Tab comes from Qt as
// its own key.
QString TexteTouche(const QKeyEvent& touche, Qt::KeyboardModifiers& modifiers)
{
    modifiers = touche.modifiers();
    if (FiltreTouches::AvecShift(touche))
        modifiers |= Qt::ShiftModifier;
    return FiltreTouches::Texte(touche);
}

// The in-place editor of the text column. Only its commit reaches the
// window, so filling or emptying the list never writes a parameter.
class DelegueTexte : public QStyledItemDelegate {
public:
    explicit DelegueTexte(caracteristics* fenetre) : QStyledItemDelegate(fenetre), m_Fenetre(fenetre) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        QWidget* editeur = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* champ = qobject_cast<QLineEdit*>(editeur))
            FiltreTouches::Installe(champ);
        m_Cellules[editeur] = index;
        // An editor dropped with its row goes through the view's default
        // delegate, not this one: forget it when it goes, whoever deletes it.
        connect(editeur, &QObject::destroyed, this, [this, editeur] { m_Cellules.remove(editeur); });
        return editeur;
    }

    void setModelData(QWidget* editeur, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        QStyledItemDelegate::setModelData(editeur, model, index);
        m_Fenetre->ListeCaract_CellAction(index.row(), index.column());
    }

protected:
    bool eventFilter(QObject* objet, QEvent* event) override
    {
        auto* editeur = qobject_cast<QWidget*>(objet);
        if (event->type() != QEvent::KeyPress || !editeur || !m_Cellules.contains(editeur))
            return QStyledItemDelegate::eventFilter(objet, event);
        const QPersistentModelIndex index = m_Cellules.value(editeur);
        Qt::KeyboardModifiers modifiers;
        const QString key = TexteTouche(*static_cast<QKeyEvent*>(event), modifiers);
        if (!FiltreTouches::EstValidation(key)) {
            if (index.isValid() && m_Fenetre->ListeCaract_CellKeyDown(index.row(), index.column(), key, modifiers))
                return true;
            return QStyledItemDelegate::eventFilter(objet, event);
        }
        // The handler reads the typed text from the list cell and then opens
        // another editor; the commit may also have emptied the list.
        emit commitData(editeur);
        emit closeEditor(editeur, QAbstractItemDelegate::NoHint);
        if (index.isValid())
            m_Fenetre->ListeCaract_CellKeyDown(index.row(), index.column(), key, modifiers);
        return true;
    }

private:
    caracteristics* m_Fenetre;
    mutable QHash<QWidget*, QPersistentModelIndex> m_Cellules;
};

QTableWidgetItem* Element(const QString& texte, bool editable)
{
    auto* element = new QTableWidgetItem(texte);
    Qt::ItemFlags drapeaux = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (editable)
        drapeaux |= Qt::ItemIsEditable;
    element->setFlags(drapeaux);
    return element;
}

} // namespace

caracteristics::caracteristics()
    // Above the frame that holds the documents, also when the user clicks
    // in the frame; without a frame it stands alone.
    : QWidget(CadreFenetre::Principale(), Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                           | Qt::WindowMinMaxButtonsHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    // It appears beside the document the user works in, often from a key
    // press in its grid, and must not take the keyboard from it.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(QString::fromStdString(TextFenetre::Caracteristiques()));
    resize(366, 442);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);

    ListeCaract = new QTableWidget(0, 3, this);
    ListeCaract->setObjectName(QStringLiteral("ListeCaract"));
    QFont police;
    police.setPixelSize(12);
    ListeCaract->setFont(police);
    ListeCaract->horizontalHeader()->hide();
    ListeCaract->verticalHeader()->hide();
    ListeCaract->setShowGrid(true);
    ListeCaract->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListeCaract->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ListeCaract->setSelectionMode(QAbstractItemView::SingleSelection);
    ListeCaract->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListeCaract->setEditTriggers(QAbstractItemView::AllEditTriggers);
    ListeCaract->setFocusPolicy(Qt::StrongFocus);
    ListeCaract->setTabKeyNavigation(false);
    ListeCaract->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    ListeCaract->horizontalHeader()->setStretchLastSection(false);
    ListeCaract->setColumnWidth(kColLibelle, 250);
    ListeCaract->horizontalHeader()->setSectionResizeMode(kColTexte, QHeaderView::Stretch);
    ListeCaract->setColumnHidden(kColIndex, true);
    ListeCaract->setItemDelegateForColumn(kColTexte, new DelegueTexte(this));

    // The list follows every edge of the window, 2 pixels short of the bottom.
    auto* disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(0, 0, 0, 2);
    disposition->addWidget(ListeCaract);

    AddMenuHandlers();
    Event_Opening();
    show();
}

caracteristics* caracteristics::Instance()
{
    if (!gInstance)
        gInstance = new caracteristics;
    return gInstance;
}

caracteristics* caracteristics::Ouverte()
{
    return gInstance;
}

void caracteristics::Installer()
{
    Services::DefinirCaracteristiques(
        [](const std::shared_ptr<CCellule>& cellule, const std::shared_ptr<CTableau>& tableau) {
            Instance()->GetCell(cellule, tableau);
        });
}

void caracteristics::AddMenuHandlers()
{
    AjouteMenuHandler("OptionsCalcul", [this] { return _OptionsCalcul_Action(); });
    AjouteMenuHandler("OptionsGraphique", [this] { return _OptionsGraphique_Action(); });
}

bool caracteristics::ListeCaract_CellKeyDown(int64_t row, int64_t column, const QString& key,
                                             Qt::KeyboardModifiers modifiers)
{
    if (!FiltreTouches::EstValidation(key))
        return false;
    ModifCaracteristique(row, column);
    // The edit may have emptied the list.
    if (m_Lignes.Count() < 2)
        return true;
    const bool arriere = key == kTab && modifiers.testFlag(Qt::ShiftModifier);
    const int64_t cible = arriere ? m_Lignes.Precedente(row) : m_Lignes.Suivante(row);
    const int ligne = static_cast<int>(cible);
    const int colonne = static_cast<int>(column);
    // Making the cell current opens its editor already.
    ListeCaract->setCurrentCell(ligne, colonne);
    QTableWidgetItem* element = ListeCaract->item(ligne, colonne);
    if (element && !ListeCaract->indexWidget(ListeCaract->model()->index(ligne, colonne)))
        ListeCaract->editItem(element);
    return true;
}

void caracteristics::ListeCaract_CellAction(int64_t row, int64_t column)
{
    ModifCaracteristique(row, column);
}

void caracteristics::Event_Opening()
{
    const Geometrie& g = Geometries();
    CadreFenetre::Place(this, g.CaractLeft, g.CaractTop, g.CaractHeight, g.CaractWidth);
}

bool caracteristics::Event_CancelClosing(bool)
{
    StockeGeometrie();
    return false;
}

void caracteristics::Event_Closing()
{
    StockeGeometrie();
}

void caracteristics::StockeGeometrie()
{
    Geometrie& g = Geometries();
    CadreFenetre::Mesure(this, g.CaractLeft, g.CaractTop, g.CaractHeight, g.CaractWidth);
}

void caracteristics::Event_MenuBarSelected()
{
    if (!pTableau)
        return;
    Services::Active(Services::OptionsGraphique());
    Services::Active(Services::OptionsCalcul());
}

// As the document window's command: the 3D windows on the grid follow it.
bool caracteristics::_OptionsCalcul_Action()
{
    if (pTableau)
        WindGraph3D::TableauChange(*pTableau);
    return true;
}

bool caracteristics::_OptionsGraphique_Action()
{
    if (!pTableau)
        return true;
    pTableau->ScanMinMax();
    // The window owns itself and deletes itself on close; nobody keeps it.
    auto* fenetre = new WindGraph3D();
    fenetre->oTableau = pTableau;
    return true;
}

void caracteristics::GetCell(const std::shared_ptr<CCellule>& cell, const std::shared_ptr<CTableau>& grid)
{
    pTableau = grid;
    myCell = cell;
    m_Lignes = LignesCaract(cell.get());
    // Removing the rows drops an open editor without committing it.
    ListeCaract->setRowCount(0);
    ListeCaract->setRowCount(static_cast<int>(m_Lignes.Count()));
    int i = 0;
    for (const LignesCaract::Ligne& ligne : m_Lignes.Lignes()) {
        const bool rubrique = ligne.EstRubrique();
        QTableWidgetItem* libelle = Element(QString::fromStdString(ligne.Libelle), false);
        if (rubrique) {
            QFont gras = ListeCaract->font();
            gras.setBold(true);
            libelle->setFont(gras);
        }
        ListeCaract->setItem(i, kColLibelle, libelle);
        ListeCaract->setItem(i, kColTexte, Element(QString::fromStdString(ligne.Texte), !rubrique));
        ListeCaract->setItem(i, kColIndex, Element(QString::number(ligne.Index), false));
        ++i;
    }
}

void caracteristics::ModifCaracteristique(int64_t row, int64_t column)
{
    if (!myCell) {
        m_Lignes = LignesCaract();
        ListeCaract->setRowCount(0);
        return;
    }
    const int ligne = static_cast<int>(row);
    const QTableWidgetItem* elementIndex = ListeCaract->item(ligne, kColIndex);
    if (!elementIndex)
        return;
    const double valeur = QLocale::c().toDouble(elementIndex->text());
    const int64_t index = static_cast<int64_t>(std::trunc(valeur));
    if (index < 0 || index >= static_cast<int64_t>(myCell->Texte.size()))
        return;
    QTableWidgetItem* element = ListeCaract->item(ligne, static_cast<int>(column));
    if (!element)
        return;
    const std::string tape = element->text().toStdString();
    const std::string nouveau = Module1::TexteCellule(tape);
    std::string& texte = myCell->Texte[static_cast<size_t>(index)];
    // A change of letter case alone is no change.
    if (QString::fromStdString(nouveau).compare(QString::fromStdString(texte), Qt::CaseInsensitive) == 0) {
        // A text cut to what a document holds shows as it is kept.
        if (nouveau != tape)
            element->setText(QString::fromStdString(texte));
        return;
    }
    // Directly, not through SetTexte: the recalculation below sets the
    // cell's flags.
    texte = nouveau;
    element->setText(QString::fromStdString(nouveau));
    if (pTableau) {
        pTableau->Modif = true;
        WindGraph3D::TableauChange(*pTableau);
    }
}

bool caracteristics::event(QEvent* event)
{
    // Shown or clicked, this window comes to the front; a message or dialog
    // the user has not answered yet goes back above it. After the show
    // itself, once the window is on screen.
    if (event->type() == QEvent::Show)
        QMetaObject::invokeMethod(this, &CadreFenetre::RemonteDialogues, Qt::QueuedConnection);
    else if (event->type() == QEvent::WindowActivate)
        CadreFenetre::RemonteDialogues();
    return QWidget::event(event);
}

void caracteristics::closeEvent(QCloseEvent* event)
{
    if (Event_CancelClosing(false)) {
        event->ignore();
        return;
    }
    Event_Closing();
    event->accept();
    if (gInstance == this)
        gInstance = nullptr;
}
