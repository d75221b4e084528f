/*
 * Drives the Zip functions (archiveFile, verify, extractFirst, bareName) on files in one temporary
 * directory that lasts the whole run, and opens the archives they write with libzip to inspect
 * them. Most archives come from archiveFile. writeArchive builds archives directly with libzip
 * when a test needs entry names or entry counts that archiveFile would not produce. The damage
 * cases first write a good archive, then change its bytes, its length or the source file. They
 * expect a failed Result and, where checked, a message and no output file. All tests share m_dir,
 * so each test uses its own file names.
 */
#include "common/zipfile.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <zip.h>

// The archive layer on real files: what goes in comes out byte for byte, and
// every kind of damage is reported instead of producing a wrong file.
class TestZipFile : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Joins a file name onto the shared temporary directory.
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // "random" gives bytes that compress poorly and are the same on every run because the seed is
    // fixed. Any other kind repeats the 25-character phrase, so byte 27 is the phrase's character
    // 2, and the result compresses well.
    static QByteArray content(const QString &kind, int size)
    {
        QByteArray data(size, Qt::Uninitialized);
        if (kind == QLatin1String("random")) {
            QRandomGenerator gen(42);
            for (int i = 0; i < size; ++i)
                data[i] = char(gen.bounded(256));
        } else {
            for (int i = 0; i < size; ++i)
                data[i] = "Extinction 1 Condition 4 "[i % 25];
        }
        return data;
    }

    // A failing QVERIFY or QCOMPARE here returns only from this helper, and the calling test
    // carries on.
    static void write(const QString &file, const QByteArray &data)
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(f.write(data), qint64(data.size()));
    }

    static QByteArray read(const QString &file)
    {
        QFile f(file);
        // Returns an empty array when the file cannot be opened, so a missing output never matches
        // non-empty data.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // An archive written by hand, so that its entry names can be anything.
    static void writeArchive(const QString &file, const QList<QPair<QByteArray, QByteArray>> &entries)
    {
        int err = 0;
        // ZIP_TRUNCATE starts from an empty archive even if the file already exists.
        zip_t *za = zip_open(QFile::encodeName(file).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        QVERIFY(za);
        for (const auto &e : entries) {
            // With freep 0, libzip neither frees nor copies the buffer and reads it at zip_close,
            // so every QByteArray in entries must stay alive until then.
            zip_source_t *src = zip_source_buffer(za, e.second.constData(), zip_uint64_t(e.second.size()), 0);
            // ZIP_FL_ENC_RAW stores the name bytes exactly as given, which is how names such as
            // "../escaped.mmi" get into an archive.
            QVERIFY(zip_file_add(za, e.first.constData(), src, ZIP_FL_ENC_RAW) >= 0);
        }
        // The archive is written only here. A non-zero result means the archive file was not
        // written.
        QCOMPARE(zip_close(za), 0);
    }

private slots:
    // Every test writes into m_dir, so all of them depend on its creation having succeeded.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Sizes cover the 0 and 1 byte edges, incompressible data, and text just over 4 MiB with 17
    // extra bytes so that the length is not a round number.
    void roundTrip_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("size");
        QTest::newRow("empty file") << "text" << 0;
        QTest::newRow("one byte") << "text" << 1;
        QTest::newRow("incompressible") << "random" << 300000;
        QTest::newRow("database-like, several MB") << "text" << 4 * 1024 * 1024 + 17;
    }
    void roundTrip()
    {
        QFETCH(QString, kind);
        QFETCH(int, size);
        const QByteArray data = content(kind, size);
        write(path("Dupont.mmi"), data);

        QList<int> archived;
        const Zip::Result a = Zip::archiveFile(path("Dupont.mmi"), path("Dupont.min"), "Dupont.mmi",
                                               [&](int p) { archived << p; });
        QVERIFY2(a.ok(), qPrintable(a.text));
        // Checks the archive's entry against the source file it was made from.
        QVERIFY(Zip::verify(path("Dupont.min"), path("Dupont.mmi"), "Dupont.mmi").ok());

        QList<int> extracted;
        QString entry;
        // entry receives the name stored in the archive, and the lambda collects the extraction
        // progress.
        const Zip::Result x = Zip::extractFirst(path("Dupont.min"), path("out.bin"), &entry,
                                                [&](int p) { extracted << p; });
        QVERIFY2(x.ok(), qPrintable(x.text));
        QCOMPARE(entry, QString("Dupont.mmi"));
        QCOMPARE(read(path("out.bin")), data);
        // For both operations, percents never go down and stay within 0 to 100.
        for (const QList<int> &steps : {archived, extracted}) {
            for (int i = 1; i < steps.size(); ++i)
                QVERIFY(steps.at(i) >= steps.at(i - 1));
            for (int p : steps)
                QVERIFY(p >= 0 && p <= 100);
        }
        // An empty file may report no progress at all, and last() must not be called on an empty
        // list.
        if (size > 0)
            QCOMPARE(extracted.last(), 100);
    }

    // The entry says what the file was, as libzip writes it for a file it
    // compresses itself: deflated, its modification time, made on Unix with
    // the file's permissions.
    void archiveEntryDescribesTheFile()
    {
        write(path("e.mmi"), content("text", 200000));
        QFile source(path("e.mmi"));
        // Owner read and write plus group read make mode 0640, the value checked at the end.
        QVERIFY(source.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
        const QDateTime modified(QDate(2024, 3, 9), QTime(14, 30, 22));
        QVERIFY(source.open(QIODevice::ReadWrite));
        // setFileTime works on an open file, so the file is opened just for this and closed again.
        QVERIFY(source.setFileTime(modified, QFileDevice::FileModificationTime));
        source.close();
        QVERIFY(Zip::archiveFile(path("e.mmi"), path("e.min"), "e.mmi").ok());

        int err = 0;
        zip_t *za = zip_open(QFile::encodeName(path("e.min")).constData(), ZIP_RDONLY, &err);
        QVERIFY(za);
        zip_stat_t st;
        zip_stat_init(&st);
        const bool stated = zip_stat_index(za, 0, 0, &st) == 0;
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        const bool described = zip_file_get_external_attributes(za, 0, 0, &system, &attributes) == 0;
        // Closes the archive without writing before any QVERIFY can return early, so a failing
        // check does not leave the handle open.
        zip_discard(za);
        QVERIFY(stated && described);
        QCOMPARE(st.comp_method, zip_uint16_t(ZIP_CM_DEFLATE));
        // A compressed size under a quarter of the original shows that deflate actually shrank the
        // repeating text.
        QVERIFY(st.comp_size < st.size / 4);
        QCOMPARE(QDateTime::fromSecsSinceEpoch(st.mtime), modified);
        QCOMPARE(system, zip_uint8_t(ZIP_OPSYS_UNIX));
        // The upper 16 bits of the external attributes hold the Unix mode: 0100640 is the
        // regular-file type bits 0100000 plus permissions 0640.
        QCOMPARE(attributes >> 16, zip_uint32_t(0100640));
    }

    // A destination that exists and is not a zip must be replaced, not opened as an archive.
    void archiveReplacesAnExistingFile()
    {
        write(path("a.mmi"), "new content");
        write(path("a.min"), "old archive that is not even a zip");
        QVERIFY(Zip::archiveFile(path("a.mmi"), path("a.min"), "a.mmi").ok());
        QVERIFY(Zip::verify(path("a.min"), path("a.mmi"), "a.mmi").ok());
    }

    void archiveOfMissingSourceFails()
    {
        // Removed first, so its absence afterwards shows that a failed archive leaves no file
        // behind.
        QFile::remove(path("b.min"));
        const Zip::Result r = Zip::archiveFile(path("none.mmi"), path("b.min"), "none.mmi");
        QVERIFY(!r.ok());
        QVERIFY(!QFile::exists(path("b.min")));
    }

    void verifyFindsEveryMismatch_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("source changed after archiving") << "source";
        QTest::newRow("other entry name") << "name";
        QTest::newRow("second entry") << "extra";
        QTest::newRow("archive truncated") << "truncate";
        QTest::newRow("one byte of the data flipped") << "flip";
        QTest::newRow("stored checksum altered, data intact") << "crc";
    }
    void verifyFindsEveryMismatch()
    {
        QFETCH(QString, damage);
        const QByteArray data = content("random", 50000);
        write(path("v.mmi"), data);
        QString entryName = "v.mmi";
        // An archive with two entries can only be made by hand. It otherwise holds the same data
        // as a good archive.
        if (damage == "extra")
            writeArchive(path("v.min"), {{"v.mmi", data}, {"w.mmi", data}});
        else
            QVERIFY(Zip::archiveFile(path("v.mmi"), path("v.min"), "v.mmi").ok());
        if (damage == "source") {
            QByteArray changed = data;
            // Flips the lowest bit of byte 100 of the source after it was archived.
            changed[100] = char(changed[100] ^ 1);
            write(path("v.mmi"), changed);
        } else if (damage == "name") {
            // The archive is intact, but verify is asked about a name it does not hold.
            entryName = "other.mmi";
        } else if (damage == "truncate") {
            QFile f(path("v.min"));
            // Cutting the file in half loses the central directory, which a zip keeps at its end.
            QVERIFY(f.resize(f.size() / 2));
        } else if (damage == "flip") {
            QByteArray zip = read(path("v.min"));
            zip[200] = char(zip[200] ^ 0x40); // inside the deflated data
            write(path("v.min"), zip);
        } else if (damage == "crc") {
            // In the local header and in the central directory alike.
            QByteArray zip = read(path("v.min"));
            // The central directory header signature locates the first central header.
            const qsizetype central = zip.indexOf(QByteArray("PK\x01\x02", 4));
            QVERIFY(zip.startsWith("PK\x03\x04") && central > 0);
            // Offset 14 of the local header and offset 16 of the central header both hold the
            // entry's CRC-32. Changing both keeps them equal to each other but wrong for the data.
            zip[14] = char(zip[14] ^ 1);
            zip[central + 16] = char(zip[central + 16] ^ 1);
            write(path("v.min"), zip);
        }
        QVERIFY(!Zip::verify(path("v.min"), path("v.mmi"), entryName).ok());
    }

    void damagedArchiveExtractsNothing_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("missing") << "missing";
        QTest::newRow("empty file") << "empty";
        QTest::newRow("not a zip") << "garbage";
        QTest::newRow("truncated") << "truncate";
        QTest::newRow("data flipped") << "flip";
        QTest::newRow("no entry") << "noentry";
    }
    void damagedArchiveExtractsNothing()
    {
        QFETCH(QString, damage);
        const QByteArray data = content("random", 80000);
        write(path("d.mmi"), data);
        QVERIFY(Zip::archiveFile(path("d.mmi"), path("d.min"), "d.mmi").ok());
        QByteArray zip = read(path("d.min"));
        if (damage == "missing")
            QFile::remove(path("d.min"));
        else if (damage == "empty")
            write(path("d.min"), QByteArray());
        else if (damage == "garbage")
            write(path("d.min"), QByteArray(5000, 'x'));
        else if (damage == "truncate")
            write(path("d.min"), zip.left(zip.size() / 2));
        else if (damage == "flip") {
            zip[300] = char(zip[300] ^ 0x10);
            write(path("d.min"), zip);
        } else if (damage == "noentry")
            writeArchive(path("d.min"), {});
        // Removed first, so its absence afterwards shows that the failed extraction wrote nothing.
        QFile::remove(path("d.out"));
        const Zip::Result r = Zip::extractFirst(path("d.min"), path("d.out"));
        QVERIFY(!r.ok());
        // Each failure carries a message, not only a status.
        QVERIFY(!r.text.isEmpty());
        QVERIFY(!QFile::exists(path("d.out")));
    }

    // Only the last name component is kept. Folder entries, dot-dot, names with control characters
    // and empty names all reduce to an empty string.
    void storedNameIsReducedToABareName_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("bare");
        QTest::newRow("plain") << "Dupont.mmi" << "Dupont.mmi";
        QTest::newRow("climbing") << "../../etc/Dupont.mmi" << "Dupont.mmi";
        QTest::newRow("absolute") << "/tmp/x/Dupont.mmi" << "Dupont.mmi";
        // Backslashes count as folder separators too.
        QTest::newRow("windows folders") << "C:\\Sebrin\\ApplicationFiles\\Dupont.mmi" << "Dupont.mmi";
        // A drive prefix with no separator after it is stripped as well.
        QTest::newRow("drive relative") << "C:Dupont.mmi" << "Dupont.mmi";
        QTest::newRow("folder entry") << "data/" << "";
        QTest::newRow("dot dot") << ".." << "";
        QTest::newRow("dot dot after folder") << "a/.." << "";
        QTest::newRow("control character") << QString("Du\npont.mmi") << "";
        QTest::newRow("empty") << "" << "";
    }
    void storedNameIsReducedToABareName()
    {
        QFETCH(QString, stored);
        QFETCH(QString, bare);
        QCOMPARE(Zip::bareName(stored), bare);
    }

    // The climbing entry name must not affect where the data goes: it is written only to the path
    // asked for, and the entry is reported by its bare name.
    void hostileEntryNameWritesOnlyTheDestination()
    {
        QDir(m_dir.path()).mkpath("inner");
        const QByteArray data = content("text", 1000);
        writeArchive(path("inner/h.min"), {{"../escaped.mmi", data}});
        QString entry;
        QVERIFY(Zip::extractFirst(path("inner/h.min"), path("inner/h.out"), &entry).ok());
        QCOMPARE(entry, QString("escaped.mmi"));
        QCOMPARE(read(path("inner/h.out")), data);
        // No copy may appear either beside the archive or one folder above it.
        QVERIFY(!QFile::exists(path("escaped.mmi")));
        QVERIFY(!QFile::exists(path("inner/escaped.mmi")));
    }

    // A limit of exactly the entry's size is accepted, one byte more is refused, and -1 sets no
    // limit.
    void extractionIsBoundedBySize_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<bool>("taken");
        QTest::newRow("below") << 1000 << qint64(65536) << true;
        QTest::newRow("exactly the limit") << 65536 << qint64(65536) << true;
        QTest::newRow("one byte above") << 65537 << qint64(65536) << false;
        QTest::newRow("far above") << 4000000 << qint64(65536) << false;
        QTest::newRow("no limit") << 4000000 << qint64(-1) << true;
    }
    void extractionIsBoundedBySize()
    {
        QFETCH(int, size);
        QFETCH(qint64, limit);
        QFETCH(bool, taken);
        // Zero bytes compress very well, so the archive stays small while the extracted size
        // reaches the limit.
        writeArchive(path("big.min"), {{"big.mmi", QByteArray(size, '\0')}});
        QFile::remove(path("big.out"));
        // No entry name is wanted and no progress callback is given. The limit is the last
        // argument.
        const Zip::Result r = Zip::extractFirst(path("big.min"), path("big.out"), nullptr, {}, limit);
        QCOMPARE(r.ok(), taken);
        if (taken) {
            QCOMPARE(QFileInfo(path("big.out")).size(), qint64(size));
        } else {
            // The cast makes both sides of QCOMPARE the same type.
            QCOMPARE(r.status, qint32(Zip::TooLarge));
            QVERIFY(!QFile::exists(path("big.out")));
        }
    }

    // Only the first of two entries is extracted, and its name is reported.
    void firstEntryWins()
    {
        writeArchive(path("two.min"), {{"first.mmi", "one"}, {"second.mmi", "two"}});
        QString entry;
        QVERIFY(Zip::extractFirst(path("two.min"), path("two.out"), &entry).ok());
        QCOMPARE(entry, QString("first.mmi"));
        QCOMPARE(read(path("two.out")), QByteArray("one"));
    }
};

// No widgets are used here, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestZipFile)
#include "tst_zipfile.moc"
