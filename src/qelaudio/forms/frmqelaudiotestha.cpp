/*
 * Builds the module test window and sends one frame to the module on each click, through a
 * LienPrgQelAudio made over the shared FrameSender. Send, a slider move, general mute and Get Info
 * each run through exchange(). exchange() holds an ExchangeScope and runs the send inside the
 * error trap. It returns false when the scope refuses, the send does not finish, the window
 * closed, or the answer is NOK or too short. A state answer is spread over the four read-only
 * speaker blocks by showState, while the version answer fills the command number and version
 * boxes.
 */
#include "qelaudio/forms/frmqelaudiotestha.h"

#include "common/apperror.h"
#include "common/errortrap.h"
#include "common/prompter.h"
#include "common/translation.h"
#include "common/waitpointer.h"
#include "link/exchangescope.h"
#include "qelaudio/audiomessages.h"
#include "qelaudio/lienprg_qelaudio.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSlider>

namespace {

constexpr int VolumeMax = 127;
constexpr int SpeakerCount = 4;
// Each speaker's four bytes in a state answer start this many bytes after the previous speaker's;
// for speaker 3 (i = 2) the volume sits at position 2 + 16 = 18.
constexpr int SpeakerStride = 8;

// A field as one byte: a whole number from 0 to 255.
int byteField(const QLineEdit *box)
{
    // Empty or non-numeric text such as "12a" fails toInt and raises typeMismatch, "300" parses
    // but raises overflow, and " 7 " becomes 7 after trimming.
    bool ok = false;
    const int value = box->text().trimmed().toInt(&ok);
    if (!ok)
        throw AppError::typeMismatch();
    if (value < 0 || value > 255)
        throw AppError::overflow();
    return value;
}

// Boxes only the module's answers fill; the user cannot type into them.
QLineEdit *stateBox(QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setReadOnly(true);
    return box;
}

} // namespace

FrmQelAudioTestHA::FrmQelAudioTestHA(QWidget *parent, FrameSender &sender)
    : QWidget(parent), m_sender(sender)
{
    setObjectName(QStringLiteral("FrmQelAudioTestHA"));
    setWindowTitle(QStringLiteral("Form1"));
    // Closing deletes the window, which is why exchange() watches it through a QPointer.
    setAttribute(Qt::WA_DeleteOnClose);

    auto *grid = new QGridLayout(this);
    auto field = [this, grid](const QString &label, int row) {
        grid->addWidget(new QLabel(label, this), row, 0);
        auto *box = new QLineEdit(this);
        grid->addWidget(box, row, 1);
        return box;
    };
    TxtSpeaker = field(QStringLiteral("Speaker"), 0);
    TxtSource = field(QStringLiteral("Source"), 1);
    TxtVolume = field(QStringLiteral("Volume"), 2);
    TxtBalance = field(QStringLiteral("Balance"), 3);
    // Balance starts at 127, so Send works without the field being typed.
    TxtBalance->setText(QStringLiteral("127"));
    Slider1 = new QSlider(Qt::Horizontal, this);
    // The slider's 0 to 127 range lies inside byteField's 0 to 255, so a slider value always
    // passes the volume check.
    Slider1->setRange(0, VolumeMax);
    Slider1->setSingleStep(1);
    Slider1->setPageStep(5);
    grid->addWidget(Slider1, 2, 2, 1, 2);

    Command2 = new QPushButton(QStringLiteral("Send"), this);
    Command3 = new QPushButton(QStringLiteral("Mute Général"), this);
    Command4 = new QPushButton(QStringLiteral("Get Info"), this);
    Command5 = new QPushButton(QStringLiteral("Version"), this);
    grid->addWidget(Command2, 4, 0);
    grid->addWidget(Command3, 4, 1);
    grid->addWidget(Command4, 4, 2);
    grid->addWidget(Command5, 4, 3);

    // Speaker 1 top left, 2 top right, 3 bottom right, 4 bottom left.
    const std::array<QPoint, SpeakerCount> place{QPoint(0, 0), QPoint(0, 1), QPoint(1, 1), QPoint(1, 0)};
    for (int i = 0; i < SpeakerCount; ++i) {
        auto *block = new QGridLayout;
        LblSpeaker[size_t(i)] = new QLabel(QStringLiteral("Speaker %1").arg(i + 1), this);
        QFont bold = LblSpeaker[size_t(i)]->font();
        bold.setBold(true);
        bold.setUnderline(true);
        LblSpeaker[size_t(i)]->setFont(bold);
        block->addWidget(LblSpeaker[size_t(i)], 0, 0, 1, 2);
        const QString heads[] = {QStringLiteral("Source"), QStringLiteral("Volume"), QStringLiteral("Balance"),
                                 QStringLiteral("Mute")};
        std::array<QLineEdit *, 4> boxes{};
        for (int k = 0; k < 4; ++k) {
            block->addWidget(new QLabel(heads[k], this), k + 1, 0);
            boxes[size_t(k)] = stateBox(this);
            block->addWidget(boxes[size_t(k)], k + 1, 1);
        }
        TxtAffSource[size_t(i)] = boxes[0];
        TxtAffVolume[size_t(i)] = boxes[1];
        TxtAffBalance[size_t(i)] = boxes[2];
        TxtAffMute[size_t(i)] = boxes[3];
        grid->addLayout(block, 5 + place[size_t(i)].x(), place[size_t(i)].y() * 2, 1, 2);
    }
    grid->addWidget(new QLabel(QStringLiteral("N° Commande"), this), 7, 0);
    TxtNumCmd = stateBox(this);
    grid->addWidget(TxtNumCmd, 7, 1);
    TxtVersion = stateBox(this);
    grid->addWidget(TxtVersion, 7, 3);

    connect(Command2, &QPushButton::clicked, this, &FrmQelAudioTestHA::EnvoiReglageAudio);
    connect(Command3, &QPushButton::clicked, this, &FrmQelAudioTestHA::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &FrmQelAudioTestHA::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &FrmQelAudioTestHA::Command5_Click);
    // Every step, page or drag action sends a frame, so a drag sends one exchange for each move.
    connect(Slider1, &QSlider::actionTriggered, this, [this] {
        // The action's position is the value the slider is about to take.
        TxtVolume->setText(QString::number(Slider1->sliderPosition()));
        Slider1_Scroll();
    });
}

bool FrmQelAudioTestHA::exchange(const std::function<QByteArray()> &send, int answerLength)
{
    // The scope is held for the whole exchange; when it refuses, nothing is sent.
    const ExchangeScope scope;
    if (scope.refused())
        return false;
    // The pointer and the visibility are taken before the send because the window can be closed or
    // deleted while the exchange runs.
    QPointer<FrmQelAudioTestHA> self(this);
    const bool shown = isVisible();
    QByteArray answer;
    bool sent = false;
    ErrorTrap::guard({ErrorTrap::Style::Bracketed, QStringLiteral("FrmQelAudioTestHA"), QStringLiteral("Command_Click")},
                     [&] {
                         answer = send();
                         // Reached only when send() returns, so a throw from byteField or the link
                         // leaves sent false.
                         sent = true;
                     });
    // Closed meanwhile: nothing more is shown.
    if (!sent || !self || ExchangeScope::deletionHeld(self) || (shown && !isVisible()))
        return false;
    // A short answer would show bytes that are not there: it counts as none.
    if (FrameSender::isNok(answer) || answer.size() < answerLength) {
        // The wait pointer is set back before the warning dialog is shown.
        WaitPointer::restoreNormal();
        Prompter::show(TexteTraduction(AudioMessage::SystemNotAnswering), TexteTraduction(AudioMessage::Warning),
                       Prompter::Ok, Prompter::Icon::Warning);
        return false;
    }
    return true;
}

void FrmQelAudioTestHA::showState(const QByteArray &answer)
{
    // Positions count from 1 as in the answer layout; the quint8 cast shows bytes above 127 as 128
    // to 255, not as negatives. The last read is position 5 + 8 × 3 = 29, which is why exchange()
    // checks the length first.
    auto byte = [&](int position) { return QString::number(quint8(answer.at(position - 1))); }; // from 1
    TxtNumCmd->setText(byte(1));
    for (int i = 0; i < SpeakerCount; ++i) {
        TxtAffVolume[size_t(i)]->setText(byte(2 + SpeakerStride * i));
        TxtAffBalance[size_t(i)]->setText(byte(3 + SpeakerStride * i));
        TxtAffSource[size_t(i)]->setText(byte(4 + SpeakerStride * i));
        TxtAffMute[size_t(i)]->setText(byte(5 + SpeakerStride * i));
    }
}

void FrmQelAudioTestHA::EnvoiReglageAudio()
{
    LienPrgQelAudio lien(m_sender);
    QByteArray answer;
    if (exchange(
            [&] {
                // A bad field throws before Ecrire_ReglageAudio runs, so no frame goes out; the
                // assignment keeps the answer for showState.
                return answer = lien.Ecrire_ReglageAudio(byteField(TxtSpeaker), byteField(TxtSource),
                                                         byteField(TxtVolume), byteField(TxtBalance));
            },
            LienPrgQelAudio::StateAnswerLength))
        showState(answer);
}

void FrmQelAudioTestHA::Slider1_Scroll()
{
    EnvoiReglageAudio();
}

void FrmQelAudioTestHA::Command3_Click()
{
    LienPrgQelAudio lien(m_sender);
    QByteArray answer;
    if (exchange([&] { return answer = lien.Ecrire_MuteAudio(); }, LienPrgQelAudio::StateAnswerLength))
        showState(answer);
}

void FrmQelAudioTestHA::Command4_Click()
{
    LienPrgQelAudio lien(m_sender);
    QByteArray answer;
    if (exchange([&] { return answer = lien.Lire_InfoAudio(); }, LienPrgQelAudio::StateAnswerLength))
        showState(answer);
}

void FrmQelAudioTestHA::Command5_Click()
{
    LienPrgQelAudio lien(m_sender);
    QByteArray answer;
    if (!exchange([&] { return answer = lien.Lire_VersionAudio(); }, LienPrgQelAudio::VersionAnswerLength))
        return;
    // The second byte holds the version in its high four bits and the revision in its low four;
    // 0x23 shows as "v2r3".
    const quint8 version = quint8(answer.at(1));
    TxtNumCmd->setText(QString::number(quint8(answer.at(0))));
    TxtVersion->clear();
    TxtVersion->setText(QStringLiteral("v%1r%2").arg(version >> 4).arg(version & 0x0F));
}
