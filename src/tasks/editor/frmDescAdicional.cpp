#include "tasks/editor/frmDescAdicional.h"

#include "platform/database/ClsBaseDatos.h"
#include "platform/widgets/Avisos.h"
#include "session/ModGlobal.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvisol::tareas {

frmDescAdicional::frmDescAdicional(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDescAdicional"));
    setWindowTitle(QStringLiteral("Edici\u00f3n de Tarea Original"));
    resize(520, 300);
    auto *v = new QVBoxLayout(this);
    txtAdic = new QPlainTextEdit(this);
    txtAdic->setObjectName(QStringLiteral("txtAdic"));
    v->addWidget(txtAdic);
    auto *h = new QHBoxLayout;
    h->addStretch();
    auto *aceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    aceptar->setObjectName(QStringLiteral("cmdAceptar"));
    auto *cancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    cancelar->setObjectName(QStringLiteral("cmdCancelar"));
    h->addWidget(aceptar);
    h->addWidget(cancelar);
    v->addLayout(h);
    connect(aceptar, &QPushButton::clicked, this, [this] {
        if (Aceptar())
            accept();
    });
    connect(cancelar, &QPushButton::clicked, this, [this] {
        Cancelado = true;
        reject();
    });
}

bool frmDescAdicional::Aceptar()
{
    db::ClsBaseDatos &base = ModGlobal::BaseDatos();
    bool numero = false;
    const qlonglong fila = id.trimmed().toLongLong(&numero);
    // The daily records keep it in their observations, the task lines in
    // their additional description; each table by its own row number.
    const bool diarios = Tabla.trimmed().compare(QLatin1String("V_MV_DIARIOS"), Qt::CaseInsensitive) == 0;
    int filas = 0;
    const bool bien = numero
        && base.Ejecutar(diarios
                ? QStringLiteral("UPDATE V_MV_DIARIOS SET OBSERVACIONES = ? WHERE IDDIARIO = ?")
                : QStringLiteral(
                    "UPDATE V_MV_CPTETAREAS SET DESCRIPCIONADICIONAL = ? WHERE ID = ?"),
            { txtAdic->toPlainText().replace(QLatin1Char('\n'), QLatin1String("\r\n")), fila },
            &filas);
    if (bien && filas > 0)
        return true;
    const db::ErroresConexion &e = base.Errors();
    MsgBox(!bien && e.Count() > 0 ? e.Item(e.Count() - 1).Description
                                  : QStringLiteral("La tarea ya no existe."),
        vb::vbExclamation, QStringLiteral("Atencion"));
    return false;
}

} // namespace tarvisol::tareas
