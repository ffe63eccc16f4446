#include "calendar/agenda/CalendarioAgenda.h"
#include "platform/calendar/CalendarControl.h"
#include "platform/calendar/CalendarMemoryProvider.h"
#include "platform/database/ClsBaseDatos.h"
#include "support/AvisosGuionados.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using tarvisol::agenda::CalendarioAgenda;
using tarvisol::calendar::CalendarControl;
using tarvisol::calendar::CalendarEvent;
using tarvisol::calendar::CalendarMemoryProvider;

namespace {

QString conexion(const QString &archivo)
{
    return QStringLiteral("Provider=XML;Data Source='%1';Encoding=iso-8859-1;").arg(archivo);
}

CalendarEvent evento(const QString &asunto)
{
    CalendarEvent e;
    e.Subject = asunto;
    e.StartDateTime = QDateTime(QDate(2026, 12, 15), QTime(9, 0));
    e.EndDateTime = QDateTime(QDate(2026, 12, 15), QTime(10, 0));
    return e;
}

QByteArray contenido(const QString &archivo)
{
    QFile f(archivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// The calendar tab on a calendar file: opened by its storage type, written
// whenever it is closed or another storage is opened, and its failures told.
class TstCalendarioArchivo : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        tarvisol::db::ClsBaseDatos::setCarpetaDatos(m_dir.path());
        m_control.SetViewType(tarvisol::calendar::WeekView);
        m_control.ShowDay(QDate(2026, 12, 15));
    }
    void cleanupTestCase() { tarvisol::db::ClsBaseDatos::setCarpetaDatos(QString()); }
    void relativoEnCarpetaDeDatosYReabierto();
    void ilegibleNoAbreNada();
    void escrituraFallidaOfreceReintentar();

private:
    QTemporaryDir m_dir;
    CalendarControl m_control;
};

// A name alone is a file of the user's data folder; opening the same file
// again (or going back to it later) finds what was stored before.
void TstCalendarioArchivo::relativoEnCarpetaDeDatosYReabierto()
{
    prueba::AvisosGuionados avisos;
    CalendarioAgenda agenda;
    agenda.setControl(&m_control);
    QVERIFY(agenda.OpenProvider(
        CalendarioAgenda::ProveedorMemoria, conexion(QStringLiteral("mio.xml"))));
    QVERIFY(agenda.ProveedorAbierto());
    QCOMPARE(agenda.ProveedorArchivo()->Archivo(), m_dir.filePath(QStringLiteral("mio.xml")));
    QVERIFY(m_control.StoreNewEvent(evento(QStringLiteral("Primero"))));

    QVERIFY(agenda.OpenProvider(
        CalendarioAgenda::ProveedorMemoria, conexion(QStringLiteral("mio.xml"))));
    QCOMPARE(m_control.Events().size(), 1);
    QVERIFY(m_control.StoreNewEvent(evento(QStringLiteral("Segundo"))));
    agenda.GuardaYCierra();
    QVERIFY(!m_control.DataProvider());

    CalendarMemoryProvider leido(conexion(m_dir.filePath(QStringLiteral("mio.xml"))), QString());
    QVERIFY(leido.Open());
    QCOMPARE(leido.RetrieveDayEvents(QDate(2026, 12, 15)).size(), 2);
    QVERIFY(avisos.mostrados.isEmpty());
}

// A damaged file is named in the message with the reason, the calendar gets
// no storage, and the file is neither replaced nor written at the close.
void TstCalendarioArchivo::ilegibleNoAbreNada()
{
    const QString archivo = m_dir.filePath(QStringLiteral("roto.xml"));
    const QByteArray roto = "<?xml version=\"1.0\"?><CalendarioTarvisol version=\"1\"><Event";
    {
        QFile f(archivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(roto);
    }
    prueba::AvisosGuionados avisos;
    CalendarioAgenda agenda;
    agenda.setControl(&m_control);
    QVERIFY(!agenda.OpenProvider(CalendarioAgenda::ProveedorMemoria, conexion(archivo)));
    QVERIFY(!agenda.ProveedorAbierto());
    QVERIFY(!m_control.DataProvider());
    QCOMPARE(avisos.mostrados.size(), 1);
    QVERIFY(avisos.mostrados.first().texto.contains(archivo));
    QVERIFY(avisos.mostrados.first().texto.contains(QLatin1String("incompleto")));
    agenda.GuardaYCierra();
    QCOMPARE(contenido(archivo), roto);
}

// A calendar that cannot be written at the close says so and offers to try
// again; each try that fails asks again, and giving up lets the program go on.
void TstCalendarioArchivo::escrituraFallidaOfreceReintentar()
{
    const QString estorbo = m_dir.filePath(QStringLiteral("estorbo"));
    {
        QFile f(estorbo);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    prueba::AvisosGuionados avisos;
    avisos.respuestas << tarvisol::vb::vbRetry << tarvisol::vb::vbCancel;
    CalendarioAgenda agenda;
    agenda.setControl(&m_control);
    QVERIFY(agenda.OpenProvider(
        CalendarioAgenda::ProveedorMemoria, conexion(estorbo + QStringLiteral("/cal.xml"))));
    QVERIFY(m_control.StoreNewEvent(evento(QStringLiteral("Sin guardar"))));
    agenda.GuardaYCierra();
    QCOMPARE(avisos.mostrados.size(), 2);
    for (const auto &m : std::as_const(avisos.mostrados)) {
        QVERIFY(m.texto.contains(QLatin1String("no se guardaron")));
        QCOMPARE(m.botones & 0xF, int(tarvisol::vb::vbRetryCancel));
    }
    QVERIFY(!agenda.ProveedorArchivo());
}

QTEST_MAIN(TstCalendarioArchivo)
#include "tst_calendarioarchivo.moc"
