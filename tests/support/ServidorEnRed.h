#pragma once

// A PostgreSQL server of the test's own on the server's side of a network
// whose link can be cut (RedCortable.h, made without a relay): the server's
// own sockets face the cut, as a server's do when a workstation's network is
// lost, and a session whose workstation was cut off stays on the server as
// it would. Started by scripts/pg-prueba.sh (`guion`) in the server's
// namespace, its files in a folder of the test's own, listening on the
// link's server address; the test reaches it from its own namespace through
// the server's socket folder, the program from its namespace through the
// link.
//
// While it lives the test databases (BaseDePrueba) are made on it: it points
// the test server's environment at itself, for a test program whose every
// database is on it (made before the first one: DelPrograma). Only root may make the
// network: RazonParaOmitir() says why a test cannot have one.

#include "support/RedCortable.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>

namespace prueba {

class ServidorEnRed
{
public:
    static QString RazonParaOmitir() { return RedCortable::RazonParaOmitir(); }

    // The server of the test program, made at the first call: it is stopped
    // at the program's end, after the test databases made on it are dropped.
    static ServidorEnRed &DelPrograma(const QString &guion)
    {
        static ServidorEnRed *servidor = nullptr;
        if (!servidor) {
            servidor = new ServidorEnRed(guion);
            qAddPostRoutine([] {
                delete servidor;
                servidor = nullptr;
            });
        }
        return *servidor;
    }

    explicit ServidorEnRed(const QString &guion)
        : m_guion(guion)
    {
        if (!RazonParaOmitir().isEmpty()) {
            m_error = RazonParaOmitir();
            return;
        }
        m_red = std::make_unique<RedCortable>();
        if (!m_red->valida()) {
            m_error = m_red->error();
            return;
        }
        // The server's own account reaches its folder through the test's.
        for (const QString &c : { QDir::tempPath(), m_dir.path() })
            QFile::setPermissions(c, QFile::permissions(c) | QFileDevice::ExeOther);
        m_carpeta = m_dir.filePath(QStringLiteral("pg"));
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(QStringLiteral("TARVISOL_PG_ESCUCHA"), RedCortable::DireccionServidor);
        QByteArray salida;
        if (!m_red->ejecutaEnServidor(
                m_guion, { QStringLiteral("start"), m_carpeta }, entorno, &salida)) {
            m_error = m_red->error();
            return;
        }
        m_arrancado = true;
        // The script's one line: "export NAME=value NAME=value ...".
        static const QRegularExpression par(QStringLiteral("(TARVISOL_TEST_PG\\w+)=(\\S*)"));
        auto it = par.globalMatch(QString::fromLocal8Bit(salida));
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            m_entorno.insert(m.captured(1), m.captured(2));
        }
        m_puerto = quint16(m_entorno.value(QStringLiteral("TARVISOL_TEST_PGPORT")).toUInt());
        if (m_puerto == 0) {
            m_error = QStringLiteral("pg-prueba.sh no dio el puerto del servidor: ")
                + QString::fromLocal8Bit(salida);
            return;
        }
        // The test's own connections go through the socket folder.
        m_entorno.insert(QStringLiteral("TARVISOL_TEST_PGHOST"), m_carpeta);
        for (auto i = m_entorno.cbegin(); i != m_entorno.cend(); ++i) {
            m_antes.insert(i.key(), qgetenv(qPrintable(i.key())));
            qputenv(qPrintable(i.key()), i.value().toLocal8Bit());
        }
    }

    ~ServidorEnRed()
    {
        for (auto i = m_antes.cbegin(); i != m_antes.cend(); ++i) {
            if (i.value().isNull())
                qunsetenv(qPrintable(i.key()));
            else
                qputenv(qPrintable(i.key()), i.value());
        }
        // Stopped before its namespace goes: the link comes back, so that
        // nothing waits on it meanwhile.
        if (m_arrancado) {
            m_red->repone();
            QProcess::execute(m_guion, { QStringLiteral("stop"), m_carpeta });
        }
    }
    ServidorEnRed(const ServidorEnRed &) = delete;
    ServidorEnRed &operator=(const ServidorEnRed &) = delete;

    bool valido() const { return m_error.isEmpty() && m_puerto != 0; }
    QString error() const { return m_error; }
    RedCortable &red() { return *m_red; }
    // Where the program reaches it, from its namespace through the link.
    QString servidor() const { return RedCortable::DireccionServidor; }
    quint16 puerto() const { return m_puerto; }

private:
    QString m_guion;
    QTemporaryDir m_dir;
    QString m_carpeta;
    std::unique_ptr<RedCortable> m_red;
    QString m_error;
    bool m_arrancado = false;
    quint16 m_puerto = 0;
    QHash<QString, QString> m_entorno;
    QHash<QString, QByteArray> m_antes;
};

} // namespace prueba
