#include "app/startupheap.h"
#include "pagefaults.h"

#include <QtTest>

#include <cstdlib>

namespace {

constexpr std::size_t MiB = std::size_t(1) << 20;

// Writes one byte in each page of a new block of `bytes` and tells how many
// page faults that took.
long faultsToWriteNewBlock(std::size_t bytes)
{
    auto *block = static_cast<char *>(std::malloc(bytes));
    if (!block)
        return -1;
    const long before = minorPageFaults();
    volatile char *bytesOfBlock = block;
    for (std::size_t i = 0; i < bytes; i += 4096)
        bytesOfBlock[i] = 1;
    const long taken = minorPageFaults() - before;
    std::free(block);
    return taken;
}

} // namespace

// Built and run without the sanitizers, whose allocator has no heap of this
// kind to grow.
class TestStartupHeap : public QObject
{
    Q_OBJECT

private slots:
    void startUpBlocksAreWrittenWithoutFaults()
    {
        // Without preparation a block of this size is mapped afresh and
        // faults in each of its 768 pages.
        const std::size_t resident = StartupHeap::prepare(4 * MiB);
        QVERIFY2(resident >= 4 * MiB, qPrintable(QString::number(resident)));
        // Small and large blocks alike, one after the other: what is freed
        // stays resident for the next.
        for (const std::size_t bytes : {MiB / 16, 3 * MiB, 3 * MiB, 1 * MiB}) {
            const long faults = faultsToWriteNewBlock(bytes);
            QVERIFY2(faults >= 0 && faults < 16, qPrintable(QStringLiteral("%1 bytes: %2 faults").arg(bytes).arg(faults)));
        }
    }
};

QTEST_GUILESS_MAIN(TestStartupHeap)
#include "tst_startupheap.moc"
