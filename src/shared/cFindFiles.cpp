/*
 * Walks folder trees depth first and collects the files that pass the pattern, size, attribute,
 * date and name filters, and also answers separate questions about paths, volumes, icons and
 * default programs. Find resets the counters and the stop flag and turns the pattern text into
 * m_patrones; SearchFolder then calls itself for each subfolder, passing entries through
 * PasaFiltros and AddFoundFile. The filters stay set between searches, while the results are those
 * of the last Find. Everything runs in the caller's thread, and pending events are processed
 * between folders, so a slot can call StopSearch while Find is still on the stack.
 */
#include "shared/cFindFiles.h"

#include "platform/sistema/ArchivosPrivados.h"
#include "platform/widgets/Avisos.h"
#include "session/FormatoRegional.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QStorageInfo>

namespace {

// Shows the hourglass while an object of this class lives.
class RelojDeArena
{
public:
    // Qt keeps override cursors on a stack, so each set needs one restore. Without a QApplication
    // (a console program, say) there is no cursor to change, and m_activo remembers that for the
    // destructor.
    RelojDeArena()
        : m_activo(qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr)
    {
        if (m_activo)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~RelojDeArena()
    {
        if (m_activo)
            QApplication::restoreOverrideCursor();
    }

private:
    bool m_activo;
};

// Handlers of any kind can run inside this call and reach the searching object before it returns.
void AtenderMensajes()
{
    QCoreApplication::processEvents();
}

QDateTime Creacion(const QFileInfo &fi)
{
    // Not every file system keeps a birth time; the last change of the
    // entry is the nearest it has.
    const QDateTime nacimiento = fi.birthTime();
    return nacimiento.isValid() ? nacimiento : fi.metadataChangeTime();
}

// Cuts a moment to local midnight so that the filters compare whole days; an invalid moment stays
// invalid.
QDateTime Dia(const QDateTime &momento)
{
    return momento.isValid() ? QDateTime(momento.toLocalTime().date(), QTime(0, 0)) : QDateTime();
}

// Both ends are inclusive: with an upper bound of 5 March at 00:00, a file written on 5 March at
// 18:30 has already been cut to 00:00 and still passes. An invalid bound is skipped.
bool FueraDe(const QDateTime &dia, const QDateTime &desde, const QDateTime &hasta)
{
    return (desde.isValid() && dia < desde) || (hasta.isValid() && dia > hasta);
}

QString Raiz(const QString &sDrive)
{
    const QStorageInfo volumen(sDrive);
    return volumen.isValid() ? volumen.rootPath() : QString();
}

} // namespace

// The list of drives is taken once, here. On Unix QDir::drives() gives only "/", so other volumes
// are reached through their mount points as the search goes down.
cFindFiles::cFindFiles(QObject *parent)
    : QObject(parent)
{
    for (const QFileInfo &raiz : QDir::drives())
        m_colDrives << raiz.absoluteFilePath();
}

std::optional<QStringList> cFindFiles::ColExtensions() const
{
    if (!m_patrones)
        return std::nullopt;
    QStringList r;
    for (const QString &p : *m_patrones)
        if (!p.isEmpty())
            r << p;
    return r;
}

// Equal bounds are accepted, and 0 on either side skips the check. A refused value does not keep
// the earlier maximum: the bound is cleared.
void cFindFiles::setMaxFileSize(qint64 CurValue)
{
    if (CurValue != 0 && m_minFileSize != 0 && CurValue < m_minFileSize) {
        tarvisol::MsgBox(
            QStringLiteral("El valor m\u00e1ximo no puede ser menor al valor m\u00ednimo. "
                           "cambie el valor de MinFileSize."),
            tarvisol::vb::vbExclamation, QString());
        m_maxFileSize = 0;
        return;
    }
    m_maxFileSize = CurValue;
}

// Mirror of setMaxFileSize, so the order of the calls matters when a range moves. Going from
// 100-200 to 300-400, setting the minimum first compares 300 with 200 and is refused, leaving it
// at 0; setting the maximum first works.
void cFindFiles::setMinFileSize(qint64 CurValue)
{
    if (CurValue != 0 && m_maxFileSize != 0 && CurValue > m_maxFileSize) {
        tarvisol::MsgBox(
            QStringLiteral("El valor m\u00ednimo no puede ser mayor al valor m\u00e1ximo. "
                           "Cambie el valor de MaxFileSize."),
            tarvisol::vb::vbExclamation, QString());
        m_minFileSize = 0;
        return;
    }
    m_minFileSize = CurValue;
}

void cFindFiles::Find(const QString &sDirPath, const QString &sPattern, const QString &sFileName,
    long lFindOption, QString &Archivo)
{
    // The name is checked before anything is reset, so a refused search leaves the earlier results
    // and Archivo as they were.
    static const QString prohibidos = QStringLiteral("/\\*?:|<>");
    for (const QChar c : sFileName) {
        if (prohibidos.contains(c)) {
            tarvisol::MsgBox(QStringLiteral("El nombre de archivo no puede contener ninguno de "
                                            "estos caracteres : / \\ * ? : | < > "),
                tarvisol::vb::vbCritical, QStringLiteral("Error en nombre de archivo"));
            emit EndSearch();
            return;
        }
    }
    m_filesCount = 0;
    m_dirCount = 0;
    m_totalSize = 0;
    // A stop asked for during an earlier search may still be set; without this the first
    // SearchFolder would return at once.
    m_detener = false;
    m_nombreBuscado = sFileName;
    m_opcionNombre = lFindOption;
    m_colFiles.clear();

    // The added ";" makes one pattern and a list split alike, and the empty piece after it is
    // dropped. "*.txt" gives one entry, "*.txt"; "*.txt;*.doc" gives two, which become "txt" and
    // "doc" below.
    QString texto = sPattern;
    if (!texto.endsWith(QLatin1Char(';')))
        texto += QLatin1Char(';');
    QStringList patrones = texto.split(QLatin1Char(';'));
    if (patrones.size() > 1 && patrones.last().isEmpty())
        patrones.removeLast();
    // Only a list loses its "*.", because its entries are compared with GetExtension; a single
    // pattern goes to QDir as a wildcard and must keep it.
    if (patrones.size() > 1)
        for (QString &p : patrones)
            p.remove(QStringLiteral("*."));
    // An empty pattern text means every entry.
    if (patrones.size() == 1 && patrones.first().isEmpty())
        patrones.first() = QStringLiteral("*.*");
    m_patrones = patrones;
    emit InitSearch();

    Archivo.clear();
    if (!sDirPath.isEmpty()) {
        Archivo = SearchFolder(sDirPath);
        return;
    }
    for (const QString &raiz : std::as_const(m_colDrives)) {
        AtenderMensajes();
        const QString primero = SearchFolder(raiz);
        // Later drives are still searched for the collection, but the first file found keeps its
        // place.
        if (Archivo.isEmpty())
            Archivo = primero;
    }
    AtenderMensajes();
    emit EndSearch();
    m_detener = false;
}

// Events already waiting are handled before the flag is set. Files collected so far remain in the
// lists.
void cFindFiles::StopSearch()
{
    AtenderMensajes();
    m_detener = true;
}

// Handles the folder's own entries before its subfolders, so the files come out parent first, by
// name without regard to case. Once the flag is set, the calls still pending return an empty
// string at once and the recursion unwinds.
QString cFindFiles::SearchFolder(const QString &sDirPath)
{
    if (m_detener)
        return {};
    AtenderMensajes();
    // The closing slash lets subfolder names simply be appended further down.
    QString carpeta = sDirPath;
    if (!carpeta.endsWith(QLatin1Char('/')))
        carpeta += QLatin1Char('/');
    const QDir dir(carpeta);

    QStringList subcarpetas;
    if (m_searchSubDirs) {
        // Linked folders are not entered: a link may lead back up the tree.
        subcarpetas = dir.entryList(
            QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System | QDir::NoSymLinks,
            QDir::Name | QDir::IgnoreCase);
        // Counts the subfolders found, not the starting folder; it stays 0 when subfolders are not
        // searched.
        m_dirCount += subcarpetas.size();
    }

    // Two or more entries mean a list of extensions: the folder is then read with "*" and each
    // entry's extension is compared below, ignoring case.
    const bool extensiones = m_patrones && m_patrones->size() > 1;
    QString patron
        = extensiones ? QStringLiteral("*") : m_patrones.value_or(QStringList()).value(0);
    // "*.*" names every entry, with or without an extension.
    if (patron == QLatin1String("*.*"))
        patron = QStringLiteral("*");
    const QFileInfoList entradas = dir.entryInfoList(QStringList { patron },
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
        QDir::Name | QDir::IgnoreCase);
    QString primero;
    for (const QFileInfo &fi : entradas) {
        if (!PasaFiltros(fi.absoluteFilePath()))
            continue;
        if (extensiones) {
            const QString ext = GetExtension(fi.absoluteFilePath()).toLower();
            bool esta = false;
            for (const QString &p : *m_patrones)
                esta = esta || p.toLower() == ext;
            if (!esta)
                continue;
        }
        // AddFoundFile may still refuse the entry by its name and returns nothing, so a grown
        // count is the sign that it was collected.
        const qint64 antes = m_filesCount;
        AddFoundFile(fi.absoluteFilePath(), fi.isDir() ? 0 : fi.size());
        if (primero.isEmpty() && m_filesCount > antes)
            primero = fi.absoluteFilePath();
    }
    for (const QString &sub : std::as_const(subcarpetas)) {
        const QString encontrado = SearchFolder(carpeta + sub + QLatin1Char('/'));
        if (primero.isEmpty())
            primero = encontrado;
    }
    return primero;
}

// A folder counts as size 0, so any minimum size rejects it. Bounds of 0 are ignored, and all the
// filters must pass.
bool cFindFiles::PasaFiltros(const QString &ruta) const
{
    const QFileInfo fi(ruta);
    const qint64 tamanio = fi.isDir() ? 0 : fi.size();
    if ((m_minFileSize != 0 && tamanio < m_minFileSize)
        || (m_maxFileSize != 0 && tamanio > m_maxFileSize))
        return false;
    // The whole attribute word must be equal, not just contain the wanted bits. setAttributes(1)
    // stores 33, which accepts a read-only file (32 + 1) but not one that is hidden as well (35).
    if (m_attributes != 0 && m_attributes != AtributosDe(ruta))
        return false;
    return !FueraDe(Dia(Creacion(fi)), DateCreationFrom, DateCreationTo)
        && !FueraDe(Dia(fi.lastModified()), DateLastModifiedFrom, DateLastModifiedTo)
        && !FueraDe(Dia(fi.lastRead()), DateLastAccessFrom, DateLastAccessTo);
}

// Folders are refused here, links to folders included, which is why a search collects files only
// even though SearchFolder lists every kind of entry.
bool cFindFiles::MatchesFileName(const QString &ruta) const
{
    if (IsDirectory(ruta))
        return false;
    QString nombre = GetFileName(ruta).toLower();
    // Only the last extension is cut: "informe.2024.pdf" is compared as "informe.2024", and
    // ".perfil" as an empty name.
    const int punto = nombre.lastIndexOf(QLatin1Char('.'));
    if (punto >= 0)
        nombre = nombre.left(punto);
    // An empty wanted name is contained in every name, so with this option it accepts any file
    // whose name is not empty once cut.
    if (m_opcionNombre == 1)
        return !nombre.isEmpty() && nombre.contains(m_nombreBuscado.toLower());
    return nombre.trimmed() == m_nombreBuscado.trimmed().toLower();
}

void cFindFiles::AddFoundFile(const QString &ruta, qint64 tamanio)
{
    if (!MatchesFileName(ruta))
        return;
    m_totalSize += double(tamanio);
    ++m_filesCount;
    // The signal goes out before the path is appended: a slot connected directly sees the new
    // FilesCount, but ColFiles does not have this file yet.
    emit GetFile(ruta);
    m_colFiles << ruta;
}

// Builds the word by adding bits: a hidden read-only file gives 32 + 1 + 2 = 35, and a plain
// folder 16.
long cFindFiles::AtributosDe(const QString &ruta)
{
    const QFileInfo fi(ruta);
    long a = fi.isDir() ? 16 : 32;
    // Read-only by its permission bits, whoever asks (root may write anything).
    if (!fi.permission(QFileDevice::WriteOwner))
        a |= 1;
    if (fi.fileName().startsWith(QLatin1Char('.')))
        a |= 2;
    return a;
}

QVariant cFindFiles::GetFileDateTime(const QString &sPath, long lOptionDate)
{
    // The last part of the path is used as a name filter on its folder, which is what lets
    // wildcards work; the first match by name is the one used.
    const QFileInfo dado(sPath);
    const QFileInfoList hallados
        = QDir(dado.absolutePath())
              .entryInfoList(QStringList { dado.fileName() },
                  QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                  QDir::Name | QDir::IgnoreCase);
    if (hallados.isEmpty() || lOptionDate < 0 || lOptionDate > 8)
        return {};
    const QFileInfo &fi = hallados.first();
    const QDateTime momentos[] = { Creacion(fi).toLocalTime(), fi.lastModified().toLocalTime(),
        fi.lastRead().toLocalTime() };
    // The remainder picks the date and the group of three picks the form. Option 7 gives 7 % 3 =
    // 1, the last write, and being 6 or more it returns date and time, without milliseconds.
    const QDateTime m = momentos[lOptionDate % 3];
    if (!m.isValid())
        return {};
    if (lOptionDate < 3)
        return m.date();
    if (lOptionDate < 6)
        return QTime(m.time().hour(), m.time().minute());
    return QDateTime(m.date(), QTime(m.time().hour(), m.time().minute(), m.time().second()));
}

// FreeSpace and TotalSpace keep the caller's values when the volume is not ready, so they should
// be set before the call. The free figure may include space that the current user cannot use.
qint64 cFindFiles::GetDiskFreeSpace(const QString &sDrive, qint64 &FreeSpace, qint64 &TotalSpace)
{
    const RelojDeArena reloj;
    const QStorageInfo volumen(sDrive);
    if (volumen.isValid() && volumen.isReady()) {
        TotalSpace = volumen.bytesTotal();
        FreeSpace = volumen.bytesFree();
    }
    return 0;
}

// Tries ever shorter forms. For "/home/ana/informe.txt" (21 characters), a limit of 20 gives
// "/hom.../informe.txt", a limit of 15 gives "...informe.txt", and a limit of 11 gives
// "informe...".
QString cFindFiles::CompactPath(const QString &sPath, long lMaxChar)
{
    const int cabe = int(lMaxChar) - 1; // the limit counts the terminating null
    if (cabe < 0)
        return {};
    if (sPath.size() <= cabe)
        return sPath;
    const QString puntos = QStringLiteral("...");
    const int barra = sPath.lastIndexOf(QLatin1Char('/'));
    const QString nombre = barra >= 0 ? sPath.mid(barra) : sPath; // "/name"
    if (barra >= 0 && puntos.size() + nombre.size() <= cabe)
        return sPath.left(cabe - puntos.size() - nombre.size()) + puntos + nombre;
    const QString solo = barra >= 0 ? nombre.mid(1) : nombre;
    if (puntos.size() + solo.size() <= cabe)
        return puntos + solo;
    // With room for three characters or fewer only dots are returned, and the count taken by
    // left() below stays above zero.
    if (cabe <= puntos.size())
        return puntos.left(cabe);
    return solo.left(cabe - puntos.size()) + puntos;
}

bool cFindFiles::DrawIcon(
    const QString &SpathFile, QPainter *lHdc, int x, int y, int lWidth, int lHeight)
{
    if (!lHdc || !QFileInfo::exists(SpathFile))
        return false;
    const QIcon icono = QFileIconProvider().icon(QFileInfo(SpathFile));
    if (icono.isNull())
        return false;
    icono.paint(lHdc, QRect(x, y, lWidth, lHeight));
    return true;
}

// When the volume is not ready the three outputs are left untouched.
void cFindFiles::GetDriveInfo(
    const QString &sDrive, long &lSerialNumber, QString &sLabel, QString &sFileSystem)
{
    const QStorageInfo volumen(sDrive);
    if (!volumen.isValid() || !volumen.isReady())
        return;
    lSerialNumber = 0;
    sLabel = volumen.name();
    sFileSystem = QString::fromUtf8(volumen.fileSystemType());
}

bool cFindFiles::DriveIsReady(const QString &sDrive)
{
    const RelojDeArena reloj;
    const QStorageInfo volumen(sDrive);
    return volumen.isValid() && volumen.isReady();
}

QPixmap cFindFiles::LoadIcon(int lIconSize, const QString &sFileName)
{
    return QFileIconProvider().icon(QFileInfo(sFileName)).pixmap(lIconSize, lIconSize);
}

QString cFindFiles::GetDriveType(const QString &sDrive)
{
    const QFileInfo fi(sDrive);
    const QStorageInfo volumen(sDrive);
    // Only the mount point itself counts as a drive; a folder inside the volume does not.
    // cleanPath makes "/mnt/datos/" and "/mnt/datos" compare equal.
    if (!fi.exists() || !volumen.isValid()
        || QDir::cleanPath(fi.absoluteFilePath()) != QDir::cleanPath(volumen.rootPath()))
        return QStringLiteral("DRIVE_NO_ROOT_DIR");
    const QString tipo = QString::fromUtf8(volumen.fileSystemType()).toLower();
    static const QStringList remotos { "nfs", "nfs4", "cifs", "smb3", "smbfs", "fuse.sshfs", "9p",
        "afs" };
    if (remotos.contains(tipo))
        return QStringLiteral("DRIVE_REMOTE");
    if (tipo == QLatin1String("iso9660") || tipo == QLatin1String("udf"))
        return QStringLiteral("DRIVE_CDROM");
    if (tipo == QLatin1String("tmpfs") || tipo == QLatin1String("ramfs"))
        return QStringLiteral("DRIVE_RAMDISK");
    // Any file system not recognised above ends here, removable disks among them.
    return QStringLiteral("DRIVE_FIXED");
}

bool cFindFiles::IsDirectory(const QString &sPath)
{
    return QFileInfo(sPath).isDir();
}

bool cFindFiles::FileExist(const QString &strFile)
{
    // QFileInfo gives an empty file name for a path that ends in "/", so "/tmp/" is checked as
    // "/tmp".
    QString ruta = strFile;
    if (ruta.size() > 1 && ruta.endsWith(QLatin1Char('/')))
        ruta.chop(1);
    const QFileInfo fi(ruta);
    if (fi.fileName().isEmpty())
        return false; // a root is no entry of a folder
    return !QDir(fi.absolutePath())
                .entryList(QStringList { fi.fileName() },
                    QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)
                .isEmpty();
}

// QString::number always writes a point, which is then changed for the regional symbol. With a
// decimal comma, 1536 gives "1,50 KB", while sizes below 1024 are written without fixed decimals.
QString cFindFiles::GetFormatSize(double n_bytes)
{
    const QString coma = ModGlobal::Regional().SimboloDecimal;
    auto con = [&](double valor, const char *unidad) {
        return QString::number(valor, 'f', 2).replace(QLatin1Char('.'), coma)
            + QLatin1String(unidad);
    };
    if (n_bytes < 1024)
        return QString::number(n_bytes, 'g', 15).replace(QLatin1Char('.'), coma)
            + QStringLiteral(" bytes");
    if (n_bytes < 1048576)
        return con(n_bytes / 1024, " KB");
    if (n_bytes < 1073741824)
        return con(n_bytes / 1048576, " MB");
    return con(n_bytes / 1073741824, " GB");
}

QString cFindFiles::GetFileType(const QString &sPath)
{
    return QMimeDatabase().mimeTypeForFile(sPath).comment();
}

namespace {

// The desktop ids a key=value list of a mimeapps.list or mimeinfo.cache
// section gives for `tipo`.
QStringList AplicacionesDeSeccion(const QString &archivo, const QString &seccion, const QString &tipo)
{
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    bool dentro = false;
    while (!f.atEnd()) {
        const QString linea = QString::fromUtf8(f.readLine()).trimmed();
        if (linea.startsWith(QLatin1Char('['))) {
            // Each header switches the flag on or off, so a key of the same name in another
            // section is ignored. The first line for the type decides.
            dentro = linea == QLatin1Char('[') + seccion + QLatin1Char(']');
            continue;
        }
        const int igual = linea.indexOf(QLatin1Char('='));
        if (dentro && igual > 0 && linea.left(igual).trimmed() == tipo)
            return linea.mid(igual + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    }
    return {};
}

// The default application of a type as the desktop's own tool tells it, or
// as its mimeapps.list files (user's first) and the applications' cache do.
QString AplicacionPorDefecto(const QString &tipo)
{
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (!xdgMime.isEmpty()) {
        QProcess p;
        p.setProcessEnvironment(tarvisol::sistema::EntornoSinSecretos());
        p.start(xdgMime, { QStringLiteral("query"), QStringLiteral("default"), tipo });
        // Blocks for five seconds at most. A time-out, a failed start, an error code or an empty
        // answer all fall through to the files below.
        if (p.waitForFinished(5000) && p.exitCode() == 0) {
            const QString id = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
            if (!id.isEmpty())
                return id;
        }
    }
    // The order of this list is the priority: configuration folders before application folders,
    // and the cache is read only when no list names the type.
    QStringList listas;
    for (const QString &d : QStandardPaths::standardLocations(QStandardPaths::ConfigLocation))
        listas << d + QStringLiteral("/mimeapps.list");
    const QStringList aplicaciones
        = QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
    for (const QString &d : aplicaciones)
        listas << d + QStringLiteral("/mimeapps.list");
    for (const QString &lista : listas) {
        const QStringList ids
            = AplicacionesDeSeccion(lista, QStringLiteral("Default Applications"), tipo);
        if (!ids.isEmpty())
            return ids.first();
    }
    for (const QString &d : aplicaciones) {
        const QStringList ids = AplicacionesDeSeccion(
            d + QStringLiteral("/mimeinfo.cache"), QStringLiteral("MIME Cache"), tipo);
        if (!ids.isEmpty())
            return ids.first();
    }
    return QString();
}

} // namespace

// The first Exec line inside [Desktop Entry] decides, so those of other groups, such as extra
// actions, are ignored.
QString cFindFiles::ProgramaDeEscritorio(const QString &contenido)
{
    bool entrada = false;
    for (const QString &bruta : contenido.split(QLatin1Char('\n'))) {
        const QString linea = bruta.trimmed();
        if (linea.startsWith(QLatin1Char('['))) {
            entrada = linea == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!entrada || !linea.startsWith(QLatin1String("Exec=")))
            continue;
        const QString orden = linea.mid(5).trimmed();
        QString programa;
        if (orden.startsWith(QLatin1Char('"'))) {
            const int fin = orden.indexOf(QLatin1Char('"'), 1);
            // The text between the quotes is taken, so a path with blanks stays whole: "/opt/mi
            // visor/ver" %f gives /opt/mi visor/ver. Without a closing quote the rest of the line
            // is taken.
            programa = orden.mid(1, fin > 0 ? fin - 1 : -1);
        } else {
            programa = orden.section(QLatin1Char(' '), 0, 0);
        }
        if (programa.isEmpty())
            return QString();
        if (programa.contains(QLatin1Char('/')))
            return QFileInfo(programa).isExecutable() ? programa : QString();
        return QStandardPaths::findExecutable(programa);
    }
    return QString();
}

// Goes from file to MIME type, to desktop id, to .desktop file, to program; a step that finds
// nothing ends with an empty string.
QString cFindFiles::GetExecutable(const QString &sPath)
{
    if (sPath.isEmpty() || !QFileInfo::exists(sPath))
        return QString();
    const QString tipo = QMimeDatabase().mimeTypeForFile(sPath).name();
    const QString id = AplicacionPorDefecto(tipo);
    if (id.isEmpty())
        return QString();
    const QString archivo
        = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, id);
    QFile f(archivo);
    if (archivo.isEmpty() || !f.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    return ProgramaDeEscritorio(QString::fromUtf8(f.readAll()));
}

QString cFindFiles::BrowseForFolder(QWidget *lHwndOwner, const QString &sTitle)
{
    return QFileDialog::getExistingDirectory(lHwndOwner, sTitle);
}

QString cFindFiles::GetFileName(const QString &sPath)
{
    return QFileInfo(sPath).fileName();
}

QString cFindFiles::GetExtension(const QString &sPath)
{
    const QString nombre = QFileInfo(sPath).fileName();
    const int punto = nombre.lastIndexOf(QLatin1Char('.'));
    // "copia.tar.gz" gives "gz" and ".perfil" gives "perfil"; a name without a point gives an
    // empty string.
    return punto >= 0 ? nombre.mid(punto).remove(QLatin1Char('.')) : QString();
}

QString cFindFiles::GetDriveFromPath(const QString &sPath)
{
    return Raiz(sPath);
}
