#include "common/paralleldeflate.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <zlib.h>

// The pieces compressed side by side join into one raw deflate stream that
// zlib reads back to the file's bytes, with the file's CRC, whatever the
// piece boundaries fall on and however many threads took part.
class TestParallelDeflate : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString write(const QByteArray &data)
    {
        const QString path = m_dir.filePath("source.bin");
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size())
            return QString();
        return path;
    }

    // Text that repeats across piece boundaries (so the dictionary of each
    // piece matters), or bytes that do not compress.
    static QByteArray content(const QString &kind, qint64 size)
    {
        QByteArray data(size, Qt::Uninitialized);
        QRandomGenerator gen(7);
        for (qint64 i = 0; i < size; ++i)
            data[i] = kind == "random" ? char(gen.bounded(256)) : "Extinction 1 Condition 4 Module "[i % 32];
        return data;
    }

    // Inflates with plain zlib: the stream must end exactly where the data ends.
    static QByteArray inflateRaw(const QByteArray &packed, qint64 expected, bool *ended)
    {
        z_stream z{};
        inflateInit2(&z, -MAX_WBITS);
        QByteArray out(expected + 1024, Qt::Uninitialized);
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(packed.constData()));
        z.avail_in = uInt(packed.size());
        z.next_out = reinterpret_cast<Bytef *>(out.data());
        z.avail_out = uInt(out.size());
        *ended = inflate(&z, Z_FINISH) == Z_STREAM_END && z.avail_in == 0;
        out.resize(qsizetype(z.total_out));
        inflateEnd(&z);
        return out;
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void cleanup() { ParallelDeflate::limitHelpers(-1); }

    void readsBackToTheFile_data()
    {
        constexpr qint64 piece = ParallelDeflate::PieceSize;
        QTest::addColumn<QString>("kind");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<int>("helpers");
        QTest::newRow("empty") << "text" << qint64(0) << -1;
        QTest::newRow("one byte") << "text" << qint64(1) << -1;
        QTest::newRow("one piece less a byte") << "text" << piece - 1 << -1;
        QTest::newRow("exactly one piece") << "text" << piece << -1;
        QTest::newRow("one piece and a byte") << "text" << piece + 1 << -1;
        QTest::newRow("several pieces, last short") << "text" << 5 * piece + 17 << -1;
        QTest::newRow("several pieces, caller alone") << "text" << 5 * piece + 17 << 0;
        QTest::newRow("several pieces, one helper") << "text" << 5 * piece + 17 << 1;
        QTest::newRow("incompressible pieces") << "random" << 3 * piece + 5 << -1;
        QTest::newRow("a large file") << "text" << qint64(9) * 1024 * 1024 + 3 << -1;
    }
    void readsBackToTheFile()
    {
        QFETCH(QString, kind);
        QFETCH(qint64, size);
        QFETCH(int, helpers);
        ParallelDeflate::limitHelpers(helpers);
        const QByteArray data = content(kind, size);
        const QString path = write(data);
        QVERIFY(!path.isEmpty());

        QList<int> percents;
        QString error;
        const auto packed = ParallelDeflate::compressFile(path, 1, [&](int p) { percents << p; }, &error);
        QVERIFY2(packed, qPrintable(error));
        QCOMPARE(packed->size, size);
        QCOMPARE(packed->crc, quint32(crc32(0, reinterpret_cast<const Bytef *>(data.constData()), uInt(data.size()))));
        bool ended = false;
        QCOMPARE(inflateRaw(packed->data, size, &ended), data);
        QVERIFY(ended);
        if (kind == "text")
            QVERIFY(packed->data.size() < size / 4 + 16);

        QVERIFY(!percents.isEmpty());
        QCOMPARE(percents.last(), 100);
        for (qsizetype i = 1; i < percents.size(); ++i)
            QVERIFY(percents.at(i) > percents.at(i - 1));
    }

    // The pieces have a fixed size: the stream does not depend on how many
    // threads the machine lends, so an archive is the same on every machine.
    void sameStreamWhateverTheThreads()
    {
        const QString path = write(content("text", 7 * ParallelDeflate::PieceSize + 100));
        ParallelDeflate::limitHelpers(0);
        const auto alone = ParallelDeflate::compressFile(path, 1);
        ParallelDeflate::limitHelpers(-1);
        const auto helped = ParallelDeflate::compressFile(path, 1);
        QVERIFY(alone && helped);
        QCOMPARE(helped->data, alone->data);
        QCOMPARE(helped->crc, alone->crc);
    }

    void missingFileGivesAReason()
    {
        QString error;
        QVERIFY(!ParallelDeflate::compressFile(m_dir.filePath("none.bin"), 1, {}, &error));
        QVERIFY(error.contains("none.bin"));
    }
};

QTEST_GUILESS_MAIN(TestParallelDeflate)
#include "tst_paralleldeflate.moc"
