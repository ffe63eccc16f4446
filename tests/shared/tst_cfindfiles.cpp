/*
 * Builds one small folder tree in initTestCase, then runs cFindFiles over it and compares the
 * paths collected, the counts and the signals with fixed lists. The later tests only read the
 * tree, so they share it without depending on each other, but a file added to it changes the
 * expected lists of several tests. Those that search make their own cFindFiles, while the size,
 * path, date, drive and program helpers are called as static functions. AvisosGuionados records
 * the messages a refused value raises, so the tests can check their number and text.
 */
#include "session/FormatoRegional.h"
#include "shared/cFindFiles.h"
#include "support/AvisosGuionados.h"
#include "support/ProgramaPorDefecto.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Long past and at mid-afternoon: date bounds can single out the one file that carries it, and a
// bound at midnight of the same day differs from the file's own time.
const QDateTime kViejo(QDate(2020, 5, 10), QTime(15, 0));

} // namespace

// The file search over a temporary tree, and its small file and drive services.
class tst_cFindFiles : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // A folder inside m_dir, so the whole tree goes away with the temporary directory when the
    // test object is destroyed.
    QString m_raiz;

    // The byte count is exact because the size filters and TotalSize are checked against it. A
    // failed QVERIFY here leaves only this helper, not initTestCase.
    void archivo(const QString &nombre, int bytes)
    {
        QFile f(QDir(m_raiz).filePath(nombre));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(bytes, 'x'));
    }
    // The collected paths relative to the tree's root.
    QStringList relativos(const cFindFiles &b) const
    {
        // The order of ColFiles is kept, so the comparisons check the order of the search as well
        // as its contents.
        QStringList r;
        for (const QString &ruta : b.ColFiles())
            r << QDir(m_raiz).relativeFilePath(ruta);
        return r;
    }

private slots:
    void initTestCase()
    {
        // GetFormatSize is expected to write this symbol: without a fixed comma, texts such as
        // "10,5 bytes" would depend on the regional settings.
        ModGlobal::Regional().SimboloDecimal = QStringLiteral(",");
        m_raiz = m_dir.filePath("raiz");
        // The folders come first because opening a QFile for writing does not create its parent
        // folders.
        QVERIFY(QDir().mkpath(m_raiz + "/sub/sub2"));
        archivo("a.txt", 10);
        archivo("B.TXT", 2000);
        archivo("report.doc", 500);
        archivo("Report.TXT", 100);
        archivo("report2.txt", 5);
        archivo(".oculto.txt", 1);
        archivo("sin_extension", 7);
        archivo("sub/c.txt", 300);
        archivo("sub/sub2/d.Txt", 50);
        // A link back up the tree is not followed.
        QVERIFY(QFile::link(m_raiz, m_raiz + "/enlace"));
        // setFileTime needs an open file. ReadWrite does not truncate an existing file, so its 10
        // bytes stay.
        QFile a(QDir(m_raiz).filePath("a.txt"));
        QVERIFY(a.open(QIODevice::ReadWrite));
        QVERIFY(a.setFileTime(kViejo, QFileDevice::FileModificationTime));
        QVERIFY(a.setFileTime(kViejo, QFileDevice::FileAccessTime));
        // Without write permission this file is the one the search with attribute 1 must find, and
        // the one that attribute 0 must leave out.
        QVERIFY(QFile::setPermissions(
            QDir(m_raiz).filePath("report2.txt"), QFileDevice::ReadOwner | QFileDevice::ReadUser));
    }

    void patrones_data()
    {
        QTest::addColumn<QString>("patron");
        QTest::addColumn<QStringList>("extensiones");
        QTest::addColumn<QStringList>("hallados");
        // The order expected is by name without regard to case, a folder's own files before those
        // of its subfolders: B.TXT comes between a.txt and Report.TXT.
        const QStringList txt { ".oculto.txt", "a.txt", "B.TXT", "Report.TXT", "report2.txt",
            "sub/c.txt", "sub/sub2/d.Txt" };
        // An empty pattern becomes "*.*", which also takes sin_extension although its name has no
        // dot.
        QTest::newRow("vacio: todo")
            << "" << QStringList { "*.*" }
            << QStringList { ".oculto.txt", "a.txt", "B.TXT", "report.doc", "Report.TXT",
                   "report2.txt", "sin_extension", "sub/c.txt", "sub/sub2/d.Txt" };
        QTest::newRow("un patron") << "*.txt" << QStringList { "*.txt" } << txt;
        QTest::newRow("con punto y coma al final") << "*.txt;" << QStringList { "*.txt" } << txt;
        QTest::newRow("dos extensiones")
            << "*.txt;*.DOC" << QStringList { "txt", "DOC" }
            << QStringList { ".oculto.txt", "a.txt", "B.TXT", "report.doc", "Report.TXT",
                   "report2.txt", "sub/c.txt", "sub/sub2/d.Txt" };
        // With several patterns the "*" is just one more extension to compare, not a wildcard, so
        // report.doc and sin_extension are not found.
        QTest::newRow("todo y txt") << "*.*;*.txt" << QStringList { "*", "txt" } << txt;
        // The empty entry stands for the files without an extension.
        QTest::newRow("punto y coma al principio")
            << ";*.txt" << QStringList { "txt" }
            << QStringList { ".oculto.txt", "a.txt", "B.TXT", "Report.TXT", "report2.txt",
                   "sin_extension", "sub/c.txt", "sub/sub2/d.Txt" };
    }
    // One pattern goes to the folder listing; several are extensions, in any
    // letter case; folders are counted, and every file collected once.
    void patrones()
    {
        QFETCH(QString, patron);
        QFETCH(QStringList, extensiones);
        QFETCH(QStringList, hallados);
        cFindFiles b;
        QVERIFY(!b.ColExtensions().has_value());
        QSignalSpy inicio(&b, &cFindFiles::InitSearch);
        QSignalSpy fin(&b, &cFindFiles::EndSearch);
        QSignalSpy archivos(&b, &cFindFiles::GetFile);
        // A value no search can give, so the later comparison proves that Find wrote the first
        // path found.
        QString primero = "?";
        b.Find(m_raiz, patron, QString(), 1, primero);
        // The substitute list makes a missing value fail the comparison with a readable text
        // instead of throwing.
        QCOMPARE(b.ColExtensions().value_or(QStringList { "<nada>" }), extensiones);
        QCOMPARE(relativos(b), hallados);
        QCOMPARE(b.FilesCount(), hallados.size());
        // Only sub and sub/sub2 count: neither the root itself nor the link does.
        QCOMPARE(b.DirCount(), 2);
        QCOMPARE(primero, b.ColFiles().first());
        QCOMPARE(inicio.count(), 1);
        // A search of a given folder that runs to its end does not emit EndSearch; rechazosYParada
        // shows it for a refused and for a stopped search.
        QCOMPARE(fin.count(), 0);
        QCOMPARE(archivos.count(), hallados.size());
        QCOMPARE(archivos.first().first().toString(), b.ColFiles().first());
    }

    // Sizes, dates and the attribute word bound what is collected.
    void filtros()
    {
        prueba::AvisosGuionados avisos;
        cFindFiles b;
        QString primero;
        // Both bounds are inclusive: the files of exactly 100 and 500 bytes pass, and with the one
        // of 300 they add up to 900.
        b.setMinFileSize(100);
        b.setMaxFileSize(500);
        b.Find(m_raiz, "", "", 1, primero);
        QCOMPARE(relativos(b), (QStringList { "report.doc", "Report.TXT", "sub/c.txt" }));
        QCOMPARE(b.TotalSize(), 900.0);

        // Zero means no bound, so a maximum of 0 is accepted while the minimum is still 100; the
        // empty message list checked further down confirms it.
        b.setMaxFileSize(0);
        b.setMinFileSize(0);
        b.setSearchSubDirs(false);
        // The setter adds 32, the value AtributosDe gives a plain file: 1 is stored as 33. In the
        // same way 0 asks for plain files only, which leaves out the hidden and the read-only one.
        b.setAttributes(1);
        QCOMPARE(b.Attributes(), 33);
        b.Find(m_raiz, "", "", 1, primero);
        QCOMPARE(relativos(b), QStringList { "report2.txt" });
        b.setAttributes(2);
        b.Find(m_raiz, "", "", 1, primero);
        QCOMPARE(relativos(b), QStringList { ".oculto.txt" });
        b.setAttributes(0);
        b.Find(m_raiz, "*.txt", "", 1, primero);
        QCOMPARE(relativos(b), (QStringList { "a.txt", "B.TXT", "Report.TXT" }));
        QCOMPARE(b.DirCount(), 0);
        b.setAttributes(-32); // stored as 0: no attribute filter

        // Day bounds: midnight of the file's day lets it pass, later that day does not.
        b.DateLastModifiedFrom = QDateTime(kViejo.date(), QTime(0, 0));
        // This bound is earlier than the file's 15:00 and still lets it pass, because the file's
        // time of day is dropped before comparing.
        b.DateLastModifiedTo = QDateTime(kViejo.date(), QTime(0, 0));
        b.Find(m_raiz, "", "", 1, primero);
        QCOMPARE(relativos(b), QStringList { "a.txt" });
        b.DateLastModifiedFrom = kViejo.addSecs(1800);
        b.Find(m_raiz, "", "", 1, primero);
        QVERIFY(relativos(b).isEmpty());
        QCOMPARE(primero, QString());
        // A null QDateTime turns a bound off; each kind of date is cleared before the next is
        // tried, so that one bound acts at a time.
        b.DateLastModifiedFrom = b.DateLastModifiedTo = QDateTime();
        b.DateLastAccessTo = QDateTime(kViejo.date().addDays(1), QTime(0, 0));
        b.Find(m_raiz, "", "", 1, primero);
        QCOMPARE(relativos(b), QStringList { "a.txt" });
        b.DateLastAccessTo = QDateTime();
        // The tree has just been made, so no file in it can have been created before 2000.
        b.DateCreationTo = QDateTime(QDate(2000, 1, 1), QTime(0, 0));
        b.Find(m_raiz, "", "", 1, primero);
        QVERIFY(relativos(b).isEmpty());
        QVERIFY(avisos.mostrados.isEmpty());

        // Bounds that contradict each other are refused.
        b.setMinFileSize(200);
        b.setMaxFileSize(100);
        QCOMPARE(b.MaxFileSize(), 0);
        QCOMPARE(avisos.mostrados.size(), 1);
        QCOMPARE(avisos.mostrados.last().texto,
            QStringLiteral("El valor m\u00e1ximo no puede ser menor al valor m\u00ednimo. "
                           "cambie el valor de MinFileSize."));
        QCOMPARE(avisos.mostrados.last().botones, int(tarvisol::vb::vbExclamation));
        // 300 is valid over the minimum of 200. The minimum of 400 is then refused, and it falls
        // to 0 rather than going back to 200; a minimum equal to the maximum is accepted.
        b.setMaxFileSize(300);
        b.setMinFileSize(400);
        QCOMPARE(b.MinFileSize(), 0);
        QCOMPARE(avisos.mostrados.size(), 2);
        b.setMinFileSize(300);
        QCOMPARE(b.MinFileSize(), 300);
    }

    void nombres_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<int>("opcion");
        QTest::addColumn<QStringList>("hallados");
        // Option 0 asks for the whole name, so report2.txt is left out here; option 1 accepts the
        // text anywhere in the name.
        QTest::newRow("igual sin extension")
            << "report" << 0 << QStringList { "report.doc", "Report.TXT" };
        QTest::newRow("igual, con blancos") << " REPORT2 " << 0 << QStringList { "report2.txt" };
        QTest::newRow("contiene") << "PORT" << 1
                                  << QStringList { "report.doc", "Report.TXT", "report2.txt" };
        QTest::newRow("nada igual") << "repo" << 0 << QStringList {};
    }
    // The wanted name is compared without the extension and letter case.
    void nombres()
    {
        QFETCH(QString, nombre);
        QFETCH(int, opcion);
        QFETCH(QStringList, hallados);
        cFindFiles b;
        QString primero;
        b.Find(m_raiz, "", nombre, opcion, primero);
        QCOMPARE(relativos(b), hallados);
    }

    // A wanted name with a forbidden character is refused and nothing is
    // searched; a search of every drive that is stopped still ends.
    void rechazosYParada()
    {
        prueba::AvisosGuionados avisos;
        cFindFiles b;
        QSignalSpy fin(&b, &cFindFiles::EndSearch);
        QString primero;
        // Leaves one result behind, to show that the refused search after it keeps the earlier
        // list instead of emptying it.
        b.Find(m_raiz, "*.doc", "", 1, primero);
        QCOMPARE(b.FilesCount(), 1);
        b.Find(m_raiz, "*.txt", "c:d", 1, primero);
        QCOMPARE(avisos.mostrados.size(), 1);
        QCOMPARE(avisos.mostrados.first().titulo, QStringLiteral("Error en nombre de archivo"));
        QCOMPARE(fin.count(), 1);
        QCOMPARE(b.FilesCount(), 1);

        QVERIFY(!b.ColDrives().isEmpty());
        // The connection is direct, as both ends are the same object in one thread, so the stop
        // arrives while InitSearch is being emitted. This keeps the test from walking every drive
        // of the machine, which is what an empty folder asks for.
        connect(&b, &cFindFiles::InitSearch, &b, &cFindFiles::StopSearch);
        b.Find(QString(), "*.txt", "", 1, primero);
        QCOMPARE(fin.count(), 2);
        QCOMPARE(b.FilesCount(), 0);
        QCOMPARE(primero, QString());
    }

    void tamanios_data()
    {
        QTest::addColumn<double>("bytes");
        QTest::addColumn<QString>("texto");
        QTest::newRow("bytes") << 1023.0 << "1023 bytes";
        QTest::newRow("fraccion de byte") << 10.5 << "10,5 bytes";
        QTest::newRow("KB") << 1024.0 << "1,00 KB";
        QTest::newRow("MB") << 1048576.0 << "1,00 MB";
        QTest::newRow("GB") << 1073741824.0 << "1,00 GB";
        // Above what 32 bits can count, so a size cut to an unsigned 32-bit integer would give
        // 1,50 GB.
        QTest::newRow("mas de 4 GB") << 5.5 * 1073741824.0 << "5,50 GB";
    }
    void tamanios()
    {
        QFETCH(double, bytes);
        QFETCH(QString, texto);
        QCOMPARE(cFindFiles::GetFormatSize(bytes), texto);
    }

    void rutaCorta_data()
    {
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<int>("limite");
        QTest::addColumn<QString>("corta");
        // The path has 18 characters and needs a limit of 19 with the null. At 18 only 17 fit:
        // "/home" (5), the dots (3) and "/nota.txt" (9).
        QTest::newRow("cabe") << "/home/ana/nota.txt" << 19 << "/home/ana/nota.txt";
        QTest::newRow("un caracter menos") << "/home/ana/nota.txt" << 18 << "/home.../nota.txt";
        QTest::newRow("solo el nombre") << "/home/ana/nota.txt" << 12 << "...nota.txt";
        QTest::newRow("nombre cortado") << "/home/ana/nota.txt" << 8 << "nota...";
    }
    // A path too long for the limit (which counts a terminating null) keeps its name.
    void rutaCorta()
    {
        QFETCH(QString, ruta);
        QFETCH(int, limite);
        QFETCH(QString, corta);
        QCOMPARE(cFindFiles::CompactPath(ruta, limite), corta);
        QVERIFY(corta.size() < limite);
    }

    // Names, extensions, existence, dates and drives.
    void servicios()
    {
        const QString a = QDir(m_raiz).filePath("a.txt");
        QCOMPARE(cFindFiles::GetFileName(a), QStringLiteral("a.txt"));
        QCOMPARE(cFindFiles::GetExtension(m_raiz + "/informe.2024.txt"), QStringLiteral("txt"));
        QCOMPARE(cFindFiles::GetExtension(m_raiz + "/sin_extension"), QString());
        QVERIFY(cFindFiles::FileExist(m_raiz + "/sub/"));
        // Wildcards are accepted and letter case is ignored: this matches report.doc.
        QVERIFY(cFindFiles::FileExist(m_raiz + "/*.DOC"));
        QVERIFY(!cFindFiles::FileExist(m_raiz + "/falta.txt"));
        QVERIFY(!cFindFiles::FileExist("/"));
        QVERIFY(cFindFiles::IsDirectory(m_raiz + "/sub"));
        QVERIFY(!cFindFiles::IsDirectory(a));
        QCOMPARE(cFindFiles::AtributosDe(m_raiz + "/sub"), 16);
        QCOMPARE(cFindFiles::AtributosDe(a), 32);

        // The number chooses the form of the result: 1 is read as a date, 4 as a time and 7 as
        // both. An unknown number or a missing file gives an invalid value.
        QCOMPARE(cFindFiles::GetFileDateTime(a, 1).toDate(), kViejo.date());
        QCOMPARE(cFindFiles::GetFileDateTime(m_raiz + "/a.t?t", 4).toTime(), QTime(15, 0));
        QCOMPARE(cFindFiles::GetFileDateTime(a, 7).toDateTime(), kViejo);
        QVERIFY(!cFindFiles::GetFileDateTime(a, 9).isValid());
        QVERIFY(!cFindFiles::GetFileDateTime(m_raiz + "/falta.txt", 1).isValid());

        // The type is given for the root of a drive only; a folder inside one, such as this, has
        // none. GetDriveFromPath finds the root to ask about.
        QCOMPARE(cFindFiles::GetDriveType(m_raiz), QStringLiteral("DRIVE_NO_ROOT_DIR"));
        const QString raiz = cFindFiles::GetDriveFromPath(m_raiz);
        QVERIFY(m_raiz.startsWith(raiz));
        QVERIFY(cFindFiles::GetDriveType(raiz).startsWith("DRIVE_"));
        QVERIFY(cFindFiles::GetDriveType(raiz) != QLatin1String("DRIVE_NO_ROOT_DIR"));
        QVERIFY(cFindFiles::DriveIsReady(raiz));
        // Starting at -1 makes a value that was never written fail the range check.
        qint64 libre = -1, total = -1;
        QCOMPARE(cFindFiles::GetDiskFreeSpace(raiz, libre, total), 0);
        QVERIFY(total > 0 && libre >= 0 && libre <= total);
        long serie = -1;
        QString etiqueta, sistema;
        cFindFiles::GetDriveInfo(raiz, serie, etiqueta, sistema);
        QVERIFY(!sistema.isEmpty());
    }

    // The program of a .desktop file is the first word of its entry's Exec
    // line, found on the PATH unless it names its folder.
    void programaDeEscritorio_data()
    {
        QTest::addColumn<QString>("contenido");
        QTest::addColumn<QString>("programa");
        // The expected path is looked up on the machine running the test, since the folder of cat
        // varies between systems.
        const QString cat = QStandardPaths::findExecutable(QStringLiteral("cat"));
        QTest::newRow("word and codes") << "[Desktop Entry]\nName=X\nExec=cat %F\n" << cat;
        QTest::newRow("quoted path") << "[Desktop Entry]\nExec=\"" + cat + "\" --x %u\n" << cat;
        QTest::newRow("missing program") << "[Desktop Entry]\nExec=/no/existe/prog %f\n" << "";
        QTest::newRow("exec of an action only")
            << "[Desktop Entry]\nName=X\n[Desktop Action nueva]\nExec=cat\n" << "";
        QTest::newRow("no entry") << "Exec=cat\n" << "";
    }
    void programaDeEscritorio()
    {
        QFETCH(QString, contenido);
        QFETCH(QString, programa);
        QCOMPARE(cFindFiles::ProgramaDeEscritorio(contenido), programa);
    }

    // The program a file opens with is the desktop's default application of
    // its type; a file that does not exist has none.
    void programaPorDefecto()
    {
        // Declared outside the block because GetExecutable must be asked while escritorio exists,
        // whereas the expected path is looked up once it is gone.
        QString programa;
        {
            prueba::ProgramaPorDefecto escritorio({ QStringLiteral("text/plain") });
            programa = cFindFiles::GetExecutable(QDir(m_raiz).filePath("a.txt"));
            QCOMPARE(cFindFiles::GetExecutable(m_raiz + "/falta.txt"), QString());
        }
        QCOMPARE(programa, QStandardPaths::findExecutable(QStringLiteral("true")));
    }
};

QTEST_MAIN(tst_cFindFiles)
#include "tst_cfindfiles.moc"
