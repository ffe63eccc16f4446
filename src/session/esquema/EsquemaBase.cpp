#include "session/esquema/EsquemaBase.h"

#include "platform/database/ClsBaseDatos.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>

namespace tarvisol::esquema {

namespace {

QString leeRecurso(const QString &ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

} // namespace

QList<Paso> Pasos()
{
    static const QRegularExpression nombre(QStringLiteral("^v(\\d+)_([A-Za-z0-9_]+)\\.sql$"));
    QList<Paso> pasos;
    const QStringList archivos = QDir(QStringLiteral(":/esquema")).entryList(QDir::Files);
    for (const QString &a : archivos) {
        const auto m = nombre.match(a);
        if (!m.hasMatch())
            continue; // dialect variants are found from their base step
        pasos.append({ m.captured(1).toInt(), m.captured(2), QStringLiteral(":/esquema/") + a });
    }
    std::sort(pasos.begin(), pasos.end(),
              [](const Paso &a, const Paso &b) { return a.numero < b.numero; });
    return pasos;
}

QList<int> PasosAplicados(db::ClsBaseDatos &s)
{
    QList<int> r;
    if (!s.ExisteTabla(QStringLiteral("TARVISOL_ESQUEMA")))
        return r;
    db::Recordset rs = s.AbrirRecordset(QStringLiteral("SELECT PASO FROM TARVISOL_ESQUEMA ORDER BY PASO"));
    for (; !rs.Eof(); rs.MoveNext())
        r << int(rs.Entero(QStringLiteral("PASO")));
    return r;
}

bool ActualizaEsquema(db::ClsBaseDatos &s, QString *error)
{
    if (!s.ExisteTabla(QStringLiteral("TARVISOL_ESQUEMA"))) {
        if (!s.Ejecutar(s.AdaptarDDL(QStringLiteral(
                "CREATE TABLE TARVISOL_ESQUEMA (PASO INTEGER PRIMARY KEY, NOMBRE {TEXTO(100)}, "
                "APLICADO {FECHA})")))) {
            if (error)
                *error = QStringLiteral("TARVISOL_ESQUEMA");
            return false;
        }
    }
    const QList<int> hechos = PasosAplicados(s);
    const QString variante = s.motor() == db::Motor::SQLite ? QStringLiteral(".sqlite.sql")
                                                            : QStringLiteral(".postgresql.sql");
    for (const Paso &p : Pasos()) {
        if (hechos.contains(p.numero))
            continue;
        QString ruta = p.recurso;
        const QString propia = ruta.left(ruta.size() - 4) + variante;
        if (QFile::exists(propia))
            ruta = propia;
        const QString texto = s.AdaptarDDL(leeRecurso(ruta));
        bool ok = s.IniciarTransaccion();
        for (const QString &sentencia : db::DivideSentencias(texto)) {
            if (!ok)
                break;
            ok = s.Ejecutar(sentencia);
        }
        if (ok) {
            ok = s.Ejecutar(QStringLiteral("INSERT INTO TARVISOL_ESQUEMA (PASO, NOMBRE, APLICADO) "
                                           "VALUES (?, ?, ")
                                + s.FechaAhoraSQL() + QLatin1Char(')'),
                            { p.numero, p.nombre });
        }
        if (ok)
            ok = s.ConfirmarTransaccion();
        if (!ok) {
            s.DeshacerTransaccion();
            if (error)
                *error = QStringLiteral("v%1_%2").arg(p.numero, 3, 10, QLatin1Char('0')).arg(p.nombre);
            return false;
        }
    }
    return true;
}

} // namespace tarvisol::esquema
