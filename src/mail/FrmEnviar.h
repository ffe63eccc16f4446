#pragma once

#include "mail/FormularioEnvio.h"

#include <QDialog>
#include <QList>

#include <functional>

class QGridLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTextBrowser;

namespace tarvisol::correo {

// "Formulario Envio de eMail": one e-mail from the session user's account,
// either a voucher's report with its event's text (shown for confirmation or
// sent at once, hidden) or a typed message. The opener sets the variables of
// Formulario(), calls Carga() and then fills the fields.
class FrmEnviar : public QDialog
{
    Q_OBJECT
public:
    explicit FrmEnviar(QWidget *parent = nullptr);

    FormularioEnvio &Formulario() { return m_form; }

    // The window's load: the sender account, the recipient list emptied, the
    // page of ArchivoWeb and the layout of the mode. Once per window.
    void Carga();

    // The fields by index (0 De, 1 Para, 2 Asunto, 3 Mensaje) or bound name.
    int IndiceCampo(const QString &campo) const;
    QString Texto(int indice) const;
    void PonTexto(int indice, const QString &texto);
    QLineEdit *txtAttach() const { return m_adjunto; }
    QPlainTextEdit *TxtComen() const { return m_comentario; }

    void cmdSend_Click();
    void cmdExit_Click();
    void CmdConsultar_Click();
    void cmdBrowse_Click();
    // Opens a file with its program (the attachment field as one text).
    void AbrirAdjunto(const QString &queArchivo, bool mostrarVentana);

    // Mails one voucher by the first active event whose codes hold its type:
    // the report files made in a folder of this dispatch, the window filled
    // from the event and sent at once or shown for confirmation, the files
    // removed afterwards. Without an event nothing is mailed; `ForzarEnvio`
    // needs none and always shows the window, with an empty message;
    // `PorPantalla` only shows the voucher's report. A blank `Cuenta` becomes
    // `IdComprobante`.
    static void VerificaeMail(QString &Cuenta, const QString &TC, const QString &IdComprobante,
        bool &PorPantalla, bool &ForzarEnvio);
    // What a dispatch does with a window shown for confirmation instead of
    // showing it modally (tests); empty: shown.
    static std::function<void(FrmEnviar &)> &Confirmacion();

    // The recipient lookup and the file dialog, replaceable by tests: the
    // chosen addresses or files, empty when cancelled.
    std::function<QStringList()> ConsultaDestinatarios;
    std::function<QStringList()> EligeArchivos;

protected:
    void keyPressEvent(QKeyEvent *evento) override;
    void showEvent(QShowEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;

private:
    void construye();
    void leeCampos();
    void muestraCampos();
    QStringList consultaPorDefecto();
    QStringList archivosPorDefecto();

    FormularioEnvio m_form;
    bool m_cargada = false;
    QList<QWidget *> m_campos;
    QLineEdit *m_adjunto = nullptr;
    QPlainTextEdit *m_comentario = nullptr;
    QLabel *m_lblComen = nullptr;
    QRadioButton *m_arriba = nullptr;
    QRadioButton *m_abajo = nullptr;
    QTextBrowser *m_navegador = nullptr;
    QPushButton *m_enviar = nullptr;
    QListWidget *m_estado = nullptr;
    QLabel *m_progreso = nullptr;
    QGridLayout *m_rejilla = nullptr;
};

} // namespace tarvisol::correo
