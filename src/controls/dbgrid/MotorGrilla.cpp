#include "controls/dbgrid/MotorGrilla.h"

#include "platform/database/ClsBaseDatos.h"
#include "platform/database/FuncionesPostgres.h"
#include "platform/database/PermisoNegado.h"
#include "platform/widgets/OrdenLista.h"
#include "session/Ayudantes.h"
#include "session/FormatoRegional.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

namespace tarvisol::dbgrid {

using db::ClsBaseDatos;
using db::Motor;
using db::Recordset;

namespace {

const QString &Escape = ClsBaseDatos::EscapeLike;

// "%" and "_" typed by the user are literal; "\" escapes them.
QString PatronLiteral(const QString &texto)
{
    QString r;
    for (const QChar c : texto) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            r += QLatin1Char('\\');
        r += c;
    }
    return QLatin1Char('%') + r + QLatin1Char('%');
}

bool Igual(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The family of a column type SQLite declares (it hands dates back as text).
TipoColumna TipoDeclarado(const QString &declarado)
{
    const QString t = declarado.trimmed().toUpper();
    if (t.contains(QLatin1String("DATE")) || t.contains(QLatin1String("TIME")))
        return TipoColumna::Fecha;
    if (t.contains(QLatin1String("BLOB")) || t.contains(QLatin1String("BINARY"))
        || t == QLatin1String("IMAGE"))
        return TipoColumna::Binario;
    if (t == QLatin1String("TEXT") || t == QLatin1String("NTEXT") || t == QLatin1String("CLOB")
        || t == QLatin1String("MEMO"))
        return TipoColumna::TextoLargo;
    if (t.contains(QLatin1String("CHAR")) || t.isEmpty())
        return TipoColumna::Texto;
    return TipoColumna::Numero;
}

// Whether a declared date type keeps the time of day (DATETIME, TIMESTAMP).
bool DeclaradoConHora(const QString &declarado)
{
    return declarado.contains(QLatin1String("TIME"), Qt::CaseInsensitive);
}

TipoColumna TipoQt(const QSqlField &f)
{
    switch (f.metaType().id()) {
    case QMetaType::QDate:
    case QMetaType::QDateTime:
    case QMetaType::QTime:
        return TipoColumna::Fecha;
    case QMetaType::QByteArray:
        return TipoColumna::Binario;
    case QMetaType::QString:
        return TipoColumna::Texto;
    default:
        return TipoColumna::Numero;
    }
}

// The table column behind a query column: itself, or the expression of its
// alias without brackets and table prefix.
QString ColumnaDeTabla(const Equivalencias &tabla, const QString &nombre)
{
    QString e = EquiCampo(tabla, QLatin1Char('[') + nombre + QLatin1Char(']'), false);
    e.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    return e.mid(e.lastIndexOf(QLatin1Char('.')) + 1).trimmed();
}

// The select-list insertion point: after the leading SELECT.
int TrasSelect(const QString &base)
{
    const QString t = base;
    int i = 0;
    while (i < t.size() && t.at(i).isSpace())
        ++i;
    if (t.mid(i, 6).compare(QLatin1String("select"), Qt::CaseInsensitive) != 0)
        return -1;
    return i + 6;
}

} // namespace

QDateTime MomentoDeCelda(
    const QVector<int> &columnasFecha, const QVector<QDateTime> &fechas, int fila, int columna)
{
    return ValorDeCelda(columnasFecha, fechas, fila, columna, QDateTime());
}

QString FormatoEstilo(int estilo)
{
    switch (estilo) {
    case 1:
        return QStringLiteral("MM/dd/yy");
    case 3:
        return QStringLiteral("dd/MM/yy");
    case 101:
        return QStringLiteral("MM/dd/yyyy");
    case 104:
        return QStringLiteral("dd.MM.yyyy");
    case 105:
        return QStringLiteral("dd-MM-yyyy");
    case 108:
        return QStringLiteral("HH:mm:ss");
    case 111:
        return QStringLiteral("yyyy/MM/dd");
    case 112:
        return QStringLiteral("yyyyMMdd");
    case 120:
        return QStringLiteral("yyyy-MM-dd HH:mm:ss");
    case 121:
        return QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz");
    default:
        return QStringLiteral("dd/MM/yyyy");
    }
}

QList<LapsoBuscado> LapsosDeFecha(const QString &texto, int estilo)
{
    QString t = texto.trimmed();
    const QString formato = FormatoEstilo(estilo);
    const ModGlobal::OrdenFecha orden = ModGlobal::OrdenDeFormato(formato);
    if (estilo == 112) {
        // The style's digits without separators, perhaps with the time.
        static const QRegularExpression digitos(
            QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})(\\s|$)"));
        const QRegularExpressionMatch m = digitos.match(t);
        if (!m.hasMatch())
            return {};
        t = m.captured(1) + QLatin1Char('-') + m.captured(2) + QLatin1Char('-') + m.captured(3)
            + t.mid(8);
    }
    const QDateTime f = ModGlobal::LeeFechaEnOrden(t, orden);
    if (!f.isValid())
        return {};
    // A time typed as the cell shows it finds that second (that minute
    // when typed without its seconds); a date alone, the whole day.
    const qsizetype dosPuntos = t.count(QLatin1Char(':'));
    const qint64 largo = dosPuntos >= 2 ? 1 : dosPuntos == 1 ? 60 : 86400;
    auto lapso = [largo](const QDateTime &desde) {
        return LapsoBuscado { desde, desde.addSecs(largo) };
    };
    // A year the style shows with two digits, typed as shown, stands for
    // that day in any century: the one nearest today (as every two-digit
    // year is read) and the centuries on either side of it. A two-digit
    // year is read a century on when the reading day is.
    const bool dosCifras = !formato.contains(QLatin1String("yyyy"))
        && ModGlobal::LeeFechaEnOrden(t, orden, QDate::currentDate().addYears(100))
                   .date()
                   .year()
            != f.date().year();
    if (!dosCifras)
        return { lapso(f) };
    QList<LapsoBuscado> r;
    for (int siglos : { -100, 0, 100 }) {
        const QDate d(f.date().year() + siglos, f.date().month(), f.date().day());
        if (d.isValid())
            r << lapso(QDateTime(d, f.time()));
    }
    return r;
}

QString TextoBuscadoEnNumero(const QString &texto)
{
    const QString t = texto.trimmed();
    const std::optional<QString> leido = ModGlobal::LeeDecimalTecleado(t);
    if (!leido)
        return t;
    QString r = *leido;
    // ",5" looks for the decimals, not for "0.5".
    if (t.startsWith(QLatin1Char(',')) || t.startsWith(QLatin1Char('.')))
        r.remove(0, 1);
    else if (t.startsWith(QLatin1String("-,")) || t.startsWith(QLatin1String("-.")))
        r.remove(1, 1);
    return r;
}

std::optional<TerminoFiltro> TerminoBusqueda(const QVector<Columna> &columnas, int columna,
    const QString &texto, Motor motor, bool *fechaInvalida, int estilo)
{
    if (fechaInvalida)
        *fechaInvalida = false;
    const QList<LapsoBuscado> lapsos = LapsosDeFecha(texto, estilo);
    const QString como = motor == Motor::PostgreSQL ? QStringLiteral(" ILIKE ?")
                                                    : QStringLiteral(" LIKE ?");
    auto termino = [&](const Columna &c, TerminoFiltro &t) {
        const QString id = db::ClsBaseDatos::Identificador(c.nombre);
        if (c.tipo == TipoColumna::Fecha) {
            if (lapsos.isEmpty())
                return false;
            QStringList partes;
            for (const LapsoBuscado &l : lapsos) {
                partes << QLatin1Char('(') + id + QStringLiteral(" >= ? AND ") + id
                        + QStringLiteral(" < ?)");
                t.valores << l.desde << l.hasta;
            }
            t.sql += partes.size() == 1
                ? partes.first()
                : QLatin1Char('(') + partes.join(QStringLiteral(" OR ")) + QLatin1Char(')');
            return true;
        }
        // A number is found as the grid shows it; the database's text of it
        // writes its decimal point.
        t.sql += QStringLiteral("CAST(") + id + QStringLiteral(" AS TEXT)") + como + Escape;
        t.valores << PatronLiteral(
            c.tipo == TipoColumna::Numero ? TextoBuscadoEnNumero(texto) : texto);
        return true;
    };

    TerminoFiltro t;
    if (columna >= 0) {
        if (columna >= columnas.size())
            return std::nullopt;
        if (!termino(columnas.at(columna), t)) {
            if (fechaInvalida)
                *fechaInvalida = true;
            return std::nullopt;
        }
        return t;
    }
    TerminoFiltro todos;
    for (const Columna &c : columnas) {
        TerminoFiltro uno;
        if (!termino(c, uno))
            continue;
        if (!todos.sql.isEmpty())
            todos.sql += QStringLiteral(" OR ");
        todos.sql += uno.sql;
        todos.valores << uno.valores;
    }
    if (todos.sql.isEmpty())
        return std::nullopt;
    todos.sql = QLatin1Char('(') + todos.sql + QLatin1Char(')');
    return todos;
}

QList<TerminoOrden> AplicaOrden(
    QList<TerminoOrden> actual, const QString &columna, bool descendente, int orden)
{
    if (orden == 1 || actual.isEmpty())
        return { { columna, descendente } };
    actual.erase(std::remove_if(actual.begin(), actual.end(),
                     [&](const TerminoOrden &t) { return Igual(t.columna, columna); }),
        actual.end());
    actual.append({ columna, descendente });
    return actual;
}

QString TextoOrden(const QList<TerminoOrden> &terminos, const Equivalencias &tabla)
{
    QString r;
    for (const TerminoOrden &t : terminos) {
        r += r.isEmpty() ? QStringLiteral(" Order by ") : QStringLiteral(", ");
        r += EquiCampo(tabla, QLatin1Char('[') + t.columna + QLatin1Char(']'), false);
        r += t.descendente ? QStringLiteral(" Desc ") : QStringLiteral(" Asc ");
    }
    return r;
}

QString MotorGrilla::Cargar(const QString &sql, const QString &clave)
{
    const QString rechazo = RechazoConsulta(sql);
    if (!rechazo.isEmpty())
        return rechazo;
    m_sql = sql;
    m_equivalencias = CargarEquivalencias(sql);
    m_tabla = TablaDe(sql + QLatin1Char(' '));
    m_clave = clave.trimmed().isEmpty() ? QStringLiteral("ID") : clave.trimmed();
    m_filtro.clear();
    m_cantidad = -1;
    m_leida = {};
    QString error;
    if (!ClsBaseDatos::EsIdentificador(m_clave))
        return QStringLiteral("La columna clave \"%1\" no es un nombre de columna válido.")
            .arg(m_clave);
    if (!descubre(&error))
        return error.isEmpty() ? QStringLiteral("No se pudo leer la consulta.") : error;
    return {};
}

bool MotorGrilla::descubre(QString *error)
{
    const PartesConsulta partes = DivideConsulta(m_sql);
    m_base_sql = partes.base;
    m_todas.clear();
    m_columnas.clear();
    m_busqueda.clear();
    m_ordenPropio.clear();
    m_ordenOculto.clear();
    if (TrasSelect(m_base_sql) < 0) {
        *error = QStringLiteral("La consulta de la grilla debe ser una sentencia SELECT.");
        return false;
    }

    // A session that could not connect has its reason in its errors; the
    // driver would only say that it is not loaded.
    if (!m_base.Conectado()) {
        *error = m_base.Errors().PrimeraDescripcion(
            QStringLiteral("La conexión con la base de datos no está abierta."));
        return false;
    }
    // Names and types from the query itself, without reading its rows.
    QSqlQuery q(m_base.baseQt());
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT * FROM (") + m_base_sql + QStringLiteral(") q LIMIT 0"))) {
        // Told as every other read of the session tells it: the common
        // failures in Spanish, with the database named.
        const QSqlError e = q.lastError();
        const bool perdida = m_base.motor() == Motor::PostgreSQL
            && db::ConexionPostgresPerdida(m_base.baseQt());
        const db::ErrorConexion leido = db::ErrorDelMotor(m_base.motor(), e.nativeErrorCode(),
            e.databaseText().isEmpty() ? e.text() : e.databaseText(), m_base.Destino(), perdida);
        *error = leido.Description;
        if (leido.NativeError == db::NativeError::PermisoDenegado) {
            *error = m_base.DescribePermisoNegado(m_base_sql);
            db::AnotaPermisoNegado(*error, leido.TextoMotor);
        }
        return false;
    }
    const QSqlRecord rec = q.record();
    q.finish();

    QHash<QString, QString> declarados;
    if (m_base.motor() == Motor::SQLite) {
        QString tabla = m_tabla;
        tabla.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
        const Recordset rs = m_base.AbrirRecordset(
            QStringLiteral("SELECT name, type FROM pragma_table_info(?)"), { tabla });
        // Without the declared types dates would show as texts: the load
        // fails and says why.
        if (!rs.Abierto()) {
            *error = m_base.Conexion().Errors.PrimeraDescripcion(
                QStringLiteral("No se pudieron leer las columnas de la tabla."));
            m_base.Conexion().Errors.Clear();
            return false;
        }
        for (const QVariantList &f : rs.Filas())
            declarados.insert(f.value(0).toString().toLower(), f.value(1).toString());
        m_base.Conexion().Errors.Clear();
    }

    m_claveEnConsulta = false;
    for (int i = 0; i < rec.count(); ++i) {
        const QSqlField f = rec.field(i);
        Columna c{ f.name(), TipoQt(f), f.metaType().id() == QMetaType::QDateTime };
        if (m_base.motor() == Motor::SQLite) {
            const QString col = ColumnaDeTabla(m_equivalencias, c.nombre).toLower();
            if (declarados.contains(col)) {
                c.tipo = TipoDeclarado(declarados.value(col));
                c.conHora = c.tipo == TipoColumna::Fecha && DeclaradoConHora(declarados.value(col));
            }
            else if (c.tipo == TipoColumna::Texto && declarados.isEmpty())
                c.tipo = TipoColumna::Texto;
        }
        m_todas.append(c);
        const bool clave = Igual(c.nombre, m_clave);
        if (clave) {
            m_claveEnConsulta = true;
            m_clave = c.nombre;
        }
        if (c.tipo == TipoColumna::TextoLargo || c.tipo == TipoColumna::Binario)
            continue;
        // The key the SELECT names is searched like any other of its
        // columns; it is shown apart, at the end of the grid.
        m_busqueda.append(c);
        if (!clave)
            m_columnas.append(c);
    }

    // The query's own order, over its output columns where it names one and
    // otherwise carried in a hidden column of the derived table.
    for (const TerminoOrdenPropio &t : TerminosOrden(partes.ordenPropio)) {
        QString e = t.expresion;
        QString nombre = EquiCampo(m_equivalencias, e.startsWith(QLatin1Char('['))
                ? e : QLatin1Char('[') + e + QLatin1Char(']'), true);
        nombre.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
        const auto encontrada = std::find_if(m_todas.cbegin(), m_todas.cend(),
            [&](const Columna &c) { return Igual(c.nombre, nombre); });
        if (encontrada != m_todas.cend()) {
            m_ordenPropio.append({ db::ClsBaseDatos::Identificador(encontrada->nombre), t.descendente });
        } else {
            const QString oculta = QStringLiteral("orden_%1").arg(m_ordenOculto.size() + 1);
            m_ordenOculto << e + QStringLiteral(" AS ") + oculta;
            m_ordenPropio.append({ oculta, t.descendente });
        }
    }
    setElegidas(m_elegidas);
    return true;
}

void MotorGrilla::setElegidas(const QStringList &nombres)
{
    m_elegidas.clear();
    for (const QString &n : nombres)
        for (const Columna &c : std::as_const(m_columnas))
            if (Igual(c.nombre, n) && !m_elegidas.contains(c.nombre))
                m_elegidas << c.nombre;
    if (m_columnas.isEmpty())
        m_elegidas = nombres; // before the first load: kept as given
}

QVector<Columna> MotorGrilla::visibles() const
{
    QVector<Columna> r;
    if (m_elegidas.isEmpty()) {
        r = m_columnas;
    } else {
        for (const QString &n : m_elegidas)
            for (const Columna &c : m_columnas)
                if (c.nombre == n)
                    r.append(c);
    }
    Columna clave{ m_clave, TipoColumna::Numero };
    for (const Columna &c : m_todas)
        if (Igual(c.nombre, m_clave))
            clave = c;
    r.append(clave);
    return r;
}

QString MotorGrilla::filtro() const
{
    QStringList partes;
    for (const TerminoFiltro &t : m_filtro)
        partes << t.sql;
    return partes.join(QStringLiteral(" AND "));
}

// The caller's SELECT as a derived table; the key column and the
// expressions of its own order are added to its select list when missing.
QString MotorGrilla::origen(bool paraOrdenar) const
{
    QStringList agregadas;
    if (!m_claveEnConsulta)
        agregadas << m_clave + QStringLiteral(" AS ") + db::ClsBaseDatos::Identificador(m_clave);
    if (paraOrdenar && ordenSent == 0)
        agregadas << m_ordenOculto;
    QString base = m_base_sql;
    if (!agregadas.isEmpty())
        base.insert(TrasSelect(base), QLatin1Char(' ') + agregadas.join(QStringLiteral(", "))
                + QLatin1Char(','));
    return QStringLiteral(" FROM (") + base + QStringLiteral(") q");
}

QString MotorGrilla::donde(QVariantList *valores) const
{
    if (m_filtro.isEmpty())
        return {};
    for (const TerminoFiltro &t : m_filtro)
        *valores << t.valores;
    return QStringLiteral(" WHERE ") + filtro();
}

QString MotorGrilla::ordenSql(bool invertido) const
{
    const QString asc = invertido ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
    const QString desc = invertido ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
    QStringList terminos;
    if (ordenSent == 0) {
        for (const TerminoOrden &t : m_ordenPropio)
            terminos << t.columna + (t.descendente ? desc : asc);
    } else {
        for (const TerminoOrden &t : orden) {
            for (const Columna &c : m_todas) {
                if (Igual(c.nombre, t.columna)) {
                    terminos << db::ClsBaseDatos::Identificador(c.nombre) + (t.descendente ? desc : asc);
                    break;
                }
            }
        }
    }
    // The key closes the order, so that every row has one place.
    terminos << db::ClsBaseDatos::Identificador(m_clave) + asc;
    return QStringLiteral(" ORDER BY ") + terminos.join(QStringLiteral(", "));
}

QString MotorGrilla::SqlConteo(QVariantList *valores) const
{
    // Without a search the query's own FROM and WHERE are counted, so that
    // the engines count the table without building the select list; a select
    // list with parentheses or DISTINCT is counted as it stands.
    if (m_filtro.isEmpty()) {
        const int desde = Busca(m_base_sql, QStringLiteral(" FROM "));
        const int inicio = TrasSelect(m_base_sql);
        const QString lista
            = desde > inicio ? m_base_sql.mid(inicio, desde - inicio) : QString();
        if (desde > inicio && !lista.contains(QLatin1Char('('))
            && !lista.trimmed().startsWith(QLatin1String("distinct"), Qt::CaseInsensitive))
            return QStringLiteral("SELECT COUNT(*)") + m_base_sql.mid(desde);
    }
    return QStringLiteral("SELECT COUNT(*)") + origen(false) + donde(valores);
}

QString MotorGrilla::firma() const
{
    QStringList lista;
    for (const Columna &c : visibles())
        lista << c.nombre;
    return lista.join(QLatin1Char(',')) + QLatin1Char('|') + filtro() + QLatin1Char('|')
        + ordenSql(false) + QLatin1Char('|') + QString::number(tamanioPagina);
}

// Only the key orders the rows: the next and the previous page are found
// from the key of the page shown, without stepping over the rows before it.
bool MotorGrilla::porClave() const
{
    return ordenSent == 0 ? m_ordenPropio.isEmpty() : orden.isEmpty();
}

QString MotorGrilla::SqlPagina(int pagina, QVariantList *valores, bool *invertida) const
{
    QStringList lista;
    for (const Columna &c : visibles())
        lista << db::ClsBaseDatos::Identificador(c.nombre);
    const QString select = QStringLiteral("SELECT ") + lista.join(QStringLiteral(", "))
        + origen(true);
    const qint64 n = qMax(1, tamanioPagina);
    const qint64 salto = qint64(qMax(1, pagina) - 1) * n;

    const bool vecina = m_leida.pagina > 0 && qAbs(pagina - m_leida.pagina) == 1
        && porClave() && m_leida.firma == firma();
    if (vecina) {
        const bool siguiente = pagina > m_leida.pagina;
        const QString condicion = db::ClsBaseDatos::Identificador(m_clave)
            + (siguiente ? QStringLiteral(" > ?") : QStringLiteral(" < ?"));
        QString donde = this->donde(valores);
        donde = donde.isEmpty() ? QStringLiteral(" WHERE ") + condicion
                                : donde + QStringLiteral(" AND ") + condicion;
        *valores << (siguiente ? m_leida.ultimaClave : m_leida.primeraClave) << n;
        if (invertida)
            *invertida = !siguiente;
        return select + donde + ordenSql(!siguiente) + QStringLiteral(" LIMIT ?");
    }

    // A page in the second half is read from the end, in the reverse order,
    // so that the engine never steps over more than half of the rows.
    const bool alReves = m_cantidad > 0 && salto >= m_cantidad / 2 && salto < m_cantidad;
    if (invertida)
        *invertida = alReves;
    const QString sql = select + donde(valores) + ordenSql(alReves)
        + QStringLiteral(" LIMIT ? OFFSET ?");
    if (alReves) {
        const qint64 filas = qMin(n, m_cantidad - salto);
        *valores << filas << m_cantidad - salto - filas;
    } else {
        *valores << n << salto;
    }
    return sql;
}

bool MotorGrilla::Contar(QString *error)
{
    QVariantList v;
    const QString sql = SqlConteo(&v);
    m_base.Conexion().Errors.Clear();
    const Recordset rs = m_base.AbrirRecordset(sql, v);
    if (!rs.Abierto() || rs.Eof()) {
        if (error)
            *error = m_base.Conexion().Errors.PrimeraDescripcion(
                QStringLiteral("No se pudieron contar las filas."));
        m_base.Conexion().Errors.Clear();
        m_cantidad = -1;
        return false;
    }
    m_cantidad = rs.Valor(0).toLongLong();
    return true;
}

int MotorGrilla::ultimaPagina() const
{
    const qint64 n = qMax(1, tamanioPagina);
    return int(qMax<qint64>(1, (qMax<qint64>(0, m_cantidad) + n - 1) / n));
}

Pagina MotorGrilla::LeePagina(int pagina)
{
    Pagina p;
    const QVector<Columna> cols = visibles();
    for (const Columna &c : cols)
        p.titulos << c.nombre;
    QVariantList v;
    bool alReves = false;
    const QString sql = SqlPagina(pagina, &v, &alReves);
    m_base.Conexion().Errors.Clear();
    const Recordset rs = m_base.AbrirRecordset(sql, v);
    if (!rs.Abierto()) {
        p.error = m_base.Conexion().Errors.PrimeraDescripcion(
            QStringLiteral("No se pudo leer la página."));
        m_base.Conexion().Errors.Clear();
        return p;
    }
    const QString formato = FormatoEstilo(formatoFecha);
    // A date-and-time column shows the time of day after the date, unless it
    // is midnight or the style already shows it.
    const bool estiloConHora = formato.contains(QLatin1String("HH"));
    const QString formatoConHora = formato + QStringLiteral(" HH:mm:ss");
    for (int i = 0; i < cols.size(); ++i) {
        if (cols.at(i).tipo == TipoColumna::Fecha)
            p.columnasFecha << i;
        else if (cols.at(i).tipo == TipoColumna::Numero)
            p.columnasNumero << i;
    }
    const int porFila = int(p.columnasFecha.size());
    const int numerosPorFila = int(p.columnasNumero.size());
    p.filas.reserve(rs.RecordCount());
    p.fechas.resize(qsizetype(rs.RecordCount()) * porFila);
    p.numeros.resize(qsizetype(rs.RecordCount()) * numerosPorFila);
    QDateTime *momento = p.fechas.data();
    double *numero = p.numeros.data();
    for (const QVariantList &fila : rs.Filas()) {
        QStringList textos;
        textos.reserve(cols.size());
        for (int i = 0; i < cols.size(); ++i) {
            const QVariant &valor = fila.at(i);
            if (cols.at(i).tipo == TipoColumna::Fecha) {
                QDateTime &m = *momento++;
                if (valor.isNull()) {
                    textos << Recordset::ATexto(valor);
                    continue;
                }
                const QDateTime f = Recordset::AFecha(valor);
                const bool hora = cols.at(i).conHora && !estiloConHora && f.time() != QTime(0, 0);
                textos << (f.isValid() ? f.toString(hora ? formatoConHora : formato)
                                       : Recordset::ATexto(valor));
                if (f.isValid()) {
                    const QTime t = f.time();
                    m = QDateTime(f.date(),
                        hora || estiloConHora ? QTime(t.hour(), t.minute(), t.second())
                                              : QTime(0, 0));
                }
            } else {
                // The number as the cell shows it: kept to ten-thousandths.
                if (cols.at(i).tipo == TipoColumna::Numero)
                    *numero++ = EsValorNumerico(valor)
                        ? ModGlobal::RedondeoGuardado(valor.toDouble())
                        : qQNaN();
                // An amount as the workstation writes a number.
                textos << (valor.typeId() == QMetaType::Double && !valor.isNull()
                        ? ModGlobal::TextoNumero(valor.toDouble())
                        : Recordset::ATexto(valor));
            }
        }
        p.filas.append(textos);
    }
    QVector<QVariantList> crudas = rs.Filas();
    if (alReves) {
        std::reverse(p.filas.begin(), p.filas.end());
        // Row by row: each row's moments keep their columns' order.
        for (qsizetype a = 0, b = p.filas.size() - 1; a < b; ++a, --b) {
            std::swap_ranges(p.fechas.begin() + a * porFila, p.fechas.begin() + (a + 1) * porFila,
                p.fechas.begin() + b * porFila);
            std::swap_ranges(p.numeros.begin() + a * numerosPorFila,
                p.numeros.begin() + (a + 1) * numerosPorFila,
                p.numeros.begin() + b * numerosPorFila);
        }
        std::reverse(crudas.begin(), crudas.end());
    }
    m_leida = {};
    if (!crudas.isEmpty()) {
        m_leida.pagina = pagina;
        m_leida.firma = firma();
        m_leida.primeraClave = crudas.first().value(cols.size() - 1);
        m_leida.ultimaClave = crudas.last().value(cols.size() - 1);
    }
    p.ok = true;
    return p;
}

} // namespace tarvisol::dbgrid
