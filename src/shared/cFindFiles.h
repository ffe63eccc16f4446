#pragma once

#include <QDateTime>
#include <QObject>
#include <QPixmap>
#include <QStringList>
#include <QVariant>

#include <optional>

class QPainter;
class QWidget;

// Searches a folder tree (or every drive) for files by one file-system
// pattern or a list of extensions, a wanted name, and optional bounds on the
// size, three kinds of date and the attribute word; and answers small
// questions about files, drives (mounted volumes) and paths.
//
// The attribute word follows the program's convention: 1 read-only, 2 hidden
// (a name that begins with "."), 16 folder, 32 archive (every file).
class cFindFiles : public QObject
{
    Q_OBJECT
public:
    explicit cFindFiles(QObject *parent = nullptr);

    // What the last Find collected and met.
    QStringList ColFiles() const { return m_colFiles; }
    QStringList ColDrives() const { return m_colDrives; }
    // The non-empty entries of the last Find's patterns; none before the first Find.
    std::optional<QStringList> ColExtensions() const;
    qint64 FilesCount() const { return m_filesCount; }
    qint64 DirCount() const { return m_dirCount; }
    double TotalSize() const { return m_totalSize; }

    bool SearchSubDirs() const { return m_searchSubDirs; }
    void setSearchSubDirs(bool bvalue) { m_searchSubDirs = bvalue; }
    // Size bounds in bytes, 0 for none; a bound that contradicts the other
    // is refused with a warning and becomes 0.
    qint64 MaxFileSize() const { return m_maxFileSize; }
    void setMaxFileSize(qint64 CurValue);
    qint64 MinFileSize() const { return m_minFileSize; }
    void setMinFileSize(qint64 CurValue);
    // The filter is the value given plus 32 (the archive bit); 0 is none.
    long Attributes() const { return m_attributes; }
    void setAttributes(long lValue) { m_attributes = lValue + 32; }
    // Bounds on the day of a file's creation, last write and last access; a
    // null value is no bound.
    QDateTime DateCreationFrom, DateCreationTo;
    QDateTime DateLastModifiedFrom, DateLastModifiedTo;
    QDateTime DateLastAccessFrom, DateLastAccessTo;

    // Searches `sDirPath` (every drive when empty) for the files that pass the
    // pattern `sPattern` ("*.txt", or "*.txt;*.doc" for a list of
    // extensions), the filters and the wanted name `sFileName` (lFindOption 1:
    // the name contains it; otherwise the name without its extension equals
    // it). `Archivo` receives the first file collected ("" when none).
    void Find(const QString &sDirPath, const QString &sPattern, const QString &sFileName,
        long lFindOption, QString &Archivo);
    // Stops a search at the start of its next folder.
    void StopSearch();

    // A date of the first entry found for `sPath` (wildcards allowed): 0-2 the
    // day of creation, last write, last access (a QDate); 3-5 their time of
    // day in hours and minutes (a QTime); 6-8 their full date and time (a
    // QDateTime). Nothing found, or another option, gives no value.
    static QVariant GetFileDateTime(const QString &sPath, long lOptionDate);
    // The volume's free and total bytes; the result is always 0.
    static qint64 GetDiskFreeSpace(const QString &sDrive, qint64 &FreeSpace, qint64 &TotalSpace);
    // The path shortened with "..." to fit in lMaxChar - 1 characters.
    static QString CompactPath(const QString &sPath, long lMaxChar);
    // Draws the icon of the file's type; false when there is none.
    static bool DrawIcon(
        const QString &SpathFile, QPainter *lHdc, int x, int y, int lWidth, int lHeight);
    // The volume's label and file system (the serial number is not known here: 0).
    static void GetDriveInfo(
        const QString &sDrive, long &lSerialNumber, QString &sLabel, QString &sFileSystem);
    static bool DriveIsReady(const QString &sDrive);
    // The program the desktop opens the file with (the default application
    // of its type, by `xdg-mime` or the desktop's mimeapps.list files, and
    // the Exec line of that application's .desktop file), as a full path;
    // empty when the file does not exist or no program is found.
    static QString GetExecutable(const QString &sPath);
    // The program of a .desktop file's contents: the first word of its Exec
    // line (quotes removed), found on the PATH when it has no folder.
    static QString ProgramaDeEscritorio(const QString &contenido);
    // The icon of the file's type at `lIconSize` pixels.
    static QPixmap LoadIcon(int lIconSize, const QString &sFileName);
    // "DRIVE_FIXED", "DRIVE_REMOTE", "DRIVE_CDROM", "DRIVE_RAMDISK" for the
    // root of a volume, "DRIVE_NO_ROOT_DIR" for anything else.
    static QString GetDriveType(const QString &sDrive);
    static bool IsDirectory(const QString &sPath);
    // Whether anything matches `strFile` (wildcards count); a root is no file.
    static bool FileExist(const QString &strFile);
    // "1023 bytes", "1,00 KB", "1,00 MB", "1,00 GB" (regional decimal symbol).
    static QString GetFormatSize(double n_bytes);
    // The description of the file's type.
    static QString GetFileType(const QString &sPath);
    // The folder chooser; "" when cancelled.
    static QString BrowseForFolder(QWidget *lHwndOwner, const QString &sTitle);
    static QString GetFileName(const QString &sPath);
    // The last extension, without its ".".
    static QString GetExtension(const QString &sPath);
    // The root of the volume that holds the path; "" when there is none.
    static QString GetDriveFromPath(const QString &sPath);

    // The attribute word of an entry (see the class comment).
    static long AtributosDe(const QString &ruta);

signals:
    void GetFile(const QString &ruta);
    void InitSearch();
    void EndSearch();

private:
    // Searches one folder; returns the first file collected in it or below.
    QString SearchFolder(const QString &sDirPath);
    bool PasaFiltros(const QString &ruta) const;
    bool MatchesFileName(const QString &ruta) const;
    void AddFoundFile(const QString &ruta, qint64 tamanio);

    QStringList m_colFiles;
    QStringList m_colDrives;
    std::optional<QStringList> m_patrones;
    qint64 m_filesCount = 0;
    qint64 m_dirCount = 0;
    double m_totalSize = 0;
    bool m_searchSubDirs = true;
    qint64 m_maxFileSize = 0;
    qint64 m_minFileSize = 0;
    long m_attributes = 0;
    bool m_detener = false;
    QString m_nombreBuscado;
    long m_opcionNombre = 0;
};
