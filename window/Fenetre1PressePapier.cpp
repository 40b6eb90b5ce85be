// The document window's cell clipboard: copy, paste and clear. The record is
// built and read by the model; here its bytes only go to and from the system
// clipboard.
#include "window/Fenetre1.h"

#include "model/CTableau.h"
#include "model/Module1.h"
#include "model/PressePapier.h"
#include "model/TextesNommes.h"
#include "view3d/WindGraph3D.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <memory>
#include <string_view>

namespace {

// The one clipboard format of a cell record, standing for the document type
// code "KVt1"; no plain text is written or read.
const QString kTypePressePapier = QStringLiteral("application/x-tridalo-kvt1");

} // namespace

// Copy, paste and clear need a slot of the grid: a selection past the last
// column or row does nothing.

void Fenetre1::CopieCellule()
{
    if (!SelectionDansGrille())
        return;
    const std::shared_ptr<CCellule> cellule = CelluleSelectionnee();
    // An empty slot leaves the clipboard as it was.
    if (!cellule)
        return;
    const std::string record = PressePapier::Enregistrement(*cellule);
    auto donnees = std::make_unique<QMimeData>();
    donnees->setData(kTypePressePapier, QByteArray(record.data(), static_cast<qsizetype>(record.size())));
    QGuiApplication::clipboard()->setMimeData(donnees.release());
}

void Fenetre1::ColleCellule()
{
    if (!SelectionDansGrille())
        return;
    const QMimeData* donnees = QGuiApplication::clipboard()->mimeData();
    if (!donnees || !donnees->hasFormat(kTypePressePapier))
        return;
    const QByteArray octets = donnees->data(kTypePressePapier);
    const std::shared_ptr<CCellule> cellule =
        PressePapier::Lecture(std::string_view(octets.constData(), static_cast<size_t>(octets.size())));
    if (!cellule) {
        Module1::AfficheErreur(Module1::Erreur02());
        return;
    }
    CTableau& t = Tableau();
    t.SetData(t.yCell - 1, t.xCell - 1, cellule);
    SelCellule(t.xCell, t.yCell);
    t.Modif = true;
    // The whole grid, as after an entry: the formulas reading the slot too.
    WindGraph3D::TableauChange(t);
}

void Fenetre1::EffaceCellule()
{
    if (!SelectionDansGrille())
        return;
    CTableau& t = Tableau();
    t.SetData(t.yCell - 1, t.xCell - 1, nullptr);
    SelCellule(t.xCell, t.yCell);
    t.Modif = true;
    WindGraph3D::TableauChange(t);
}
