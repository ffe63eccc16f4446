#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

class QAbstractItemView;
class QModelIndex;

namespace Ui {
class FrmBuscar;
}

// Find in list: steps through the rows of a list of another window, from the
// first to the last, for a text in one chosen column or in every column but
// the first ("Todos"). Each match is marked bold, selected and shown with the
// matching part selected. It stays open beside its list's window.
class FrmBuscar : public QWidget
{
    Q_OBJECT
public:
    explicit FrmBuscar(QWidget *parent = nullptr);
    ~FrmBuscar() override;

    // The list searched; the window never changes it.
    QPointer<QAbstractItemView> Lvw;

    // Shows the window on `lista`. While one is open it only gets the new
    // list; its choices and position stay.
    static FrmBuscar *Muestra(QAbstractItemView *lista, QWidget *padre = nullptr);
    // The window open, if any.
    static FrmBuscar *Abierta();

    // Fills the column choice: "Todos", then every column with a caption.
    void CargaColumnas();
    // The column that an entry of the choice stands for (the first column
    // when none has that caption).
    int IndiceColumna(const QString &entrada) const;
    // Finds the next match after the last one (F3, Enter, the button).
    void BuscarSiguiente();

    // The row number (from 1) of the row visited last; 0 before the first find.
    int Posicion() const { return m_posicion; }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;
    void showEvent(QShowEvent *evento) override;

private:
    bool Tecla(int tecla);
    void Reinicia();
    QModelIndex Celda(int fila, int columna) const;
    void PonNegrita(const QModelIndex &celda, bool negrita);

    std::unique_ptr<Ui::FrmBuscar> ui;
    int m_posicion = 0;
    int m_columnaMarcada = 0;
    bool m_centrada = false;
};
