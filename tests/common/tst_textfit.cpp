// How a form grows to fit its texts: into the free room first, then by
// putting in a whole column or row, so that what lines up in the design
// still does and nothing runs over its neighbour.

#include "common/forms/textfit.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

namespace {

template<typename Control>
Control *make(QWidget *parent, const QString &text, QRect geometry)
{
    auto *control = new Control(text, parent);
    control->setGeometry(geometry);
    return control;
}

const QString LongText = QStringLiteral("A caption far longer than the room the design gave it");

} // namespace

class TestTextFit : public QObject
{
    Q_OBJECT

private slots:
    // Two buttons of one size side by side: the one whose text is longer
    // grows rightwards, the other grows alike, and the button after them
    // moves along; their tops and left edges stay where they were.
    void buttonsInARowStayEven()
    {
        QWidget form;
        form.setFixedSize(400, 100);
        auto *ok = make<QPushButton>(&form, QStringLiteral("OK"), QRect(10, 60, 60, 25));
        auto *cancel = make<QPushButton>(&form, LongText, QRect(80, 60, 60, 25));
        auto *help = make<QPushButton>(&form, QStringLiteral("?"), QRect(150, 60, 30, 25));
        TextFit::growToFit(&form);
        QCOMPARE(ok->geometry().topLeft(), QPoint(10, 60));
        QCOMPARE(cancel->y(), 60);
        QCOMPARE(ok->size(), cancel->size());
        QCOMPARE(TextFit::shortfall(cancel), QSize(0, 0));
        QVERIFY(ok->geometry().right() < cancel->x());
        QVERIFY(cancel->geometry().right() < help->x());
        QCOMPARE(help->y(), 60);
        QVERIFY(form.width() > help->geometry().right());
    }

    // A word-wrapped label drawn for one line, with a check box just above
    // it and a label just below: it takes the free room on its right and
    // stays on one line, instead of growing over either of them.
    void wrappedLabelWidensBeforeGrowingTaller()
    {
        QWidget form;
        form.setFixedSize(1200, 120);
        auto *box = make<QCheckBox>(&form, QStringLiteral("Beep"), QRect(10, 10, 80, 20));
        auto *label = make<QLabel>(&form, LongText, QRect(10, 34, 60, 20));
        label->setWordWrap(true);
        auto *below = make<QLabel>(&form, QStringLiteral("None"), QRect(10, 58, 60, 20));
        (new QFrame(&form))->setGeometry(1100, 10, 20, 20); // the far edge of the design
        TextFit::growToFit(&form);
        QCOMPARE(label->geometry().topLeft(), QPoint(10, 34));
        QCOMPARE(label->height(), 20);
        QVERIFY(label->width() > 60);
        QCOMPARE(TextFit::shortfall(label), QSize(0, 0));
        QVERIFY(!label->geometry().intersects(box->geometry()));
        QCOMPARE(below->geometry(), QRect(10, 58, 60, 20));
    }

    // A label with no room on its right (a line drawn against it): a column
    // is put in. Every control right of the cut that lines up with one that
    // moves moves too, on every row, and the line under the label that
    // reaches the moved ones is stretched to still reach them.
    void columnPutInKeepsColumnsEven()
    {
        QWidget form;
        form.setFixedSize(300, 200);
        auto *label = make<QLabel>(&form, LongText, QRect(5, 40, 60, 20));
        auto *bar = new QFrame(&form);
        bar->setGeometry(65, 10, 3, 120);
        auto *underline = new QFrame(&form);
        underline->setGeometry(5, 62, 63, 3);
        QList<QLabel *> boxes;
        for (int row = 0; row < 4; ++row)
            boxes << make<QLabel>(&form, QString::number(row + 1), QRect(100, 10 + 30 * row, 60, 20));
        auto *farBelow = make<QPushButton>(&form, QStringLiteral("OK"), QRect(40, 160, 60, 25));
        TextFit::growToFit(&form);
        const int moved = label->geometry().right() + 1 - 65;
        QVERIFY(moved > 0);
        QCOMPARE(label->x(), 5);
        QCOMPARE(bar->x(), 65 + moved);
        for (QLabel *box : boxes)
            QCOMPARE(box->x(), 100 + moved);
        QCOMPARE(underline->x(), 5);
        QCOMPARE(underline->geometry().right(), 67 + moved);
        QCOMPARE(farBelow->x(), 40);
    }

    // A control the window keeps hidden grows in place: the controls the
    // installer sees do not move for it.
    void hiddenControlMakesNoRoom()
    {
        QWidget form;
        form.setFixedSize(300, 100);
        auto *hidden = make<QRadioButton>(&form, LongText, QRect(0, 0, 40, 30));
        hidden->hide();
        auto *shown = make<QLabel>(&form, QStringLiteral("Name"), QRect(50, 5, 100, 20));
        TextFit::growToFit(&form);
        QCOMPARE(shown->geometry(), QRect(50, 5, 100, 20));
    }

    // The pages of a tab widget not shown yet are fitted at the size the
    // tab widget will give them (larger than Qt's default size of a page):
    // a grid that fits its page asks for nothing.
    void tabPagesAreFittedAtTheirSize()
    {
        QWidget form;
        form.setFixedSize(920, 700);
        auto *tabs = new QTabWidget(&form);
        tabs->setGeometry(16, 16, 889, 561);
        auto *page = new QWidget;
        tabs->addTab(page, QStringLiteral("Corrections"));
        (new QTableWidget(page))->setGeometry(16, 8, 820, 480);
        TextFit::growToFit(&form);
        QCOMPARE(form.size(), QSize(920, 700));
        QCOMPARE(tabs->geometry(), QRect(16, 16, 889, 561));
    }
};

QTEST_MAIN(TestTextFit)
#include "tst_textfit.moc"
