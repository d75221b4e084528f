/*
 * Edits one audio command: a function combo, the linked push-button field and five stacked
 * parameter frames, one per function family. InitParametreFonction must run first for a module: it
 * records the address and mono/stereo and fills every list from the module's output and input
 * names. MAJ_ParametreFonction then loads one command's row, shows its frame and records which
 * command later writes target. Choosing a function writes the function and its defaults through
 * AudioCommandRow and emits functionSelected. Each parameter control writes its own column when
 * the event filter sees it lose the focus. Errors go through the error trap under the routine's
 * name.
 */
#include "qelaudio/forms/audioparameterframes.h"

#include "common/apperror.h"
#include "common/errortrap.h"
#include "common/translation.h"
#include "qelaudio/audiocommandrecord.h"
#include "qelaudio/audiocommandrow.h"
#include "qelaudio/audiofunction.h"
#include "qelaudio/audiomessages.h"
#include "qelaudio/qelaudiomessages.h"
#include "qelaudio/qelnames.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSlider>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace {

ErrorTrap::Where trap(const char *routine)
{
    // Every report names the window FrmQelAudio and the routine given.
    return {ErrorTrap::Style::Bracketed, QStringLiteral("FrmQelAudio"), QString::fromLatin1(routine)};
}

// The item data of the selected entry; text typed into the box that
// matches no entry leaves none selected.
int selectedData(const QComboBox *combo)
{
    const int index = combo->currentIndex();
    // The combos are editable, so the current index can remain while the typed text differs from
    // that entry's text. Example: entry "7" selected and "7x" typed raises the error.
    if (index < 0 || (combo->isEditable() && combo->currentText() != combo->itemText(index)))
        throw AppError(ErrorNumber::InvalidProcedureCall, QStringLiteral("No entry of the list is selected."));
    return combo->itemData(index).toInt();
}

// Selects the first entry carrying the value; without one the last entry
// stays selected, and an empty combo is left alone.
void searchCombo(QComboBox *combo, int value)
{
    if (combo->count() == 0)
        return;
    // Example: preset value 60 selects entry "12" at index 11; a value of 62, carried by no entry,
    // selects the last entry "25".
    int found = combo->count() - 1;
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemData(i).toInt() == value) {
            found = i;
            break;
        }
    combo->setCurrentIndex(found);
}

QComboBox *newCombo(QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    // Editable with no insertion, so typed text never becomes an entry; selectedData relies on
    // this when it compares the text.
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    return combo;
}

// A label, button or box showing a translated text, re-translated with the window.
template <class Widget = QLabel>
Widget *tagged(int message, QWidget *parent)
{
    auto *widget = new Widget(TexteTraduction(message), parent);
    Translation::setTag(widget, message);
    return widget;
}

QList<bool> ticksOf(const QListWidget *list)
{
    // One tick per entry in list order, the form sourceMask expects.
    QList<bool> ticks;
    for (int i = 0; i < list->count(); ++i)
        ticks.append(list->item(i)->checkState() == Qt::Checked);
    return ticks;
}

void setTicks(QListWidget *list, const QList<bool> &ticks)
{
    // Stops at the shorter of the two lists; entries beyond the ticks keep their state.
    for (int i = 0; i < list->count() && i < ticks.size(); ++i)
        list->item(i)->setCheckState(ticks.at(i) ? Qt::Checked : Qt::Unchecked);
}

void fillSourceList(QListWidget *list, const QStringList &inputs)
{
    // The old entries go first, so the list always matches the current module's inputs.
    list->clear();
    for (const QString &name : inputs) {
        auto *item = new QListWidgetItem(name, list);
        // Each input becomes a checkable entry, unticked at first.
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

} // namespace

AudioParameterFrames::AudioParameterFrames(QWidget *parent)
    : QWidget(parent)
{
    // All controls exist from construction on; the lists and combos stay empty until
    // InitParametreFonction.
    buildControls();
}

void AudioParameterFrames::buildControls()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *top = new QGridLayout;
    top->addWidget(tagged(AudioMessage::Function, this), 0, 0);
    CmbFonctionAudio = newCombo(this);
    top->addWidget(CmbFonctionAudio, 0, 1);
    top->addWidget(tagged(QelAudioMessage::LinkedPushButtonLabel, this), 1, 0);
    TxtValeurIdTouch = new QLineEdit(this);
    TxtValeurIdTouch->setReadOnly(true);
    top->addWidget(TxtValeurIdTouch, 1, 1);
    layout->addLayout(top);

    // The five frames lie on one another; all five show until a function
    // is shown or chosen, as after the load.
    auto *stackHolder = new QWidget(this);
    // All five frames sit in cell 0, 0 of one grid, so only the frame left visible is seen.
    auto *stack = new QGridLayout(stackHolder);
    stack->setContentsMargins(0, 0, 0, 0);
    for (int f = 0; f < AudioFunction::FrameCount; ++f) {
        FrmParametreFonctionFra[size_t(f)] = new QGroupBox(TexteTraduction(AudioMessage::FunctionParameters), stackHolder);
        // The frames are named FrmParametreFonctionFra1 to FrmParametreFonctionFra5.
        FrmParametreFonctionFra[size_t(f)]->setObjectName(QStringLiteral("FrmParametreFonctionFra%1").arg(f + 1));
        Translation::setTag(FrmParametreFonctionFra[size_t(f)], AudioMessage::FunctionParameters);
        stack->addWidget(FrmParametreFonctionFra[size_t(f)], 0, 0);
    }
    layout->addWidget(stackHolder);

    // Every frame's grid starts with the speaker-output label at row 0, column 0; the speaker
    // combo goes beside it.
    auto frameGrid = [this](int f) {
        auto *g = new QGridLayout(FrmParametreFonctionFra[size_t(f)]);
        g->addWidget(tagged(AudioMessage::SpeakerOutput, FrmParametreFonctionFra[size_t(f)]), 0, 0);
        return g;
    };

    // Frame 1 serves codes 0 to 3: speaker, rate and the press mode.
    QGridLayout *g1 = frameGrid(0);
    QWidget *f1 = FrmParametreFonctionFra[0];
    CmbHP_Fra1 = newCombo(f1);
    g1->addWidget(CmbHP_Fra1, 0, 1);
    g1->addWidget(tagged(AudioMessage::VariationRate, f1), 1, 0);
    CmbTauxVariation_Fra1 = newCombo(f1);
    g1->addWidget(CmbTauxVariation_Fra1, 1, 1);
    OptSimpleAppui_Fra1 = tagged<QRadioButton>(AudioMessage::SimplePress, f1);
    OptAppuiLong_Fra1 = tagged<QRadioButton>(AudioMessage::LongPressDims, f1);
    g1->addWidget(OptSimpleAppui_Fra1, 2, 0, 1, 2);
    g1->addWidget(OptAppuiLong_Fra1, 3, 0, 1, 2);

    // Frame 2 serves source selection (code 4): speaker, source list and the off flag.
    QGridLayout *g2 = frameGrid(1);
    QWidget *f2 = FrmParametreFonctionFra[1];
    CmbHP_Fra2 = newCombo(f2);
    g2->addWidget(CmbHP_Fra2, 0, 1);
    g2->addWidget(tagged(AudioMessage::SourcesUsed, f2), 1, 0);
    LstSource_Fra2 = new QListWidget(f2);
    g2->addWidget(LstSource_Fra2, 1, 1);
    ChkExtinction_Fra2 = tagged<QCheckBox>(AudioMessage::PassesThroughOff, f2);
    g2->addWidget(ChkExtinction_Fra2, 2, 0, 1, 2);

    // Frame 3 serves preset volume (code 5).
    QGridLayout *g3 = frameGrid(2);
    QWidget *f3 = FrmParametreFonctionFra[2];
    CmbHP_Fra3 = newCombo(f3);
    g3->addWidget(CmbHP_Fra3, 0, 1);
    g3->addWidget(tagged(AudioMessage::VolumeValue, f3), 1, 0);
    CmbPresetVolume_Fra3 = newCombo(f3);
    g3->addWidget(CmbPresetVolume_Fra3, 1, 1);
    ChkOnOff_Fra3 = new QCheckBox(QStringLiteral("On/Off"), f3);
    g3->addWidget(ChkOnOff_Fra3, 2, 0, 1, 2);

    // Frame 4 serves balance (code 6): the combo spans two columns, the slider all three, with
    // Left and Right labels at its ends.
    QGridLayout *g4 = frameGrid(3);
    QWidget *f4 = FrmParametreFonctionFra[3];
    CmbHP_Fra4 = newCombo(f4);
    g4->addWidget(CmbHP_Fra4, 0, 1, 1, 2);
    SliBalance_Fra4 = new QSlider(Qt::Horizontal, f4);
    // Its range 0 to 250 matches the check in MAJ_ParametreFonction, which refuses any other
    // stored value.
    SliBalance_Fra4->setRange(0, AudioFunction::BalanceMax);
    SliBalance_Fra4->setSingleStep(AudioFunction::BalanceSingleStep);
    SliBalance_Fra4->setPageStep(AudioFunction::BalancePageStep);
    SliBalance_Fra4->setFocusPolicy(Qt::StrongFocus);
    g4->addWidget(SliBalance_Fra4, 1, 0, 1, 3);
    g4->addWidget(tagged(AudioMessage::Left, f4), 2, 0);
    QLabel *droit = tagged(AudioMessage::Right, f4);
    droit->setAlignment(Qt::AlignRight);
    g4->addWidget(droit, 2, 2);

    // Frame 5 serves source choice (code 7), where one source at a time is ticked.
    QGridLayout *g5 = frameGrid(4);
    QWidget *f5 = FrmParametreFonctionFra[4];
    CmbHP_Fra5 = newCombo(f5);
    g5->addWidget(CmbHP_Fra5, 0, 1);
    g5->addWidget(tagged(AudioMessage::SourcesUsed, f5), 1, 0);
    LstSource_Fra5 = new QListWidget(f5);
    g5->addWidget(LstSource_Fra5, 1, 1);
    ChkOnOff_Fra5 = new QCheckBox(QStringLiteral("On/Off"), f5);
    g5->addWidget(ChkOnOff_Fra5, 2, 0, 1, 2);

    // Every parameter control saves when it loses the focus; its name
    // names its error reports.
    const std::pair<QWidget *, const char *> controls[] = {
        {CmbHP_Fra1, "CmbHP_Fra1"}, {CmbTauxVariation_Fra1, "CmbTauxVariation_Fra1"},
        {OptSimpleAppui_Fra1, "OptSimpleAppui_Fra1"}, {OptAppuiLong_Fra1, "OptAppuiLong_Fra1"},
        {CmbHP_Fra2, "CmbHP_Fra2"}, {LstSource_Fra2, "LstSource_Fra2"}, {ChkExtinction_Fra2, "ChkExtinction_Fra2"},
        {CmbHP_Fra3, "CmbHP_Fra3"}, {CmbPresetVolume_Fra3, "CmbPresetVolume_Fra3"}, {ChkOnOff_Fra3, "ChkOnOff_Fra3"},
        {CmbHP_Fra4, "CmbHP_Fra4"}, {SliBalance_Fra4, "SliBalance_Fra4"}, {CmbHP_Fra5, "CmbHP_Fra5"},
        {LstSource_Fra5, "LstSource_Fra5"}, {ChkOnOff_Fra5, "ChkOnOff_Fra5"}, {CmbFonctionAudio, "CmbFonctionAudio"},
        {TxtValeurIdTouch, "TxtValeurIdTouch"}};
    for (const auto &[control, name] : controls) {
        control->setObjectName(QString::fromLatin1(name));
        // The read-only push-button field is named but never filtered, so it never saves anything.
        if (control != TxtValeurIdTouch)
            control->installEventFilter(this);
    }
    // Mouse presses reach the list's viewport, not the list, so the filter watches the viewport to
    // arm m_clicSouris.
    LstSource_Fra5->viewport()->installEventFilter(this);

    // A selection runs the handler once, whether the window sets it or the
    // installer picks it; picking the entry already selected runs it too.
    connect(CmbFonctionAudio, &QComboBox::currentIndexChanged, this, [this](int index) {
        // The index is kept only until control returns to the event loop; a zero timer then clears
        // it.
        m_changedIndex = index;
        QTimer::singleShot(0, this, [this] { m_changedIndex = -1; });
        CmbFonctionAudio_Click();
    });
    connect(CmbFonctionAudio, &QComboBox::activated, this, [this](int index) {
        // When a user pick changes the index, activated follows with the same index and is dropped
        // here. When the entry already selected is picked again, only activated fires, so it runs
        // the handler.
        if (index == m_changedIndex) {
            m_changedIndex = -1;
            return;
        }
        CmbFonctionAudio_Click();
    });
    // All three list signals pass through LstSource_Fra5_Click, which acts only once per mouse
    // press.
    connect(LstSource_Fra5, &QListWidget::itemClicked, this, [this] { LstSource_Fra5_Click(); });
    // A click on an entry's check box changes its tick without making it
    // the current entry: the rule follows the entry whose tick changed.
    connect(LstSource_Fra5, &QListWidget::itemChanged, this,
            [this](QListWidgetItem *item) { LstSource_Fra5_Click(LstSource_Fra5->row(item)); });
    // With no row given, the rule follows the current row.
    connect(LstSource_Fra5, &QListWidget::currentRowChanged, this, [this] { LstSource_Fra5_Click(); });
}

int AudioParameterFrames::visibleFrame() const
{
    // Returns 1 to 5 when exactly one frame is not hidden, and 0 when none or several are, as
    // right after construction. isHidden tests the frame's own flag, whatever the parent's
    // visibility.
    int shown = 0;
    for (int f = 0; f < AudioFunction::FrameCount; ++f)
        if (!FrmParametreFonctionFra[size_t(f)]->isHidden()) {
            if (shown)
                return 0;
            shown = f + 1;
        }
    return shown;
}

void AudioParameterFrames::showFrame(int frame)
{
    // A frame number outside 1 to 5, such as the 0 of frameOf for an unknown code, hides all five.
    for (int f = 0; f < AudioFunction::FrameCount; ++f)
        FrmParametreFonctionFra[size_t(f)]->setVisible(f + 1 == frame);
}

void AudioParameterFrames::enableFrameOne(bool enabled)
{
    // Only frame 1's controls are switched; the other frames are never disabled here.
    for (QWidget *w : std::initializer_list<QWidget *>{CmbHP_Fra1, CmbTauxVariation_Fra1, OptSimpleAppui_Fra1,
                                                       OptAppuiLong_Fra1})
        w->setEnabled(enabled);
}

void AudioParameterFrames::fillSpeakerCombo(QComboBox *combo, const QStringList &outputs, const QList<int> &masks)
{
    // Entry i shows output name i and carries mask i; names beyond the masks are not used.
    combo->clear();
    for (int i = 0; i < masks.size(); ++i) {
        // Fewer names than outputs: the entries so far stay, the rest fails.
        if (i >= outputs.size())
            throw AppError::noCurrentRecord();
        // A throw here also skips the selection below and, in InitParametreFonction, every fill
        // after this one.
        combo->addItem(outputs.at(i), masks.at(i));
    }
    combo->setCurrentIndex(0);
}

void AudioParameterFrames::InitParametreFonction(int adresseQel, const QString &monoStereo)
{
    // Both are set outside the guard, so they hold even when a fill below fails.
    m_adresseQel = adresseQel;
    m_stereo = AudioFunction::isStereo(monoStereo);
    ErrorTrap::guard(trap("InitParametreFonction"), [&] {
        const QStringList outputs = QelNames::read(adresseQel, QelNameType::Output);
        const QStringList inputs = QelNames::read(adresseQel, QelNameType::Input);
        const QList<int> masks = AudioFunction::speakerMasks(m_stereo);

        // With fewer output names than masks this first fill throws, and every later control keeps
        // its previous content.
        fillSpeakerCombo(CmbHP_Fra1, outputs, masks);
        CmbTauxVariation_Fra1->clear();
        // Rate entries "1" to "10", each carrying its own number as data.
        for (int rate = 1; rate <= AudioFunction::RateCount; ++rate)
            CmbTauxVariation_Fra1->addItem(QString::number(rate), rate);
        CmbTauxVariation_Fra1->setCurrentIndex(0);
        OptSimpleAppui_Fra1->setChecked(true);

        fillSpeakerCombo(CmbHP_Fra2, outputs, masks);
        fillSourceList(LstSource_Fra2, inputs);
        // Every source starts ticked, as for the all-sources default.
        setTicks(LstSource_Fra2, QList<bool>(inputs.size(), true));
        LstSource_Fra2->setCurrentRow(inputs.isEmpty() ? -1 : 0);
        ChkExtinction_Fra2->setChecked(false);

        fillSpeakerCombo(CmbHP_Fra3, outputs, masks);
        CmbPresetVolume_Fra3->clear();
        // Entries "1" to "25" carry 5 to 125. Initial index 12 selects "13", carrying 65.
        for (int entry = 0; entry < AudioFunction::PresetVolumeCount; ++entry)
            CmbPresetVolume_Fra3->addItem(QString::number(entry + 1), AudioFunction::presetVolumeOf(entry));
        CmbPresetVolume_Fra3->setCurrentIndex(AudioFunction::PresetVolumeInitialEntry);
        ChkOnOff_Fra3->setChecked(false);

        // The balance frame gets the four stereo pairs even on a mono module.
        fillSpeakerCombo(CmbHP_Fra4, outputs, AudioFunction::balanceSpeakerMasks());
        fillSpeakerCombo(CmbHP_Fra5, outputs, masks);

        // The blocker lasts to the end of the lambda, so filling and ticking never run the
        // one-tick rule. Clearing m_clicSouris drops any press recorded earlier.
        const QSignalBlocker quiet(LstSource_Fra5);
        m_clicSouris = false;
        fillSourceList(LstSource_Fra5, inputs);
        if (!inputs.isEmpty()) {
            LstSource_Fra5->item(0)->setCheckState(Qt::Checked);
            LstSource_Fra5->setCurrentRow(0);
        }
        ChkOnOff_Fra5->setChecked(true);
    });
}

void AudioParameterFrames::MAJ_ParametreFonction(int adresseQel, int numCommande)
{
    m_adresseQel = adresseQel;
    // Stored before the read, so later focus-loss writes aim at this command even when the read
    // throws.
    m_numCommande = numCommande;
    ErrorTrap::guard(trap("MAJ_ParametreFonction"), [&] {
        const AudioCommandRecord row = AudioCommands::read(adresseQel, numCommande);
        // The ticks set on frame 5 below do not run the one-tick rule.
        const QSignalBlocker quiet(LstSource_Fra5);
        switch (static_cast<AudioFunctionCode>(row.Function)) {
        case AudioFunctionCode::None:
            showFrame(1);
            // Code 0 shows frame 1 with its first entries and simple press; enableFrameOne below
            // disables it as a whole.
            CmbHP_Fra1->setCurrentIndex(CmbHP_Fra1->count() ? 0 : -1);
            CmbHP_Fra1->setEnabled(false);
            CmbTauxVariation_Fra1->setCurrentIndex(CmbTauxVariation_Fra1->count() ? 0 : -1);
            CmbTauxVariation_Fra1->setEnabled(false);
            OptSimpleAppui_Fra1->setChecked(true);
            break;
        case AudioFunctionCode::Volume:
        case AudioFunctionCode::Treble:
        case AudioFunctionCode::Bass:
            showFrame(1);
            searchCombo(CmbHP_Fra1, row.Output);
            // Example: Data2 133 is 128 + 5, so rate 5 is selected and long press is checked.
            searchCombo(CmbTauxVariation_Fra1, AudioFunction::rateOf(row.Data2));
            (AudioFunction::isLongPress(row.Data2) ? OptAppuiLong_Fra1 : OptSimpleAppui_Fra1)->setChecked(true);
            break;
        case AudioFunctionCode::SourceSelection:
            showFrame(2);
            searchCombo(CmbHP_Fra2, row.Output);
            // Bits beyond the list's entries are ignored.
            setTicks(LstSource_Fra2, AudioFunction::sourcesOfMask(row.Data1, LstSource_Fra2->count(), m_stereo));
            ChkExtinction_Fra2->setChecked(AudioFunction::isTicked(row.Data2));
            break;
        case AudioFunctionCode::PresetVolume:
            showFrame(3);
            searchCombo(CmbHP_Fra3, row.Output);
            // Example: Data1 65 selects "13"; a value that is no multiple of 5 selects the last
            // entry.
            searchCombo(CmbPresetVolume_Fra3, row.Data1);
            ChkOnOff_Fra3->setChecked(AudioFunction::isTicked(row.Data2));
            break;
        case AudioFunctionCode::Balance:
            showFrame(4);
            searchCombo(CmbHP_Fra4, row.Output);
            // The slider refuses a position beyond its end.
            if (row.Data1 < 0 || row.Data1 > AudioFunction::BalanceMax)
                throw AppError(ErrorNumber::InvalidProcedureCall,
                               QStringLiteral("Balance %1 is outside 0 to %2.").arg(row.Data1).arg(AudioFunction::BalanceMax));
            SliBalance_Fra4->setValue(row.Data1);
            break;
        case AudioFunctionCode::SourceChoice:
            showFrame(5);
            searchCombo(CmbHP_Fra5, row.Output);
            setTicks(LstSource_Fra5, AudioFunction::sourcesOfMask(row.Data1, LstSource_Fra5->count(), m_stereo));
            ChkOnOff_Fra5->setChecked(AudioFunction::isTicked(row.Data2));
            break;
        default:
            // The push-button field and frame 1's enabling are still updated after an unknown
            // code.
            break; // an unknown code leaves the frames as they are
        }
        setIdTouchCommande(row.ByteSerialNumber);
        enableFrameOne(AudioFunction::frameOneEnabled(row.Function));
    });
}

void AudioParameterFrames::setIdTouchCommande(const QString &identifier)
{
    // The raw identifier is kept, while the field shows the translated "None" text for
    // NoPushButton.
    m_idTouchCommande = identifier;
    TxtValeurIdTouch->setText(identifier == AudioCommands::NoPushButton ? TexteTraduction(QelAudioMessage::None) : identifier);
}

void AudioParameterFrames::setDefaultControls(int code)
{
    // Puts the controls in the state matching defaultsOf, for example the first speaker and rate
    // "1" with simple press (Data2 1) for codes 0 to 3. Balance and codes outside 0 to 7 leave the
    // controls as they are.
    const QSignalBlocker quiet(LstSource_Fra5);
    switch (static_cast<AudioFunctionCode>(code)) {
    case AudioFunctionCode::None:
    case AudioFunctionCode::Volume:
    case AudioFunctionCode::Treble:
    case AudioFunctionCode::Bass:
        CmbHP_Fra1->setCurrentIndex(CmbHP_Fra1->count() ? 0 : -1);
        CmbTauxVariation_Fra1->setCurrentIndex(CmbTauxVariation_Fra1->count() ? 0 : -1);
        OptSimpleAppui_Fra1->setChecked(true);
        break;
    case AudioFunctionCode::SourceSelection:
        CmbHP_Fra2->setCurrentIndex(CmbHP_Fra2->count() ? 0 : -1);
        setTicks(LstSource_Fra2, QList<bool>(LstSource_Fra2->count(), true));
        ChkExtinction_Fra2->setChecked(false);
        break;
    case AudioFunctionCode::PresetVolume:
        CmbHP_Fra3->setCurrentIndex(CmbHP_Fra3->count() ? 0 : -1);
        // Selects entry "12", the one carrying the stored default 60.
        searchCombo(CmbPresetVolume_Fra3, AudioFunction::DefaultPresetVolume);
        ChkOnOff_Fra3->setChecked(false);
        break;
    case AudioFunctionCode::SourceChoice: {
        CmbHP_Fra5->setCurrentIndex(CmbHP_Fra5->count() ? 0 : -1);
        // Ticks the first source only, matching the default bit 0.
        QList<bool> first(LstSource_Fra5->count(), false);
        if (!first.isEmpty())
            first[0] = true;
        setTicks(LstSource_Fra5, first);
        ChkOnOff_Fra5->setChecked(true);
        break;
    }
    case AudioFunctionCode::Balance:
        break;
    }
}

void AudioParameterFrames::CmbFonctionAudio_Click()
{
    // False only while the read is under way, so only a missing row suppresses the signal. An
    // early return while loading, or a bad selection after the read, still emits.
    bool rowFound = true;
    ErrorTrap::guard(trap("CmbFonctionAudio_Click"), [&] {
        // While m_chargementEnCours is set nothing is read, written or shown.
        if (m_chargementEnCours)
            return;
        rowFound = false;
        const AudioCommandRecord row = AudioCommands::read(m_adresseQel, m_numCommande);
        rowFound = true;
        // Throws when the typed text matches no entry, after the row was found.
        const int code = selectedData(CmbFonctionAudio);
        int data1 = row.Data1, data2 = row.Data2, output = row.Output;
        // Keeping the same code keeps the stored columns; storeFunction still rewrites them with
        // Twr 1. A new code takes its defaults, but Balance or an unknown code keeps the row's
        // Data1 and Data2, and the output always resets. Example: stereo, Volume to code 7 stores
        // Data1 1, Data2 1, Output 17.
        if (code != row.Function) {
            setDefaultControls(code);
            if (const auto defaults = AudioFunction::defaultsOf(code, m_stereo)) {
                data1 = defaults->data1;
                data2 = defaults->data2;
            }
            output = AudioFunction::firstSpeakerMask(m_stereo);
        }
        showFrame(AudioFunction::frameOf(code));
        enableFrameOne(AudioFunction::frameOneEnabled(code));
        AudioCommandRow::storeFunction(m_adresseQel, m_numCommande, code, data1, data2, output);
    });
    // The module is marked at every selection, a load's too, unless its
    // command has no row.
    if (rowFound)
        emit functionSelected();
}

void AudioParameterFrames::CmbFonctionAudio_LostFocus()
{
    ErrorTrap::guard(trap("CmbFonctionAudio_LostFocus"), [&] {
        // The read reports error 3021 under this routine's name before anything is written. Only
        // the Function column changes, with Twr 1.
        AudioCommands::read(m_adresseQel, m_numCommande);
        AudioCommandRow::store(m_adresseQel, m_numCommande, "Function", selectedData(CmbFonctionAudio));
    });
}

void AudioParameterFrames::LstSource_Fra5_Click(int chosen)
{
    // Acts only after a mouse press on the list. Clearing the flag at once makes the other signals
    // of the same click do nothing further.
    if (!m_clicSouris)
        return;
    m_clicSouris = false;
    ErrorTrap::guard(trap("LstSource_Fra5_Click"), [&] {
        // setCheckState would emit itemChanged and re-enter this rule; the blocker stops that.
        const QSignalBlocker quiet(LstSource_Fra5);
        const int count = LstSource_Fra5->count();
        if (chosen >= 0 && chosen < count)
            LstSource_Fra5->setCurrentRow(chosen);
        // Example: a click on entry 2's box gives chosen 2, so entry 2 becomes current and stays
        // the only tick. Data1 is written later, when the list loses the focus.
        const int current = LstSource_Fra5->currentRow();
        for (int i = 0; i < count; ++i)
            LstSource_Fra5->item(i)->setCheckState(i == current ? Qt::Checked : Qt::Unchecked);
    });
}

void AudioParameterFrames::saveOnFocusLoss(QObject *control)
{
    // Example: CmbHP_Fra3 reports as CmbHP_Fra3_LostFocus.
    const QString routine = control->objectName() + QStringLiteral("_LostFocus");
    const QByteArray name = routine.toLatin1();
    ErrorTrap::guard(trap(name.constData()), [&] {
        const int a = m_adresseQel, n = m_numCommande;
        // The function combo has its own focus-loss routine and is skipped here.
        if (control == CmbFonctionAudio)
            return;
        for (QComboBox *speaker : {CmbHP_Fra1, CmbHP_Fra2, CmbHP_Fra3, CmbHP_Fra4, CmbHP_Fra5})
            if (control == speaker)
                return AudioCommandRow::store(a, n, "Output", selectedData(speaker));
        if (control == CmbTauxVariation_Fra1) {
            const int rate = selectedData(CmbTauxVariation_Fra1);
            // Only the rate bits are replaced. Example: stored 133, rate 3 gives 3 | 128 = 131.
            return AudioCommandRow::store(a, n, "Data2", AudioFunction::withRate(AudioCommands::read(a, n).Data2, rate));
        }
        if (control == OptAppuiLong_Fra1)
            return AudioCommandRow::store(a, n, "Data2", AudioFunction::withLongPress(AudioCommands::read(a, n).Data2));
        if (control == OptSimpleAppui_Fra1)
            return AudioCommandRow::store(a, n, "Data2",
                                          AudioFunction::withSimplePress(AudioCommands::read(a, n).Data2));
        for (QCheckBox *box : {ChkExtinction_Fra2, ChkOnOff_Fra3, ChkOnOff_Fra5})
            if (control == box)
                return AudioCommandRow::store(a, n, "Data2",
                                              AudioFunction::flagValue(box->checkState() != Qt::Unchecked));
        for (QListWidget *list : {LstSource_Fra2, LstSource_Fra5})
            if (control == list)
                return AudioCommandRow::store(a, n, "Data1", AudioFunction::sourceMask(ticksOf(list), m_stereo));
        if (control == CmbPresetVolume_Fra3)
            return AudioCommandRow::store(a, n, "Data1", selectedData(CmbPresetVolume_Fra3));
        if (control == SliBalance_Fra4)
            return AudioCommandRow::store(a, n, "Data1", SliBalance_Fra4->value());
    });
}

bool AudioParameterFrames::eventFilter(QObject *watched, QEvent *event)
{
    // Arms the one-tick rule for the next list signal.
    if (event->type() == QEvent::MouseButtonPress && watched == LstSource_Fra5->viewport())
        m_clicSouris = true;
    if (event->type() == QEvent::FocusOut) {
        // A combo's own list taking the focus is no loss of it.
        auto *combo = qobject_cast<QComboBox *>(watched);
        // Opening a combo's drop-down moves the focus to its list, which is no loss of focus, so
        // nothing is saved.
        if (!(combo && combo->view()->isVisible())) {
            if (watched == CmbFonctionAudio)
                CmbFonctionAudio_LostFocus();
            else if (watched != LstSource_Fra5->viewport())
                saveOnFocusLoss(watched);
        }
    }
    // The event always passes on, so every control still gets its own events.
    return QWidget::eventFilter(watched, event);
}
