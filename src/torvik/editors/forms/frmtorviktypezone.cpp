/*
 * Builds the input-type dialog of a board terminal and keeps it in step with an InputTypeEditor
 * that holds all of its state. The constructor lays out five wiring pictures and two debounce
 * pictures, each over a selection frame. A click on a picture tells the editor, then refresh
 * copies the editor's frame flags onto the frames' visibility. openWindow goes through the one
 * held instance and always feeds it setInput. OK asks the editor to confirm through the hand-back,
 * and closes only when that succeeds and the dialog still exists.
 */
#include "torvik/editors/forms/frmtorviktypezone.h"

#include "common/conversions.h"
#include "common/translation.h"
#include "common/variables.h"
#include "common/forms/singlewindow.h"
#include "common/forms/traduitform.h"
#include "common/forms/windowplacement.h"
#include "torvik/editors/editortexts.h"
#include "torvik/editors/forms/editorpictures.h"

#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {


// Holds the one dialog that openWindow loads and instance returns.
SingleWindow<FrmTorvikTypeZone> s_instance;

// Makes a centred, word-wrapping label whose text comes from translation tag number; bold is used
// for the two section headings.
QLabel *caption(QWidget *parent, int number, bool bold)
{
    auto *label = new QLabel(parent);
    Translation::setTag(label, number);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setBold(bold);
    label->setFont(font);
    return label;
}

} // namespace

// The first callback builds a dialog with this hand-back and the second translates and centres it;
// setInput runs on every call, so the editor is refilled before the dialog is shown and raised.
FrmTorvikTypeZone *FrmTorvikTypeZone::openWindow(QWidget *parent, const InputTypeInput &input, EditorHandback *handback)
{
    // An open window takes the new input (and keeps its hand-back).
    FrmTorvikTypeZone *form = s_instance.load([&] { return new FrmTorvikTypeZone(parent, handback); },
                                              [](FrmTorvikTypeZone *form) {
                                                  TraduitForm(form);
                                                  centreOnScreen(form);
                                              });
    form->setInput(input);
    form->show();
    form->raise();
    return form;
}

FrmTorvikTypeZone *FrmTorvikTypeZone::instance()
{
    return s_instance.held();
}

// The editor gets the client database path; WA_DeleteOnClose means closing by OK, Cancel or the
// title bar deletes the dialog.
FrmTorvikTypeZone::FrmTorvikTypeZone(QWidget *parent, EditorHandback *handback)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_editor(Variables::CheminFichierClient)
    , m_handback(handback)
{
    setObjectName(QStringLiteral("FrmTorvikTypeZone"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    Conversions::markAsForm(this);
    Translation::setTag(this, EditorText::InputTypeCaption);
    setFixedSize(twips(8400), twips(5160));

    QLabel *heading = caption(this, EditorText::InputStateAtRest, true);
    heading->setObjectName(QStringLiteral("Label3"));
    place(heading, 120, 120, 8160, 255);
    // Left to right: normally closed, normally open, 5k, 10k, 10k // 10k.
    struct Wire
    {
        int type;
        const char *picture, *frame, *glyph; // glyph nullptr: the parallel resistors drawing
    };
    // The type numbers index typePictures and typeFrames and are what clickType receives, so the
    // left-to-right order differs from the numbering: NF is type 4 at the far left.
    const Wire wires[] = {{4, "ImgZoneFermee", "ShpZoneFermee", "NF"},
                          {3, "ImgZoneOuverte", "ShpZoneOuverte", "NO"},
                          {0, "Img5k", "Shp5k", "5k"},
                          {1, "Img10k", "Shp10k", "10k"},
                          {2, "Img10k10k", "Shp10k10k", nullptr}};
    // Columns are 1620 apart: pictures at 360, 1980, 3600, 5220 and 6840; each frame starts 120
    // left and 120 above its 960 by 840 picture and is 240 larger each way, so it surrounds it
    // evenly.
    int left = 360;
    for (const Wire &w : wires) {
        place(caption(this, Wiring::captionNumber(w.type), false), left - 240, 480, 1440, 480);
        typeFrames[w.type] = EditorPictures::selectionFrame(this);
        typeFrames[w.type]->setObjectName(QLatin1String(w.frame));
        place(typeFrames[w.type], left - 120, 1020, 1200, 1080);
        typePictures[w.type] = new ClickablePicture(this);
        typePictures[w.type]->setObjectName(QLatin1String(w.picture));
        const QColor colour(0, 120, 200);
        typePictures[w.type]->setPixmap(w.glyph ? EditorPictures::symbol(QLatin1String(w.glyph), colour, QSize(64, 56))
                                                : EditorPictures::parallelResistors(colour, QSize(64, 56)));
        place(typePictures[w.type], left, 1140, 960, 840);
        // The lambda needs its own copy of the type, because w refers to an element of a local
        // array that is gone once the constructor returns.
        const int type = w.type;
        // A click moves the chosen frame to this type in the editor, then refresh shows the
        // change.
        connect(typePictures[w.type], &ClickablePicture::clicked, this, [this, type] {
            m_editor.clickType(type);
            refresh();
        });
        left += 1620;
    }

    QLabel *calibration = caption(this, EditorText::Calibration, true);
    calibration->setObjectName(QStringLiteral("Label7"));
    place(calibration, 120, 2400, 8160, 255);
    // The captions and the debounce values go together by index: 0 is the sensor and 1 is the push
    // button.
    const int debounceCaptions[] = {EditorText::Sensor, EditorText::PushButton};
    const qint16 debounces[] = {Wiring::Sensor, Wiring::PushButton};
    for (int i = 0; i < 2; ++i) {
        // The two columns sit at 1800 and 4800, framed the same way as the wiring pictures but
        // below the calibration heading.
        const int x = 1800 + i * 3000;
        place(caption(this, debounceCaptions[i], false), x - 600, 2760, 2160, 255);
        ShpDebounce[i] = EditorPictures::selectionFrame(this);
        ShpDebounce[i]->setObjectName(QStringLiteral("ShpDebounce%1").arg(i));
        place(ShpDebounce[i], x - 120, 3120, 1200, 1080);
        ImgDebounce[i] = new ClickablePicture(this);
        ImgDebounce[i]->setObjectName(QStringLiteral("ImgDebounce%1").arg(i));
        const QColor colour(0, 150, 0);
        ImgDebounce[i]->setPixmap(i == 0 ? EditorPictures::symbol(QStringLiteral("~"), colour, QSize(64, 56))
                                         : EditorPictures::pushButton(colour, QSize(64, 56)));
        place(ImgDebounce[i], x, 3240, 960, 840);
        const qint16 debounce = debounces[i];
        connect(ImgDebounce[i], &ClickablePicture::clicked, this, [this, debounce] {
            m_editor.clickDebounce(debounce);
            refresh();
        });
    }

    CmdOk = new QPushButton(this);
    CmdOk->setObjectName(QStringLiteral("CmdOk"));
    Translation::setTag(CmdOk, EditorText::Ok);
    place(CmdOk, 5040, 4560, 1575, 375);
    CmdAnnuler = new QPushButton(this);
    CmdAnnuler->setObjectName(QStringLiteral("CmdAnnuler"));
    Translation::setTag(CmdAnnuler, EditorText::Cancel);
    place(CmdAnnuler, 6720, 4560, 1575, 375);
    connect(CmdOk, &QPushButton::clicked, this, &FrmTorvikTypeZone::CmdOk_Click);
    // Cancel only closes the dialog, so nothing reaches the hand-back.
    connect(CmdAnnuler, &QPushButton::clicked, this, &QWidget::close);
    // Before any input every frame is shown, because the editor starts with every flag set.
    refresh();
}

FrmTorvikTypeZone::~FrmTorvikTypeZone() = default;

void FrmTorvikTypeZone::setInput(const InputTypeInput &input)
{
    // open changes only the frames its input names, so flags left from an earlier input stay when
    // the type or debounce is unknown.
    m_editor.open(input);
    refresh();
}

// Only visibility changes here; the pictures are never redrawn after construction.
void FrmTorvikTypeZone::refresh()
{
    for (int t = 0; t < Wiring::TypeCount; ++t)
        typeFrames[t]->setVisible(m_editor.typeFrameShown(t));
    ShpDebounce[0]->setVisible(m_editor.sensorFrameShown());
    ShpDebounce[1]->setVisible(m_editor.pushButtonFrameShown());
}

void FrmTorvikTypeZone::CmdOk_Click()
{
    // The hand-back may close or delete this dialog while confirm runs, so the QPointer checks
    // that it still exists before close; when confirm is false, the dialog stays open.
    const QPointer<FrmTorvikTypeZone> self(this);
    if (m_editor.confirm(m_handback) && self)
        close();
}
