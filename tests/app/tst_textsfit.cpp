// Every window of the program opened in each of the four languages, as an
// installer sees it: no label, button, check box, option button or frame
// caption whose text does not fit its control.

#include "customerfixture.h"
#include "scriptedprompter.h"
#include "stepfixture.h"
#include "testenvironment.h"

#include "app/forms/frmnouveaunom.h"
#include "app/forms/mdiprincipale.h"
#include "common/forms/frmattente.h"
#include "common/forms/frmlangue.h"
#include "common/forms/frmmessage.h"
#include "common/forms/frmnomtech.h"
#include "common/forms/frmwindebug.h"
#include "common/variables.h"
#include "helvan/progresswindow.h"
#include "helvan/forms/frmhelvanconnecte.h"
#include "link/forms/frmcommunicationcentrale.h"
#include "link/forms/frmselectport.h"
#include "link/framesender.h"
#include "ostrel/forms/frmafficheinfo.h"
#include "ostrel/forms/frmipparametrecarte.h"
#include "qelaudio/forms/frmqelaudio.h"
#include "qelaudio/forms/frmqelaudiotestha.h"
#include "releasenotes/forms/frmevolutionbis.h"
#include "torvik/editing/forms/frmidentificationbouton.h"
#include "torvik/editing/editorhandback.h"
#include "torvik/editors/forms/frmtorvikeditioncommande.h"
#include "torvik/editors/forms/frmtorvikeditionsortie.h"
#include "torvik/editors/forms/frmtorviktypezone.h"
#include "torvik/groups/forms/frmnommerbornetorvik.h"
#include "torvik/groups/forms/frmnommerrelais.h"
#include "torvik/groups/forms/relaygroupwindow.h"
#include "torvik/structure/forms/frmtorvikstructure.h"
#include "torvik/transfer/forms/frmdevices.h"
#include "torvik/transfer/forms/frmetatzonesurpcb.h"
#include "torvik/transfer/forms/frmjumperreset.h"
#include "torvik/transfer/forms/frmtestrelaishelvan.h"
#include "torvik/transfer/forms/frmtransfertpc_systeme.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QScrollBar>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionGroupBox>
#include <QtTest>
#include <functional>

namespace {

// A bus where nobody answers.
class SilentBus : public FrameSender
{
public:
    QByteArray send(quint8, quint8, const QByteArray &, int, int) override { return QByteArrayLiteral("NOK"); }
};

class NoWaitWindow : public ProgressWindow
{
public:
    void open(const QString &) override {}
    void advance(int) override {}
    void close() override {}
};

QString mnemonicFree(QString text)
{
    return text.replace(QLatin1String("&&"), QLatin1String("\x01")).remove(QLatin1Char('&')).replace(QLatin1Char('\x01'), QLatin1Char('&'));
}

// What does not fit in one control, or "".
QString clipped(const QWidget *control)
{
    const QFontMetrics metrics(control->font());
    const QSize size = control->size();
    if (const auto *label = qobject_cast<const QLabel *>(control)) {
        if (label->text().isEmpty() || !label->pixmap().isNull())
            return {};
        if (label->wordWrap()) {
            if (label->heightForWidth(size.width()) > size.height())
                return QStringLiteral("%1 high for %2").arg(label->heightForWidth(size.width())).arg(size.height());
            return {};
        }
        const QSize hint = label->sizeHint();
        if (hint.width() > size.width() || hint.height() > size.height())
            return QStringLiteral("needs %1x%2, has %3x%4")
                .arg(hint.width()).arg(hint.height()).arg(size.width()).arg(size.height());
        return {};
    }
    if (const auto *button = qobject_cast<const QAbstractButton *>(control)) {
        if (button->text().isEmpty())
            return {};
        int needed = 0;
        if (qobject_cast<const QCheckBox *>(button) || qobject_cast<const QRadioButton *>(button))
            needed = button->sizeHint().width();
        else if (qobject_cast<const QPushButton *>(button))
            needed = metrics.horizontalAdvance(mnemonicFree(button->text()))
                     + 2 * button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
        else
            return {};
        return needed > size.width() ? QStringLiteral("needs %1 wide, has %2").arg(needed).arg(size.width())
                                     : QString();
    }
    if (const auto *box = qobject_cast<const QGroupBox *>(control)) {
        if (box->title().isEmpty())
            return {};
        QStyleOptionGroupBox option;
        option.initFrom(box);
        option.text = box->title();
        option.subControls = QStyle::SC_GroupBoxLabel;
        option.textAlignment = box->alignment();
        const QRect caption = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
        return caption.left() < 0 || caption.right() >= size.width()
                   ? QStringLiteral("caption %1..%2 in %3").arg(caption.left()).arg(caption.right()).arg(size.width())
                   : QString();
    }
    return {};
}

// Each control of a form whose text does not fit, with its text.
QStringList clippedControls(const QWidget *form)
{
    QStringList found;
    for (const QWidget *control : form->findChildren<QWidget *>()) {
        // Windows of their own and the insides of Qt's item views are not the form's.
        if (control->window() != form->window() && control->window() != form)
            continue;
        const QString what = clipped(control);
        if (what.isEmpty())
            continue;
        QString text;
        if (const auto *label = qobject_cast<const QLabel *>(control))
            text = label->text();
        else if (const auto *button = qobject_cast<const QAbstractButton *>(control))
            text = button->text();
        else if (const auto *box = qobject_cast<const QGroupBox *>(control))
            text = box->title();
        found << QStringLiteral("%1 \"%2\": %3").arg(control->objectName(), text.simplified(), what);
    }
    return found;
}

using Opener = std::function<QWidget *(QMdiArea &area)>;

struct Window
{
    const char *name;
    Opener open;
};

// Every window of the program, opened as the program opens it.
QList<Window> windows(SilentBus &bus, NoWaitWindow &noWait)
{
    return {
        {"FrmLangue", [](QMdiArea &) { return new FrmLangue; }},
        {"FrmNomTech", [](QMdiArea &) { return new FrmNomTech; }},
        {"FrmAttenteLit", [](QMdiArea &) { return new FrmAttenteLit; }},
        {"FrmAttenteEcrit", [](QMdiArea &) { return new FrmAttenteEcrit; }},
        {"FrmMessage", [](QMdiArea &) { return new FrmMessage; }},
        {"FrmWinDebug", [](QMdiArea &) { return new FrmWinDebug; }},
        {"FrmNouveauNom", [](QMdiArea &) { return new FrmNouveauNom; }},
        {"MDIPrincipale", [](QMdiArea &) { return new MDIPrincipale; }},
        {"FrmSelectPort", [](QMdiArea &) { return new FrmSelectPort; }},
        {"FrmCommunicationCentrale", [](QMdiArea &) { return FrmCommunicationCentrale::load(); }},
        {"FrmIPParametreCarte", [](QMdiArea &) { return FrmIPParametreCarte::open(); }},
        {"FrmAfficheInfo", [](QMdiArea &) { return new FrmAfficheInfo; }},
        {"FrmQelAudio", [](QMdiArea &area) { return FrmQelAudio::ouvrir(&area); }},
        {"FrmQelAudioTestHA", [&bus](QMdiArea &) { return new FrmQelAudioTestHA(nullptr, bus); }},
        {"FrmEvolutionBis", [](QMdiArea &) { return new FrmEvolutionBis; }},
        {"FrmIdentificationBouton", [](QMdiArea &) { return new FrmIdentificationBouton; }},
        {"FrmTorvikEditionCommande",
         [](QMdiArea &) {
             CommandEditorInput input;
             input.Fonction = CommandEditorMode::Creation;
             input.P_CleNoeud = QStringLiteral("N000-000-904-007");
             return FrmTorvikEditionCommande::openWindow(nullptr, input, nullptr);
         }},
        {"FrmTorvikEditionSortie",
         [](QMdiArea &) {
             return FrmTorvikEditionSortie::openWindow(
                 nullptr, RelaySelectionInput{QString(64, QLatin1Char('0')), QStringLiteral("N000-000-904-007"), false},
                 nullptr);
         }},
        {"FrmTorvikTypeZone",
         [](QMdiArea &) {
             return FrmTorvikTypeZone::openWindow(nullptr, InputTypeInput{qint16(2), "", 3, 22, "N000-000-903"},
                                                  nullptr);
         }},
        {"FrmNommerBorneTorvik", [](QMdiArea &) { return FrmNommerBorneTorvik::openWindow(); }},
        {"FrmNommerRelais", [](QMdiArea &) { return FrmNommerRelais::openWindow(); }},
        {"RelayGroupWindow switch-off",
         [](QMdiArea &) { return RelayGroupWindow::openWindow(RelayGroupKind::SwitchOff); }},
        {"RelayGroupWindow remote switch",
         [](QMdiArea &) { return RelayGroupWindow::openWindow(RelayGroupKind::RemoteSwitch); }},
        {"FrmTorvikStructure", [](QMdiArea &area) { return FrmTorvikStructure::openWindow(&area, 600, 0); }},
        {"FrmDevices", [&bus](QMdiArea &) { return new FrmDevices(bus, [](qint16) { return true; }); }},
        {"FrmEtatZoneSurPCB", [&bus](QMdiArea &) { return new FrmEtatZoneSurPCB(bus, [](qint16) { return true; }); }},
        {"FrmTestRelaisHelvan",
         [&bus](QMdiArea &) { return new FrmTestRelaisHelvan(bus, [](qint16) { return true; }); }},
        {"FrmJumperReset", [](QMdiArea &) { return FrmJumperReset::showWindow(); }},
        {"FrmTransfertPC_Systeme", [](QMdiArea &) { return FrmTransfertPC_Systeme::showWindow(); }},
        {"FrmHelvanConnecte",
         [&bus, &noWait](QMdiArea &area) { return FrmHelvanConnecte::openWindow(&area, bus, &noWait); }},
    };
}

const char *const Languages[] = {"French", "English", "German", "Dutch"};

} // namespace

class TestTextsFit : public QObject
{
    Q_OBJECT

private slots:
    void everyTextFits_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<int>("language");
        SilentBus bus;
        NoWaitWindow noWait;
        const QList<Window> all = windows(bus, noWait);
        for (int w = 0; w < all.size(); ++w)
            for (int language = 1; language <= 4; ++language)
                QTest::addRow("%s, %s", all.at(w).name, Languages[language - 1]) << w << language;
    }
    void everyTextFits()
    {
        QFETCH(int, window);
        QFETCH(int, language);
        TestEnvironment env;
        ScriptedPrompter prompter;
        StepFixture fixture(env);
        Variables::Langue = qint16(language);
        SilentBus bus;
        NoWaitWindow noWait;
        QMdiArea area;
        area.resize(1600, 1200);
        QPointer<QWidget> form = windows(bus, noWait).at(window).open(area);
        QVERIFY(form);
        form->show();
        // Controls on pages not shown yet get the places their layouts give them.
        for (QLayout *layout : form->findChildren<QLayout *>())
            layout->activate();
        const QStringList clippedTexts = clippedControls(form);
        delete form;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Variables::Langue = 1;
        if (!clippedTexts.isEmpty())
            QFAIL(qPrintable(QStringLiteral("\n  ") + clippedTexts.join(QStringLiteral("\n  "))));
    }

    // The output editor's relay list shows the eight relays of a module and
    // the whole name of each, without scroll bars, even a long one of
    // another module.
    void relayListShowsEveryName()
    {
        TestEnvironment env;
        ScriptedPrompter prompter;
        StepFixture fixture(env);
        const QString longName = QStringLiteral("WOHNZIMMER WAND1"); // 16 characters, the most a name has
        fixture.exec("UPDATE [RelaisHelvan] SET [Nom] = ? WHERE [NumRelais] = 21", {longName}); // QEL 3, relay 5
        QPointer<FrmTorvikEditionSortie> form = FrmTorvikEditionSortie::openWindow(
            nullptr, RelaySelectionInput{QString(64, QLatin1Char('0')), QStringLiteral("N000-000-904-007"), false},
            nullptr);
        form->show();
        QListWidget *list = form->LstSortie;
        QCOMPARE(list->count(), 8);
        for (int module : {0, 2}) {
            form->CmdQEL[module]->click();
            QVERIFY(QTest::qWaitForWindowExposed(form));
            QCOMPARE(list->verticalScrollBar()->maximum(), 0);
            QCOMPARE(list->horizontalScrollBar()->maximum(), 0);
            QVERIFY(list->visualItemRect(list->item(7)).bottom() < list->viewport()->height());
        }
        QVERIFY(list->findItems(longName, Qt::MatchExactly).size() == 1);
        delete form;
    }
};

QTEST_MAIN(TestTextsFit)
#include "tst_textsfit.moc"
