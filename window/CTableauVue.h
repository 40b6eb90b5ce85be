#pragma once
#include <QWidget>

#include <memory>

class CTableau;

// The grid control on screen: paints a CTableau and hands it the presses.
// The grid holds the logic; this widget only carries Qt's events to it.
class CTableauVue : public QWidget {
    Q_OBJECT

public:
    // tableau must not be null.
    explicit CTableauVue(std::shared_ptr<CTableau> tableau, QWidget* parent = nullptr);
    ~CTableauVue() override;

    const std::shared_ptr<CTableau>& Tableau() const { return m_Tableau; }

signals:
    // A press selected the cell at (column, row), counted from 1.
    void ClickCell(qint64 column, qint64 row);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::shared_ptr<CTableau> m_Tableau;
};
