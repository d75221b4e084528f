/*
 * Pins the behaviour of the helpers that convert between byte strings and their hex or decimal
 * text, turn text into byte numbers, and map the single-byte code page. It also covers the by-name
 * check of whether a form is loaded, and text selection in a line edit. Failures the helpers
 * report go through ScriptedPrompter. The tests count its messages and look for the routine's name
 * in Variables::MessageErreur, with a TestEnvironment that ships no files.
 */
#include "common/apperror.h"
#include "common/codepage.h"
#include "common/conversions.h"
#include "common/unloadedforms.h"
#include "common/forms/selectionnetexte.h"
#include "common/forms/widgetui.h"
#include "common/numbers.h"
#include "scriptedprompter.h"
#include "testenvironment.h"
#include "common/variables.h"

#include <QLineEdit>
#include <QWidget>
#include <QtTest>

using namespace Conversions;

class TestConversions : public QObject
{
    Q_OBJECT

private slots:
    void txtHex_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("expected");
        // FncTxtHex gives text only for exactly eight bytes: empty, seven and nine bytes all give
        // empty text, and eight bytes give two upper-case hex digits each.
        QTest::newRow("empty") << QByteArray() << QString();
        QTest::newRow("7 bytes") << QByteArray(7, 'a') << QString();
        QTest::newRow("9 bytes") << QByteArray(9, 'a') << QString();
        QTest::newRow("edge codes") << QByteArray("\x00\x01\x0A\x0F\x10\x7F\x80\xFF", 8)
                                    << QStringLiteral("00010A0F107F80FF");
    }
    void txtHex()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, expected);
        QCOMPARE(FncTxtHex(input), expected);
    }

    void txtAsc()
    {
        // Each byte becomes its unsigned decimal code followed by a comma, so 0xFF is 255, and
        // empty input gives empty text.
        QCOMPARE(FncTxtAsc(QByteArray()), QString());
        QCOMPARE(FncTxtAsc("AB"), QStringLiteral("65,66,"));
        QCOMPARE(FncTxtAsc(QByteArray(1, '\0')), QStringLiteral("0,"));
        QCOMPARE(FncTxtAsc(QByteArray("\xFF", 1)), QStringLiteral("255,"));
    }

    void ascTxt_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<bool>("reported");
        QTest::newRow("empty") << "" << QByteArray() << false;
        QTest::newRow("no comma") << "65" << QByteArray() << false;
        // FncAscTxt takes only pieces ended by a comma: "65,66" keeps 65 and drops the
        // unterminated 66.
        QTest::newRow("last piece dropped") << "65,66" << QByteArray("A") << false;
        QTest::newRow("empty piece is code 0") << "65,,66," << QByteArray("A\0B", 3) << false;
        QTest::newRow("blanks") << " 65 ," << QByteArray("A") << false;
        QTest::newRow("embedded blank") << "6 5," << QByteArray("A") << false;
        // A piece that does not start with a number counts as 0, and a number followed by letters
        // keeps its leading digits: "12abc" gives byte 12.
        QTest::newRow("not a number") << "x," << QByteArray(1, '\0') << false;
        QTest::newRow("stops at letters") << "12abc," << QByteArray(1, '\x0C') << false;
        // Fractions round half to even, so 1.5 and 2.5 both give 2.
        QTest::newRow("1.5 rounds to even") << "1.5," << QByteArray(1, '\x02') << false;
        QTest::newRow("2.5 rounds to even") << "2.5," << QByteArray(1, '\x02') << false;
        // A code outside 0 to 255 anywhere makes the whole result empty and reports one error,
        // even after a valid piece such as 65.
        QTest::newRow("256 is an error") << "65,256," << QByteArray() << true;
        QTest::newRow("-1 is an error") << "-1," << QByteArray() << true;
    }
    void ascTxt()
    {
        QFETCH(QString, input);
        QFETCH(QByteArray, expected);
        QFETCH(bool, reported);
        TestEnvironment env(TestEnvironment::Shipped::None);
        ScriptedPrompter prompter;
        QCOMPARE(FncAscTxt(input), expected);
        QCOMPARE(prompter.messages.size(), reported ? 1 : 0);
        if (reported) {
            QVERIFY(Variables::MessageErreur.contains("Project Name : (Quarnel)\r\nModule Name : (Routines)\r\n"
                                                      "Routine Name : (FncAscTxt)"));
        }
    }

    void ascTxtInvertsTxtAsc()
    {
        QByteArray all;
        for (int i = 0; i < 256; ++i)
            all.append(char(i));
        // Every byte from 0 to 255 survives FncTxtAsc and then FncAscTxt, since each piece
        // FncTxtAsc writes ends with the comma FncAscTxt needs.
        QCOMPARE(FncAscTxt(FncTxtAsc(all)), all);
    }

    void txtAscSelect()
    {
        TestEnvironment env(TestEnvironment::Shipped::None);
        ScriptedPrompter prompter;
        // FncTxtAscSelect gives the decimal code of the byte at a 1-based position. Position 0, a
        // position past the end and empty input each give empty text and report one message, three
        // in all here.
        QCOMPARE(FncTxtAscSelect("A", 1), QStringLiteral("65"));
        QCOMPARE(FncTxtAscSelect(QByteArray(1, '\x07'), 1), QStringLiteral("7"));
        QCOMPARE(prompter.messages.size(), 0);
        QCOMPARE(FncTxtAscSelect("A", 2), QString());
        QCOMPARE(FncTxtAscSelect("A", 0), QString());
        QCOMPARE(FncTxtAscSelect("", 1), QString());
        QCOMPARE(prompter.messages.size(), 3);
        QVERIFY(Variables::MessageErreur.contains("Routine Name : (FncTxtAscSelect)"));
    }

    void numbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected"); // -1000 type mismatch, -2000 overflow
        QTest::newRow("plain") << "7" << 7;
        QTest::newRow("blanks") << " 12 " << 12;
        // Numbers::toByte rounds half to even as FncAscTxt does: 2.5 gives 2 and 3.5 gives 4; "&H"
        // marks hexadecimal.
        QTest::newRow("half to even") << "2.5" << 2;
        QTest::newRow("half to even up") << "3.5" << 4;
        QTest::newRow("max") << "255" << 255;
        QTest::newRow("hex") << "&HFF" << 255;
        QTest::newRow("empty") << "" << -1000;
        QTest::newRow("letters") << "abc" << -1000;
        QTest::newRow("too big") << "256" << -2000;
        QTest::newRow("negative") << "-1" << -2000;
    }
    void numbers()
    {
        QFETCH(QString, text);
        QFETCH(int, expected);
        // Rows that succeed compare the byte; rows that throw compare the AppError number, 13 for
        // the type-mismatch rows and 6 for the overflow rows.
        try {
            QCOMPARE(int(Numbers::toByte(text)), expected);
        } catch (const AppError &e) {
            QCOMPARE(e.number(), expected == -1000 ? 13 : 6);
        }
    }

    void codepage()
    {
        const QString text = QStringLiteral("Salle à manger €‚™");
        const QByteArray bytes = Codepage::fromUnicode(text);
        // The code page puts à at 0xE0 and the euro, low quote and trade mark signs in the 0x80
        // range; a character it lacks, such as Ω, becomes "?".
        QCOMPARE(bytes, QByteArray("Salle \xE0 manger \x80\x82\x99"));
        QCOMPARE(Codepage::toUnicode(bytes), text);
        QCOMPARE(Codepage::fromUnicode(QStringLiteral("Ω")), QByteArray("?"));
        // Every single byte goes to Unicode and back unchanged.
        for (int b = 0; b < 256; ++b) {
            const char c = char(b);
            QCOMPARE(Codepage::fromUnicode(Codepage::toUnicode(c)), c);
        }
    }

    void formLoaded()
    {
        WidgetUi::install(); // top-level windows are the screen's
        // Names are compared without regard to case, and a QObject tagged by markAsForm counts
        // while it lives.
        QCOMPARE(TestFormChargee("frmudp"), false);
        {
            QObject hidden;
            hidden.setObjectName("FrmUDP");
            markAsForm(&hidden);
            QVERIFY(TestFormChargee("frmudp"));
        }
        // Once hidden is destroyed at the end of the block, the name is no longer found.
        QCOMPARE(TestFormChargee("FrmUDP"), false);
        QWidget top;
        top.setObjectName("FrmWinDebug");
        QVERIFY(TestFormChargee("FRMWINDEBUG")); // hidden top-level windows count
    }

    void unloadedFormIsNoLongerLoaded()
    {
        WidgetUi::install();
        QWidget top;
        top.setObjectName("FrmCommunicationCentrale");
        QObject hidden;
        hidden.setObjectName("FrmUDP");
        markAsForm(&hidden);
        // markUnloaded keeps both objects alive and named but leaves them out of TestFormChargee.
        UnloadedForms::markUnloaded(&top);
        UnloadedForms::markUnloaded(&hidden);
        // Still alive, names kept, yet neither counts as loaded.
        QCOMPARE(top.objectName(), QStringLiteral("FrmCommunicationCentrale"));
        QVERIFY(!TestFormChargee("FrmCommunicationCentrale"));
        QVERIFY(!TestFormChargee("FrmUDP"));
    }

    void unloadedMarkEndsWithItsObject()
    {
        // A new form built where an unloaded one lay is loaded.
        alignas(QObject) unsigned char place[sizeof(QObject)];
        // Both objects are built in the same storage, so the second has the first one's address.
        // The unloaded mark must end with the first object's destructor instead of staying with
        // the address.
        auto *first = new (place) QObject;
        first->setObjectName("FrmUDP");
        markAsForm(first);
        UnloadedForms::markUnloaded(first);
        first->~QObject();
        auto *second = new (place) QObject;
        second->setObjectName("FrmUDP");
        markAsForm(second);
        QVERIFY(!UnloadedForms::isUnloaded(second));
        QVERIFY(TestFormChargee("FrmUDP"));
        second->~QObject();
    }

    void selectText()
    {
        QLineEdit box;
        // On an empty box nothing is selected; after text is set, the call selects all of it.
        SelectionneTexte(&box);
        QCOMPARE(box.selectedText(), QString());
        box.setText("Cuisine");
        SelectionneTexte(&box);
        QCOMPARE(box.selectedText(), QStringLiteral("Cuisine"));
    }
};

QTEST_MAIN(TestConversions)
#include "tst_conversions.moc"
