/*
 * Runs the numbering functions against a real test database on each engine, with books and users
 * inserted per row and the answer compared field by field. A row opens its own test database and
 * the global session, inserts its data through that session's ClsBaseDatos, calls one function and
 * checks what comes back. The book choice is driven by one static table of cases that the data
 * slot and the test both read by index, while the number check lists its rows in its data slot.
 * Process-wide session state is reset before and after every row, so no row may rely on another.
 */
#include "vouchers/numbering/Talonarios.h"

#include "platform/database/ClsBaseDatos.h"
#include "session/ModGlobal.h"
#include "session/SesionGlobal.h"
#include "support/AvisosGuionados.h"
#include "support/BaseDePrueba.h"
#include "vouchers/numbering/FixtureNumeracion.h"

#include <QtTest>

using namespace tarvisol;
using namespace tarvisol::numeracion;
using db::ClsBaseDatos;
using prueba::Libro;

namespace {

// Builds a book for a single branch, since both ends of the branch range get the same value.
// `ultimo` is the number the book proposes next, not the last one used: 50 with a limit of 100 is
// expected to give 00000050. The field `desde` is left at its default, so tests that depend on the
// lower limit set it themselves.
Libro libro(int talonario, const char *letras, const char *letra, int sucursal, qlonglong ultimo,
    qlonglong hasta, const char *codigo = "OT")
{
    Libro l;
    l.codigo = QLatin1String(codigo);
    l.talonario = talonario;
    l.letras = QLatin1String(letras);
    l.letra = QLatin1String(letra);
    l.sucursal = sucursal;
    l.sucursalA = sucursal;
    l.ultimo = ultimo;
    l.hasta = hasta;
    return l;
}

// This helper and the two below take the book by value and return the changed copy, so they can be
// nested, as in conVence(conDesde(...)), without touching the argument.
Libro conUnidad(Libro l, const char *unidad)
{
    l.unidad = QLatin1String(unidad);
    return l;
}

Libro conVence(Libro l, const QDate &vence)
{
    l.vence = vence;
    return l;
}

Libro conDesde(Libro l, qlonglong desde)
{
    l.desde = desde;
    return l;
}

// `hay` false means that no user row is inserted at all, which differs from a row whose defaults
// are null. The default-constructed value, written {} in the cases, is therefore the missing user.
struct Usuario
{
    bool hay = false;
    QVariant sucot;
    QVariant letot;
};

Usuario usuario(const QVariant &sucot, const QVariant &letot)
{
    return { true, sucot, letot };
}

// The cases fill this struct by position, so a new field or a changed order means going through
// the whole table. The text fields other than `nombre` are read as Latin-1, so accented text
// belongs only in `nombre`, which is read as UTF-8.
struct CasoEleccion
{
    const char *nombre;
    QList<Libro> libros;
    Usuario usuario;
    const char *tc;
    const char *sucursal;
    const char *letra;
    const char *fecha;
    const char *unidad;
    VarianteTalonario variante;
    PropuestaTalonario::Resultado resultado;
    const char *sucursalEsperada;
    const char *numero;
    const char *letraEsperada;
    int talonario;
};

// The list is built once and handed out by reference, so an index stored by eleccion_data() points
// to the same case when eleccion() reads it, and references into it stay valid for the whole run.
const QList<CasoEleccion> &casosEleccion()
{
    using R = PropuestaTalonario;
    // The two variants differ in two ways here. With a unit given, General also takes books that
    // have no unit, and Cliente does not. With a null default letter for the user, General uses
    // the requested letter B, while Cliente ends up with X.
    const auto G = VarianteTalonario::General;
    const auto C = VarianteTalonario::Cliente;
    // A book whose number has reached its limit counts as full: book 1 at 10 of 10 is passed over
    // and book 2 at 11 of 20 gives 00000011. Letters carry over from book to book: asked for B,
    // book 1 with A,C turns the request into A, and being full it leaves A for book 2, which
    // answers A although it also has B. In the Cliente unit case, "2" must match the padded "
    // 2"; if it did not, the fallback to books of other units would reach book 2 at 9.
    static const QList<CasoEleccion> casos = {
        { "la sucursal del usuario filtra los libros",
            { libro(1, "A,B", "B", 1, 10, 100), libro(2, "A,B", "B", 2, 50, 100) },
            usuario("0002", "B"), "OT", "", "", "", "", G, R::Elegido, "0002", "00000050", "B", 2 },
        { "sucursal 0000 del usuario: ni sucursal ni letra", { libro(1, "X,B", "X", 1, 5, 10) },
            usuario("0000", "B"), "OT", "", "", "", "", G, R::Elegido, "0001", "00000005", "X", 1 },
        { "sin fila del usuario", { libro(1, "X", "X", 1, 5, 10) }, {}, "OT", "", "", "", "", G,
            R::Elegido, "0001", "00000005", "X", 1 },
        { "los defectos del usuario no valen para otros tipos",
            { libro(1, "X", "X", 1, 3, 10, "RM"), libro(2, "X", "X", 2, 50, 100, "RM") },
            usuario("0002", "B"), "RM", "", "", "", "", G, R::Elegido, "0001", "00000003", "X", 1 },
        { "una sucursal sin asterisco no elige el libro",
            { libro(1, "X", "X", 1, 3, 10), libro(2, "X", "X", 2, 7, 10) }, {}, "OT", "0002", "X",
            "", "", G, R::Elegido, "0001", "00000003", "X", 1 },
        { "filtro de sucursal que ningún libro tiene: se ven todos",
            { libro(1, "X", "X", 1, 3, 10), libro(2, "X", "X", 2, 7, 10) }, {}, "OT", "*0005", "X",
            "", "", G, R::Elegido, "0001", "00000003", "X", 1 },
        { "filtro de sucursal y de letra: sólo cuenta la sucursal",
            { libro(1, "B", "B", 1, 5, 10), libro(2, "A,B", "B", 2, 20, 30) }, {}, "OT", "*0002",
            "*B", "", "", G, R::Elegido, "0002", "00000020", "B", 2 },
        { "filtro de letra", { libro(1, "A", "A", 1, 5, 10), libro(2, "A,B", "B", 3, 8, 10) }, {},
            "OT", "", "*B", "", "", G, R::Elegido, "0003", "00000008", "B", 2 },
        { "la letra que el libro no tiene pasa a su primera letra y sigue así",
            { libro(1, "A,C", "A", 1, 10, 10), libro(2, "A,B", "A", 2, 4, 10) }, {}, "OT", "", "B",
            "", "", G, R::Elegido, "0002", "00000004", "A", 2 },
        { "primer libro lleno, el segundo tiene lugar",
            { libro(1, "X", "X", 1, 10, 10), libro(2, "X", "X", 1, 11, 20) }, {}, "OT", "", "X", "",
            "", G, R::Elegido, "0001", "00000011", "X", 2 },
        { "todos los libros llenos",
            { libro(1, "X", "X", 1, 10, 10), libro(2, "X", "X", 1, 20, 20) }, {}, "OT", "", "X", "",
            "", G, R::Agotados, "", "", "X", 0 },
        { "número actual en cero da 00000001", { libro(1, "X", "X", 4, 0, 10) }, {}, "OT", "", "",
            "", "", G, R::Elegido, "0004", "00000001", "X", 1 },
        { "con unidad: los libros de todas las unidades también",
            { conUnidad(libro(1, "X", "X", 1, 5, 10), "   1"),
                conUnidad(libro(2, "X", "X", 2, 9, 10), "") },
            {}, "OT", "", "X", "", "2", G, R::Elegido, "0002", "00000009", "X", 2 },
        { "con unidad: sólo libros de otra unidad, se usan igual",
            { conUnidad(libro(1, "X", "X", 1, 5, 10), "   1") }, {}, "OT", "", "X", "", "2", G,
            R::Elegido, "0001", "00000005", "X", 1 },
        { "variante cliente: sin los libros de todas las unidades",
            { conUnidad(libro(1, "X", "X", 1, 10, 10), "   2"),
                conUnidad(libro(2, "X", "X", 2, 9, 10), "") },
            {}, "OT", "", "X", "", "2", C, R::Agotados, "", "", "X", 0 },
        { "variante cliente: siempre la letra del usuario",
            { libro(1, "B,X", "B", 1, 3, 10), libro(2, "X", "X", 1, 7, 10) },
            usuario("0001", QVariant()), "OT", "", "B", "", "", C, R::Elegido, "0001", "00000007",
            "X", 2 },
        { "variante general: la letra pedida si el usuario no tiene",
            { libro(1, "B,X", "B", 1, 3, 10), libro(2, "X", "X", 1, 7, 10) },
            usuario("0001", QVariant()), "OT", "", "B", "", "", G, R::Elegido, "0001", "00000003",
            "B", 1 },
        { "tipo sin libros", {}, {}, "OT", "", "X", "", "", G, R::SinTalonario, "", "", "", 0 },
        { "un libro vencido a la fecha pasa al siguiente",
            { conVence(libro(1, "X", "X", 1, 3, 10), QDate(2024, 1, 1)),
                libro(2, "X", "X", 1, 4, 10) },
            {}, "OT", "", "X", "2024-03-15", "", G, R::Elegido, "0001", "00000004", "X", 2 },
        { "sin fecha el vencimiento no excluye",
            { conVence(libro(1, "X", "X", 1, 3, 10), QDate(2024, 1, 1)) }, {}, "OT", "", "X", "",
            "", G, R::Elegido, "0001", "00000003", "X", 1 },
        { "todos vencidos", { conVence(libro(1, "X", "X", 1, 3, 10), QDate(2024, 1, 1)) }, {}, "OT",
            "", "X", "2024-03-15", "", G, R::Vencidos, "", "", "X", 0 },
    };
    return casos;
}

} // namespace

class tst_Talonarios : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this before each data row and cleanup() after it, so a row that fails halfway
    // still leaves clean session globals for the next one.
    void init() { ModGlobal::ReiniciaProceso(); }
    void cleanup() { ModGlobal::ReiniciaProceso(); }

    void letras_data();
    void letras();
    void eleccion_data();
    void eleccion();
    // The shared helper supplies the "motor" column that the test fetches, so the test runs once
    // per engine with no other data.
    void mensajeDeLibrosUsados_data() { prueba::motores_data(); }
    void mensajeDeLibrosUsados();
    void validacion_data();
    void validacion();
    void buscaRegistro_data() { prueba::motores_data(); }
    void buscaRegistro();
    void buscaRegistroPreguntaAnteUnError_data() { prueba::motores_data(); }
    void buscaRegistroPreguntaAnteUnError();
};

// Only the seven letters name columns, in any case; nothing else does.
void tst_Talonarios::letras_data()
{
    QTest::addColumn<QString>("letra");
    QTest::addColumn<QString>("columna");
    QTest::newRow("X") << "X"
                       << "X_ULTIMO_NRO";
    // Blanks around the letter and lower case are both accepted, and the column name still comes
    // out in upper case.
    QTest::newRow("minúscula") << " m "
                               << "M_ULTIMO_NRO";
    QTest::newRow("vacía") << ""
                           << "";
    QTest::newRow("W") << "W"
                       << "";
    QTest::newRow("coma") << ","
                          << "";
    // Books hold their letters as such a comma list, so a whole list passed by mistake must give
    // no column, even though each part is a valid letter.
    QTest::newRow("dos letras") << "A,B"
                                << "";
    // This text starts with a valid letter, so a check of the first character alone would let the
    // rest through into a column name. The expected result is empty.
    QTest::newRow("inyección") << "X_ULTIMO_NRO = 0; --"
                               << "";
}

void tst_Talonarios::letras()
{
    QFETCH(QString, letra);
    QFETCH(QString, columna);
    QCOMPARE(ColumnaLetra(letra, "_ULTIMO_NRO"), columna);
}

// Crosses every engine with every case and stores only the index, so the case struct needs no
// registration as a Qt metatype. The engine goes into the row name to tell apart rows of the same
// case.
void tst_Talonarios::eleccion_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<int>("caso");
    for (const QString &m : prueba::motores()) {
        for (int i = 0; i < casosEleccion().size(); ++i)
            QTest::newRow(qPrintable(
                m + QStringLiteral(": ") + QString::fromUtf8(casosEleccion().at(i).nombre)))
                << m << i;
    }
}

// The book choice: user defaults, filters, letters, units, room and expiry.
void tst_Talonarios::eleccion()
{
    QFETCH(QString, motor);
    QFETCH(int, caso);
    const CasoEleccion &c = casosEleccion().at(caso);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    // Declared after the database, this guard is destroyed before it, because locals go in reverse
    // order. Keep that order, and keep the guard named, since an unnamed temporary would end at
    // once.
    const prueba::CierraSesionGlobal cierra;
    ClsBaseDatos &g = ModGlobal::BaseDatos();
    // Books go in as the case lists them, and a failed insert reports the first database error
    // instead of a bare false.
    for (const Libro &l : c.libros)
        QVERIFY2(prueba::InsertaLibro(g, l), prueba::PrimerError(g).constData());
    // The call below always asks for USR1, so leaving out the insert is what produces the case of
    // a user without a row.
    if (c.usuario.hay)
        QVERIFY(
            prueba::InsertaUsuario(g, QStringLiteral("USR1"), c.usuario.sucot, c.usuario.letot));

    const PropuestaTalonario p = Obtener_Nro_Comprobante_Contable(g, QLatin1String(c.tc),
        QLatin1String(c.sucursal), QLatin1String(c.letra), QLatin1String(c.fecha),
        QLatin1String(c.unidad), QStringLiteral("USR1"), c.variante);
    // The letter is checked even when no book is chosen. With all books full or expired the
    // requested X comes back, but a type without books returns an empty letter although X was
    // requested.
    QCOMPARE(p.resultado, c.resultado);
    QCOMPARE(p.Letra, QLatin1String(c.letraEsperada));
    // Without a chosen book, the empty texts and the 0 in the case are mere fillers and are not
    // compared.
    if (p.ok()) {
        QCOMPARE(p.Sucursal, QLatin1String(c.sucursalEsperada));
        QCOMPARE(p.Numero, QLatin1String(c.numero));
        QCOMPARE(p.Talonario, c.talonario);
    }
}

// The used-up message names the type twice, as the operator must act on it.
void tst_Talonarios::mensajeDeLibrosUsados()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    const prueba::CierraSesionGlobal cierra;
    ClsBaseDatos &g = ModGlobal::BaseDatos();
    // The type is FC, not the helper's default OT, so the message can only match if it takes the
    // type from the call. The book stands at 10 of 10 and is therefore full.
    QVERIFY(prueba::InsertaLibro(g, libro(1, "X", "X", 1, 10, 10, "FC")));
    const PropuestaTalonario p = Obtener_Nro_Comprobante_Contable(g, QStringLiteral("FC"),
        QStringLiteral("0001"), QStringLiteral("X"), QString(), QString(), QStringLiteral("USR1"));
    QCOMPARE(p.resultado, PropuestaTalonario::Agotados);
    QCOMPARE(p.mensaje,
        QStringLiteral("Todos los talonarios del comprobante FC se encuentran "
                       "utilizados, debe dar de alta un nuevo talonario para el "
                       "comprobante FC"));
}

// Each row streams its values in the order of these columns, so a column added in the middle
// shifts every row. `talonario` is the book the caller already holds, with 0 for none, and
// `talonarioFinal` the one it holds after the call.
void tst_Talonarios::validacion_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("tc");
    QTest::addColumn<QString>("sucursal");
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QString>("letra");
    QTest::addColumn<QString>("fecha");
    QTest::addColumn<int>("talonario");
    QTest::addColumn<bool>("valido");
    QTest::addColumn<QString>("letraFinal");
    QTest::addColumn<int>("talonarioFinal");
    QTest::addColumn<QString>("mensaje");
    // Common ending of the range, expiry and unreadable-number messages. The invalid-letter and
    // missing-book messages do not carry it.
    const QString verifique = QStringLiteral(
        "\r\rVerifique los datos desde la TABLA DE COMPROBANTES y vuelta a Intentarlo");
    // clang-format off
    for (const QString &m : prueba::motores()) {
        // Starts a row and streams the engine first, so the rows below begin with the type. It
        // returns QtTest's own reference, which lets the remaining values be chained onto it.
        const auto fila = [&](const char *nombre) -> QTestData & {
            return QTest::newRow(qPrintable(m + QStringLiteral(": ") + QString::fromUtf8(nombre)))
                << m;
        };
        fila("número del libro") << "OT" << "0001" << "00000006" << "X" << "" << 1 << true << "X"
                                  << 1 << "";
        // Three inputs are loose at once: branch "1" and number "6" without leading zeros, and an
        // empty letter that must come back as X.
        fila("letra vacía es X") << "OT" << "1" << "6" << "" << "" << 1 << true << "X" << 1 << "";
        fila("letra W") << "OT" << "0001" << "6" << "W" << "" << 1 << false << "W" << 1
                         << " La letra Informada no es Valida, la misma debe ser A,B,C,E,R,X,M";
        fila("dos letras") << "OT" << "0001" << "6" << "A,B" << "" << 1 << false << "A,B" << 1
                            << " La letra Informada no es Valida, la misma debe ser A,B,C,E,R,X,M";
        // Zero is refused with the common ending alone, the same answer that text which is no
        // number gets.
        fila("número cero") << "OT" << "0001" << "0" << "X" << "" << 1 << false << "X" << 1
                             << verifique;
        fila("número que no es número") << "OT" << "0001" << "abc" << "X" << "" << 1 << false
                                         << "X" << 1 << verifique;
        fila("blanco delante") << "OT" << "0001" << " 6" << "X" << "" << 1 << true << "X" << 1
                                << "";
        // The LIB book has a range of 0 to 0, so 123456 passes only because the book is marked as
        // free to number.
        fila("numeración libre") << "LIB" << "0001" << "123456" << "X" << "" << 1 << true << "X"
                                  << 1 << "";
        fila("tipo externo") << "EXT" << "0001" << "5" << "X" << "" << 0 << true << "X" << 0 << "";
        // Number 60 lies in book 1, which covers 1 to 100, and in book 2, which covers 50 to 200.
        // With no book held the last match wins and gives 2; the next row holds book 1 and keeps
        // it.
        fila("dos rangos lo contienen: el último") << "OT" << "0001" << "60" << "X" << "" << 0
                                                    << true << "X" << 2 << "";
        fila("dos rangos lo contienen: el suyo se queda") << "OT" << "0001" << "60" << "X" << ""
                                                           << 1 << true << "X" << 1 << "";
        // Number 300 is above both ranges, so the message quotes the limit 100 of the held book 1.
        // The + binds tighter than <<, so the ending is joined to the text before the row receives
        // it as a single value.
        fila("fuera de todo rango: el suyo") << "OT" << "0001" << "300" << "X" << "" << 1 << false
                                              << "X" << 1
                                              << QStringLiteral(
                                                     "\rEl Número de comprobante (300) no "
                                                     "respeta el parametro NRO HASTA del "
                                                     "comprobante (100) , Nro de Control: 1")
                + verifique;
        // Branch 2 has only book 3, which covers 5 to 10, so 3 falls short of the lower limit and
        // the message names that limit.
        fila("por debajo del rango") << "OT" << "2" << "3" << "X" << "" << 3 << false << "X" << 3
                                      << QStringLiteral("\rEl Número de comprobante (3) no respeta "
                                                        "el parametro NRO DESDE del comprobante "
                                                        "(5) , Nro de Control: 3")
                + verifique;
        // Book 1 expires on 2024-01-01, before the date given. The next row has the same book
        // without a date and passes, so expiry is judged only against a date the caller supplies.
        fila("vencido a la fecha") << "OT" << "0001" << "5" << "X" << "2024-03-15" << 1 << false
                                    << "X" << 1
                                    << QStringLiteral("El rango de numeracion del comprobante OT "
                                                      "Control nro: 1 se encuenta vencida...! "
                                                      "Debe dar de alta un nuevo talonario para "
                                                      "el comprobante OT")
                + verifique;
        fila("vencido sin fecha") << "OT" << "0001" << "5" << "X" << "" << 1 << true << "X" << 1
                                   << "";
        fila("sin libro") << "ZZ" << "0001" << "5" << "X" << "" << 0 << false << "X" << 0
                           << "Debe configurar la numeracióN de Comprobantes";
    }
    // clang-format on
}

// The check of a number against its book, with every message of the operator.
void tst_Talonarios::validacion()
{
    QFETCH(QString, motor);
    QFETCH(QString, tc);
    QFETCH(QString, sucursal);
    QFETCH(QString, numero);
    QFETCH(QString, letra);
    QFETCH(QString, fecha);
    QFETCH(int, talonario);
    QFETCH(bool, valido);
    QFETCH(QString, letraFinal);
    QFETCH(int, talonarioFinal);
    QFETCH(QString, mensaje);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    const prueba::CierraSesionGlobal cierra;
    ClsBaseDatos &g = ModGlobal::BaseDatos();
    // The first three books share the type OT: 1 covers 1 to 100 with an expiry date, 2 covers 50
    // to 200, and 3 covers 5 to 10 in branch 2. The overlap from 50 to 100 is deliberate, as the
    // rows with number 60 depend on it.
    QVERIFY(prueba::InsertaLibro(
        g, conVence(conDesde(libro(1, "X", "X", 1, 6, 100), 1), QDate(2024, 1, 1))));
    QVERIFY(prueba::InsertaLibro(g, conDesde(libro(2, "X", "X", 1, 60, 200), 50)));
    QVERIFY(prueba::InsertaLibro(g, conDesde(libro(3, "X", "X", 2, 5, 10), 5)));
    Libro libre = libro(1, "X", "X", 1, 0, 0, "LIB");
    // The lower limit is set here because libro() does not set it, and `modifica` is what makes
    // the numbering free.
    libre.desde = 0;
    libre.modifica = 1;
    QVERIFY(prueba::InsertaLibro(g, libre));
    Libro externo = libro(1, "X", "X", 1, 0, 10, "EXT");
    externo.externo = 1;
    QVERIFY(prueba::InsertaLibro(g, externo));

    // Accepted rows start with leftover text and expect an empty message, so the call must clear
    // it. Refused rows start empty.
    QString mensajeObtenido = QStringLiteral("sin tocar");
    if (!valido)
        mensajeObtenido.clear();
    // The book number goes in and comes out through this variable, and `letra` works the same way.
    // Both are local copies, so the row's data stays as it was.
    int libroObtenido = talonario;
    const bool r = ValidaNumeracionTalonario(
        g, tc, sucursal, numero, letra, mensajeObtenido, fecha, libroObtenido);
    // A refused number is an answer and not a database failure, so the error list must be empty
    // for refused rows too.
    QVERIFY(g.Errors().isEmpty());
    QCOMPARE(r, valido);
    QCOMPARE(letra, letraFinal);
    QCOMPARE(mensajeObtenido, mensaje);
    // The book number is left unchecked for the free and external types, so their last number
    // column proves nothing.
    if (tc != QLatin1String("LIB") && tc != QLatin1String("EXT"))
        QCOMPARE(libroObtenido, talonarioFinal);
}

// The single-row lookup: by a trimmed column, or by a condition.
void tst_Talonarios::buscaRegistro()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    const prueba::CierraSesionGlobal cierra;
    ClsBaseDatos &g = ModGlobal::BaseDatos();
    // The name is stored with blanks on both sides. Searching for it without blanks finds it, but
    // a trailing blank in the searched value does not match, since the value is compared as given.
    QVERIFY(prueba::InsertaUsuario(g, QStringLiteral("  ana "), "0003", "B"));
    // The quote inside this name would end a text literal early if the lookup pasted the value
    // into the statement unescaped.
    QVERIFY(prueba::InsertaUsuario(g, QStringLiteral("O'Neil"), "0004", "C"));

    db::Recordset rs;
    QVERIFY(BuscaRegistro(
        g, QStringLiteral("TA_Usuarios"), QStringLiteral("ana"), QStringLiteral("Nombre"), &rs));
    QCOMPARE(rs.Texto(QStringLiteral("sucot")), QStringLiteral("0003"));
    QVERIFY2(!BuscaRegistro(g, QStringLiteral("TA_Usuarios"), QStringLiteral("ana "),
                 QStringLiteral("Nombre"), &rs),
        "only the column is trimmed");
    // After a miss the recordset is open and at its end, so the row of the earlier successful
    // lookup is gone and callers can test Eof().
    QVERIFY(rs.Abierto() && rs.Eof());
    QVERIFY(BuscaRegistro(
        g, QStringLiteral("TA_Usuarios"), QStringLiteral("O'Neil"), QStringLiteral("Nombre")));
    // With value and column empty, the condition alone picks the row. It works bare, as here, or
    // with a leading WHERE, as in the call below.
    QVERIFY(BuscaRegistro(g, QStringLiteral("TA_Usuarios"), QString(), QString(), &rs, ValorTexto,
        QStringLiteral("sucot = '0004'")));
    QCOMPARE(rs.Texto(QStringLiteral("letot")), QStringLiteral("C"));
    QVERIFY(BuscaRegistro(g, QStringLiteral("TA_Usuarios"), QString(), QString(), &rs, ValorTexto,
        QStringLiteral(" WHERE letot = 'B'")));
    QCOMPARE(rs.Texto(QStringLiteral("sucot")), QStringLiteral("0003"));
    // A table name with a second statement attached must make the lookup fail, and the check that
    // follows proves that the table still exists.
    QVERIFY(!BuscaRegistro(g, QStringLiteral("TA_Usuarios; DROP TABLE TA_USUARIOS"),
        QStringLiteral("x"), QStringLiteral("Nombre"), nullptr, ValorTexto, QString(), false));
    QVERIFY(g.ExisteTabla(QStringLiteral("TA_USUARIOS")));
}

// A failed lookup asks Abort, Retry, Ignore; Retry runs it again.
void tst_Talonarios::buscaRegistroPreguntaAnteUnError()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    const prueba::CierraSesionGlobal cierra;
    ClsBaseDatos &g = ModGlobal::BaseDatos();
    prueba::AvisosGuionados avisos;
    // The answers are used in order: the first failure gets Retry, the repeated lookup fails again
    // and gets Ignore, and the function returns false. That makes exactly two dialogs.
    avisos.respuestas << vb::vbRetry << vb::vbIgnore;
    QVERIFY(!BuscaRegistro(
        g, QStringLiteral("NO_EXISTE"), QStringLiteral("x"), QStringLiteral("Nombre")));
    QCOMPARE(avisos.mostrados.size(), 2);
    QCOMPARE(avisos.mostrados.at(0).titulo, QStringLiteral("Aviso al Operador"));
    QCOMPARE(avisos.mostrados.at(0).botones, vb::vbAbortRetryIgnore | vb::vbCritical);
}

QTEST_MAIN(tst_Talonarios)
#include "tst_talonarios.moc"
