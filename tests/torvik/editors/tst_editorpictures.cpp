// The pictures of the command and input-type editors as the installer sees
// them: drawn whole inside their frames, and never made of a font's symbol
// (a symbol that no installed font has shows as an empty box).

#include "recordinghandback.h"
#include "stepfixture.h"
#include "testenvironment.h"

#include "torvik/editors/forms/frmtorvikeditioncommande.h"
#include "torvik/editors/forms/frmtorviktypezone.h"

#include <QLabel>
#include <QtTest>

namespace {

// A font that draws every text wider than the application's own.
QFont widerFont()
{
    QFont font = QApplication::font();
    font.setStretch(QFont::UltraExpanded);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    return font;
}

// The image of one picture of a freshly opened editor window.
QImage pictureOf(const QString &windowName, const QString &pictureName)
{
    RecordingHandback handback;
    QPointer<QWidget> form;
    if (windowName == QLatin1String("FrmTorvikEditionCommande")) {
        pointAt(QStringLiteral("R2.3"));
        CommandEditorInput input;
        input.Fonction = CommandEditorMode::Creation;
        input.P_CleNoeud = QStringLiteral("N000-000-904-007");
        form = FrmTorvikEditionCommande::openWindow(nullptr, input, &handback);
    } else {
        form = FrmTorvikTypeZone::openWindow(nullptr, InputTypeInput{qint16(2), "", 3, 22, "N000-000-903"}, &handback);
    }
    auto *picture = form->findChild<QLabel *>(pictureName);
    if (!picture)
        qFatal("no picture %s", qPrintable(pictureName));
    const QImage image = picture->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
    delete form;
    return image;
}

} // namespace

class TestEditorPictures : public QObject
{
    Q_OBJECT

private slots:
    void picturesStayInsideTheirFrames_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("picture");
        const char *command = "FrmTorvikEditionCommande", *inputType = "FrmTorvikTypeZone";
        QTest::newRow("timer") << command << "ImgTempo";
        QTest::newRow("toggle one relay") << command << "ImgTelerupteur1Relais";
        QTest::newRow("several relays") << command << "ImgTelerupteurMultiRelais";
        QTest::newRow("keypad return") << command << "ImgRetourClavier";
        QTest::newRow("push-button") << inputType << "ImgDebounce1";
        QTest::newRow("sensor") << inputType << "ImgDebounce0";
        QTest::newRow("10k // 10k") << inputType << "Img10k10k";
        QTest::newRow("10k") << inputType << "Img10k";
        QTest::newRow("normally closed") << inputType << "ImgZoneFermee";
    }

    // Nothing of a picture spills over its frame onto the white margin
    // around it: a text too wide for the picture would, and be cut there.
    void picturesStayInsideTheirFrames()
    {
        QFETCH(QString, window);
        QFETCH(QString, picture);
        TestEnvironment env;
        StepFixture fixture(env);
        const QImage image = pictureOf(window, picture);
        QVERIFY(image.width() > 4 && image.height() > 4);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const bool margin = x < 2 || y < 2 || x >= image.width() - 2 || y >= image.height() - 2;
                if (margin && image.pixel(x, y) != qRgb(255, 255, 255))
                    QFAIL(qPrintable(QStringLiteral("drawn on the margin at %1,%2").arg(x).arg(y)));
            }
        }
    }

    // The symbols that have no letter are drawings: the same pixels
    // whatever font the application uses.
    void symbolsAreDrawingsNotFontGlyphs_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("picture");
        QTest::newRow("timer") << "FrmTorvikEditionCommande" << "ImgTempo";
        QTest::newRow("push-button") << "FrmTorvikTypeZone" << "ImgDebounce1";
    }
    void symbolsAreDrawingsNotFontGlyphs()
    {
        QFETCH(QString, window);
        QFETCH(QString, picture);
        TestEnvironment env;
        StepFixture fixture(env);
        const QImage usual = pictureOf(window, picture);
        const QFont before = QApplication::font();
        QApplication::setFont(widerFont());
        const QImage wider = pictureOf(window, picture);
        QApplication::setFont(before);
        QVERIFY(usual == wider);
        // And it draws something besides its frame: more than two colours.
        QSet<QRgb> colours;
        for (int y = 0; y < usual.height(); ++y)
            for (int x = 0; x < usual.width(); ++x)
                colours.insert(usual.pixel(x, y));
        QVERIFY(colours.size() > 4);
    }
};

QTEST_MAIN(TestEditorPictures)
#include "tst_editorpictures.moc"
