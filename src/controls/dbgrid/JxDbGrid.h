#pragma once

#include "controls/dbgrid/MotorGrilla.h"

#include <QVariantMap>
#include <QWidget>

#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTableView;
class QToolBar;
class QToolButton;
class QVBoxLayout;

namespace tarvisol::db {
class ClsBaseDatos;
}
namespace tarvisol::dbgrid {
class ModeloPagina;
class ModeloPaginas;

// The stored design-time settings of a control: values by property name.
// Reading gives the default for a missing entry; writing leaves out a value
// equal to its default when the property is written only when it differs.
class BolsaPropiedades
{
public:
    QVariant LeeProperty(const QString &nombre, const QVariant &defecto) const
    {
        return m_valores.value(nombre, defecto);
    }
    void WriteProperty(const QString &nombre, const QVariant &valor, const QVariant &defecto,
        bool siempre)
    {
        if (siempre || valor != defecto)
            m_valores.insert(nombre, valor);
        else
            m_valores.remove(nombre);
    }
    bool contiene(const QString &nombre) const { return m_valores.contains(nombre); }
    void quita(const QString &nombre) { m_valores.remove(nombre); }

private:
    QVariantMap m_valores;
};

// Connects the session from a connection text as ClsBaseDatos::CadenaConexion
// writes it; the password is the main session's when the text names the
// same database, else the environment's TARVISOL_PASSWORD.
bool ConectaConCadena(db::ClsBaseDatos &base, const QString &cadena);

} // namespace tarvisol::dbgrid

// The paged data grid: one SELECT shown page by page, with its own session,
// sorting, search, a column chooser and a per-user column choice. The class
// name is the one stored layouts know ("JxDbGrid", with "PageSize" and
// "CamposSel").
class JxDbGrid : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString ConString READ ConString WRITE setConString)
    Q_PROPERTY(QString SQL READ SQL WRITE setSQL)
    Q_PROPERTY(QString PrimaryKey READ PrimaryKey WRITE setPrimaryKey)
    Q_PROPERTY(int Find READ Find WRITE setFind)
    Q_PROPERTY(int Order READ Order WRITE setOrder)
    Q_PROPERTY(int AlignCommandBar READ AlignCommandBar WRITE setAlignCommandBar)
    Q_PROPERTY(int AlignFilterBar READ AlignFilterBar WRITE setAlignFilterBar)
    Q_PROPERTY(int PageSize READ PageSize WRITE setPageSize)
    Q_PROPERTY(bool AnchoColFijo READ AnchoColFijo WRITE setAnchoColFijo)
    Q_PROPERTY(QString CamposSel READ CamposSel WRITE setCamposSel)
    Q_PROPERTY(QString Campos READ Campos WRITE setCampos)
    Q_PROPERTY(QString OrdinalSel READ OrdinalSel WRITE setOrdinalSel)
    Q_PROPERTY(bool Columnas READ Columnas WRITE setColumnas)
    Q_PROPERTY(bool OcultarOrdenar READ OcultarOrdenar WRITE setOcultarOrdenar)
    Q_PROPERTY(QString OrderBy READ OrderBy WRITE setOrderBy)
    Q_PROPERTY(int OrdenSent READ OrdenSent WRITE setOrdenSent)
    Q_PROPERTY(int FormatDate READ FormatDate WRITE setFormatDate)
    Q_PROPERTY(int PaginaActual READ PaginaActual)
    Q_PROPERTY(int UltimaPagina READ UltimaPagina)

public:
    explicit JxDbGrid(QWidget *parent = nullptr);
    ~JxDbGrid() override;

    // Design time: a control placed new, read from and written to the
    // host's stored settings.
    void InitProperties();
    void ReadProperties(const tarvisol::dbgrid::BolsaPropiedades &bolsa);
    void WriteProperties(tarvisol::dbgrid::BolsaPropiedades &bolsa) const;

    QString ConString() const { return pConnString; }
    void setConString(const QString &v);
    QString SQL() const { return m_SQL; }
    void setSQL(const QString &v);
    QString PrimaryKey() const { return m_PrimaryKey; }
    void setPrimaryKey(const QString &v);
    int Find() const { return m_Find; }
    void setFind(int v);
    int Order() const { return m_Order; }
    void setOrder(int v);
    int AlignCommandBar() const { return m_AlignCommandBar; }
    void setAlignCommandBar(int v);
    int AlignFilterBar() const { return m_AlignFilterBar; }
    void setAlignFilterBar(int v);
    int PageSize() const { return m_PageSize; }
    void setPageSize(int v);
    bool AnchoColFijo() const { return m_AnchoColFijo; }
    void setAnchoColFijo(bool v);
    QString CamposSel() const { return m_CamposSel; }
    void setCamposSel(const QString &v);
    QString Campos() const { return m_Campos; }
    void setCampos(const QString &v);
    QString OrdinalSel() const { return m_OrdinalSel; }
    void setOrdinalSel(const QString &v);
    bool Columnas() const { return m_Columnas; }
    void setColumnas(bool v);
    bool OcultarOrdenar() const { return m_OcultarOrdenar; }
    void setOcultarOrdenar(bool v);
    QString OrderBy() const { return m_OrderBy; }
    void setOrderBy(const QString &v);
    int OrdenSent() const { return m_OrdenSent; }
    void setOrdenSent(int v);
    int FormatDate() const { return m_FormatDate; }
    void setFormatDate(int v);
    int PaginaActual() const { return m_PaginaActual; }
    int UltimaPagina() const { return m_UltimaPagina; }

    // Public variables of the control.
    QTableView *MsFlexGrid = nullptr;
    QLineEdit *TxtEdit = nullptr;
    QString pConnString;
    bool pColorIntercalado = false;

    // Connects, checks and analyses SQL, finds its columns, reads the saved
    // column choice and shows the current page.
    void LoadJxDBGrid();
    QString EquiCampo(const QString &Campo, bool Equivalencia) const;
    void Inicializa();
    void LeerCampos();
    void GrabaCampos();
    void CargarCampos();
    void CargarGrid();
    void CargarPaginas();
    void CargarPagina(int Cual);
    void AsignarOrdinal();
    void AjustarColumnas();
    void ImgOrdenAsc_Click();
    void ImgOrdenDesc_Click();

    // The column choice cycle of the "Columnas" button, with the chooser's
    // answer given (the button shows FrmCampos for it).
    void AplicaEleccion(const QString &gCamposSel, const QString &gOrdinalSel);
    // The texts the chooser is opened with.
    QString gCamposParaElegir() const;
    QString CamposElegidos() const { return m_CamposElegidos; }
    QString ListaCampos() const { return m_ListaCampos; }
    QString ColumnasFecha() const { return m_ColumnasFecha; }
    QString Tabla() const { return m_motor ? m_motor->tabla() : QString(); }
    QString Filtro() const;
    qint64 CantidadRegistros() const;
    tarvisol::db::ClsBaseDatos &BaseDatos();
    tarvisol::dbgrid::ModeloPagina *modelo() const { return m_modelo; }

    // Constituent controls, by the names they are addressed by.
    QFrame *FrmFiltros;
    QLabel *Label1;
    QComboBox *CboRegistros;
    QLabel *Label2;
    QComboBox *CboFiltroCampo;
    QToolBar *Toolbar1;
    QMenu *MenuBuscar;
    QLineEdit *txtBuscar;
    QTableView *MsFlexGrid1;
    QLineEdit *txtEdit1;
    QFrame *FrmComandos;
    QToolButton *cmdPrimero;
    QToolButton *cmdAnterior;
    QToolButton *cmdSiguiente;
    QToolButton *cmdUltimo;
    QLabel *lblPaginas;
    QLabel *lblPagSelect;
    QComboBox *cboPagSelect;
    QToolBar *Toolbar2;
    QMenu *MenuOrden;
    QToolButton *ImgOrdenN;
    QToolButton *ImgOrdenAsc;
    QToolButton *ImgOrdenDesc;
    QPushButton *cmdColumnas;
    QStatusBar *StatusBar1;
    QProgressBar *Pbar;
    QPushButton *CmdCancel;

    // Commands of the bars, as their buttons run them.
    void Toolbar1_ButtonClick(const QString &clave);
    void MenuBuscar_Click(int entrada);
    void MenuOrden_Click(int entrada);
    void ImgOrdenN_Click();
    void cmdPrimero_Click();
    void cmdAnterior_Click();
    void cmdSiguiente_Click();
    void cmdUltimo_Click();
    void cboPagSelect_Click(int indice);
    void CboRegistros_Enter();
    void CboRegistros_Click(int indice);
    void cmdColumnas_Click();

signals:
    void PropertyChanged(const QString &PropertyName);
    void PaginaCargada(int &PageNumber);
    void ColumnasAjustadas();
    void MsFlexGridClick();
    void MsFlexGridDblClick();
    void MsFlexGridGotFocus();
    void MsFlexGridLostFocus();
    void MsFlexGridEnterCell();
    void MSFlexGridKeyDown(int &KeyCode, int &Shift);
    void MSFlexGridKeyPress(int &KeyAscii);
    void MSFlexGridLeaveCell();
    void MSFlexGridMouseDown(int &Button, int &Shift, float &X, float &Y);
    void MSFlexGridRowColChange();
    void MSFlexGridKeyUp(int &KeyCode, int &Shift);
    void txtEditChange();
    void txtEditClick();
    void txtEditDblClick();
    void txtEditGotFocus();
    void txtEditLostFocus();
    void txtEditKeyDown(int &KeyCode, int &Shift);
    void txtEditKeyPress(int &KeyAscii);
    void txtEditMouseDown(int &Button, int &Shift, float &X, float &Y);

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void construye();
    template<typename T>
    void guarda(T &miembro, const T &valor, const char *nombre);
    // The marks a Find or Order setting puts on its menu (both entries
    // trimmed), and those of an entry the user picks.
    void marcaMenu(QMenu *menu, int entrada);
    void eligeEntrada(QMenu *menu, int entrada);
    void aplicaAlineacion();
    void cargaPagina();
    void ArmarOrden();
    void Buscar();
    void MostrarPagina();
    void FormatearGrilla();
    bool teclaGrilla(int codigo);
    void eleccionDesdeCamposSel();
    void exportaExcel();
    tarvisol::dbgrid::MotorGrilla &motor();

    QString m_SQL;
    QString m_PrimaryKey;
    int m_Find = 0;
    int m_Order = 0;
    int m_AlignCommandBar = 0;
    int m_AlignFilterBar = 0;
    int m_PageSize = 0;
    bool m_AnchoColFijo = false;
    QString m_CamposSel;
    QString m_Campos;
    QString m_OrdinalSel;
    bool m_Columnas = false;
    bool m_OcultarOrdenar = false;
    QString m_OrderBy;
    int m_OrdenSent = 0;
    int m_FormatDate = 0;
    int m_PaginaActual = 1;
    int m_UltimaPagina = 0;

    QString m_ListaCampos;
    QString m_CamposElegidos;
    QString m_ColumnasFecha;
    int m_ColumnaOrden = 0;
    bool m_LlenandoPaginas = false;
    bool m_CancelarCarga = false;
    bool m_cargando = false;
    int m_paginaMostrada = 0;
    int m_ContadorExtremos[2] = { 0, 0 };
    bool m_trasDobleClic = false;
    bool m_cajaTrasDobleClic = false;

    std::unique_ptr<tarvisol::db::ClsBaseDatos> m_BaseDatos;
    std::unique_ptr<tarvisol::dbgrid::MotorGrilla> m_motor;
    tarvisol::dbgrid::ModeloPagina *m_modelo = nullptr;
    tarvisol::dbgrid::ModeloPaginas *m_paginas = nullptr;
    QVBoxLayout *m_disposicion = nullptr;
};
