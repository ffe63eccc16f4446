#pragma once

#include "mail/EventosCorreo.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QListWidget;
class QStatusBar;
class QToolBar;

namespace tarvisol::correo {

// "Configuracion Eventos que ejecutan el envio de e-Mail en forma
// Automatica": the editor of the automatic e-mail events. A name entered
// (Enter, or picked in the lookup) loads its event or starts a new one;
// GRABAR stores it, BORRAR deletes it, each in one transaction.
class frmeMail : public QDialog
{
    Q_OBJECT
public:
    explicit frmeMail(QWidget *parent = nullptr);

    // The text fields by index (0 Evento, 1 De, 2 Para, 3 Asunto, 4 Mensaje).
    QString Texto(int indice) const;
    void PonTexto(int indice, const QString &texto);
    QWidget *Campo(int indice) const { return m_campos.value(indice); }
    QCheckBox *ChkFields(int indice) const { return m_checks[indice]; }
    QListWidget *LstCpte() const { return m_lista; }
    QToolBar *Ferobar1() const { return m_barra; }

    void Inicializa();
    void DetalleOn(bool activo);
    void CampoValida(int indice);
    bool Datosvalidos();
    void CargarEvento(const EventoCorreo &evento);
    QString EActivador() const;
    // A field's KeyDown: Enter validates it and, when it passed, moves on.
    void txtFields_KeyDown(int indice, int tecla);
    // The toolbar's command of key `clave`; a disabled button does nothing.
    void Comando(const QString &clave);

    bool HayError() const { return m_error; }
    bool EsAlta() const { return m_alta; }
    bool EsModificacion() const { return m_modificacion; }

protected:
    void keyPressEvent(QKeyEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void construye();
    void GrabarEvento();
    void ConsultarCampo();
    void foco();
    void habilitaBoton(const char *clave, bool si);
    bool botonHabilitado(const QString &clave) const;
    EventoCorreo evento() const;

    QList<QWidget *> m_campos;
    QCheckBox *m_checks[2] = {};
    QListWidget *m_lista = nullptr;
    QToolBar *m_barra = nullptr;
    QStatusBar *m_estado = nullptr;
    QWidget *m_actual = nullptr;
    QString m_confirmado; // the name looked up last
    // Whether the voucher types were read, and the stored codes of the event
    // shown: a list that could not be read does not clear them at the save.
    bool m_tiposLeidos = true;
    QString m_codigosGuardados;
    bool m_alta = false;
    bool m_baja = false;
    bool m_modificacion = false;
    bool m_grabando = false;
    bool m_edicion = false;
    bool m_error = false;
};

} // namespace tarvisol::correo
