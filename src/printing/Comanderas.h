#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QSerialPort>
#include <QString>

// Order printers ("comanderas"): the workstation's serial ticket printers
// named in "Comanderas.cfg" of the program folder, and the order tickets
// printed on them in ESC/POS.
namespace ModGlobal {

// One record of "Comanderas.cfg": 910 bytes, 17 fixed-width fields of
// single-byte text, blank-padded. Fields are kept as their stored bytes so
// that a record read and written again is the same.
struct Comandera
{
    static constexpr int Largo = 910;

    QByteArray ClaveEquipo; // 254
    QByteArray NombreComandera; // 150
    QByteArray Puerto; // 5, "COM" and the number
    QByteArray Reservado1; // 2
    QByteArray ImprimeEncabezado1; // 1, "S" yes
    QByteArray Encabezado1; // 150
    QByteArray ImprimeEncabezado2; // 1
    QByteArray Encabezado2; // 150
    QByteArray ImprimeComprobante; // 1
    QByteArray ImprimeCliente; // 1
    QByteArray ImprimePie; // 1
    QByteArray Pie; // 150
    QByteArray Reservado2; // 1
    QByteArray Reservado3; // 20
    QByteArray Reservado4; // 20
    QByteArray ImprimeDetalle; // 1
    QByteArray Reservado5; // 2

    // A record from its 910 bytes (shorter input is blank-padded).
    static Comandera Lee(const QByteArray &bytes);
    // The 910 bytes of the record; texts longer than a field are cut, shorter
    // ones padded with blanks.
    QByteArray Graba() const;
    // A field's text without its padding.
    static QString Texto(const QByteArray &campo);
    // A flag: "S" in any case.
    static bool Marca(const QByteArray &campo);
};

// The record the last successful search found.
extern Comandera RegistroComandera;

// The path of "Comanderas.cfg" in the program folder.
QString ArchivoComanderas();

// Looks for the first record of this workstation (machine|user, any case)
// with a printer name, that name being `Nombre` (any case) unless `Nombre`
// is empty. When found sets `Encontrada` and RegistroComandera; otherwise
// leaves both. A missing or unreadable file finds nothing, and so does what
// is no file (a pipe, a device), which is not read.
void BuscaComandera(bool &Encontrada, const QString &Nombre);

} // namespace ModGlobal

namespace ModImprimeEnComandera {

// The amount line: the description cut and padded to Ancho - 9, then "$ "
// and the amount ("0.00") right-aligned in 7.
QString FormateaLineaImporte(const QString &Descripcion, double Importe, double Ancho);

// The serial device of port "COM<n>": the key "COM<n>" of the workstation's
// section in the program's INI file, else /dev/ttyS<n-1>.
QString DispositivoPuerto(int numero);

// Why the order printer's port failed, by its code, in Spanish with what to
// do: the serial library's words are English. With the port's `dispositivo`
// a port this user may not open is told apart from one another program
// holds (the library gives both one code).
QString CausaDelPuerto(QSerialPort::SerialPortError error, const QString &dispositivo = QString());

// Prints the voucher's order ticket on the order printer that `Impresora`
// names (after "Comandera :"): the full ticket, or the kitchen or bar ticket.
// Failures are told to the operator; `ahora` (tests) replaces the clock.
void ImprimeEnComandera(const QString &TC, const QString &IdComprobante, const QString &Impresora,
    bool Cocina, bool Barra, const QDateTime &ahora = QDateTime());

} // namespace ModImprimeEnComandera
